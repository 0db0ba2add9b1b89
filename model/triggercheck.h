#pragma once

#include "model/triggerdocument.h"
#include "triggerfile/configfile.h"

#include <wx/string.h>

#include <utility>
#include <vector>

// Where a record was read: its file (an index into a list of the files read, as the
// findings name them), the 1-based line of the record itself (not of its name line; 0
// for a record made or changed since) and that line's text as read (empty when unknown
// or when it is the record's saved text; only reading a line's words again needs it).
struct qvRecordPlace {
    int file = 0;
    int line = 0;
    wxString text;
};

// One thing that opening a file met, or that saving it again would change or lose.
struct qvFinding {
    enum Kind {
        Error,          // the reader's error (a syntax error, a refused include)
        DroppedLine,    // a line a save does not keep
        DroppedComment, // a comment that names no record
        Include,        // an included file whose records a save writes into this one
        LongLine,       // a line cut at the reader's line length
        Changed,        // a record or name line a save writes differently
        LoadStopped,    // the lines after an error that ended the reading
        // Problems of the records themselves, found by the analysis layer:
        NeverHolds,    // a condition that holds at no moment
        NeverFires,    // a trigger that can never act
        NoActions,     // a trigger without actions
        OutOfRange,    // a value outside what the wizards offer
        LineTooLong,   // a saved line that reading cuts
        NotReadBack,   // a record whose saved text reads back as another record
        NotUnderstood, // a word that reading replaces by a default
        SameEvent,     // a trigger with the event and conditions of an earlier one
        Conflict,      // a trigger that leaves a playback otherwise than an earlier one of its event
        PowerCut,      // a power cut would leave a playback in another state than the schedule
    };
    Kind kind;
    wxString file;
    int line;
    int column;
    wxString text; // as `triggertool check` words it, without "error: " or "warning: "

    // The warning's name, written after it in brackets; empty for errors. Of the kind
    // alone: not kept with each of a large file's findings.
    const wxString& Rule() const;
};

// Swaps two findings whole without copying their texts.
void qvSwapFindings(qvFinding& a, qvFinding& b);

// Sets every field of `finding`; `text` is swapped in, not copied.
void qvSetFinding(qvFinding& finding, qvFinding::Kind kind, const wxString& file, int line, int column,
                  wxString& text);

// Room for one more element at the end of `list`. The toolkit's strings have no move, so
// a vector of findings (or of what holds them) growing by itself copies every text it
// holds; this one swaps them into the new room with `swap(a, b)`.
template <class T, class Swap> void qvRoomForOneMore(std::vector<T>& list, Swap swap) {
    if (list.size() < list.capacity())
        return;
    std::vector<T> grown;
    // Doubling from one: the finder keeps many short lists (a trigger's problems), where
    // room for sixteen at once made the kept problems of the 100k file take 200 MB.
    grown.reserve(list.empty() ? 1 : 2 * list.size());
    grown.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        swap(grown[i], list[i]);
    list.swap(grown);
}

// Gives back the room `list` has beyond its elements, swapping them (see
// qvRoomForOneMore) into a list of their number: a list kept long after it grew by
// doubling holds up to twice the room it needs.
template <class T, class Swap> void qvFitRoom(std::vector<T>& list, Swap swap) {
    if (list.size() == list.capacity())
        return;
    std::vector<T> fitted(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        swap(fitted[i], list[i]);
    list.swap(fitted);
}

// The rule name of each kind of finding (empty for errors).
const wxString& qvFindingRule(qvFinding::Kind kind);

// A finding as `triggertool check` prints it ("PATH:LINE:COLUMN: warning: TEXT [RULE]"); with
// `marked` false, as the other commands print errors (no "error: " mark).
wxString qvFormatFinding(const qvFinding& finding, bool marked = true);

// Gathers the findings of one load, in reading order: feed it the reader's reports and
// the load's events, then Finish() it with the load's summary. The command-line check
// prints the list; the editor counts and shows it.
class qvFileChecker {
public:
    // With `records` false only errors are kept: comparing every record costs time
    // that only a check needs.
    explicit qvFileChecker(bool records = true) : m_Records(records) {}

    void OnReport(const qvConfigFileReport& report);
    void OnLoad(qvLoadEvent event, const qvObject* record, const qvConfigFile& main);
    // `path` is the file the load was given.
    void Finish(const wxString& path, const qvLoadSummary& summary);

    const std::vector<qvFinding>& GetFindings() const { return m_Findings; }
    // The saved text (WriteLine) of the record OnLoad was given last, empty after other
    // events: check's problem finder takes it instead of making it again.
    wxString& SavedText() { return m_Saved; }
    // Lets go of the first `count` findings (check has printed them, and a large file's
    // are never held whole); those after them move to the front.
    void Forget(size_t count);
    // Takes the findings of a load made before (kept with a recovery copy).
    void Restore(std::vector<qvFinding> findings) { m_Findings = std::move(findings); }
    // How many findings are of `kind`.
    int Count(qvFinding::Kind kind) const;

private:
    void Compare(const qvConfigFile& reader, const wxString& written);
    // The finding of a load that stopped before the end of the file.
    void AddStopped(const wxString& path, const qvLoadSummary& summary);
    // `text` is swapped in, not copied.
    void Add(qvFinding::Kind kind, const wxString& file, int line, int column, wxString text);

    bool m_Records;
    std::vector<qvFinding> m_Findings;
    wxString m_Saved;
};
