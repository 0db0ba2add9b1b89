#pragma once

#include "app/ids.h"
#include "model/recoveryfile.h"

#include <wx/aboutdlg.h>
#include "app/recentfiles.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>

class qvDocumentBar;
class qvDocumentFollower;
class qvHistoryMenu;
class qvShowPlanCommands;
class qvDocumentSession;
class qvDocumentViews;
class qvFindBar;
class qvProblemsPanel;
class qvProblemsSplitter;
class qvScheduleWindow;
class qvSimulateDialog;
class qvTriggerTreeCtrl;
class wxButton;
class wxSplitterWindow;
class wxSearchCtrl;
class wxMenu;
class wxDropFilesEvent;
class wxTreeEvent;
class wxUpdateUIEvent;

// The main window: the trigger tree above five buttons, the problems panel below the
// tree, the File, Edit, Check and Help menus, and the title composed from the document's
// file. It wires the document (the tree, its history and its session) to what shows it:
// the bar above the tree, the find field, the problems panel and the schedule and
// simulate windows, and it keeps the file commands' handlers and their questions.
class qvFlarewick : public wxFrame {
public:
    qvFlarewick(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                const wxSize& size, long style);
    ~qvFlarewick() override;

    // Composes the title from the document's path and sets it.
    void SetTitle();
    void CreateMenubar();

