#pragma once

#include "model/fileidentity.h"
#include "model/recoveryfile.h"

#include <wx/aboutdlg.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/infobar.h> // not declared ahead: on Windows the name is a macro for the generic bar
#include <wx/timer.h>

#include <functional>

class qvProblemsPanel;
class qvScheduleWindow;
class qvSimulateDialog;
class qvTriggerTreeCtrl;
class wxButton;
class wxSplitterWindow;
class wxSearchCtrl;
class wxMenu;
class wxDropFilesEvent;
class wxTreeEvent;

// Window and command ids; the menus use the toolkit's standard ids.
enum {
    ID_TRIGGER_TREE = 6000,
    ID_BUTTON_ADD = 6001,
    ID_BUTTON_EDIT = 6002,
    ID_BUTTON_REMOVE = 6003,
    ID_BUTTON_UP = 6004,
    ID_BUTTON_DOWN = 6005,
    ID_INFOBAR_DETAILS = 6010,
    ID_INFOBAR_RELOAD = 6011,
    ID_FIND_NEXT = 6012,
    ID_FIND_PREVIOUS = 6013,
    ID_EXPAND_ALL = 6014,
    ID_COLLAPSE_ALL = 6015,
    ID_FIND_FIELD = 6016,
    ID_CHECK_PROBLEMS = 6020,
    ID_CHECK_SCHEDULE = 6021,
    ID_CHECK_SIMULATE = 6022,
};

// The main window: the trigger tree above five buttons, the problems panel below the
// tree, the File, Edit, Check and Help menus, and the path of the current file, from
// which the title is composed. The tree is the
// document and keeps its edit history; the window watches over the user's work: it
// asks before unsaved edits are dropped, says what a save would lose, notices a file
// changed by another program and keeps a recovery copy while there are unsaved edits.
class qvFlarewick : public wxFrame {
public:
    qvFlarewick(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                const wxSize& size, long style);
    ~qvFlarewick() override;

    // Composes the title from the current path and sets it.
    void SetTitle();
    void CreateMenubar();

