#pragma once

#include <wx/aboutdlg.h>
#include <wx/frame.h>

class qvTriggerTreeCtrl;
class wxButton;
class wxTreeEvent;

// Window and command ids; the menus use the toolkit's standard ids.
enum {
    ID_TRIGGER_TREE = 6000,
    ID_BUTTON_ADD = 6001,
    ID_BUTTON_EDIT = 6002,
    ID_BUTTON_REMOVE = 6003,
    ID_BUTTON_UP = 6004,
    ID_BUTTON_DOWN = 6005,
};

// The main window: the trigger tree above five buttons, the File and Help menus, and
// the path of the current file, from which the title is composed. The tree is the
// document; the window keeps no model data of its own.
class qvFlarewick : public wxFrame {
public:
    qvFlarewick(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                const wxSize& size, long style);
    ~qvFlarewick() override = default;

    // Composes the title from the current path and sets it.
    void SetTitle();
    void CreateMenubar();

    void OnAbout(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnFileNew(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnFileSaveAs(wxCommandEvent& event);
    void OnButtonAdd(wxCommandEvent& event);
    void OnButtonEdit(wxCommandEvent& event);
    void OnButtonRemove(wxCommandEvent& event);
    void OnButtonUp(wxCommandEvent& event);
    void OnButtonDown(wxCommandEvent& event);
    void OnTreeSelectionChanged(wxTreeEvent& event);
    // What desktop users expect of a tree: double-click or Enter edits a record, the
    // Delete key removes it, Alt+Up and Alt+Down move it.
    void OnTreeItemActivated(wxTreeEvent& event);
    void OnTreeKeyDown(wxTreeEvent& event);

    // Refreshes the Add, Edit and Remove labels from the tree's selection.
    void UpdateUI();

    // Make the path current and hand it to the tree.
    void OpenFile(wxString path);
    void SaveFile(wxString path);

    // What the About box shows.
    static wxAboutDialogInfo GetAboutInfo();

    const wxString& GetCurrentPath() const { return m_CurrentPath; }
    qvTriggerTreeCtrl* GetTree() const { return m_Tree; }

private:
    wxString m_CurrentPath;
    qvTriggerTreeCtrl* m_Tree = nullptr;
    wxButton* m_AddButton = nullptr;
    wxButton* m_EditButton = nullptr;
    wxButton* m_RemoveButton = nullptr;
    wxButton* m_UpButton = nullptr;
    wxButton* m_DownButton = nullptr;

    wxDECLARE_EVENT_TABLE();
};
