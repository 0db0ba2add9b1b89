#include "app/flarewick.h"

#include "res/flarewick.xpm"
#include "tree/triggertreectrl.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace {

const char TriggerFileWildcard[] = "Trigger file (trigger.txt)|trigger.txt";

// Shows a file dialog; the chosen path, or an empty string when it was cancelled.
wxString AskForPath(wxWindow* parent, const wxString& message, const wxString& defaultFile, long style) {
    auto* dialog = new wxFileDialog(parent, message, wxEmptyString, defaultFile, TriggerFileWildcard, style);
    wxString path;
    if (dialog->ShowModal() == wxID_OK)
        path = dialog->GetPath();
    dialog->Destroy();
    return path;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(qvFlarewick, wxFrame)
    EVT_MENU(wxID_NEW, qvFlarewick::OnFileNew)
    EVT_MENU(wxID_OPEN, qvFlarewick::OnFileOpen)
    EVT_MENU(wxID_SAVE, qvFlarewick::OnFileSave)
    EVT_MENU(wxID_SAVEAS, qvFlarewick::OnFileSaveAs)
    EVT_MENU(wxID_ABOUT, qvFlarewick::OnAbout)
    // GTK has no default handling of the exit command: close by force here.
    EVT_MENU(wxID_EXIT, qvFlarewick::OnExit)
    EVT_BUTTON(ID_BUTTON_ADD, qvFlarewick::OnButtonAdd)
    EVT_BUTTON(ID_BUTTON_EDIT, qvFlarewick::OnButtonEdit)
    EVT_BUTTON(ID_BUTTON_REMOVE, qvFlarewick::OnButtonRemove)
    EVT_BUTTON(ID_BUTTON_UP, qvFlarewick::OnButtonUp)
    EVT_BUTTON(ID_BUTTON_DOWN, qvFlarewick::OnButtonDown)
    EVT_TREE_SEL_CHANGED(ID_TRIGGER_TREE, qvFlarewick::OnTreeSelectionChanged)
    EVT_TREE_ITEM_ACTIVATED(ID_TRIGGER_TREE, qvFlarewick::OnTreeItemActivated)
    EVT_TREE_KEY_DOWN(ID_TRIGGER_TREE, qvFlarewick::OnTreeKeyDown)
wxEND_EVENT_TABLE()
// clang-format on

qvFlarewick::qvFlarewick(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                         const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style | wxRESIZE_BORDER) {
    wxTheApp->SetVendorName("Norvane");
    SetIcon(wxIcon(flarewick_xpm));
    m_CurrentPath.clear();
    SetTitle();
    CreateMenubar();

    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_Tree = new qvTriggerTreeCtrl(panel, ID_TRIGGER_TREE, wxDefaultPosition, wxDefaultSize,
                                   wxSIMPLE_BORDER | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_HAS_BUTTONS);
    column->Add(m_Tree, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto addButton = [&](int buttonId, const char* label, int width, int proportion) {
        auto* button = new wxButton(panel, buttonId, label, wxDefaultPosition, wxSize(width, 25));
        buttons->Add(button, proportion, wxALL, 5);
        return button;
    };
    m_AddButton = addButton(ID_BUTTON_ADD, "Add", 110, 1);
    m_EditButton = addButton(ID_BUTTON_EDIT, "Edit", 110, 1);
    m_RemoveButton = addButton(ID_BUTTON_REMOVE, "Remove", 140, 1);
    m_UpButton = addButton(ID_BUTTON_UP, "Up", 55, 0);
    m_DownButton = addButton(ID_BUTTON_DOWN, "Down", 55, 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, 5);

    panel->SetSizer(column);
    panel->SetAutoLayout(true);
    panel->Layout();

    SetSize(580, 580);
    SetMinSize(wxSize(580, 580));
    Centre(wxBOTH);
    UpdateUI();
}

void qvFlarewick::SetTitle() {
    wxString title = "Flarewick by Norvane";
    if (!m_CurrentPath.empty())
        title << " - " << wxFileName(m_CurrentPath, wxPATH_NATIVE).GetName();
    wxFrame::SetTitle(title);
}

void qvFlarewick::CreateMenubar() {
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&New\tCtrl-n", "Create new trigger file");
    file->Append(wxID_OPEN, "&Open\tCtrl-o", "Open trigger file");
    file->Append(wxID_SAVE, "&Save\tCtrl-s", "Save trigger file");
    file->Append(wxID_SAVEAS, "&Save As...\tCtrl-Shift-s", "Save file as...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tCtrl-e", "Quit this program");
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About\tF1", "Show about dialog");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

wxAboutDialogInfo qvFlarewick::GetAboutInfo() {
    wxAboutDialogInfo info;
    info.SetName("Flarewick");
    info.SetVersion("1.0 (" __DATE__ ")");
    info.SetCopyright("(C) 2026 Norvane, support@norvane.com");
    return info;
}

void qvFlarewick::OnAbout(wxCommandEvent&) { wxAboutBox(GetAboutInfo()); }

void qvFlarewick::OnExit(wxCommandEvent&) { Close(true); }

void qvFlarewick::OnFileNew(wxCommandEvent&) {
    m_CurrentPath.clear();
    m_Tree->DeleteChildren(m_Tree->GetRootItem());
    SetTitle();
}

void qvFlarewick::OnFileOpen(wxCommandEvent&) {
    const wxString path = AskForPath(this, "Load file", m_CurrentPath, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        OpenFile(path);
}

void qvFlarewick::OnFileSave(wxCommandEvent&) {
    if (!m_CurrentPath.empty()) {
        SaveFile(m_CurrentPath);
        return;
    }
    const wxString path = AskForPath(this, "Save file", "trigger.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
        SaveFile(path);
}

void qvFlarewick::OnFileSaveAs(wxCommandEvent&) {
    const wxString path = AskForPath(this, "Save file as", m_CurrentPath, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
        SaveFile(path);
}

void qvFlarewick::OpenFile(wxString path) {
    m_CurrentPath = path;
    SetTitle();
    m_Tree->OpenFile(m_CurrentPath);
}

void qvFlarewick::SaveFile(wxString path) {
    m_CurrentPath = path;
    SetTitle();
    m_Tree->SaveFile(m_CurrentPath);
}

void qvFlarewick::OnButtonAdd(wxCommandEvent&) { m_Tree->AddTreeItem(); }

void qvFlarewick::OnButtonEdit(wxCommandEvent&) { m_Tree->EditTreeItem(); }

void qvFlarewick::OnButtonRemove(wxCommandEvent&) { m_Tree->RemoveTreeItem(); }

void qvFlarewick::OnButtonUp(wxCommandEvent&) { m_Tree->MoveItemUp(); }

void qvFlarewick::OnButtonDown(wxCommandEvent&) { m_Tree->MoveItemDown(); }

void qvFlarewick::OnTreeSelectionChanged(wxTreeEvent&) { UpdateUI(); }

void qvFlarewick::UpdateUI() {
    const wxArrayString labels = m_Tree->GetTypeString();
    m_AddButton->SetLabel(labels[0]);
    m_EditButton->SetLabel(labels[1]);
    m_RemoveButton->SetLabel(labels[2]);
}

void qvFlarewick::OnTreeItemActivated(wxTreeEvent& event) {
    if (!qvTriggerTreeCtrl::IsRecord(m_Tree->GetItemType(event.GetItem()))) {
        event.Skip(); // "Conditions" and "Actions" keep the tree's own expand and collapse
        return;
    }
    if (m_Tree->GetSelection() != event.GetItem())
        m_Tree->SelectItem(event.GetItem());
    m_Tree->EditTreeItem();
}

void qvFlarewick::OnTreeKeyDown(wxTreeEvent& event) {
    const wxKeyEvent& key = event.GetKeyEvent();
    const int modifiers = key.GetModifiers();
    if (key.GetKeyCode() == WXK_DELETE && modifiers == wxMOD_NONE)
        m_Tree->RemoveTreeItem();
    else if (key.GetKeyCode() == WXK_UP && modifiers == wxMOD_ALT)
        m_Tree->MoveItemUp();
    else if (key.GetKeyCode() == WXK_DOWN && modifiers == wxMOD_ALT)
        m_Tree->MoveItemDown();
    else
        event.Skip();
}