    void OnAbout(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnQueryEndSession(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnTreeEdited(wxCommandEvent& event);
    void OnInfoBarDetails(wxCommandEvent& event);
    void OnInfoBarReload(wxCommandEvent& event);
    void OnRecoveryTimer(wxTimerEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnDuplicate(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnFindNext(wxCommandEvent& event);
    void OnFindPrevious(wxCommandEvent& event);
    void OnFindText(wxCommandEvent& event);
    void OnFindKey(wxKeyEvent& event);
    void OnExpandAll(wxCommandEvent& event);
    void OnCollapseAll(wxCommandEvent& event);
    void OnTreeItemMenu(wxTreeEvent& event);
    void OnCheckProblems(wxCommandEvent& event);
    void OnCheckSchedule(wxCommandEvent& event);
    void OnCheckSimulate(wxCommandEvent& event);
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
    const qvRecoveryFile& GetRecoveryFile() const { return m_Recovery; }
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
    wxSearchCtrl* GetFindField() const { return m_Find; }
    // The labels and states of the record commands in `menu` (the Edit menu, the
    // context menu), as the buttons have them for the selection.
    void UpdateRecordMenu(wxMenu* menu);
    // The menu the tree shows on a right-click, for its selection.
    wxMenu* CreateContextMenu();
    wxFileHistory& GetFileHistory() { return m_FileHistory; }
    // The problems panel below the tree, shown or not. The user's choice (`remember`) is
    // kept for the next start; the panel opening by itself for a file with problems is not.
    void ShowProblems(bool show, bool remember = true);
    bool IsProblemsShown() const;
    qvProblemsPanel* GetProblemsPanel() const { return m_Problems; }
    wxSplitterWindow* GetSplitter() const { return m_Splitter; }
    // The schedule window and the simulate dialog: made on first use, then shown and
    // raised; closing them hides them. Null until then.
    qvScheduleWindow* ShowSchedule();
    qvSimulateDialog* ShowSimulate();
    qvScheduleWindow* GetSchedule() const { return m_Schedule; }
    qvSimulateDialog* GetSimulate() const { return m_Simulate; }

    // Runs `then` once, after the window was first painted (at once when it was).
    void WhenPainted(std::function<void()> then);
    // The window was painted and what waited for it was done.
    bool IsStarted() const { return m_Painted && !m_WhenPainted; }

    // What the About box shows.
    static wxAboutDialogInfo GetAboutInfo();

    const wxString& GetCurrentPath() const { return m_Document.path; }
    qvTriggerTreeCtrl* GetTree() const { return m_Tree; }

private:
    // What the bar says of what a save would change; empty when nothing.
    wxString GetFindingsSummary() const;
    void HideInfoBar();
    // The windows that show what the document does follow it: after every edit, undo,
    // redo, open, new document and save.
    void UpdateShowWindows();
    void RememberProblemsPanel();
    // Where the splitter's sash goes for the panel's height in the window as it is now.
    int GetProblemsSashPosition() const;
    // True when the user agrees that saving over the file as read may drop or change
    // what the bar says, and overwrite a change made on disk.
    bool ConfirmSaveOver(const wxString& path);
    // What a recovery copy keeps besides the text.
    qvRecoveryInfo RecoveryInfo() const;
    wxString GetDocumentName() const;

    // What the window knows of the document besides the tree's records and history.
    // Each transition (new, opened, open failed, saved, recovered) sets all of it at
    // once through SetDocument, so none of a previous document's state stays behind.
    struct Document {
        wxString path;         // the file the title names and Save writes
        wxString loadedPath;   // the file the tree was last read from or written to
        qvFileIdentity onDisk; // that file as it was then
        // From a recovery copy: modified, though its history is empty.
        bool recovered = false;
        // The path names a file that could not be read: Save must not write over it.
        bool openFailed = false;
        // Loading stopped at an error: every Save over the file asks.
        bool loadStopped = false;
        // Saving would drop or change lines of the file: the first Save over it asks.
        bool askBeforeSave = false;
    };
    // Makes `document` the window's document: the bar, the title, the recovery copy, the
    // menus and the views follow. The tree must already hold its records.
    void SetDocument(const Document& document);
    // The bar above the tree, composed from what there is to say: what a save would
    // change, a change on disk, a recovery copy that could not be written.
    void ShowBar();
    void RememberFile(const wxString& path);
    void RefreshRecentLabels();
    void MarkFindResult(bool found);
    bool AskBeforeReplacing(const wxString& path);

    Document m_Document;
    wxInfoBar* m_InfoBar = nullptr;
    wxSearchCtrl* m_Find = nullptr;
    wxFileHistory m_FileHistory{9};
    wxString m_InfoBarText;
    wxMenu* m_EditMenu = nullptr;
    wxMenu* m_CheckMenu = nullptr;
    wxSplitterWindow* m_Splitter = nullptr;
    qvProblemsPanel* m_Problems = nullptr;
    qvScheduleWindow* m_Schedule = nullptr; // children of the window: they go with it
    qvSimulateDialog* m_Simulate = nullptr;
    int m_ProblemsHeight = 0;     // the problems panel's height, kept when the window is resized
    bool m_SashDragged = false;
    bool m_ProblemsStale = false; // edits since the hidden panel was last brought up to date
    std::function<void()> m_WhenPainted;
    bool m_Painted = false;
    bool m_DiskChangeShown = false; // the bar says the file changed on disk
    wxString m_RecoveryFailure;     // why the last recovery copy could not be written
    bool m_RecoveryFailureSaid = false;
    qvRecoveryFile m_Recovery;
    wxTimer m_RecoveryTimer;
    int m_RecoveryPeriod = 30000;
    bool m_RecoveryStale = false; // edits since the recovery file was last written
    qvTriggerTreeCtrl* m_Tree = nullptr;
    wxButton* m_AddButton = nullptr;
    wxButton* m_EditButton = nullptr;
    wxButton* m_RemoveButton = nullptr;
    wxButton* m_UpButton = nullptr;
    wxButton* m_DownButton = nullptr;

    wxDECLARE_EVENT_TABLE();
};
