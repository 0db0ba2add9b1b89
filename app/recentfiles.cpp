#include "app/recentfiles.h"

#include "model/fileidentity.h"
#include "triggerfile/filename.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

void qvRecentFiles::Show(wxMenu* menu) {
    UseMenu(menu);
    if (wxConfigBase* config = wxConfigBase::Get()) {
        config->SetPath("/RecentFiles");
        Load(*config);
        RefreshLabels();
        config->SetPath("/");
    }
}

void qvRecentFiles::Remember(const wxString& path) {
    if (!path.empty())
        AddFileToHistory(path);
    RefreshLabels();
    if (wxConfigBase* config = wxConfigBase::Get()) {
        config->SetPath("/RecentFiles");
        Save(*config);
        config->SetPath("/");
        config->Flush();
    }
}

void qvRecentFiles::RefreshLabels() {
    // The toolkit shows the whole path; a long one is cut in the middle, where the
    // folders are, so that the file's name stays, and bytes that are no text show as such.
    const size_t longest = 60;
    for (size_t i = 0; i < GetCount(); ++i) {
        wxString shown = qvFileNameForDisplay(GetHistoryFile(i));
        if (shown.length() > longest)
            shown = shown.Left(longest / 2 - 1) + L"\u2026" + shown.Right(longest / 2);
        shown.Replace("&", "&&");
        for (auto node = GetMenus().GetFirst(); node; node = node->GetNext())
            if (wxMenuItem* item =
                    static_cast<wxMenu*>(node->GetData())->FindItem(wxID_FILE1 + static_cast<int>(i)))
                item->SetItemLabel(wxString::Format("&%zu %s", i + 1, shown));
    }
}

wxString qvRecentFiles::TakeFile(size_t index, wxWindow* parent) {
    if (index >= GetCount())
        return wxString();
    const wxString path = GetHistoryFile(index);
    if (wxFileName::FileExists(path))
        return path;
    const wxString shown = qvFileNameForDisplay(path);
    // What stands there now, where something does: a folder, a pipe, a device.
    const wxString message =
        wxFileName::Exists(path)
            ? wxString::Format(
                  L"\u201c%s\u201d cannot be opened. %s It is taken off the list of recent files.", shown,
                  qvDescribeOpenFailure(path))
            : wxString::Format(L"\u201c%s\u201d no longer exists; it is taken off the list of recent files.",
                               shown);
    RemoveFileFromHistory(index);
    Remember(wxString()); // saves the shortened list
    wxMessageBox(message, "Open Recent", wxOK | wxICON_INFORMATION | wxCENTRE, parent);
    return wxString();
}
