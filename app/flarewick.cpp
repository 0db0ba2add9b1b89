#include "app/flarewick.h"

#include "app/problemspanel.h"
#include "app/schedulewindow.h"
#include "app/simulatedialog.h"
#include "model/savequestion.h"
#include "res/flarewick.xpm"
#include "tree/triggertreectrl.h"
#include "triggerfile/filename.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/icon.h>
#include <wx/infobar.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/config.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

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

// "1 line is dropped", "2 lines are dropped".
wxString Counted(int count, const char* one, const char* many, const char* what) {
    return wxString::Format("%d %s %s", count, count == 1 ? one : many, what);
}

// What a load that stopped at an error leaves: "Only lines 1-8 of WHAT could be read:
// saving will drop the rest, 40 lines."
wxString StoppedLoadText(const qvLoadSummary& summary, const wxString& what) {
    const int read = summary.stopLine - 1;
    const wxString dropped = Counted(summary.lineCount - read, "line", "lines", "").Trim();
    if (read == 0)
        return wxString::Format("No line of %s could be read: saving will drop all of it, %s.", what, dropped);
    if (read == 1)
        return wxString::Format("Only line 1 of %s could be read: saving will drop the rest, %s.", what, dropped);
    return wxString::Format("Only lines 1-%d of %s could be read: saving will drop the rest, %s.", read, what,
                            dropped);
}

// Asks a question with two answers; true for the first.
bool AskYesNo(wxWindow* parent, const wxString& message, const wxString& yes, const wxString& no = "Cancel") {
    wxMessageDialog dialog(parent, message, "Flarewick", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE);
    dialog.SetYesNoLabels(yes, no);
    return dialog.ShowModal() == wxID_YES;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(qvFlarewick, wxFrame)
    EVT_MENU(wxID_NEW, qvFlarewick::OnFileNew)
    EVT_MENU(wxID_OPEN, qvFlarewick::OnFileOpen)
    EVT_MENU(wxID_SAVE, qvFlarewick::OnFileSave)
    EVT_MENU(wxID_SAVEAS, qvFlarewick::OnFileSaveAs)
    EVT_MENU(wxID_ABOUT, qvFlarewick::OnAbout)
    // GTK has no default handling of the exit command; the close asks about unsaved edits.
    EVT_MENU(wxID_EXIT, qvFlarewick::OnExit)
    EVT_MENU(wxID_UNDO, qvFlarewick::OnUndo)
    EVT_MENU(wxID_REDO, qvFlarewick::OnRedo)
    // The Edit menu's record commands are the buttons' own.
    EVT_MENU(ID_BUTTON_ADD, qvFlarewick::OnButtonAdd)
    EVT_MENU(ID_BUTTON_EDIT, qvFlarewick::OnButtonEdit)
    EVT_MENU(ID_BUTTON_REMOVE, qvFlarewick::OnButtonRemove)
    EVT_MENU(ID_BUTTON_UP, qvFlarewick::OnButtonUp)
    EVT_MENU(ID_BUTTON_DOWN, qvFlarewick::OnButtonDown)
    EVT_CLOSE(qvFlarewick::OnClose)
    EVT_QUERY_END_SESSION(qvFlarewick::OnQueryEndSession)
    EVT_ACTIVATE(qvFlarewick::OnActivate)
    EVT_TIMER(wxID_ANY, qvFlarewick::OnRecoveryTimer)
    EVT_DROP_FILES(qvFlarewick::OnDropFiles)
    EVT_MENU(wxID_CUT, qvFlarewick::OnCut)
    EVT_MENU(wxID_COPY, qvFlarewick::OnCopy)
    EVT_MENU(wxID_PASTE, qvFlarewick::OnPaste)
    EVT_MENU(wxID_DUPLICATE, qvFlarewick::OnDuplicate)
    EVT_MENU(wxID_FIND, qvFlarewick::OnFind)
    EVT_MENU(ID_FIND_NEXT, qvFlarewick::OnFindNext)
    EVT_MENU(ID_FIND_PREVIOUS, qvFlarewick::OnFindPrevious)
    EVT_MENU(ID_EXPAND_ALL, qvFlarewick::OnExpandAll)
    EVT_MENU(ID_COLLAPSE_ALL, qvFlarewick::OnCollapseAll)
    EVT_MENU(ID_CHECK_PROBLEMS, qvFlarewick::OnCheckProblems)
    EVT_MENU(ID_CHECK_SCHEDULE, qvFlarewick::OnCheckSchedule)
    EVT_MENU(ID_CHECK_SIMULATE, qvFlarewick::OnCheckSimulate)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, qvFlarewick::OnRecentFile)
    EVT_TREE_ITEM_MENU(ID_TRIGGER_TREE, qvFlarewick::OnTreeItemMenu)
    EVT_TEXT(ID_FIND_FIELD, qvFlarewick::OnFindText)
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
    : wxFrame(parent, id, title, position, size, style | wxRESIZE_BORDER),
      m_Recovery(wxGetProcessId()), m_RecoveryTimer(this) {
    // How often the recovery copy is written can be set for tests of the whole program.
    wxString period;
    long milliseconds = 0;
    if (wxGetEnv("FLAREWICK_RECOVERY_PERIOD_MS", &period) && period.ToLong(&milliseconds) &&
        milliseconds >= 10 && milliseconds <= 3600000)
        m_RecoveryPeriod = static_cast<int>(milliseconds);
    wxTheApp->SetVendorName("Norvane");
    SetIcon(wxIcon(flarewick_xpm));
    m_Document.path.clear();
    SetTitle();
    CreateMenubar();

    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_InfoBar = new wxInfoBar(panel);
    // On the bar itself: the toolkit's bar takes its buttons' clicks and hides before
    // they could reach the window.
    m_InfoBar->Bind(wxEVT_BUTTON, &qvFlarewick::OnInfoBarDetails, this, ID_INFOBAR_DETAILS);
    m_InfoBar->Bind(wxEVT_BUTTON, &qvFlarewick::OnInfoBarReload, this, ID_INFOBAR_RELOAD);
    column->Add(m_InfoBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    // The problems panel keeps its height when the window is resized; the tree takes the rest.
    m_Splitter = new wxSplitterWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NOBORDER);
    m_Splitter->SetSashGravity(1.0);
    m_Splitter->SetMinimumPaneSize(FromDIP(60));
    m_Tree = new qvTriggerTreeCtrl(m_Splitter, ID_TRIGGER_TREE, wxDefaultPosition, wxDefaultSize,
                                   wxSIMPLE_BORDER | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_HAS_BUTTONS);
    m_Problems = new qvProblemsPanel(m_Splitter, m_Tree);
    m_Splitter->Initialize(m_Tree);
    m_Problems->Hide();
    m_Splitter->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // The panel keeps its height; the toolkit's gravity alone loses it when a
        // relayout passes through a zero size.
        // After the splitter's own handling of the size, which comes next.
        CallAfter([this] {
            if (m_Splitter->IsSplit() && m_Splitter->GetClientSize().y > 0)
                m_Splitter->SetSashPosition(GetProblemsSashPosition());
        });
    });
    // Only the user's drag sets the height: the splitter also tells of the moves it makes
    // itself while a relayout passes through small sizes.
    m_Splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
        event.Skip();
        m_SashDragged = true;
    });
    m_Splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& event) {
        event.Skip();
        if (!m_SashDragged)
            return;
        m_SashDragged = false;
        m_ProblemsHeight = m_Splitter->GetClientSize().y - event.GetSashPosition();
        RememberProblemsPanel();
    });
    m_Find = new wxSearchCtrl(panel, ID_FIND_FIELD, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER);
    m_Find->SetDescriptiveText("Find a title");
    m_Find->ShowCancelButton(true);
    m_Find->Hide();
    m_Find->Bind(wxEVT_KEY_DOWN, &qvFlarewick::OnFindKey, this);
    m_Find->Bind(wxEVT_SEARCH_CANCEL, [this](wxCommandEvent&) { HideFind(); });
    column->Add(m_Find, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    column->Add(m_Splitter, 1, wxEXPAND | wxALL, 5);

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
    m_Tree->Bind(qvEVT_TREE_EDITED, &qvFlarewick::OnTreeEdited, this);
    DragAcceptFiles(true); // a trigger file dropped from the file manager opens
    m_Tree->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        event.Skip();
        if (!m_Painted) {
            m_Painted = true;
            if (m_WhenPainted)
                CallAfter([this] {
                    auto then = std::move(m_WhenPainted);
                    m_WhenPainted = nullptr;
                    if (then)
                        then();
                });
        }
    });
    m_Tree->GetHistory().SetEditMenu(m_EditMenu);
    m_Tree->GetHistory().SetMenuStrings();
    bool problemsShown = false;
    if (wxConfigBase* config = wxConfigBase::Get())
        config->Read("/Problems/Shown", &problemsShown, false);
    ShowProblems(problemsShown, false);
    UpdateUI();
}

