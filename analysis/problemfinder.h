#pragma once

#include "analysis/triggerview.h"
#include "model/triggercheck.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// One problem of a record: what it is about, and the finding as check prints it.
struct qvProblem {
    const qvObject* record; // the trigger, condition or action
    qvFinding finding;      // kind, file, line and column of the record's line, text, rule
};

// The problems of the records (never-holds, never-fires, no-actions, out-of-range,
// line-too-long, not-read-back, not-understood, same-event, conflict), trigger by trigger: the
// trigger's own, then its conditions', then its actions', each record's in that order
// of rules. Reads no file and keeps nothing between calls: the editor can run it after
// every edit.
std::vector<qvProblem> qvFindProblems(const qvTriggerViews& views);

// qvFindProblems for a file read trigger by trigger (check of a large file): the same
// problems in the same order, each trigger's as soon as it is whole. Of a trigger only
// what the same-event and conflict rules need is kept, so the records need not all be
// held at once.
class qvProblemStream {
public:
    // `files` are those the places name so far.
    explicit qvProblemStream(const std::vector<wxString>& files);
    ~qvProblemStream();
    qvProblemStream(const qvProblemStream&) = delete;
    qvProblemStream& operator=(const qvProblemStream&) = delete;

    // The problems of the next trigger, whose places name `files` (those given before,
    // and any read since); the caller may take them, until the next call. `saved`, where
    // the caller made them already, are the records' saved texts (WriteLine) in the
    // view's order: the trigger's, its conditions', its actions'.
    std::vector<qvProblem>& Add(const qvTriggerView& view, const std::vector<wxString>& files,
                                const std::vector<wxString>* saved = nullptr);

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// check's not-understood findings of records read from lines alone (pasted text: each
// record with its line), as their texts in that order; none where a line is its record's
// saved text.
std::vector<wxString> qvNotUnderstoodWords(const std::vector<std::pair<const qvObject*, wxString>>& lines);

// Where a record stands in reading order: how many of the load's findings came before it
// was read, and its position among the records read.
struct qvReadingOrder {
    size_t findingsBefore = 0;
    size_t order = 0;
};

// An entry of check's list: the load's finding `index`, or the problem `index`.
struct qvListEntry {
    bool load;
    size_t index;
};

// check's list: the load's findings with the records' problems among them, in reading
// order (`orders` gives each problem's record's place; problems of records at the same
// place keep their order). A record's not-understood words replace the general
// saved-differently finding of its line.
std::vector<qvListEntry> qvMergeFindings(const std::vector<const qvFinding*>& load,
                                         const std::vector<const qvFinding*>& problems,
                                         const std::vector<qvReadingOrder>& orders);
// The same from what the merge needs of the problems: how many there are, and the lines
// (file and line) that have a not-understood word.
std::vector<qvListEntry> qvMergeFindings(const std::vector<const qvFinding*>& load, size_t problems,
                                         const std::vector<qvReadingOrder>& orders,
                                         const std::set<std::pair<wxString, int>>& notUnderstood);

// A problem as the editor's finder keeps it: the values its finding is made of rather
// than the finding's texts, which are made when it is shown (a large file has a problem
// for nearly every trigger, and the texts would take more room than the records).
struct qvKeptProblem {
    const qvObject* record = nullptr;
    qvFinding::Kind kind = qvFinding::Error;
    int file = -1;      // the record's, as an index into the files of the views
    int line = 0;       // the record's
    int number = 0;     // same-event: the earlier trigger's line; line-too-long: the line's length
    int otherFile = -1; // same-event: the earlier trigger's file
    // The record's place in its trigger: -1 for the trigger itself, 0 its conditions, 1
    // its actions, and the position in the group.
    int32_t group = -1;
    uint32_t index = 0;
    // The text where no number makes it; of same-event, the earlier trigger's title when
    // it has no line.
    std::unique_ptr<wxString> text;
};

// qvFindProblems for a document that changes a little at a time: what reading unnamed
// records' texts back found is kept from call to call (by text, so it never goes stale;
// a named record's text is nearly always its own, and keeping each would cost more room
// than reading it again). With stamps (one per trigger, changing whenever anything of the
// trigger or its records' words does), the triggers before and after the stretch whose
// stamps changed keep their problems, and the same-event and conflict rules look again
// only at the triggers of the events that stretch had or has: the editor's refresh after
// one edit works on that edit. `lines`, where not 0, says that the records of triggers
// whose stamps stayed stand at the same lines as long as it stays (qvRecordPlaces);
// otherwise every kept problem takes its record's line again. That answer points into
// the finder and is good until its next call.
class qvProblemFinder {
public:
    qvProblemFinder();
    ~qvProblemFinder();
    qvProblemFinder(const qvProblemFinder&) = delete;
    qvProblemFinder& operator=(const qvProblemFinder&) = delete;

    std::vector<qvProblem> Find(const qvTriggerViews& views);
    const std::vector<const qvKeptProblem*>& FindKept(const qvTriggerViews& views,
                                                      const std::vector<uint64_t>& stamps, uint64_t lines = 0);
    // What FindKept's answer changed from the one before: the triggers from `first` to
    // `oldEnd` then are those from `first` to `newEnd` now, and of the others only those in
    // `others` (positions now, ascending) have other problems. `whole`: anything may have.
    struct Change {
        bool whole = true;
        size_t first = 0, oldEnd = 0, newEnd = 0;
        std::vector<uint32_t> others;
    };
    const Change& GetChange() const;
    // Where each trigger's problems start in FindKept's answer, and its end.
    const std::vector<uint32_t>& GetBegins() const;
    // A problem of FindKept's answer as check prints it, with the files of that call.
    qvFinding FindingOf(const qvKeptProblem& problem) const;
    // The file that finding names.
    const wxString& FileOf(const qvKeptProblem& problem) const;

    struct Memory;

private:
    void Forget(size_t records);

    std::unique_ptr<Memory> m_Memory;
};
