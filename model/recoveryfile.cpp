#include "model/recoveryfile.h"

#include "model/triggerdocument.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

wxString InfoPathFor(const wxString& textPath) {
    wxFileName name(textPath);
    name.SetExt("info");
    return name.GetFullPath();
}

} // namespace

wxString qvRecoveryFile::GetFolder() {
#ifdef __WINDOWS__
    // Windows has no state folder; the user's local application data is its place.
    return wxStandardPaths::Get().GetUserLocalDataDir();
#else
    // The toolkit names no folder for state that should outlive a restart: the XDG one.
    wxString state;
    if (!wxGetEnv("XDG_STATE_HOME", &state) || !wxFileName(state).IsAbsolute())
        state = wxFileName::GetHomeDir() + "/.local/state";
    return state + "/flarewick";
#endif
}

qvRecoveryFile::qvRecoveryFile(unsigned long processId) {
    m_TextPath = GetFolder() + wxFileName::GetPathSeparator() + wxString::Format("recovery-%lu.txt", processId);
    m_InfoPath = InfoPathFor(m_TextPath);
}

bool qvRecoveryFile::Write(const std::string& text, const wxString& originalPath, wxString* error) {
    if (!wxFileName::Mkdir(GetFolder(), 0700, wxPATH_MKDIR_FULL)) {
        if (error)
            *error = "cannot create " + GetFolder();
        return false;
    }
    // The text first: an info file names a copy that is there. The info holds the path,
    // written again only when it changes; the copy's own time says when it was made.
    const wxScopedCharBuffer path = originalPath.utf8_str();
    const std::string info(path.data(), path.length());
    if (!qvWriteFileSafely(m_TextPath, text, error))
        return false;
    if (m_InfoWritten && info == m_Info && wxFileExists(m_InfoPath))
        return true;
    if (!qvWriteFileSafely(m_InfoPath, info, error))
        return false;
    m_Info = info;
    m_InfoWritten = true;
    return true;
}

void qvRecoveryFile::Remove() {
    wxLogNull quiet;
    m_InfoWritten = false;
    if (wxFileExists(m_InfoPath))
        wxRemoveFile(m_InfoPath);
    if (wxFileExists(m_TextPath))
        wxRemoveFile(m_TextPath);
}

std::vector<qvRecoveryFile::Leftover> qvRecoveryFile::FindLeftovers(unsigned long ownProcessId) {
    std::vector<Leftover> found;
    wxLogNull quiet;
    wxDir folder(GetFolder());
    if (!wxDirExists(GetFolder()) || !folder.IsOpened())
        return found;
    wxString name;
    for (bool more = folder.GetFirst(&name, "recovery-*.info", wxDIR_FILES); more; more = folder.GetNext(&name)) {
        unsigned long processId = 0;
        if (!name.Mid(9).BeforeLast('.').ToULong(&processId) || processId == ownProcessId)
            continue;
        if (wxProcess::Exists(static_cast<int>(processId)))
            continue; // another editor's, still at work
        Leftover leftover;
        leftover.infoPath = GetFolder() + wxFileName::GetPathSeparator() + name;
        wxFileName text(leftover.infoPath);
        text.SetExt("txt");
        leftover.textPath = text.GetFullPath();
        wxFFile info(leftover.infoPath, "rb");
        wxString content;
        if (!text.FileExists() || !info.IsOpened() || !info.ReadAll(&content, wxConvUTF8))
            continue;
        leftover.originalPath = content;
        leftover.saved = text.GetModificationTime();
        found.push_back(leftover);
    }
    std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) {
        return a.saved.IsValid() && b.saved.IsValid() ? a.saved > b.saved : a.infoPath < b.infoPath;
    });
    return found;
}

void qvRecoveryFile::Discard(const Leftover& leftover) {
    wxLogNull quiet;
    wxRemoveFile(leftover.infoPath);
    wxRemoveFile(leftover.textPath);
}