qvFlarewick::~qvFlarewick() {
    // The history outlives the menu bar only as long as the tree: let it forget the menu.
    m_Tree->GetHistory().SetEditMenu(nullptr);
}

void qvFlarewick::WhenPainted(std::function<void()> then) {
    if (m_Painted)
        CallAfter(std::move(then));
    else
        m_WhenPainted = std::move(then);
}

void qvFlarewick::SetTitle() {
    wxString title = IsModified() ? "*Flarewick by Norvane" : "Flarewick by Norvane";
    if (!m_Document.path.empty())
        title << " - " << GetDocumentName();
    wxFrame::SetTitle(title);
}

void qvFlarewick::CreateMenubar() {
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&New\tCtrl-n", "Create new trigger file");
    file->Append(wxID_OPEN, "&Open\tCtrl-o", "Open trigger file");
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, "Open &Recent", "Open a file opened or saved lately");
    m_FileHistory.UseMenu(recent);
    if (wxConfigBase* config = wxConfigBase::Get()) {
        config->SetPath("/RecentFiles");
        m_FileHistory.Load(*config);
        RefreshRecentLabels();
        config->SetPath("/");
    }
    file->Append(wxID_SAVE, "&Save\tCtrl-s", "Save trigger file");
    file->Append(wxID_SAVEAS, "&Save As...\tCtrl-Shift-s", "Save file as...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tCtrl-e", "Quit this program");
    m_EditMenu = new wxMenu;
    m_EditMenu->Append(wxID_UNDO, "&Undo\tCtrl+Z", "Undo the last change");
    wxMenuItem* redo = m_EditMenu->Append(wxID_REDO, "&Redo\tCtrl+Y", "Redo the change undone last");
    redo->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', wxID_REDO));
    m_EditMenu->AppendSeparator();
    m_EditMenu->Append(ID_BUTTON_ADD, "Add trigger\tIns", "Add a record through its wizard");
    m_EditMenu->Append(ID_BUTTON_EDIT, "Edit", "Edit the selected record through its wizard");
    m_EditMenu->Append(ID_BUTTON_REMOVE, "Remove\tDel", "Remove the selected record");
    m_EditMenu->Append(ID_BUTTON_UP, "Move &Up\tAlt+Up", "Move the selected record up among its siblings");
    m_EditMenu->Append(ID_BUTTON_DOWN, "Move &Down\tAlt+Down", "Move the selected record down among its siblings");
    m_EditMenu->AppendSeparator();
    m_EditMenu->Append(wxID_CUT, "Cu&t\tCtrl+X", "Copy the selection as file text and remove it");
    m_EditMenu->Append(wxID_COPY, "&Copy\tCtrl+C", "Copy the selection as file text");
    m_EditMenu->Append(wxID_PASTE, "&Paste\tCtrl+V", "Paste triggers, conditions or actions from file text");
    m_EditMenu->Append(wxID_DUPLICATE, "D&uplicate\tCtrl+D", "Copy the selected record right after it");
    m_EditMenu->AppendSeparator();
    m_EditMenu->Append(wxID_FIND, "&Find...\tCtrl+F", "Find a record by its title");
    m_EditMenu->Append(ID_FIND_NEXT, "Find &Next\tF3", "Go to the next title that holds the text");
    m_EditMenu->Append(ID_FIND_PREVIOUS, "Find Pre&vious\tShift+F3", "Go to the previous title that holds the text");
    m_EditMenu->AppendSeparator();
    m_EditMenu->Append(ID_EXPAND_ALL, "E&xpand All", "Open the selected trigger, or all triggers, with all below");
    m_EditMenu->Append(ID_COLLAPSE_ALL, "C&ollapse All", "Close the selected trigger, or all triggers");
    m_CheckMenu = new wxMenu;
    m_CheckMenu->AppendCheckItem(ID_CHECK_PROBLEMS, "&Problems\tF8", "Show or hide the problems of the file");
    m_CheckMenu->Append(ID_CHECK_SCHEDULE, "&Schedule...\tF6", "When the clock triggers fire, day by day");
    m_CheckMenu->Append(ID_CHECK_SIMULATE, "Simulate &Event...\tF9",
                        "Which triggers an event starts, at a moment and with the inputs given");
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About\tF1", "Show about dialog");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(m_EditMenu, "&Edit");
    bar->Append(m_CheckMenu, "&Check");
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

