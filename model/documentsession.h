#pragma once

#include "model/fileidentity.h"
#include "model/recoveryfile.h"
#include "model/triggercheck.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Where a record of the file as last read or saved came from, with how many of that
// load's findings came before it (as check lists them). Small, since a large file has
// hundreds of thousands: the line's text, kept only for a record saved differently,
// lies beside them (qvDocumentSession::GetLoadedPlace).
struct qvLoadedRecord {
    int32_t file = 0;
    int32_t line = 0;
    uint32_t findingsBefore = 0;
    int32_t text = -1; // in the session's kept lines; -1 for none
};

// A question to ask before saving over the document's own file, and the answer that
// goes on ("Save", "Overwrite").
struct qvSaveQuestion {
    enum Kind { LoadStopped, DropsLines, ChangedOnDisk };
    Kind kind;
    wxString text;
    wxString yes;
};

// The file being edited, besides its records and their history: which file it is, that
// file on disk as it was last read or written, what reading it met and where each record
// came from, the flags those leave (a failed open, a load that stopped, a question the
// first save owes), whether it is modified, and its recovery copy. Each transition (new,
// opened, open failed, saved, recovered) sets all of it in one place, so nothing of the
// document before stays behind. The windows ask it and show what it says.
class qvDocumentSession {
public:
    explicit qvDocumentSession(unsigned long processId);
    qvDocumentSession(const qvDocumentSession&) = delete;
    qvDocumentSession& operator=(const qvDocumentSession&) = delete;

    // --- Transitions
    // Each record of a file as it is read, with its load place (a position in
    // GetLoadedRecords(); -1 for none); the callee takes the record.
    using RecordTaker = std::function<void(qvLoadEvent event, std::unique_ptr<qvObject> record, int place)>;
    // What reading reports, besides the session's own use of it (the tree shows errors).
    using ReportTaker = std::function<void(const qvConfigFileReport& report)>;

    // Reads `path` into the document, its records to `take`: the whole open, or the
    // whole failed open (false) when the file cannot be read.
    bool Load(const wxString& path, const RecordTaker& take, const ReportTaker& report = {});
    // Reads a recovery copy into the document as the file `info` names, in one
    // transition: its records have no load places. False when the copy cannot be read:
    // the document is then a new one.
    bool Recover(const wxString& copy, const qvRecoveryInfo& info, const RecordTaker& take,
                 const ReportTaker& report = {});
    // An empty document with no file.
    void New();
    // The records of `path` were just read, through BeginLoad() and the load calls.
    void Opened(const wxString& path);
    // `path` could not be read: the document is empty, and Save must not write over it.
    void OpenFailed(const wxString& path);
    // The document was written to `path`; `lines` holds the line each record (in the
    // tree's order) ends on there, which becomes its load place.
    void Saved(const wxString& path, const std::vector<int>& lines);
    // The document came from a recovery copy of the file `info` names; its records were
    // read from the copy.
    void Recovered(const qvRecoveryInfo& info);

    // Save and Save As name the document by the file they write before they write it:
    // the name stays when the write fails.
    void Rename(const wxString& path) { m_Path = path; }

    // --- Reading a file, as Load() does: feed these while the records are read, then
    // call Opened().
    void BeginLoad();
    void OnReport(const qvConfigFileReport& report);
    // Checks the event's record, and for a record adds its place; the place's position
    // in GetLoadedRecords(), -1 for a line that gives no record.
    int OnLoad(qvLoadEvent event, const qvObject* record, const qvConfigFile& reader);
    // Where the load's summary is written while reading.
    qvLoadSummary* GetLoadSummaryForReading() { return &m_LoadSummary; }

