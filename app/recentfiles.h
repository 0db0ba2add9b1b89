#pragma once

#include <wx/filehistory.h>

class wxMenu;
class wxWindow;

// File, Open Recent: the toolkit's list of files opened or saved lately, kept in the
// settings and shown with labels that keep each file's name readable.
class qvRecentFiles : public wxFileHistory {
public:
    qvRecentFiles() : wxFileHistory(9) {}

    // Shows the list in `menu`, as the settings have it.
    void Show(wxMenu* menu);
    // Puts `path` first (none: the list as it is) and keeps the list in the settings.
    void Remember(const wxString& path);
    // The file the list's entry `index` names, ready to open; empty, after a message box
    // over `parent` and with the entry taken off the list, when no file is there now.
    wxString TakeFile(size_t index, wxWindow* parent);

private:
    void RefreshLabels();
};
