#pragma once

#include "analysis/problemfinder.h"
#include "model/documentsession.h"

#include <cstdint>
#include <vector>

// Where the records of a document being edited stand: for each, its place among the
// records (its trigger's position, its group, its position in the group) and its place
// in the reading order of the file as last read or saved (a record made since stands
// where the record before it does); which of the file's records are still there as they
// were read; and for each trigger a stamp that changes whenever anything of it changes
// (what the problem finder keeps its findings by).
struct qvRecordPlaces {
    struct Record {
        const qvObject* object;
        qvReadingOrder order;
        uint32_t trigger; // the trigger's position
        int32_t group;    // -1 for the trigger itself, 0 its conditions, 1 its actions
        uint32_t index;   // within the group
    };
    std::vector<Record> records;  // in the document's order
    std::vector<int> loaded;      // by load place: the position in `records`, -1 when gone
    std::vector<uint64_t> stamps; // by trigger
};

// check's list for a document being edited: what opening its file met that a save changes
// or drops, and the problems of its records as they are now, each row with the record it
// goes to. Updating after one edit looks again only at what the edit changed.
class qvProblemList {
public:
    struct Row {
        bool load;      // a finding of the load, else a problem of a record
        uint32_t index; // into the listed load findings or the problems
        bool hasPlace;  // the row goes to a record
        qvRecordPlaces::Record place;
    };

    // `loadFindings` and `loaded` are the document's load (its findings and where each
    // record came from); `placesVersion` changes whenever they do.
    void Update(const qvTriggerViews& views, const qvRecordPlaces& places,
                const std::vector<qvFinding>& loadFindings, const std::vector<qvLoadedRecord>& loaded,
                uint64_t placesVersion);

    const std::vector<Row>& GetRows() const { return m_Rows; }
    // The finding behind a row, as check prints it.
    const qvFinding& GetFinding(const Row& row) const {
        return row.load ? *m_Load[row.index] : m_Problems[row.index]->finding;
    }
    // The file the findings' lines are of unless they name another.
    const wxString& GetMainFile() const { return m_MainFile; }

private:
    qvProblemFinder m_Finder;
    // The load's findings, copied once a load: an update after an edit only chooses
    // among them.
    std::vector<qvFinding> m_LoadFindings;
    uint64_t m_LoadVersion = ~uint64_t(0);
    std::vector<const qvFinding*> m_Load;     // each of m_LoadFindings, for the merge
    std::vector<const qvProblem*> m_Problems; // into the finder, until its next call
    std::vector<Row> m_Rows;
    wxString m_MainFile;
};