// The generic box shown modally: the toolkit shows About boxes on GTK without a modal
// loop, and the tree behind took edits while one was open.
void qvFlarewick::OnAbout(wxCommandEvent&) {
    wxGenericAboutDialog dialog(GetAboutInfo(), this);
    dialog.ShowModal();
}

void qvFlarewick::OnExit(wxCommandEvent&) { Close(false); }

void qvFlarewick::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && !ConfirmDiscard("before closing?")) {
        event.Veto();
        return;
    }
    m_RecoveryTimer.Stop();
    // A close that could not ask (the session's end, a signal) keeps unsaved edits in the
    // recovery copy, brought up to date; one that asked was answered.
    if (IsModified() && !event.CanVeto())
        WriteRecovery();
    else
        m_Recovery.Remove();
    Destroy();
}

void qvFlarewick::OnQueryEndSession(wxCloseEvent& event) {
    if (event.CanVeto() && !ConfirmDiscard("before the session ends?"))
        event.Veto();
}

bool qvFlarewick::IsModified() const {
    return m_Document.recovered || (m_Tree && m_Tree->GetHistory().IsDirty());
}

wxString qvFlarewick::GetDocumentName() const {
    return m_Document.path.empty()
               ? wxString("Untitled")
               : qvFileNameForDisplay(wxFileName(m_Document.path, wxPATH_NATIVE).GetName());
}

bool qvFlarewick::ConfirmDiscard(const wxString& when) {
    if (!IsModified())
        return true;
    wxMessageDialog dialog(this, wxString::Format(L"Save changes to \u201c%s\u201d %s", GetDocumentName(), when),
                           "Flarewick", wxYES_NO | wxCANCEL | wxICON_WARNING | wxCENTRE);
    dialog.SetYesNoCancelLabels(wxID_SAVE, "Do&n't Save", wxID_CANCEL);
    switch (dialog.ShowModal()) {
    case wxID_YES:
        return Save();
    case wxID_NO:
        // The recovery copy goes only with the edits themselves: the caller may still
        // stop (a cancelled file dialog) and keep them.
        return true;
    default:
        return false;
    }
}

void qvFlarewick::OnFileNew(wxCommandEvent&) {
    if (!ConfirmDiscard("before starting a new file?"))
        return;
    m_Tree->DeleteChildren(m_Tree->GetRootItem());
    m_Tree->GetHistory().ClearCommands();
    m_Tree->ClearLoadCheck();
    SetDocument(Document());
}

