/*
 * Follows the file behind the document from reading to saving and recovery. While a file is read,
 * reports and records pass through OnReport and OnLoad, which gather findings and load places
 * before the caller gets its turn. A transition then clears the old state and sets the new:
 * ClearLoad drops what reading gathered, Reset the path, the flags and the recovery copy. Values
 * for the new document must therefore be set after these calls. The flags and findings left behind
 * decide what the summary says and which questions a save asks.
 */
#include "model/documentsession.h"

#include "triggerfile/configfile.h"
#include "triggerfile/filename.h"

#include <wx/filename.h>

namespace {

// "1 line is dropped", "2 lines are dropped".
wxString Counted(int count, const char* one, const char* many, const char* what) {
    return wxString::Format("%d %s %s", count, count == 1 ? one : many, what);
}

// What a load that stopped at an error leaves: "Only lines 1-8 of WHAT could be read:
// saving will drop the rest, 40 lines."
wxString StoppedLoadText(const qvLoadSummary& summary, const wxString& what) {
    // The line the reader stopped at counts as not read. With stopLine 9 and lineCount 48, 8 lines
    // were read and 40 are dropped.
    const int read = summary.stopLine - 1;
    const wxString dropped = Counted(summary.lineCount - read, "line", "lines", "").Trim();
    if (read == 0)
        return wxString::Format("No line of %s could be read: saving will drop all of it, %s.", what, dropped);
    if (read == 1)
        return wxString::Format("Only line 1 of %s could be read: saving will drop the rest, %s.", what, dropped);
    return wxString::Format("Only lines 1-%d of %s could be read: saving will drop the rest, %s.", read, what,
                            dropped);
}

// The lines a save drops or writes differently: every finding but the reader's errors.
int LinesChanged(const std::vector<qvFinding>& findings) {
    int lines = 0;
    for (const qvFinding& finding : findings)
        lines += finding.kind != qvFinding::Error;
    return lines;
}

} // namespace

qvDocumentSession::qvDocumentSession(unsigned long processId) : m_Recovery(processId) {}

void qvDocumentSession::ClearLoad() {
    m_LoadCheck = qvFileChecker();
    m_LoadSummary = qvLoadSummary();
    m_Loaded.clear();
    m_LoadedLines.clear();
    m_LoadedFiles.clear();
    // Counted up and not reset, so that someone who kept the earlier number sees that the places
    // are no longer the same.
    ++m_PlacesVersion;
}

// Leaves what reading gathered alone, because Opened calls this while it still needs it. The
// history callback and the recovery switch belong to the owner and stay too. Afterwards there is
// no loaded path, so a caller with a file on disk sets it again together with m_OnDisk.
void qvDocumentSession::Reset(const wxString& path) {
    m_Path = path;
    m_LoadedPath.clear();
    m_OnDisk = qvFileIdentity();
    m_Recovered = false;
    m_OpenFailed = false;
    m_LoadStopped = false;
    m_AskBeforeSave = false;
    // The copy stood for the document before: its edits are saved or gone.
    m_Recovery.Remove();
    m_RecoveryDue = false;
    m_RecoveryFailure.clear();
}

void qvDocumentSession::New() {
    ClearLoad();
    Reset(wxString());
}

bool qvDocumentSession::Load(const wxString& path, const RecordTaker& take, const ReportTaker& report) {
    BeginLoad();
    bool opened = false;
    {
        // The hook lives only in this block, so reports reach the session during the read and no
        // longer once the transition runs.
        const qvScopedReportHook hook([&](const qvConfigFileReport& reported) {
            OnReport(reported);
            if (report)
                report(reported);
        });
        opened = qvLoadTriggerFile(
            path,
            [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader) {
                // OnLoad only looks at the record and has to come first: after the move into
                // `take`, the pointer here is null.
                const int place = OnLoad(event, record.get(), reader);
                take(event, std::move(record), place);
            },
            &m_LoadSummary);
    }
    if (opened)
        Opened(path);
    else
        OpenFailed(path);
    return opened;
}

bool qvDocumentSession::Recover(const wxString& copy, const qvRecoveryInfo& info, const RecordTaker& take,
                                const ReportTaker& report) {
    ClearLoad();
    bool read = false;
    {
        // Reports on the copy go to the caller alone. The findings that matter are those of the
        // original file, which Recovered takes from `info`.
        const qvScopedReportHook hook([&](const qvConfigFileReport& reported) {
            if (report)
                report(reported);
        });
        read = qvLoadTriggerFile(copy, [&](qvLoadEvent event, std::unique_ptr<qvObject> record,
                                           const qvConfigFile&) { take(event, std::move(record), -1); });
    }
    if (!read) {
        New();
        return false;
    }
    Recovered(info);
    return true;
}