    void OnAbout(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnQueryEndSession(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnRecoveryTimer(wxTimerEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnDuplicate(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnFindNext(wxCommandEvent& event);
    void OnFindPrevious(wxCommandEvent& event);
    void OnExpandAll(wxCommandEvent& event);
    void OnCollapseAll(wxCommandEvent& event);
    void OnTreeItemMenu(wxTreeEvent& event);
    void OnCheckProblems(wxCommandEvent& event);
    void OnCheckSchedule(wxCommandEvent& event);
    void OnCheckSimulate(wxCommandEvent& event);
    // Make power-on restore the schedule: the power-on triggers made from the schedule,
    // shown in a dialog and put in as one step.
    void OnCheckPowerOn(wxCommandEvent& event);
    // The span the power-cut rows look at: the coming week, month or year (kept for the
    // next start).
    void OnPowerCutSpan(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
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
    // The record commands' labels and states in the menus, for the selection.
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnInfoBarReload();

    // Refreshes the Add, Edit and Remove labels, and the Edit menu, from the tree's
    // selection.
    void UpdateUI();

    // Make the path current and hand it to the tree. SaveFile is true when the file
    // was written.
    void OpenFile(wxString path);
    bool SaveFile(wxString path);

    // Unsaved edits: the history's step differs from the one at the last load or save,
    // or the document was recovered.
    bool IsModified() const;
    // Asks whether to save unsaved edits before they would be lost ("before closing?"):
    // true when the caller may go on (nothing to save, saved, or not wanted).
    bool ConfirmDiscard(const wxString& when);
    // The Save command: true when the document was written.
    bool Save();
    // Opens the document a recovery file holds as a modified document of its file.
    bool Recover(const qvRecoveryFile::Leftover& leftover);
    // Writes the recovery file now; the timer does it every period while modified.
    bool WriteRecovery();
    void SetRecoveryPeriod(int milliseconds) { m_RecoveryPeriod = milliseconds; }
    const qvRecoveryFile& GetRecoveryFile() const;
    // What the bar above the tree says, empty when it is hidden.
    wxString GetInfoBarText() const;
    // The list behind the bar's Details button, one finding a line.
    wxString GetFindingsText() const;
    // Looks whether the file changed on disk, as activating the window does.
    void CheckDiskChange();
    // Find: shows the field, and goes to the next or previous title holding its text.
    // False, with the field marked, when no title does.
    void ShowFind();
    void HideFind();
    bool FindNext(bool forward);
    wxSearchCtrl* GetFindField() const;
    // The labels and states of the record commands in `menu` (the Edit menu, the
    // context menu), as the buttons have them for the selection.
    void UpdateRecordMenu(wxMenu* menu);
    // The menu the tree shows on a right-click, for its selection.
    wxMenu* CreateContextMenu();
    // Closes the window without asking, as at the end of the session. A context menu
    // that is open is ended first and the window closes once it is gone: closed inside
    // the menu's own loop, the program would stay in that loop with no window.
    void CloseWithoutAsking();
    wxFileHistory& GetFileHistory() { return m_FileHistory; }
    // The problems panel below the tree, shown or not. The user's choice (`remember`) is
    // kept for the next start; the panel opening by itself for a file with problems is not.
    void ShowProblems(bool show, bool remember = true);
    bool IsProblemsShown() const;
    qvProblemsPanel* GetProblemsPanel() const { return m_Problems; }
    wxSplitterWindow* GetSplitter() const;
    // The schedule window and the simulate dialog: made on first use, then shown and
    // raised; closing them hides them. Null until then.
    qvScheduleWindow* ShowSchedule();
    qvSimulateDialog* ShowSimulate();
    qvScheduleWindow* GetSchedule() const { return m_Schedule; }
    qvSimulateDialog* GetSimulate() const { return m_Simulate; }
    // Print Show Plan, Print Preview and the exports.
    qvShowPlanCommands& GetShowPlan() { return *m_ShowPlan; }
    // What feeds the views of the document (the panel, the schedule, simulate).
    qvDocumentViews& GetDocumentViews() { return *m_Views; }

    // Runs `then` once, after the window was first painted (at once when it was).
    void WhenPainted(std::function<void()> then);
    // The window was painted and what waited for it was done.
    bool IsStarted() const { return m_Painted && !m_WhenPainted; }

    // What the About box shows.
    static wxAboutDialogInfo GetAboutInfo();

    const wxString& GetCurrentPath() const;
    qvTriggerTreeCtrl* GetTree() const { return m_Tree; }

private:
    qvDocumentSession& Session() const;
    // After every edit of the document, done, undone or redone: the title, the buttons,
    // the menus and the recovery timer follow.
    void DocumentEdited();
    // After every transition of the document (new, open, save, recover): the bar, the
    // title, the menus, the recovery timer and the views follow.
    void DocumentChanged();
    // The recovery timer runs while the document wants copies.
    void FollowRecoveryTimer();
    // True when the user agrees to every question the document has before saving over
    // `path` (what a save drops, a load that stopped, a change on disk).
    bool ConfirmSaveOver(const wxString& path);

    qvTriggerTreeCtrl* m_Tree = nullptr;
    std::unique_ptr<qvDocumentViews> m_Views;
    std::unique_ptr<qvHistoryMenu> m_HistoryMenu;
    std::unique_ptr<qvShowPlanCommands> m_ShowPlan;
    std::unique_ptr<qvDocumentFollower> m_Follower;
    qvDocumentBar* m_Bar = nullptr;
    qvFindBar* m_Find = nullptr;
    qvProblemsSplitter* m_Splitter = nullptr;
    qvProblemsPanel* m_Problems = nullptr;
    qvScheduleWindow* m_Schedule = nullptr; // children of the window: they go with it
    qvSimulateDialog* m_Simulate = nullptr;
    qvRecentFiles m_FileHistory;
    wxMenu* m_EditMenu = nullptr;
    wxMenu* m_CheckMenu = nullptr;
    uint64_t m_Transitions = 0; // of the document, and edits of it: what a late look
    uint64_t m_Edits = 0;       // at the document opened knows it by
    std::function<void()> m_WhenPainted;
    bool m_Painted = false;
    wxTimer m_RecoveryTimer;
    int m_RecoveryPeriod = 30000;
    wxButton* m_AddButton = nullptr;
    wxButton* m_EditButton = nullptr;
    wxButton* m_RemoveButton = nullptr;
    wxButton* m_UpButton = nullptr;
    wxButton* m_DownButton = nullptr;
    wxMenu* m_OpenMenu = nullptr; // the context menu while it is shown
    bool m_CloseAfterMenu = false;

    wxDECLARE_EVENT_TABLE();
};