void qvFlarewick::OnFileOpen(wxCommandEvent&) {
    if (!ConfirmDiscard("before opening another file?"))
        return;
    const wxString path = AskForPath(this, "Load file", m_Document.path, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        OpenFile(path);
}

void qvFlarewick::OnDropFiles(wxDropFilesEvent& event) {
    if (event.GetNumberOfFiles() < 1)
        return;
    wxFileName file(event.GetFiles()[0]);
    file.MakeAbsolute();
    const wxString path = file.GetFullPath();
    // What is no file is refused before the open document is touched.
    if (!wxFileName::FileExists(path)) {
        wxMessageBox(wxString::Format(L"\u201c%s\u201d cannot be opened. %s", qvFileNameForDisplay(path),
                                      qvDescribeOpenFailure(path)),
                     "Flarewick", wxOK | wxICON_WARNING | wxCENTRE, this);
        return;
    }
    if (!ConfirmDiscard("before opening another file?"))
        return;
    OpenFile(path);
    if (event.GetNumberOfFiles() > 1)
        wxMessageBox(wxString::Format(L"%d files were dropped; only \u201c%s\u201d was opened.",
                                      event.GetNumberOfFiles(), qvFileNameForDisplay(file.GetFullName())),
                     "Flarewick", wxOK | wxICON_INFORMATION | wxCENTRE, this);
}

void qvFlarewick::OnFileSave(wxCommandEvent&) { Save(); }

bool qvFlarewick::Save() {
    // After a failed open the path names a file that was never read: writing the empty
    // tree over it would destroy it, so Save asks where, as Save As does.
    if (!m_Document.path.empty() && !m_Document.openFailed)
        return SaveFile(m_Document.path);
    const wxString path =
        m_Document.openFailed
            ? AskForPath(this, "Save file as", m_Document.path, wxFD_SAVE | wxFD_OVERWRITE_PROMPT)
            : AskForPath(this, "Save file", "trigger.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return !path.empty() && SaveFile(path);
}

void qvFlarewick::OnFileSaveAs(wxCommandEvent&) {
    const wxString path =
        AskForPath(this, "Save file as", m_Document.path, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
        SaveFile(path);
}

void qvFlarewick::OpenFile(wxString path) {
    m_Document.path = path;
    m_Document.recovered = false;
    SetTitle();
    HideInfoBar();
    Document document;
    document.path = path;
    document.openFailed = !m_Tree->OpenFile(path);
    if (!document.openFailed) {
        document.loadedPath = path;
        document.onDisk = qvFileIdentity::Of(path);
        document.loadStopped = m_Tree->GetLoadSummary().stopLine > 0;
        for (const qvFinding& finding : m_Tree->GetLoadCheck().GetFindings())
            document.askBeforeSave |= finding.kind != qvFinding::Error;
        RememberFile(path);
    }
    SetDocument(document);
    // A file with problems shows them at once; a clean one leaves the panel as it was.
    if (!document.openFailed && !IsProblemsShown()) {
        m_Problems->UpdateProblems();
        m_ProblemsStale = false;
        if (m_Problems->GetRowCount() > 0)
            ShowProblems(true, false);
    }
}

bool qvFlarewick::ConfirmSaveOver(const wxString& path) {
    if (m_Document.loadedPath.empty() || path != m_Document.loadedPath)
        return true; // another file: what this one held is not touched
    const wxString name = GetDocumentName();
    if (m_Document.loadStopped) {
        if (!AskYesNo(this,
                      StoppedLoadText(m_Tree->GetLoadSummary(), L"\u201c" + name + L"\u201d") + " Save anyway?",
                      "&Save"))
            return false;
    } else if (m_Document.askBeforeSave) {
        int lines = 0;
        for (const qvFinding& finding : m_Tree->GetLoadCheck().GetFindings())
            lines += finding.kind != qvFinding::Error;
        if (!AskYesNo(this,
                      wxString::Format(L"Saving will drop or change %d %s of \u201c%s\u201d (listed under "
                                       L"Details above the tree). Save anyway?",
                                       lines, lines == 1 ? "line" : "lines", name),
                      "&Save"))
            return false;
        m_Document.askBeforeSave = false;
    }
    return !m_Document.onDisk.ChangedOnDisk(path) ||
           AskYesNo(this,
                    wxString::Format(L"\u201c%s\u201d has changed on disk since it was opened. Overwrite it?",
                                     name),
                    "&Overwrite");
}

bool qvFlarewick::SaveFile(wxString path) {
    if (!ConfirmSaveOver(path) || !AskBeforeReplacing(path))
        return false;
    m_Document.path = path;
    SetTitle();
    if (!m_Tree->SaveFile(path)) {
        WriteRecovery(); // the edits are still only in this window
        return false;
    }
    Document document;
    document.path = path;
    document.loadedPath = path;
    document.onDisk = qvFileIdentity::Of(path);
    RememberFile(path);
    m_Tree->GetHistory().MarkAsSaved();
    SetDocument(document);
    return true;
}

void qvFlarewick::SetDocument(const Document& document) {
    m_Document = document;
    m_RecoveryTimer.Stop();
    m_RecoveryStale = false;
    m_Recovery.Remove();
    m_RecoveryFailure.clear();
    m_RecoveryFailureSaid = false;
    m_DiskChangeShown = false;
    ShowBar();
    SetTitle();
    UpdateUI();
    UpdateShowWindows();
}

bool qvFlarewick::AskBeforeReplacing(const wxString& path) {
    const wxString name = qvFileNameForDisplay(wxFileName(path, wxPATH_NATIVE).GetName());
    switch (qvReplaceQuestionFor(qvReplaceFactsOf(path))) {
    case qvReplaceQuestion::ReadOnly:
        return AskYesNo(this, wxString::Format(L"\u201c%s\u201d is read-only. Replace it anyway?", name),
                        "&Replace");
    case qvReplaceQuestion::OtherOwner:
        return AskYesNo(
            this,
            wxString::Format(L"\u201c%s\u201d belongs to another user; saving makes you its owner. "
                             L"Save anyway?",
                             name),
            "&Save");
    case qvReplaceQuestion::None:
        break;
    }
    return true;
}

void qvFlarewick::UpdateShowWindows() {
    if (IsProblemsShown())
        m_Problems->UpdateProblems();
    else
        m_ProblemsStale = true; // found when the panel is shown
    // They read the tree once the edit's events are done, or when next shown.
    if (m_Schedule)
        m_Schedule->Rebuild();
    if (m_Simulate)
        m_Simulate->Rebuild();
}

qvScheduleWindow* qvFlarewick::ShowSchedule() {
    if (!m_Schedule)
        m_Schedule = new qvScheduleWindow(this, m_Tree);
    m_Schedule->Show();
    m_Schedule->Raise();
    return m_Schedule;
}

qvSimulateDialog* qvFlarewick::ShowSimulate() {
    if (!m_Simulate)
        m_Simulate = new qvSimulateDialog(this, m_Tree);
    m_Simulate->Show();
    m_Simulate->Raise();
    return m_Simulate;
}

void qvFlarewick::OnCheckSchedule(wxCommandEvent&) { ShowSchedule(); }

void qvFlarewick::OnCheckSimulate(wxCommandEvent&) { ShowSimulate(); }

int qvFlarewick::GetProblemsSashPosition() const {
    // The panel keeps its height where the window has room for it, and the tree always
    // keeps a few rows.
    const int size = m_Splitter->GetClientSize().y;
    const int least = m_Splitter->GetMinimumPaneSize();
    const int treeLeast = std::max(least, FromDIP(100));
    if (size <= 0)
        return treeLeast;
    const int height = std::max(least, std::min(m_ProblemsHeight, size - treeLeast));
    return std::max(size - height, std::min(treeLeast, size - least));
}

bool qvFlarewick::IsProblemsShown() const {
    return m_Splitter && m_Splitter->IsSplit();
}

void qvFlarewick::ShowProblems(bool show, bool remember) {
    if (show != IsProblemsShown()) {
        if (show) {
            if (m_ProblemsStale || m_Problems->GetRowCount() == 0)
                m_Problems->UpdateProblems();
            m_ProblemsStale = false;
            // A height from the settings file is taken only where it can be a height.
            int height = FromDIP(150);
            long stored = 0;
            if (wxConfigBase* config = wxConfigBase::Get())
                if (config->Read("/Problems/Height", &stored) && stored > 0 && stored <= 100000)
                    height = static_cast<int>(stored);
            m_ProblemsHeight = height;
            m_Splitter->SplitHorizontally(m_Tree, m_Problems, GetProblemsSashPosition());
        } else {
            m_Splitter->Unsplit(m_Problems);
        }
    }
    m_CheckMenu->Check(ID_CHECK_PROBLEMS, show);
    if (remember)
        RememberProblemsPanel();
}

void qvFlarewick::RememberProblemsPanel() {
    wxConfigBase* config = wxConfigBase::Get();
    if (!config)
        return;
    config->Write("/Problems/Shown", IsProblemsShown());
    if (IsProblemsShown() && m_ProblemsHeight > 0)
        config->Write("/Problems/Height", m_ProblemsHeight);
}

void qvFlarewick::OnCheckProblems(wxCommandEvent&) { ShowProblems(!IsProblemsShown()); }

void qvFlarewick::OnUndo(wxCommandEvent&) { m_Tree->GetHistory().Undo(); }

void qvFlarewick::OnRedo(wxCommandEvent&) { m_Tree->GetHistory().Redo(); }

void qvFlarewick::OnTreeEdited(wxCommandEvent&) {
    SetTitle();
    UpdateUI();
    UpdateShowWindows();
    if (!IsModified()) {
        m_RecoveryTimer.Stop();
        m_Recovery.Remove();
        return;
    }
    m_RecoveryStale = true;
    if (!m_RecoveryTimer.IsRunning())
        m_RecoveryTimer.Start(m_RecoveryPeriod);
}

void qvFlarewick::OnRecoveryTimer(wxTimerEvent&) {
    if (!IsModified()) {
        m_RecoveryTimer.Stop();
        return;
    }
    if (m_RecoveryStale)
        WriteRecovery();
}

bool qvFlarewick::WriteRecovery() {
    qvTriggerFileWriter file;
    m_Tree->WriteChildren(m_Tree->GetRootItem(), file);
    wxString error;
    if (!m_Recovery.Write(file.TakeText(), RecoveryInfo(), &error)) {
        // The next period tries again; the bar says it once, not at every try.
        m_RecoveryFailure = error.empty() ? wxString("unknown error") : error;
        if (!m_RecoveryFailureSaid) {
            m_RecoveryFailureSaid = true;
            ShowBar();
        }
        return false;
    }
    m_RecoveryStale = false;
    if (!m_RecoveryFailure.empty()) {
        m_RecoveryFailure.clear();
        m_RecoveryFailureSaid = false;
        ShowBar();
    }
    return true;
}

bool qvFlarewick::Recover(const qvRecoveryFile::Leftover& leftover) {
    if (!m_Tree->OpenFile(leftover.textPath))
        return false;
    const qvRecoveryInfo& info = leftover.info;
    // The guards of the file as it was opened come back with it: what a save would drop,
    // a load that stopped, and the file on disk as it was then.
    m_Tree->RestoreLoadCheck(info.findings, info.summary);
    Document document;
    document.path = info.originalPath;
    document.recovered = true;
    document.openFailed = info.openFailed;
    document.loadStopped = info.summary.stopLine > 0;
    document.askBeforeSave = info.askBeforeSave;
    if (!info.originalPath.empty() && !info.openFailed) {
        document.loadedPath = info.originalPath;
        if (!qvFileIdentity::FromText(info.baseIdentity, &document.onDisk))
            document.onDisk = qvFileIdentity::Of(info.originalPath);
    }
    SetDocument(document);
    // Kept under this window's name before the old copy goes.
    if (WriteRecovery())
        qvRecoveryFile::Discard(leftover);
    m_RecoveryTimer.Start(m_RecoveryPeriod);
    CheckDiskChange();
    return true;
}

qvRecoveryInfo qvFlarewick::RecoveryInfo() const {
    qvRecoveryInfo info;
    info.originalPath = m_Document.path;
    info.findings = m_Tree->GetLoadCheck().GetFindings();
    info.summary = m_Tree->GetLoadSummary();
    info.askBeforeSave = m_Document.askBeforeSave;
    info.openFailed = m_Document.openFailed;
    if (!m_Document.loadedPath.empty() && m_Document.loadedPath == m_Document.path)
        info.baseIdentity = m_Document.onDisk.ToText();
    return info;
}

void qvFlarewick::OnButtonAdd(wxCommandEvent&) {
    m_Tree->AddTreeItem();
}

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

    UpdateRecordMenu(m_EditMenu);
}

void qvFlarewick::UpdateRecordMenu(wxMenu* menu) {
    // The menu says what the buttons say; where a button would do nothing ("-"), the
    // item keeps its plain name and is greyed.
    const wxArrayString labels = m_Tree->GetTypeString();
    const wxTreeItemId selection = m_Tree->GetSelection();
    const int type = m_Tree->GetItemType(selection);
    const bool record = qvTriggerTreeCtrl::IsRecord(type);
    auto set = [menu](int id, const wxString& label, bool enabled) {
        if (wxMenuItem* item = menu->FindItem(id)) {
            if (!label.empty())
                item->SetItemLabel(label);
            item->Enable(enabled);
        }
    };
    set(ID_BUTTON_ADD, labels[0] + "\tIns", type != qvItemOther);
    set(ID_BUTTON_EDIT, labels[1] == "-" ? wxString("Edit") : labels[1], labels[1] != "-");
    set(ID_BUTTON_REMOVE, (labels[2] == "-" ? wxString("Remove") : labels[2]) + "\tDel", labels[2] != "-");
    set(ID_BUTTON_UP, wxString(), record && m_Tree->GetPrevSibling(selection).IsOk());
    set(ID_BUTTON_DOWN, wxString(), record && m_Tree->GetNextSibling(selection).IsOk());
    set(wxID_CUT, wxString(), record);
    set(wxID_COPY, wxString(), record || type == qvItemConditionGroup || type == qvItemActionGroup);
    set(wxID_DUPLICATE, wxString(), record);
}

wxMenu* qvFlarewick::CreateContextMenu() {
    auto* menu = new wxMenu;
    menu->Append(ID_BUTTON_ADD, "Add trigger");
    menu->Append(ID_BUTTON_EDIT, "Edit");
    menu->Append(ID_BUTTON_REMOVE, "Remove");
    menu->AppendSeparator();
    menu->Append(wxID_CUT, "Cu&t\tCtrl+X");
    menu->Append(wxID_COPY, "&Copy\tCtrl+C");
    menu->Append(wxID_PASTE, "&Paste\tCtrl+V");
    menu->Append(wxID_DUPLICATE, "D&uplicate\tCtrl+D");
    menu->AppendSeparator();
    menu->Append(ID_BUTTON_UP, "Move &Up\tAlt+Up");
    menu->Append(ID_BUTTON_DOWN, "Move &Down\tAlt+Down");
    menu->AppendSeparator();
    menu->Append(ID_EXPAND_ALL, "E&xpand All");
    menu->Append(ID_COLLAPSE_ALL, "C&ollapse All");
    UpdateRecordMenu(menu);
    return menu;
}

void qvFlarewick::OnTreeItemMenu(wxTreeEvent& event) {
    if (event.GetItem().IsOk() && event.GetItem() != m_Tree->GetSelection())
        m_Tree->SelectItem(event.GetItem());
    std::unique_ptr<wxMenu> menu(CreateContextMenu());
    m_Tree->PopupMenu(menu.get(), event.GetPoint());
}

void qvFlarewick::OnCut(wxCommandEvent&) { m_Tree->CutTreeItem(); }

void qvFlarewick::OnCopy(wxCommandEvent&) { m_Tree->CopyTreeItem(); }

void qvFlarewick::OnPaste(wxCommandEvent&) { m_Tree->PasteTreeItem(); }

void qvFlarewick::OnDuplicate(wxCommandEvent&) { m_Tree->DuplicateTreeItem(); }

void qvFlarewick::OnExpandAll(wxCommandEvent&) {
    m_Tree->ExpandAllTriggers(m_Tree->GetSelection());
}

void qvFlarewick::OnCollapseAll(wxCommandEvent&) {
    m_Tree->CollapseAllTriggers(m_Tree->GetSelection());
}

void qvFlarewick::ShowFind() {
    if (!m_Find->IsShown()) {
        m_Find->Show();
        m_Find->GetParent()->Layout();
    }
    m_Find->SetFocus();
    m_Find->SelectAll();
}

void qvFlarewick::HideFind() {
    if (m_Find->IsShown()) {
        m_Find->Hide();
        m_Find->GetParent()->Layout();
    }
    m_Tree->SetFocus();
}

void qvFlarewick::MarkFindResult(bool found) {
    // The field turns red when nothing holds its text, as search fields do.
    m_Find->SetBackgroundColour(found ? wxNullColour : wxColour(255, 204, 204));
    m_Find->Refresh();
}

bool qvFlarewick::FindNext(bool forward) {
    const wxString text = m_Find->GetValue();
    if (text.empty()) {
        MarkFindResult(true);
        return false;
    }
    const wxTreeItemId found = m_Tree->FindTitle(text, m_Tree->GetSelection(), forward);
    MarkFindResult(found.IsOk());
    if (!found.IsOk())
        return false;
    m_Tree->EnsureVisible(found);
    m_Tree->SelectItem(found);
    return true;
}

void qvFlarewick::OnFind(wxCommandEvent&) { ShowFind(); }

void qvFlarewick::OnFindNext(wxCommandEvent&) {
    if (!m_Find->IsShown() || m_Find->IsEmpty())
        ShowFind();
    else
        FindNext(true);
}

void qvFlarewick::OnFindPrevious(wxCommandEvent&) {
    if (!m_Find->IsShown() || m_Find->IsEmpty())
        ShowFind();
    else
        FindNext(false);
}

void qvFlarewick::OnFindText(wxCommandEvent&) {
    // Typing keeps the selection while it still matches, else goes on to the next match.
    const wxTreeItemId selection = m_Tree->GetSelection();
    const wxString text = m_Find->GetValue();
    if (!text.empty() && selection.IsOk() && m_Tree->GetItemText(selection).Lower().Contains(text.Lower())) {
        MarkFindResult(true);
        return;
    }
    FindNext(true);
}

void qvFlarewick::OnFindKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        FindNext(!event.ShiftDown());
        return;
    case WXK_ESCAPE:
        HideFind();
        return;
    default:
        event.Skip();
    }
}