void qvDocumentSession::Opened(const wxString& path) {
    // The check is finished before its findings are counted below. ClearLoad is not called here,
    // as it would drop the places and findings just read.
    m_LoadCheck.Finish(path, m_LoadSummary);
    m_Loaded.shrink_to_fit(); // kept while the document is: room it grew into is given back
    Reset(path);
    m_LoadedPath = path;
    m_OnDisk = qvFileIdentity::Of(path);
    m_LoadStopped = m_LoadSummary.stopLine > 0;
    // Errors alone do not raise the question; a finding of another kind does.
    m_AskBeforeSave = LinesChanged(m_LoadCheck.GetFindings()) > 0;
}

// The path is kept as the document's name, but with no loaded path GetSaveQuestions has nothing to
// ask. Whoever saves has to look at IsOpenFailed().
void qvDocumentSession::OpenFailed(const wxString& path) {
    ClearLoad();
    Reset(path);
    m_OpenFailed = true;
}

void qvDocumentSession::Saved(const wxString& path, const std::vector<int>& lines) {
    ClearLoad();
    Reset(path);
    m_LoadedFiles.push_back(path);
    m_Loaded.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        m_Loaded[i].line = lines[i];
    m_LoadedPath = path;
    m_OnDisk = qvFileIdentity::Of(path);
}

void qvDocumentSession::Recovered(const qvRecoveryInfo& info) {
    // The guards of the file as it was opened come back with it: what a save would drop,
    // a load that stopped, and the file on disk as it was then. The records have no load
    // places: they were read from the copy.
    ClearLoad();
    m_LoadCheck.Restore(info.findings);
    m_LoadSummary = info.summary;
    Reset(info.originalPath);
    m_Recovered = true;
    m_OpenFailed = info.openFailed;
    m_LoadStopped = info.summary.stopLine > 0;
    m_AskBeforeSave = info.askBeforeSave;
    // A file that failed to open was never read, so it gets no loaded path and no identity.
    if (!info.originalPath.empty() && !info.openFailed) {
        m_LoadedPath = info.originalPath;
        // Without a readable identity the file as it is now becomes the base, and only changes
        // from here on count as changes on disk.
        if (!qvFileIdentity::FromText(info.baseIdentity, &m_OnDisk))
            m_OnDisk = qvFileIdentity::Of(info.originalPath);
    }
}

void qvDocumentSession::BeginLoad() { ClearLoad(); }

void qvDocumentSession::OnReport(const qvConfigFileReport& report) { m_LoadCheck.OnReport(report); }

int qvDocumentSession::OnLoad(qvLoadEvent event, const qvObject* record, const qvConfigFile& reader) {
    // Marks where this event's findings will start, so that the search below does not go through
    // those of earlier lines.
    const size_t findingsBefore = m_LoadCheck.GetFindings().size();
    m_LoadCheck.OnLoad(event, record, reader);
    // Returns only after the check, so that a line that gives no record can still leave findings.
    if (!record)
        return -1;
    const qvConfigFile& current = reader.GetCurrentReader();
    const wxString& name = current.GetFileName();
    // A file and its includes are few: looked up in order, the last one first.
    int file = static_cast<int>(m_LoadedFiles.size()) - 1;
    while (file >= 0 && m_LoadedFiles[static_cast<size_t>(file)] != name)
        --file;
    if (file < 0) {
        // The name gets the next free position: with one file known and another name met, the
        // search ends at -1 and the new file becomes 1.
        file = static_cast<int>(m_LoadedFiles.size());
        m_LoadedFiles.push_back(name);
    }
    qvLoadedRecord loaded;
    loaded.file = file;
    loaded.line = current.GetLineIndex();
    // The line's text is kept only where the record is saved differently: elsewhere it
    // is the record's own saved text, and a large file's lines would double its memory.
    const std::vector<qvFinding>& findings = m_LoadCheck.GetFindings();
    // Takes the first change reported for this very line; once text is set, further ones add no
    // second copy.
    for (size_t i = findingsBefore; i < findings.size(); ++i)
        if (findings[i].kind == qvFinding::Changed && findings[i].line == loaded.line && loaded.text < 0) {
            loaded.text = static_cast<int32_t>(m_LoadedLines.size());
            m_LoadedLines.push_back(current.GetLine(static_cast<size_t>(loaded.line - 1)));
        }
    // Taken after the check, so the findings of the record's own event are counted in.
    loaded.findingsBefore = static_cast<uint32_t>(findings.size());
    m_Loaded.push_back(loaded);
    return static_cast<int>(m_Loaded.size()) - 1;
}

wxString qvDocumentSession::GetName() const {
    return m_Path.empty() ? wxString("Untitled")
                          : qvFileNameForDisplay(wxFileName(m_Path, wxPATH_NATIVE).GetName());
}

bool qvDocumentSession::IsModified() const {
    // The callback may not be set yet; then only a recovered document counts as modified.
    return m_Recovered || (m_HistoryDirty && m_HistoryDirty());
}

bool qvDocumentSession::IsChangedOnDisk() const {
    return !m_LoadedPath.empty() && m_OnDisk.ChangedOnDisk(m_LoadedPath);
}

