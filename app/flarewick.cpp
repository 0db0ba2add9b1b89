#include "app/flarewick.h"

#include "analysis/problemfinder.h"
#include "app/commands.h"
#include "app/documentbar.h"
#include "app/documentviews.h"
#include "app/findbar.h"
#include "app/historymenu.h"
#include "app/popupmenu.h"
#include "app/powerondialog.h"
#include "app/problemspanel.h"
#include "app/problemssplitter.h"
#include "app/questions.h"
#include "app/schedulewindow.h"
#include "app/sentencebar.h"
#include "app/showplancommands.h"
#include "app/simulatedialog.h"
#include "model/document.h"
#include "model/savequestion.h"
#include "res/flarewick.xpm"
#include "tree/triggertreectrl.h"
#include "triggerfile/filename.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace {

// The window's title for a document of `path`.
wxString TitleFor(const wxString& path, const wxString& name, bool modified) {
    // The star stands for unsaved edits. The name follows only when there is a path, so a new
    // document shows the bare program title.
    wxString title = modified ? "*Flarewick by Norvane" : "Flarewick by Norvane";
    if (!path.empty())
        title << " - " << name;
    return title;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(qvFlarewick, wxFrame)
    // The menus' commands are bound from their table (app/commands.cpp).
    EVT_CLOSE(qvFlarewick::OnClose)
    EVT_QUERY_END_SESSION(qvFlarewick::OnQueryEndSession)
    EVT_ACTIVATE(qvFlarewick::OnActivate)
    EVT_TIMER(wxID_ANY, qvFlarewick::OnRecoveryTimer)
    EVT_DROP_FILES(qvFlarewick::OnDropFiles)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, qvFlarewick::OnRecentFile)
    EVT_TREE_ITEM_MENU(ID_TRIGGER_TREE, qvFlarewick::OnTreeItemMenu)
    EVT_UPDATE_UI_RANGE(ID_BUTTON_ADD, ID_BUTTON_DOWN, qvFlarewick::OnUpdateCommand)
    EVT_UPDATE_UI(wxID_CUT, qvFlarewick::OnUpdateCommand)
    EVT_UPDATE_UI(wxID_COPY, qvFlarewick::OnUpdateCommand)
    EVT_UPDATE_UI(wxID_DUPLICATE, qvFlarewick::OnUpdateCommand)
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
    : wxFrame(parent, id, title, position, size, style | wxRESIZE_BORDER), m_RecoveryTimer(this) {
    // How often the recovery copy is written can be set for tests of the whole program.
    wxString period;
    long milliseconds = 0;
    if (wxGetEnv("FLAREWICK_RECOVERY_PERIOD_MS", &period) && period.ToLong(&milliseconds) &&
        milliseconds >= 10 && milliseconds <= 3600000)
        m_RecoveryPeriod = static_cast<int>(milliseconds);
    wxTheApp->SetVendorName("Norvane");
    SetIcon(wxIcon(flarewick_xpm));
    CreateMenubar();
    qvBindCommands(*this);

    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_Splitter = new qvProblemsSplitter(panel);
    m_Tree = new qvTriggerTreeCtrl(m_Splitter, ID_TRIGGER_TREE, wxDefaultPosition, wxDefaultSize,
                                   wxSIMPLE_BORDER | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_HAS_BUTTONS);
    Session().EnableRecovery(true);
    m_Tree->SetPasteWords(qvNotUnderstoodWords);
    m_Views = std::make_unique<qvDocumentViews>(m_Tree);
    m_Problems = new qvProblemsPanel(m_Splitter, *m_Views);
    m_Splitter->SetPanes(m_Tree, m_Problems);
    m_Bar = new qvDocumentBar(panel, Session());
    m_Bar->MoveBeforeInTabOrder(m_Splitter);
    m_Bar->SetReloadHandler([this] { OnInfoBarReload(); });
    m_Find = new qvFindBar(panel, ID_FIND_FIELD, m_Tree);
    column->Add(m_Bar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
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
    panel->Layout();

    SetStatusBar(new qvSentenceBar(this, m_Tree));
    SetSize(580, 580);
    SetMinSize(wxSize(580, 580));
    Centre(wxBOTH);
    SetTitle();
    // After the tree and the views, which follow the document first.
    m_Follower = std::make_unique<qvDocumentFollower>(m_Tree->GetDocument(), [this](const qvDocumentChange& change) {
        if (change.kind == qvDocumentChange::Edited)
            DocumentEdited();
    });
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
    m_ShowPlan = std::make_unique<qvShowPlanCommands>(*this);
    m_HistoryMenu = std::make_unique<qvHistoryMenu>(m_Tree->GetHistory());
    m_HistoryMenu->SetEditMenu(m_EditMenu);
    m_HistoryMenu->SetMenuStrings();
    bool problemsShown = false;
    if (wxConfigBase* config = wxConfigBase::Get())
        config->Read("/Problems/Shown", &problemsShown, false);
    m_CheckMenu->Check(qvPowerCutSpanOf(m_Problems->GetPowerCutDays()), true);
    ShowProblems(problemsShown, false);
    UpdateUI();
}

qvFlarewick::~qvFlarewick() = default;

// Follows m_Tree without a test, so it must not be called before the constructor has made the
// tree; IsModified checks the pointer first.
qvDocumentSession& qvFlarewick::Session() const { return m_Tree->GetSession(); }

const wxString& qvFlarewick::GetCurrentPath() const { return Session().GetPath(); }

const qvRecoveryFile& qvFlarewick::GetRecoveryFile() const { return Session().GetRecoveryFile(); }

void qvFlarewick::SetTitle() {
    wxFrame::SetTitle(TitleFor(Session().GetPath(), Session().GetName(), IsModified()));
}

void qvFlarewick::OnClose(wxCloseEvent& event) {
    // A close that cannot be vetoed skips the question altogether, as no answer could stop it.
    if (event.CanVeto() && !ConfirmDiscard("before closing?")) {
        event.Veto();
        return;
    }
    // Stopped before the recovery copy is settled: a tick between here and the window's end could
    // write a copy again after it was removed.
    m_RecoveryTimer.Stop();
    // A close that could not ask (the session's end, a signal) keeps unsaved edits in the
    // recovery copy, brought up to date; one that asked was answered.
    if (IsModified() && !event.CanVeto())
        WriteRecovery();
    else
        Session().RemoveRecovery();
    // A handler that takes the close event must end the window itself. Destroy puts the deletion
    // off until pending events are done, so this handler can still return.
    Destroy();
}

bool qvFlarewick::IsModified() const { return m_Tree && Session().IsModified(); }

void qvFlarewick::OnFileNew(wxCommandEvent&) {
    if (!ConfirmDiscard("before starting a new file?"))
        return;
    m_Tree->NewDocument();
    DocumentChanged();
}

void qvFlarewick::OpenFile(wxString path) {
    // The window names the file while it is read (the reader's boxes stand over it).
    wxFrame::SetTitle(TitleFor(path, qvFileNameForDisplay(wxFileName(path, wxPATH_NATIVE).GetName()), false));
    if (m_Bar->IsShown())
        m_Bar->Dismiss();
    const bool opened = m_Tree->OpenFile(path);
    if (opened)
        m_FileHistory.Remember(path);
    DocumentChanged();
    // The reader's boxes give the focus back to the window's first control, which the
    // bar's button is once it shows: the keys are for the tree.
    m_Tree->SetFocus();
    // A file with problems shows them once the window shows the file; a clean one leaves
    // the panel as it was.
    // Only for the file as opened: an edit in between is the user's answer already.
    if (opened && !IsProblemsShown())
        CallAfter([this, transitions = m_Transitions, edits = m_Edits] {
            if (transitions == m_Transitions && edits == m_Edits && !IsProblemsShown() &&
                m_Problems->GetRowCount() > 0)
                ShowProblems(true, false);
        });
}

bool qvFlarewick::ConfirmSaveOver(const wxString& path) {
    for (const qvSaveQuestion& question : Session().GetSaveQuestions(path)) {
        if (!qvAskYesNo(this, question.text, question.yes))
            return false;
        if (question.kind == qvSaveQuestion::DropsLines)
            Session().LossAccepted();
    }
    return true;
}

bool qvFlarewick::SaveFile(wxString path) {
    if (!ConfirmSaveOver(path) || !qvAskBeforeReplacing(this, path))
        return false;
    Session().Rename(path);
    SetTitle();
    if (!m_Tree->SaveFile(path)) {
        WriteRecovery(); // the edits are still only in this window
        return false;
    }
    m_FileHistory.Remember(path);
    DocumentChanged();
    return true;
}

void qvFlarewick::DocumentChanged() {
    m_Bar->Reset();
    SetTitle();
    UpdateUI();
    FollowRecoveryTimer();
    m_HistoryMenu->SetMenuStrings();
    // The views read the document once the window shows it; asking them sooner (the
    // panel's rows) brings them up to date first.
    m_Problems->CatchUpBeforeDrawing();
    ++m_Transitions;
}

void qvFlarewick::FollowRecoveryTimer() {
    // A timer that already runs is left alone. Starting it again at each edit would put its next
    // tick off, and steady editing could then hold the copy back for as long as it lasts.
    if (!Session().WantsRecoveryTimer())
        m_RecoveryTimer.Stop();
    else if (!m_RecoveryTimer.IsRunning())
        m_RecoveryTimer.Start(m_RecoveryPeriod);
}

wxSplitterWindow* qvFlarewick::GetSplitter() const { return m_Splitter; }

bool qvFlarewick::IsProblemsShown() const { return m_Splitter && m_Splitter->IsProblemsShown(); }

// The menu's tick is set here and not in the menu's handler, because the panel is also shown at
// the start and after an open.
void qvFlarewick::ShowProblems(bool show, bool remember) {
    m_Splitter->ShowProblems(show, remember);
    m_CheckMenu->Check(ID_CHECK_PROBLEMS, show);
}

void qvFlarewick::DocumentEdited() {
    ++m_Edits;
    SetTitle();
    UpdateUI();
    m_HistoryMenu->SetMenuStrings();
    FollowRecoveryTimer();
}

void qvFlarewick::OnRecoveryTimer(wxTimerEvent&) {
    if (!Session().WantsRecoveryTimer()) {
        m_RecoveryTimer.Stop();
        return;
    }
    // A tick is only a look: the tree is written out when the session says a copy is due, so the
    // period sets how often that is asked and not how often a copy is made.
    if (Session().IsRecoveryDue())
        WriteRecovery();
}

bool qvFlarewick::WriteRecovery() {
    // The bar says a failure once, not at every try, and that it is over.
    const bool failedBefore = !Session().GetRecoveryFailure().empty();
    const bool written = Session().WriteRecovery(m_Tree->GetDocument().Compose());
    if (written == failedBefore)
        m_Bar->Update();
    return written;
}

bool qvFlarewick::Recover(const qvRecoveryFile::Leftover& leftover) {
    // A copy that cannot be read is named, and the document stays as it was: the tree's
    // open would name neither and take the copy for the document's file.
    if (!qvCanReadRecoveryCopy(this, leftover.textPath))
        return false;
    if (!m_Tree->OpenRecoveryCopy(leftover.textPath, leftover.info)) { // it went in between
        DocumentChanged();
        return false;
    }
    DocumentChanged();
    m_Tree->SetFocus(); // as after an open
    // Kept under this window's name before the old copy goes.
    if (WriteRecovery())
        qvRecoveryFile::Discard(leftover);
    CheckDiskChange();
    return true;
}

void qvFlarewick::UpdateUI() {
    const qvSelectionFacts facts = qvSelectionFacts::Of(*m_Tree);
    // Setting a label lays the button out again even when it is the same.
    for (const auto& [button, label] :
         {std::make_pair(m_AddButton, facts.add), std::make_pair(m_EditButton, facts.edit),
          std::make_pair(m_RemoveButton, facts.remove)})
        if (button->GetLabel() != label)
            button->SetLabel(label);
    UpdateRecordMenu(m_EditMenu);
}

// The toolkit sends an update event for the menu's items to this window, with the menu as the
// event's object. That is how OnUpdateCommand tells them from the buttons, which have the same
// ids.
void qvFlarewick::UpdateRecordMenu(wxMenu* menu) { menu->UpdateUI(this); }

void qvFlarewick::OnUpdateCommand(wxUpdateUIEvent& event) {
    // The buttons share the commands' ids; their labels are set from the selection, and
    // they are never greyed.
    if (!dynamic_cast<wxMenu*>(event.GetEventObject())) {
        event.Skip();
        return;
    }
    if (!qvUpdateCommand(event, qvSelectionFacts::Of(*m_Tree)))
        event.Skip();
}

// The caller owns the menu. Its items are set from the selection at this moment, so select the
// item it is meant for first.
wxMenu* qvFlarewick::CreateContextMenu() {
    wxMenu* menu = qvCreateContextMenu();
    UpdateRecordMenu(menu);
    return menu;
}

void qvFlarewick::OnTreeKeyDown(wxTreeEvent& event) {
    if (const qvCommandRow* row = qvCommandForTreeKey(event.GetKeyEvent()))
        qvRunCommand(*row, *this);
    else
        event.Skip();
}

wxSearchCtrl* qvFlarewick::GetFindField() const { return m_Find; }

void qvFlarewick::ShowFind() { m_Find->Open(); }

void qvFlarewick::HideFind() { m_Find->Close(); }

bool qvFlarewick::FindNext(bool forward) { return m_Find->FindNext(forward); }

void qvFlarewick::OnFind(wxCommandEvent&) { ShowFind(); }

void qvFlarewick::OnFindNext(wxCommandEvent&) { m_Find->Next(true); }

void qvFlarewick::OnFindPrevious(wxCommandEvent&) { m_Find->Next(false); }

wxString qvFlarewick::GetInfoBarText() const { return m_Bar->GetText(); }

wxString qvFlarewick::GetFindingsText() const { return Session().GetFindingsText(); }

void qvFlarewick::CheckDiskChange() {
    // Once dismissed, the offer comes back at the next look while the file still differs.
    if (m_Bar->IsDiskChangeShown() || !Session().IsChangedOnDisk())
        return;
    m_Bar->SetDiskChanged(true);
}

void qvFlarewick::OnInfoBarReload() {
    if (IsModified() &&
        !qvAskYesNo(this,
                  wxString::Format(L"Reloading \u201c%s\u201d drops your unsaved changes. Reload it?",
                                   Session().GetName()),
                  "Reload"))
        return;
    if (!Session().GetLoadedPath().empty())
        OpenFile(Session().GetLoadedPath());
    m_Tree->SetFocus(); // the bar and its button are gone: the keys go on to the tree
}

// Runs the callback once the tree has been drawn: posted at once when it has been, otherwise left
// for the first paint. Only one is held, so a second call before that paint replaces the first.
void qvFlarewick::WhenPainted(std::function<void()> then) {
    if (m_Painted)
        CallAfter(std::move(then));
    else
        m_WhenPainted = std::move(then);
}

void qvFlarewick::CreateMenubar() {
    wxMenu* file = qvCreateMenu(qvMenu::File);
    auto* recent = new wxMenu;
    file->Insert(2, wxID_ANY, "Open &Recent", recent, "Open a file opened or saved lately");
    m_FileHistory.Show(recent);
    m_EditMenu = qvCreateMenu(qvMenu::Edit);
    m_CheckMenu = qvCreateMenu(qvMenu::Check);
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(m_EditMenu, "&Edit");
    bar->Append(m_CheckMenu, "&Check");
    bar->Append(qvCreateMenu(qvMenu::Help), "&Help");
    SetMenuBar(bar);
}

wxAboutDialogInfo qvFlarewick::GetAboutInfo() {
    wxAboutDialogInfo info;
    info.SetName("Flarewick");
    info.SetVersion("1.0 (" __DATE__ ")");
    info.SetCopyright(wxString::Format("(C) %s Norvane, support@norvane.com", wxString(__DATE__).Right(4)));
    return info;
}

// The generic box shown modally: the toolkit shows About boxes on GTK without a modal
// loop, and the tree behind took edits while one was open.
void qvFlarewick::OnAbout(wxCommandEvent&) {
    wxGenericAboutDialog dialog(GetAboutInfo(), this);
    dialog.ShowModal();
}

// Not forced, so OnClose can still veto the exit.
void qvFlarewick::OnExit(wxCommandEvent&) { Close(false); }

// Only asks and, if need be, vetoes: the document and its recovery copy are left for OnClose.
void qvFlarewick::OnQueryEndSession(wxCloseEvent& event) {
    if (event.CanVeto() && !ConfirmDiscard("before the session ends?"))
        event.Veto();
}

bool qvFlarewick::ConfirmDiscard(const wxString& when) {
    if (!IsModified())
        return true;
    wxMessageDialog dialog(this, wxString::Format(L"Save changes to \u201c%s\u201d %s", Session().GetName(), when),
                           "Flarewick", wxYES_NO | wxCANCEL | wxICON_WARNING | wxCENTRE);
    dialog.SetYesNoCancelLabels(wxID_SAVE, "Do&n't Save", wxID_CANCEL);
    dialog.SetExtendedMessage(Session().GetPath()); // every controller's file is named trigger.txt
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

void qvFlarewick::OnFileOpen(wxCommandEvent&) {
    if (!ConfirmDiscard("before opening another file?"))
        return;
    const wxString path = qvAskForPath(this, "Load file", Session().GetPath(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        OpenFile(path);
}

void qvFlarewick::OnDropFiles(wxDropFilesEvent& event) {
    if (event.GetNumberOfFiles() < 1)
        return;
    wxFileName file(event.GetFiles()[0]);
    // The path goes on to the recent files, where a relative one would depend on the folder the
    // program was started in.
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
    // Only the first of the dropped files is opened; the count is told afterwards, when the window
    // already shows that file.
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
    if (!Session().GetPath().empty() && !Session().IsOpenFailed())
        return SaveFile(Session().GetPath());
    const wxString path =
        Session().IsOpenFailed()
            ? qvAskForPath(this, "Save file as", Session().GetPath(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT)
            : qvAskForPath(this, "Save file", "trigger.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return !path.empty() && SaveFile(path);
}

void qvFlarewick::OnFileSaveAs(wxCommandEvent&) {
    const wxString path =
        qvAskForPath(this, "Save file as", Session().GetPath(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
        SaveFile(path);
}

void qvFlarewick::OnCheckSchedule(wxCommandEvent&) { ShowSchedule(); }

void qvFlarewick::OnCheckSimulate(wxCommandEvent&) { ShowSimulate(); }

void qvFlarewick::OnPowerCutSpan(wxCommandEvent& event) {
    m_CheckMenu->Check(event.GetId(), true);
    m_Problems->SetPowerCutDays(qvPowerCutDaysOf(event.GetId()));
}

void qvFlarewick::OnCheckPowerOn(wxCommandEvent&) {
    qvMakePowerOnFromSchedule(this, *m_Tree, m_Views->GetReading().views, m_Problems->GetToday(),
                              m_Problems->GetPowerCutDays());
}

void qvFlarewick::OnButtonAdd(wxCommandEvent&) { m_Tree->AddTreeItem(); }

void qvFlarewick::OnButtonEdit(wxCommandEvent&) { m_Tree->EditTreeItem(); }

void qvFlarewick::OnButtonRemove(wxCommandEvent&) { m_Tree->RemoveTreeItem(); }

void qvFlarewick::OnButtonUp(wxCommandEvent&) { m_Tree->MoveItemUp(); }

void qvFlarewick::OnButtonDown(wxCommandEvent&) { m_Tree->MoveItemDown(); }

void qvFlarewick::OnTreeSelectionChanged(wxTreeEvent&) { UpdateUI(); }

void qvFlarewick::OnTreeItemMenu(wxTreeEvent& event) {
    if (event.GetItem().IsOk() && event.GetItem() != m_Tree->GetSelection())
        m_Tree->SelectItem(event.GetItem());
    std::unique_ptr<wxMenu> menu(CreateContextMenu());
    m_OpenMenu = menu.get();
    m_Tree->PopupMenu(menu.get(), event.GetPoint());
    m_OpenMenu = nullptr;
    if (m_CloseAfterMenu)
        Close(true);
}

void qvFlarewick::CloseWithoutAsking() {
    if (m_OpenMenu && qvEndPopupMenu(m_OpenMenu)) {
        m_CloseAfterMenu = true;
        return;
    }
    Close(true);
}

void qvFlarewick::OnCut(wxCommandEvent&) { m_Tree->CutTreeItem(); }

void qvFlarewick::OnCopy(wxCommandEvent&) { m_Tree->CopyTreeItem(); }

void qvFlarewick::OnPaste(wxCommandEvent&) { m_Tree->PasteTreeItem(); }

void qvFlarewick::OnDuplicate(wxCommandEvent&) { m_Tree->DuplicateTreeItem(); }

void qvFlarewick::OnExpandAll(wxCommandEvent&) { m_Tree->ExpandAllTriggersShowingProgress(m_Tree->GetSelection()); }

void qvFlarewick::OnCollapseAll(wxCommandEvent&) { m_Tree->CollapseAllTriggers(m_Tree->GetSelection()); }

void qvFlarewick::OnRecentFile(wxCommandEvent& event) {
    const wxString path = m_FileHistory.TakeFile(static_cast<size_t>(event.GetId() - wxID_FILE1), this);
    if (!path.empty() && ConfirmDiscard("before opening another file?"))
        OpenFile(path);
}

void qvFlarewick::OnActivate(wxActivateEvent& event) {
    event.Skip();
    // Coming back to the window is when another program may have changed the file; losing the
    // focus needs no look.
    if (event.GetActive())
        CallAfter(&qvFlarewick::CheckDiskChange); // not inside the activation itself
}

void qvFlarewick::OnTreeItemActivated(wxTreeEvent& event) { m_Tree->ActivateItem(event.GetItem()); }

void qvFlarewick::OnCheckProblems(wxCommandEvent&) { ShowProblems(!IsProblemsShown()); }

void qvFlarewick::OnUndo(wxCommandEvent&) { m_Tree->GetHistory().Undo(); }

void qvFlarewick::OnRedo(wxCommandEvent&) { m_Tree->GetHistory().Redo(); }

// The window is made at the first call, as a child of this frame, and the same one is shown and
// raised at later calls. The caller gets a pointer it must not delete.
qvScheduleWindow* qvFlarewick::ShowSchedule() {
    if (!m_Schedule)
        m_Schedule = new qvScheduleWindow(this, *m_Views);
    m_Schedule->Show();
    m_Schedule->Raise();
    return m_Schedule;
}

// Kept between calls in the same way as the schedule, and fed by the same views.
qvSimulateDialog* qvFlarewick::ShowSimulate() {
    if (!m_Simulate)
        m_Simulate = new qvSimulateDialog(this, *m_Views);
    m_Simulate->Show();
    m_Simulate->Raise();
    return m_Simulate;
}