void qvFlarewick::RememberFile(const wxString& path) {
    if (!path.empty())
        m_FileHistory.AddFileToHistory(path);
    RefreshRecentLabels();
    if (wxConfigBase* config = wxConfigBase::Get()) {
        config->SetPath("/RecentFiles");
        m_FileHistory.Save(*config);
        config->SetPath("/");
        config->Flush();
    }
}

void qvFlarewick::RefreshRecentLabels() {
    // The toolkit shows the whole path; a long one is cut in the middle, where the
    // folders are, so that the file's name stays, and bytes that are no text show as such.
    const size_t longest = 60;
    for (size_t i = 0; i < m_FileHistory.GetCount(); ++i) {
        wxString shown = qvFileNameForDisplay(m_FileHistory.GetHistoryFile(i));
        if (shown.length() > longest)
            shown = shown.Left(longest / 2 - 1) + L"\u2026" + shown.Right(longest / 2);
        shown.Replace("&", "&&");
        for (auto node = m_FileHistory.GetMenus().GetFirst(); node; node = node->GetNext())
            if (wxMenuItem* item =
                    static_cast<wxMenu*>(node->GetData())->FindItem(wxID_FILE1 + static_cast<int>(i)))
                item->SetItemLabel(wxString::Format("&%zu %s", i + 1, shown));
    }
}

