#pragma once

#include <wx/string.h>

class wxWindow;

// A message box whose caption shows even when it is the toolkit's default ("Message"),
// which wxGTK otherwise leaves out of the window's title. The wizards and the tree show
// their boxes through it.
int qvShowMessageBox(wxWindow* parent, const wxString& message, const wxString& caption, long style);
