#pragma once

#include <wx/string.h>

class wxWindow;

// The main window's questions about files, each a dialog of its own.

// Shows a file dialog (for trigger files, unless `wildcard` says another kind); the chosen
// path, or empty when it was cancelled.
wxString qvAskForPath(wxWindow* parent, const wxString& message, const wxString& defaultFile, long style,
                      const wxString& wildcard = wxString());
// Asks a question with two answers; true for the first.
bool qvAskYesNo(wxWindow* parent, const wxString& message, const wxString& yes, const wxString& no = "Cancel");
// Whether a recovery copy can be read; when not, a message box over `parent` says why.
bool qvCanReadRecoveryCopy(wxWindow* parent, const wxString& path);
// Asks before a save replaces a read-only file or one of another user's; true to go on.
bool qvAskBeforeReplacing(wxWindow* parent, const wxString& path);