void qvFlarewick::OnRecentFile(wxCommandEvent& event) {
    const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (index >= m_FileHistory.GetCount())
        return;
    const wxString path = m_FileHistory.GetHistoryFile(index);
    if (!wxFileName::FileExists(path)) {
        const wxString shown = qvFileNameForDisplay(path);
        // What stands there now, where something does: a folder, a pipe, a device.
        const wxString message =
            wxFileName::Exists(path)
                ? wxString::Format(
                      L"\u201c%s\u201d cannot be opened. %s It is taken off the list of recent files.", shown,
                      qvDescribeOpenFailure(path))
                : wxString::Format(
                      L"\u201c%s\u201d no longer exists; it is taken off the list of recent files.", shown);
        m_FileHistory.RemoveFileFromHistory(index);
        RememberFile(wxString()); // saves the shortened list
        wxMessageBox(message, "Open Recent", wxOK | wxICON_INFORMATION | wxCENTRE, this);
        return;
    }
    if (ConfirmDiscard("before opening another file?"))
        OpenFile(path);
}

wxString qvFlarewick::GetFindingsSummary() const {
    const qvFileChecker& check = m_Tree->GetLoadCheck();
    const qvLoadSummary& summary = m_Tree->GetLoadSummary();
    if (summary.stopLine > 0)
        return StoppedLoadText(summary, "this file");
    wxArrayString parts;
    const int dropped = check.Count(qvFinding::DroppedLine) + check.Count(qvFinding::DroppedComment);
    if (dropped > 0)
        parts.push_back(Counted(dropped, "line is", "lines are", "dropped"));
    if (const int includes = check.Count(qvFinding::Include))
        parts.push_back(Counted(includes, "included file is", "included files are", "written inline"));
    if (const int cut = check.Count(qvFinding::LongLine))
        parts.push_back(Counted(cut, "long line is", "long lines are", "cut"));
    if (const int changed = check.Count(qvFinding::Changed))
        parts.push_back(Counted(changed, "line is", "lines are", "written differently"));
    if (parts.empty())
        return wxString();
    wxString text = "Saving will change this file: " + wxJoin(parts, ',', 0).Trim() + ".";
    text.Replace(",", ", ");
    return text;
}

