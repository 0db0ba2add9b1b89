#pragma once

#include "analysis/problemfinder.h"
#include "analysis/readings.h"
#include "analysis/timeline.h"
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
    // Where each trigger's records start in `records`, and their end; empty where not
    // given, and then the rows are made afresh at every update.
    std::vector<uint32_t> begins;
    // Changes whenever records whose triggers kept their stamps may stand at other lines
    // (a save moves every line); 0 where not known, and then every line is taken again.
    uint64_t lines = 0;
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
    // Where a row's record stands: as in qvRecordPlaces::Record.
    struct Place {
        uint32_t trigger;
        int32_t group;
        uint32_t index;
    };
    struct Row {
        Source source;
        bool hasPlace;  // the row goes to a record
        uint32_t index; // into the listed load findings, the problems or the power-cut warnings
        Place place;
    };

    // `loadFindings` and `loaded` are the document's load (its findings and where each
    // record came from). The rows refer to `loadFindings`, which must stay while they are
    // asked for (the document's session holds them). Of `today` only the date is read.
    void Update(const qvTriggerViews& views, const qvRecordPlaces& places,
                const std::vector<qvFinding>& loadFindings, const std::vector<qvLoadedRecord>& loaded,
                const qvMoment& today);

    const std::vector<Row>& GetRows() const { return m_Rows; }
    // The finding behind a row, as check prints it, made when asked: the rows keep no
    // texts. A load finding that is no longer there (a new load before the next update)
    // gives an empty finding.
    qvFinding GetFinding(const Row& row) const;
    // The file the findings' lines are of unless they name another.
    const wxString& GetMainFile() const { return m_MainFile; }
    // How many times the power-cut warnings were worked out: a week of them costs about
    // as much as the rest of an update.
    size_t GetPowerCutRuns() const { return m_PowerCutRuns; }
    // How many updates made the rows afresh rather than from those before (an open, a
    // save, an edit whose change the finder cannot tell).
    size_t GetRowsMade() const { return m_RowsMade; }
    // How many days from today the power-cut rows look at (7 unless set; at most 3,660,
    // as check --days).
    void SetPowerCutDays(int days);
    int GetPowerCutDays() const { return m_PowerCutDays; }

private:
    // Where a row stands in check's order: a problem by its record's reading order, then its
    // place in the finder's list (its trigger and its place among the trigger's); a load
    // finding after the problems of the records read before it.
    struct Key {
        uint32_t findingsBefore; // a load finding's own position
        uint32_t order;          // a load finding's is Load: after the problems of the records read before it
        uint32_t trigger;
        uint32_t problem;
        static constexpr uint32_t Load = 1u << 31; // above every load place
        bool operator<(const Key& other) const {
            if (findingsBefore != other.findingsBefore)
                return findingsBefore < other.findingsBefore;
            if (order != other.order)
                return order < other.order;
            return trigger != other.trigger ? trigger < other.trigger : problem < other.problem;
        }
    };
    // The rows of the load findings and the problems, made afresh.
    void MakeRows(const qvRecordPlaces& places, const std::vector<qvFinding>& findings,
                  const std::vector<qvLoadedRecord>& loaded);
    // The same from the rows before, where the finder's change says what moved: the rows of
    // the triggers it changed (and of those whose records' reading order follows them) and
    // of the load findings of their records are made again, the others move with their
    // triggers.
    // False where a problem's record is not where the finder has it: then they are made afresh.
    bool FollowRows(const qvTriggerViews& views, const qvRecordPlaces& places,
                    const std::vector<qvFinding>& findings, const std::vector<qvLoadedRecord>& loaded);
    // The power-cut rows, from the warnings found last or found again.
    void AddPowerCuts(const qvTriggerViews& views, const qvRecordPlaces& places, const qvMoment& today,
                      bool follow);

    qvProblemFinder m_Finder;
    const std::vector<qvFinding>* m_LoadFindings = nullptr; // the document's, as the last update had them
    const std::vector<const qvKeptProblem*>* m_Problems = nullptr; // into the finder, until its next call
    // What the rows were made from, so that the next update can tell whether they can follow.
    bool m_RowsKept = false;
    size_t m_RowsMade = 0;
    size_t m_LoadCount = 0;
    const qvFinding* m_LoadData = nullptr;
    const std::vector<qvLoadedRecord>* m_Loaded = nullptr;
    size_t m_LoadedCount = 0;
    size_t m_TriggerCount = 0;
    size_t m_MergedRows = 0;  // the rows before the power-cut rows
    std::vector<Key> m_Keys; // of those rows
    // The power-cut warnings and what they were worked out from: the stamps of the clock
    // and power-on triggers in the document's order (nothing else changes them) and the
    // day. Each warning's trigger is kept as its place among those triggers, since
    // triggers of other events may come and go around it.
    std::vector<qvProblem> m_PowerCuts;
    qvKeptTimeline m_Timeline; // what they are worked out from, brought up to date when they are
    std::vector<size_t> m_PowerCutTriggers;
    std::vector<uint64_t> m_TimedStamps;
    std::vector<uint64_t> m_TimedStampsNow; // room for the next update's
    std::vector<uint32_t> m_TimedPositions; // each of those triggers' position now
    std::vector<uint32_t> m_TimedPositionsNow;
    qvMoment m_PowerCutDay;
    bool m_PowerCutsKnown = false;
    size_t m_PowerCutRuns = 0;
    int m_PowerCutDays = 7;
    std::vector<Row> m_Rows;
    wxString m_MainFile;
};