wxString qvDocumentSession::GetFindingsSummary() const {
    // A stopped load is told alone: the lines lost after the stop matter more than the changes
    // found before it.
    if (m_LoadSummary.stopLine > 0)
        return StoppedLoadText(m_LoadSummary, "this file");
    wxArrayString parts;
    const int dropped =
        m_LoadCheck.Count(qvFinding::DroppedLine) + m_LoadCheck.Count(qvFinding::DroppedComment);
    if (dropped > 0)
        parts.push_back(Counted(dropped, "line is", "lines are", "dropped"));
    if (const int includes = m_LoadCheck.Count(qvFinding::Include))
        parts.push_back(Counted(includes, "included file is", "included files are", "written inline"));
    if (const int cut = m_LoadCheck.Count(qvFinding::LongLine))
        parts.push_back(Counted(cut, "long line is", "long lines are", "cut"));
    if (const int changed = m_LoadCheck.Count(qvFinding::Changed))
        parts.push_back(Counted(changed, "line is", "lines are", "written differently"));
    // Findings of kind Error are in none of the counts, so a file with nothing else gives an empty
    // text.
    if (parts.empty())
        return wxString();
    // wxJoin puts a single character between the parts, and the escape character 0 turns escaping
    // off; the space is added after each comma below. The parts hold no commas of their own. The
    // result reads like "Saving will change this file: 2 lines are dropped, 1 long line is cut."
    wxString text = "Saving will change this file: " + wxJoin(parts, ',', 0).Trim() + ".";
    text.Replace(",", ", ");
    return text;
}

wxString qvDocumentSession::GetFindingsText() const {
    wxString text;
    for (const qvFinding& finding : m_LoadCheck.GetFindings())
        text << qvFormatFinding(finding) << "\n";
    return text;
}

std::vector<qvSaveQuestion> qvDocumentSession::GetSaveQuestions(const wxString& path) const {
    std::vector<qvSaveQuestion> questions;
    // The paths are compared as text, so the same file spelled differently counts as another one.
    if (m_LoadedPath.empty() || path != m_LoadedPath)
        return questions; // another file: what this one held is not touched
    const wxString name = GetName();
    // At most one of these two is asked. LossAccepted() clears only m_AskBeforeSave, so a stopped
    // load is asked about at each save until a transition clears it.
    if (m_LoadStopped) {
        questions.push_back({qvSaveQuestion::LoadStopped,
                             StoppedLoadText(m_LoadSummary, L"\u201c" + name + L"\u201d") + " Save anyway?",
                             "&Save"});
    } else if (m_AskBeforeSave) {
        const int lines = LinesChanged(m_LoadCheck.GetFindings());
        questions.push_back(
            {qvSaveQuestion::DropsLines,
             wxString::Format(L"Saving will drop or change %d %s of \u201c%s\u201d (listed under "
                              L"Details above the tree). Save anyway?",
                              lines, lines == 1 ? "line" : "lines", name),
             "&Save"});
    }
    // Independent of the question above, and may follow it as a second one.
    if (m_OnDisk.ChangedOnDisk(path))
        questions.push_back(
            {qvSaveQuestion::ChangedOnDisk,
             wxString::Format(L"\u201c%s\u201d has changed on disk since it was opened. Overwrite it?", name),
             "&Overwrite"});
    return questions;
}

void qvDocumentSession::Edited() {
    // A recovered document stays modified whatever its history says, so undoing its edits does not
    // remove the copy.
    if (IsModified())
        m_RecoveryDue = true;
    else
        RemoveRecovery(); // back at the saved state: nothing to recover
}

bool qvDocumentSession::WriteRecovery(const std::string& text) {
    wxString error;
    if (!m_Recovery.Write(text, GetRecoveryInfo(), &error)) {
        // An empty reason means that the last write went well, so a failure without a text gets
        // one. m_RecoveryDue is not touched, and edits still waiting stay due for another try.
        m_RecoveryFailure = error.empty() ? wxString("unknown error") : error;
        return false;
    }
    m_RecoveryDue = false;
    m_RecoveryFailure.clear();
    return true;
}

void qvDocumentSession::RemoveRecovery() {
    m_Recovery.Remove();
    m_RecoveryDue = false;
}

qvRecoveryInfo qvDocumentSession::GetRecoveryInfo() const {
    qvRecoveryInfo info;
    info.originalPath = m_Path;
    info.findings = m_LoadCheck.GetFindings();
    info.summary = m_LoadSummary;
    info.askBeforeSave = m_AskBeforeSave;
    info.openFailed = m_OpenFailed;
    // After Rename() the path can name a file that was not read or written yet, while m_OnDisk
    // still describes the earlier one. The identity is kept only when both are the same file.
    if (!m_LoadedPath.empty() && m_LoadedPath == m_Path)
        info.baseIdentity = m_OnDisk.ToText();
    return info;
}
