#pragma once

#include "model/triggercheck.h"
#include "model/triggerdocument.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

// What the editor's guards need of a document besides its text, so that recovering it
// after a crash brings them back: the bar's findings, a load that stopped, the question
// a first save owes, and the file on disk as it was last read or written.
struct qvRecoveryInfo {
    wxString originalPath;           // empty for a file that had no name yet
    qvLoadSummary summary;           // of the load the document came from
    std::vector<qvFinding> findings; // that load's findings, in reading order
    bool askBeforeSave = false;      // the first save's question is still owed
    bool openFailed = false;         // the file could not be opened
    wxString baseIdentity;           // what qvFileIdentity::ToText() gave; empty when unknown
};

// Unsaved edits kept in the user's state folder while a document is modified, so that
// a crash or a power cut does not take them. Each run of the editor writes
// "recovery-PID-TOKEN.txt", the trigger text as a save would write it (its time is when it
// was made), "recovery-PID-TOKEN.info", the path of the file it stands for and the rest of
// its qvRecoveryInfo, and holds a lock on "recovery-PID-TOKEN.lock" while it lives. TOKEN is
// random: a process id alone comes again (every start in a PID namespace is 1, and ids
// start again after a reboot). A copy whose lock nobody holds is left over, whatever its
// name; earlier versions' "recovery-PID.*" are read as well. Both files are the user's
// alone (0600): they hold the user's show.
class qvRecoveryFile {
public:
    struct Leftover {
        wxString textPath;
        wxString infoPath;
        qvRecoveryInfo info; // defaults where the info file is damaged
        wxDateTime saved;
    };

    // $XDG_STATE_HOME/flarewick, else ~/.local/state/flarewick.
    static wxString GetFolder();

    // A name of this run's own in GetFolder(): none of the files is there yet.
    explicit qvRecoveryFile(unsigned long processId);
    // Lets go of the lock; the files stay, as after a crash (Remove() removes them).
    ~qvRecoveryFile();
    qvRecoveryFile(const qvRecoveryFile&) = delete;
    qvRecoveryFile& operator=(const qvRecoveryFile&) = delete;

    // Takes the lock, then writes both files with the safe write of a save; false, with
    // `error` saying why in a few words ("cannot create FOLDER: REASON"), when not.
    bool Write(const std::string& text, const qvRecoveryInfo& info, wxString* error = nullptr);
    // A copy that knows only the path of its file.
    bool Write(const std::string& text, const wxString& originalPath, wxString* error = nullptr);
    // Removes the files and lets go of the lock; nothing happens when they are not there.
    void Remove();
    const wxString& GetTextPath() const { return m_TextPath; }

    // Copies that no running editor holds, but `own`, newest first. Only regular files
    // are looked at: another kind could block or act when opened.
    static std::vector<Leftover> FindLeftovers(const qvRecoveryFile* own = nullptr);
    static void Discard(const Leftover& leftover);

    // The info file's text, and reading it back: a text that is no info file, or only
    // part of one, gives the defaults of what it lacks. An info file of only a path (as
    // earlier versions wrote) is read as that path.
    static std::string ComposeInfo(const qvRecoveryInfo& info);
    static qvRecoveryInfo ParseInfo(const std::string& bytes);

private:
    bool Lock(wxString* error);
    void Unlock();

    wxString m_TextPath;
    wxString m_InfoPath;
    wxString m_LockPath;
#ifdef _WIN32
    void* m_Lock = nullptr; // a handle that shares nothing
#else
    int m_Lock = -1; // a descriptor with a lock
#endif
    std::string m_Info; // what the info file holds, once written
    bool m_InfoWritten = false;
};