void qvFlarewick::ShowBar() {
    wxArrayString sentences;
    const wxString findings = GetFindingsSummary();
    if (!findings.empty())
        sentences.push_back(findings);
    if (m_DiskChangeShown)
        sentences.push_back(
            wxString::Format(L"\u201c%s\u201d has changed on disk since it was opened.", GetDocumentName()));
    if (m_RecoveryFailureSaid && !m_RecoveryFailure.empty()) {
        wxString reason = m_RecoveryFailure;
        if (reason.EndsWith("."))
            reason.RemoveLast();
        sentences.push_back("Unsaved changes cannot be copied for recovery: " + reason + ".");
    }
    auto button = [this](int id, const wxString& label, bool wanted) {
        if (wanted && !m_InfoBar->HasButtonId(id))
            m_InfoBar->AddButton(id, label);
        else if (!wanted && m_InfoBar->HasButtonId(id))
            m_InfoBar->RemoveButton(id);
    };
    if (sentences.empty()) {
        m_InfoBarText.clear();
        HideInfoBar();
        return;
    }
    button(ID_INFOBAR_DETAILS, "Details...", !findings.empty());
    button(ID_INFOBAR_RELOAD, "Reload", m_DiskChangeShown);
    m_InfoBarText = wxJoin(sentences, ' ', 0);
    const bool stopped = m_Tree->GetLoadSummary().stopLine > 0;
    m_InfoBar->ShowMessage(m_InfoBarText, stopped ? wxICON_ERROR : wxICON_WARNING);
}

