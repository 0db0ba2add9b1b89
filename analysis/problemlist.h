#pragma once

#include "analysis/problemfinder.h"
#include "analysis/readings.h"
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
// goes to; then, as check --from prints them after the rest, the power-cut warnings of
// the week from `today`. Updating after one edit looks again only at what the edit
// changed: the power-cut warnings are worked out again only when a clock or power-on
// trigger or the day changed.
class qvProblemList {
public:
    enum Source : uint8_t { LoadFinding, RecordProblem, PowerCut };
    struct Row {
        Source source;
        uint32_t index; // into the listed load findings, the problems or the power-cut warnings
        bool hasPlace;  // the row goes to a record
        qvRecordPlaces::Record place;
    };

    // `loadFindings` and `loaded` are the document's load (its findings and where each
    // record came from); `placesVersion` changes whenever they do. Of `today` only the
    // date is read.
    void Update(const qvTriggerViews& views, const qvRecordPlaces& places,
                const std::vector<qvFinding>& loadFindings, const std::vector<qvLoadedRecord>& loaded,
                uint64_t placesVersion, const qvMoment& today);

    const std::vector<Row>& GetRows() const { return m_Rows; }
    // The finding behind a row, as check prints it.
    const qvFinding& GetFinding(const Row& row) const {
        switch (row.source) {
        case LoadFinding:
            return *m_Load[row.index];
        case RecordProblem:
            return m_Problems[row.index]->finding;
        default:
            return m_PowerCuts[row.index].finding;
        }
    }
    // The file the findings' lines are of unless they name another.
    const wxString& GetMainFile() const { return m_MainFile; }
    // How many times the power-cut warnings were worked out: a week of them costs about
    // as much as the rest of an update.
    size_t GetPowerCutRuns() const { return m_PowerCutRuns; }

private:
    // The power-cut rows, from the warnings found last or found again.
    void AddPowerCuts(const qvTriggerViews& views, const qvRecordPlaces& places, const qvMoment& today);

    qvProblemFinder m_Finder;
    // The load's findings, copied once a load: an update after an edit only chooses
    // among them.
    std::vector<qvFinding> m_LoadFindings;
    uint64_t m_LoadVersion = ~uint64_t(0);
    std::vector<const qvFinding*> m_Load;     // each of m_LoadFindings, for the merge
    std::vector<const qvProblem*> m_Problems; // into the finder, until its next call
    // The power-cut warnings and what they were worked out from: the stamps of the clock
    // and power-on triggers in the document's order (nothing else changes them) and the
    // day. Each warning's trigger is kept as its place among those triggers, since
    // triggers of other events may come and go around it.
    std::vector<qvProblem> m_PowerCuts;
    std::vector<size_t> m_PowerCutTriggers;
    std::vector<uint64_t> m_TimedStamps;
    std::vector<uint64_t> m_TimedStampsNow; // room for the next update's
    std::vector<uint32_t> m_TimedPositions; // each of those triggers' position now
    qvMoment m_PowerCutDay;
    bool m_PowerCutsKnown = false;
    size_t m_PowerCutRuns = 0;
    std::vector<Row> m_Rows;
    wxString m_MainFile;
};
