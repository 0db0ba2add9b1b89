#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

// Unsaved edits kept in the user's state folder while a document is modified, so that
// a crash or a power cut does not take them. One editor process writes one pair of
// files: "recovery-PID.txt", the trigger text as a save would write it (its time is when
// it was made), and "recovery-PID.info", the path of the file it stands for.
class qvRecoveryFile {
public:
    struct Leftover {
        wxString textPath;
        wxString infoPath;
        wxString originalPath; // empty for a file that had no name yet
        wxDateTime saved;
    };

    // $XDG_STATE_HOME/flarewick, else ~/.local/state/flarewick.
    static wxString GetFolder();

    explicit qvRecoveryFile(unsigned long processId);

    // Writes both files with the safe write of a save; false, with `error`, when not.
    bool Write(const std::string& text, const wxString& originalPath, wxString* error = nullptr);
    // Removes both files; nothing happens when they are not there.
    void Remove();
    const wxString& GetTextPath() const { return m_TextPath; }

    // Files left by editor processes that no longer run, newest first.
    static std::vector<Leftover> FindLeftovers(unsigned long ownProcessId);
    static void Discard(const Leftover& leftover);

private:
    wxString m_TextPath;
    wxString m_InfoPath;
    std::string m_Info;         // what the info file holds, once written
    bool m_InfoWritten = false;
};