void qvFlarewick::HideInfoBar() {
    if (m_InfoBar->IsShown())
        m_InfoBar->Dismiss();
}

wxString qvFlarewick::GetInfoBarText() const {
    return m_InfoBar->IsShown() ? m_InfoBarText : wxString();
}

wxString qvFlarewick::GetFindingsText() const {
    wxString text;
    for (const qvFinding& finding : m_Tree->GetLoadCheck().GetFindings())
        text << qvFormatFinding(finding) << "\n";
    return text;
}

void qvFlarewick::OnInfoBarDetails(wxCommandEvent&) {
    wxDialog dialog(this, wxID_ANY, "What saving will change", wxDefaultPosition, wxSize(640, 360),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(&dialog, wxID_ANY, GetFindingsText(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP),
               1, wxEXPAND | wxALL, 8);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizer(sizer);
    dialog.SetEscapeId(wxID_CLOSE);
    dialog.SetAffirmativeId(wxID_CLOSE);
    dialog.ShowModal();
}

void qvFlarewick::OnActivate(wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive())
        CallAfter(&qvFlarewick::CheckDiskChange); // not inside the activation itself
}

void qvFlarewick::CheckDiskChange() {
    // Once dismissed, the offer comes back at the next look while the file still differs.
    if (m_Document.loadedPath.empty() || (m_DiskChangeShown && m_InfoBar->IsShown()) ||
        !m_Document.onDisk.ChangedOnDisk(m_Document.loadedPath))
        return;
    m_DiskChangeShown = true;
    ShowBar();
}

void qvFlarewick::OnInfoBarReload(wxCommandEvent&) {
    if (IsModified() &&
        !AskYesNo(this,
                  wxString::Format(L"Reloading \u201c%s\u201d drops your unsaved changes. Reload it?",
                                   GetDocumentName()),
                  "Reload"))
        return;
    if (!m_Document.loadedPath.empty())
        OpenFile(m_Document.loadedPath);
    m_Tree->SetFocus(); // the bar and its button are gone: the keys go on to the tree
}

void qvFlarewick::OnTreeItemActivated(wxTreeEvent& event) {
    if (!qvTriggerTreeCtrl::IsRecord(m_Tree->GetItemType(event.GetItem()))) {
        // "Conditions" and "Actions" open or close, by Enter as by a double-click.
        if (m_Tree->ItemHasChildren(event.GetItem()))
            m_Tree->Toggle(event.GetItem());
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