    const qvFileChecker& GetLoadCheck() const { return m_LoadCheck; }
    const qvLoadSummary& GetLoadSummary() const { return m_LoadSummary; }
    const std::vector<qvLoadedRecord>& GetLoadedRecords() const { return m_Loaded; }
    // A loaded record's place, with its line's text where it was kept.
    qvRecordPlace GetLoadedPlace(const qvLoadedRecord& loaded) const {
        return {loaded.file, loaded.line,
                loaded.text >= 0 ? m_LoadedLines[static_cast<size_t>(loaded.text)] : wxString()};
    }
    // The files the load places name (the file and those it includes).
    const std::vector<wxString>& GetLoadedFiles() const { return m_LoadedFiles; }
    // Changes whenever the load places do.
    uint64_t GetPlacesVersion() const { return m_PlacesVersion; }

    // --- What the document is
    const wxString& GetPath() const { return m_Path; }
    // The file the records were last read from or written to; empty for none.
    const wxString& GetLoadedPath() const { return m_LoadedPath; }
    // "Untitled", or the file's name without its folder and extension.
    wxString GetName() const;
    bool IsRecovered() const { return m_Recovered; }
    bool IsOpenFailed() const { return m_OpenFailed; }
    bool IsLoadStopped() const { return m_LoadStopped; }
    bool IsAskingBeforeSave() const { return m_AskBeforeSave; }
    // Whether the history holds edits since the last load or save: told by its owner.
    void SetHistoryDirty(std::function<bool()> dirty) { m_HistoryDirty = std::move(dirty); }
    // Unsaved edits: the history's or a recovered document's.
    bool IsModified() const;
    // The file on disk differs from the one last read or written.
    bool IsChangedOnDisk() const;

    // What the bar says of what a save would change; empty when nothing.
    wxString GetFindingsSummary() const;
    // The list behind the bar's Details button, one finding a line.
    wxString GetFindingsText() const;
    // The questions to ask, in order, before writing the document to `path`; none for
    // another file than the one read. The first save's question is asked only once:
    // call LossAccepted() when it was answered yes.
    std::vector<qvSaveQuestion> GetSaveQuestions(const wxString& path) const;
    void LossAccepted() { m_AskBeforeSave = false; }

    // --- The recovery copy, kept while the document is modified.
    // Call after every edit, undo and redo: the copy is due again.
    void Edited();
    // Whether the owner's timer should run, to write the copy every period.
    bool WantsRecoveryTimer() const { return m_RecoveryEnabled && IsModified(); }
    // Edits since the copy was last written.
    bool IsRecoveryDue() const { return m_RecoveryDue; }
    // Writes the copy of `text` now; false when it could not be written, and the
    // reason is kept for the bar until a copy is written again.
    bool WriteRecovery(const std::string& text);
    // Removes the copy: the edits were saved or dropped.
    void RemoveRecovery();
    // Copies are kept only where the owner asks for them (the editor's window).
    void EnableRecovery(bool enable) { m_RecoveryEnabled = enable; }
    const qvRecoveryFile& GetRecoveryFile() const { return m_Recovery; }
    // Why the last copy could not be written; empty when it was.
    const wxString& GetRecoveryFailure() const { return m_RecoveryFailure; }
    // What a copy keeps besides the text.
    qvRecoveryInfo GetRecoveryInfo() const;

private:
    void ClearLoad();
    void Reset(const wxString& path);

    // The load: what reading met, and where each record came from.
    qvFileChecker m_LoadCheck;
    qvLoadSummary m_LoadSummary;
    std::vector<qvLoadedRecord> m_Loaded;
    std::vector<wxString> m_LoadedLines; // the lines of records saved differently
    std::vector<wxString> m_LoadedFiles;
    uint64_t m_PlacesVersion = 0;

    wxString m_Path;          // the file the title names and Save writes
    wxString m_LoadedPath;    // the file last read or written
    qvFileIdentity m_OnDisk;  // that file as it was then
    bool m_Recovered = false; // from a recovery copy: modified though its history is empty
    bool m_OpenFailed = false;
    bool m_LoadStopped = false;
    bool m_AskBeforeSave = false;
    std::function<bool()> m_HistoryDirty;

    qvRecoveryFile m_Recovery;
    bool m_RecoveryEnabled = false;
    bool m_RecoveryDue = false;
    wxString m_RecoveryFailure;
};
