// The window's document as a person meets it: the bar's buttons, what New, Open, Recover
// and Save leave behind, the questions before a file the user may not mean to replace,
// and the recovery copy that keeps its guards.
#include "editorfixture.h"
#include "guihelpers.h"
#include "model/recoveryfile.h"

#include "app/problemspanel.h"
#include "app/recoverydialog.h"
#include "triggerfile/filename.h"
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/infobar.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/splitter.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Its only trigger is the one Edit() removes, so after an edit a save writes an empty file.
const char Sample[] = "trigger = close, 1\r\ncondition = hour, 1\r\naction = 1, stop\r\n";
// One line a save drops, before the first trigger.
const char Lossy[] = "hello = 1\r\ntrigger = close, 1\r\naction = 1, stop\r\n";

// The Details dialog, closed as its Close button would.
class ExpectDetails : public wxExpectModalBase<wxDialog, ExpectDetails> {
protected:
    // Runs in place of showing the dialog; the returned id is what ShowModal() gives its caller.
    // An EXPECT is used since an ASSERT cannot stand in a function that returns a value.
    int OnInvoked(wxDialog* dialog) const override {
        EXPECT_EQ(dialog->GetTitle(), "What saving will change");
        return wxID_CLOSE;
    }
};

// Some tests destroy m_Frame and put another window in its place. m_Tree belongs to the window, so
// it has to be fetched anew with it.
class DocumentTest : public EditorTest {
public:
    // Removes the first trigger by selection and button, in one step that a single Undo takes
    // back. The open file needs at least one trigger.
    void Edit() {
        m_Tree->SelectItem(Trigger(0));
        Button(ID_BUTTON_REMOVE);
    }
    wxInfoBar* FindBar() {
        for (wxWindow* child : m_Frame->GetChildren().GetFirst()->GetData()->GetChildren())
            if (auto* bar = dynamic_cast<wxInfoBar*>(child))
                return bar;
        return nullptr;
    }
};

// The question for several recovery copies, checked for its message, its rows (newest
// first, the newest chosen) and its buttons; `meanwhile` runs, row `choose` is chosen
// (when not -1), and the dialog is answered with `answer`.
class ExpectCopies : public wxExpectModalBase<qvRecoveryDialog, ExpectCopies> {
public:
    ExpectCopies(std::vector<wxString> rows, int choose, int answer, std::function<void()> meanwhile = {})
        : m_Rows(std::move(rows)), m_Choose(choose), m_Answer(answer), m_Meanwhile(std::move(meanwhile)) {}

protected:
    int OnInvoked(qvRecoveryDialog* dialog) const override {
        EXPECT_EQ(dialog->GetTitle(), "Flarewick");
        EXPECT_EQ(
            dialog->GetMessage(),
            wxString::Format("Flarewick was closed while %d files had unsaved changes, saved automatically. "
                             "Recover one of them? The others are kept for the next start.",
                             static_cast<int>(m_Rows.size())));
        wxListBox* list = dialog->GetList();
        std::vector<wxString> rows;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            rows.push_back(list->GetString(i));
        EXPECT_EQ(rows, m_Rows);
        EXPECT_EQ(dialog->GetSelection(), 0);
        // Each button says what it does; Escape and the close box decide later.
        EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), "&Recover");
        EXPECT_EQ(dialog->FindWindow(wxID_NO)->GetLabel(), "&Discard All");
        EXPECT_EQ(dialog->FindWindow(wxID_CANCEL)->GetLabel(), "Decide &Later");
        EXPECT_EQ(dialog->GetEscapeId(), wxID_CANCEL);
        // The list's label comes just before it, so that its mnemonic reaches the list.
        const wxWindowList& children = dialog->GetChildren();
        const auto at = std::find(children.begin(), children.end(), list);
        EXPECT_TRUE(at != children.begin() && at != children.end() &&
                    (*std::prev(at))->GetLabel() == "&Unsaved changes:");
        if (m_Meanwhile)
            m_Meanwhile();
        if (m_Choose >= 0)
            dialog->SetSelection(m_Choose);
        return m_Answer;
    }

private:
    std::vector<wxString> m_Rows;
    int m_Choose;
    int m_Answer;
    std::function<void()> m_Meanwhile;
};

TEST_F(DocumentTest, TheBarsButtonsWorkWhenClicked) {
    Open(Lossy);
    ASSERT_EQ(m_Frame->GetInfoBarText(), "Saving will change this file: 1 line is dropped.");
    wxTEST_DIALOG(PressBar(ID_INFOBAR_DETAILS), ExpectDetails());
    EXPECT_TRUE(FindBar()->IsShown()); // Details leaves the bar

    Edit();
    m_Dir.Write("trigger.txt", "trigger = close, 9\r\n");
    m_Frame->CheckDiskChange();
    EXPECT_EQ(m_Frame->GetInfoBarText(),
              L"Saving will change this file: 1 line is dropped. \u201ctrigger\u201d has "
              L"changed on disk since it was opened.");
    wxTEST_DIALOG(
        PressBar(ID_INFOBAR_RELOAD),
        ExpectQuestion(L"Reloading \u201ctrigger\u201d drops your unsaved changes. Reload it?", wxID_YES));
    EXPECT_EQ(Records(), "\r\ntrigger = close, 9\r\n");
    EXPECT_FALSE(m_Frame->IsModified());
    EXPECT_EQ(m_Frame->GetInfoBarText(), "");
}

TEST_F(DocumentTest, ADismissedChangeOnDiskIsOfferedAgainWhileTheFileDiffers) {
    Open(Sample);
    m_Dir.Write("trigger.txt", "trigger = close, 9\r\n");
    m_Frame->CheckDiskChange();
    ASSERT_TRUE(FindBar()->IsShown());
    // Dismissing hides the message only for now: the next check compares the file again and brings
    // it back as long as it differs from what was opened.
    FindBar()->Dismiss();
    Pump();
    m_Frame->CheckDiskChange(); // the next activation
    EXPECT_EQ(m_Frame->GetInfoBarText(), L"\u201ctrigger\u201d has changed on disk since it was opened.");
    // Opening takes the file on disk as the new base for the comparison, so the next check finds
    // nothing to report.
    m_Frame->OpenFile(m_Dir.Path("trigger.txt"));
    m_Frame->CheckDiskChange();
    EXPECT_EQ(m_Frame->GetInfoBarText(), "");
}

TEST_F(DocumentTest, NewLeavesNothingOfThePreviousDocument) {
    Open(Lossy);
    m_Dir.Write("trigger.txt", "trigger = close, 9\r\n");
    m_Frame->CheckDiskChange();
    ASSERT_NE(m_Frame->GetInfoBarText(), "");
    Command(wxID_NEW);
    EXPECT_EQ(m_Frame->GetInfoBarText(), "");
    EXPECT_FALSE(FindBar()->IsShown());
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane");
    // The new document has no file, so a check must not go on comparing with trigger.txt.
    m_Frame->CheckDiskChange();
    EXPECT_EQ(m_Frame->GetInfoBarText(), "");
}

TEST_F(DocumentTest, DontSaveKeepsTheRecoveryCopyUntilTheEditsAreReallyGone) {
    m_Frame->SetRecoveryPeriod(20);
    Open(Sample);
    const wxString copy = m_Frame->GetRecoveryFile().GetTextPath();
    Edit();
    ASSERT_TRUE(WaitFor([&] { return wxFileExists(copy); }));
    // Don't Save, then the file dialog cancelled: the edits stay, and so does their copy.
    wxTEST_DIALOG(
        Command(wxID_OPEN),
        ExpectQuestion(L"Save changes to \u201ctrigger\u201d before opening another file?", wxID_NO),
        ExpectFileDialog("Load file", m_Dir.Path("trigger.txt"), wxFD_OPEN | wxFD_FILE_MUST_EXIST, ""));
    EXPECT_TRUE(m_Frame->IsModified());
    EXPECT_TRUE(wxFileExists(copy));
    wxRemoveFile(copy);
    Button(ID_BUTTON_UP); // nothing to move, but the timer still runs: a new edit is copied
    Command(wxID_UNDO);
    Command(wxID_REDO);
    EXPECT_TRUE(WaitFor([&] { return wxFileExists(copy); }));
    // Don't Save, then New: the edits are gone, the copy with them.
    wxTEST_DIALOG(
        Command(wxID_NEW),
        ExpectQuestion(L"Save changes to \u201ctrigger\u201d before starting a new file?", wxID_NO));
    EXPECT_FALSE(wxFileExists(copy));
}

// A copy an earlier run left, made at `when` (now when invalid): under this very process
// id, as after a restart or in a PID namespace, and let go as a crash lets go.
wxString LeaveCopyMadeAt(const std::string& text, const wxString& original, const wxDateTime& when) {
    wxString path;
    {
        qvRecoveryFile copy(wxGetProcessId());
        EXPECT_TRUE(copy.Write(text, original));
        path = copy.GetTextPath();
    }
    if (when.IsValid()) {
        EXPECT_TRUE(wxFileName(path).SetTimes(nullptr, &when, nullptr));
    }
    return path;
}

void DiscardEveryCopy() {
    for (const qvRecoveryFile::Leftover& leftover : qvRecoveryFile::FindLeftovers())
        qvRecoveryFile::Discard(leftover);
}

// Three runs left copies: one of a file, made a moment ago; one untitled, two days ago;
// one of another file, ten days ago. Each is listed with its file and time.
class SeveralCopiesTest : public DocumentTest {
public:
    void SetUp() override {
        DocumentTest::SetUp();
        const wxDateTime now = wxDateTime::Now();
        m_TwoDaysAgo = wxDateTime(now).Subtract(wxDateSpan::Days(2)).SetHour(9).SetMinute(30);
        const wxDateTime tenDaysAgo =
            wxDateTime(now).Subtract(wxDateSpan::Days(10)).SetHour(23).SetMinute(59);
        m_Paths = {LeaveCopyMadeAt("\r\ntrigger = close, 1\r\n", m_Dir.Write("trigger.txt", Sample), {}),
                   LeaveCopyMadeAt("\r\ntrigger = close, 2\r\n", "", m_TwoDaysAgo),
                   LeaveCopyMadeAt("\r\ntrigger = close, 3\r\n", m_Dir.Path("show.txt"), tenDaysAgo)};
        m_Rows = {
            wxString::Format(L"\u201ctrigger\u201d in %s, saved at %s", m_Dir.Dir(), now.Format("%H:%M")),
            wxString::Format(L"\u201cUntitled\u201d, saved at %s", m_TwoDaysAgo.Format("%Y-%m-%d 09:30")),
            wxString::Format(L"\u201cshow\u201d in %s, saved at %s", m_Dir.Dir(),
                             tenDaysAgo.Format("%Y-%m-%d 23:59"))};
    }
    void TearDown() override {
        DiscardEveryCopy();
        DocumentTest::TearDown();
    }
    // The copies still left over, by their text files.
    std::vector<wxString> Left() {
        std::vector<wxString> paths;
        for (const qvRecoveryFile::Leftover& leftover :
             qvRecoveryFile::FindLeftovers(&m_Frame->GetRecoveryFile()))
            paths.push_back(leftover.textPath);
        return paths;
    }

    wxDateTime m_TwoDaysAgo;
    std::vector<wxString> m_Paths;
    std::vector<wxString> m_Rows;
};

TEST_F(SeveralCopiesTest, TheChosenCopyIsRecoveredAndTheOthersKeptForTheNextStart) {
    wxTEST_DIALOG(EXPECT_TRUE(qvOfferRecovery(m_Frame)), ExpectCopies(m_Rows, 1, wxID_OK));
    EXPECT_EQ(Records(), "\r\ntrigger = close, 2\r\n");
    EXPECT_TRUE(m_Frame->IsModified());
    EXPECT_EQ(m_Frame->GetTitle(), "*Flarewick by Norvane");
    const std::vector<wxString> others = {m_Paths[0], m_Paths[2]};
    EXPECT_EQ(Left(), others);
    EXPECT_TRUE(wxFileExists(m_Frame->GetRecoveryFile().GetTextPath())); // under this run's own name
    // Don't Save drops this run's copy, and only it.
    wxTEST_DIALOG(
        Command(wxID_NEW),
        ExpectQuestion(L"Save changes to \u201cUntitled\u201d before starting a new file?", wxID_NO));
    EXPECT_FALSE(wxFileExists(m_Frame->GetRecoveryFile().GetTextPath()));
    EXPECT_EQ(Left(), others);
}

TEST_F(SeveralCopiesTest, DiscardAllRemovesEveryCopy) {
    wxTEST_DIALOG(EXPECT_FALSE(qvOfferRecovery(m_Frame)), ExpectCopies(m_Rows, -1, wxID_NO));
    EXPECT_TRUE(Left().empty());
    for (const wxString& path : m_Paths)
        EXPECT_FALSE(wxFileExists(path));
    EXPECT_FALSE(m_Frame->IsModified());
}

TEST_F(SeveralCopiesTest, DecidingLaterKeepsEveryCopyForTheNextStart) {
    for (int answer : {wxID_CANCEL, wxID_CLOSE}) { // Decide Later or Escape; the close box
        SCOPED_TRACE(answer);
        wxTEST_DIALOG(EXPECT_FALSE(qvOfferRecovery(m_Frame)), ExpectCopies(m_Rows, -1, answer));
        EXPECT_EQ(Left(), m_Paths);
        EXPECT_FALSE(m_Frame->IsModified());
        EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane");
    }
}

// The chosen copy went before it could be read: the message names it, the document stays
// as it was, and the others are asked about again.
TEST_F(SeveralCopiesTest, AChosenCopyThatCannotBeReadIsNamedAndTheOthersAskedAgain) {
    const std::vector<wxString> rest = {m_Rows[0], m_Rows[2]};
    wxTEST_DIALOG(
        EXPECT_FALSE(qvOfferRecovery(m_Frame)),
        ExpectCopies(m_Rows, 1, wxID_OK, [&] { wxRemoveFile(m_Paths[1]); }),
        ExpectMessage(
            wxString::Format(L"The recovery copy \u201c%s\u201d cannot be read. No such file.", m_Paths[1]),
            "Flarewick"),
        ExpectCopies(rest, -1, wxID_CANCEL));
    EXPECT_FALSE(m_Frame->IsModified());
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane");
    EXPECT_EQ(m_Frame->GetCurrentPath(), "");
    const std::vector<wxString> kept = {m_Paths[0], m_Paths[2]};
    EXPECT_EQ(Left(), kept);
}

// One copy left of several gets the question for one, as always.
TEST_F(SeveralCopiesTest, TheLastCopyLeftGetsTheQuestionForOne) {
    qvRecoveryFile::Discard(qvRecoveryFile::FindLeftovers()[2]);
    wxTEST_DIALOG(
        EXPECT_TRUE(qvOfferRecovery(m_Frame)),
        ExpectCopies({m_Rows[0], m_Rows[1]}, 0, wxID_OK, [&] { wxRemoveFile(m_Paths[0]); }),
        ExpectMessage(
            wxString::Format(L"The recovery copy \u201c%s\u201d cannot be read. No such file.", m_Paths[0]),
            "Flarewick"),
        ExpectQuestion(wxString::Format(L"Flarewick was closed while \u201cUntitled\u201d had unsaved "
                                        L"changes (saved automatically at %s). Recover them?",
                                        m_TwoDaysAgo.Format("%H:%M")),
                       wxID_YES));
    EXPECT_EQ(Records(), "\r\ntrigger = close, 2\r\n");
    EXPECT_TRUE(m_Frame->IsModified());
    wxTEST_DIALOG(
        Command(wxID_NEW),
        ExpectQuestion(L"Save changes to \u201cUntitled\u201d before starting a new file?", wxID_NO));
}

TEST(RecoveryDialogTest, ACopysTimeHasItsDateWhenNotToday) {
    const wxDateTime now(4, wxDateTime::Jan, 2027, 12, 0);
    struct Case {
        wxDateTime saved;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {wxDateTime(4, wxDateTime::Jan, 2027, 0, 5), "00:05"},
        {wxDateTime(4, wxDateTime::Jan, 2027, 23, 59), "23:59"}, // later today: a clock set back
        {wxDateTime(3, wxDateTime::Jan, 2027, 23, 59), "2027-01-03 23:59"},
        {wxDateTime(5, wxDateTime::Jan, 2027, 0, 0), "2027-01-05 00:00"},
        {wxDateTime(4, wxDateTime::Jan, 2026, 12, 0), "2026-01-04 12:00"},
        {wxDateTime(), "an unknown time"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.expected);
        EXPECT_EQ(qvRecoveryDialog::When(test.saved, now), test.expected);
    }
    qvRecoveryFile::Leftover untitled;
    untitled.saved = wxDateTime(4, wxDateTime::Jan, 2027, 9, 15);
    EXPECT_EQ(qvRecoveryDialog::Describe(untitled, now), L"\u201cUntitled\u201d, saved at 09:15");
    untitled.info.originalPath = wxFileName("/shows/spring/trigger.txt", wxPATH_UNIX).GetFullPath();
    EXPECT_EQ(qvRecoveryDialog::Describe(untitled, now),
              L"\u201ctrigger\u201d in " + wxFileName("/shows/spring", "").GetPath() + L", saved at 09:15");
}

// Recover with a copy that cannot be read names the copy and leaves the open file as it was.
TEST_F(DocumentTest, RecoveringACopyThatCannotBeReadNamesIt) {
    Open(Sample);
    const std::string before = Records();
    const wxString folder = m_Dir.Path("folder.txt");
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    struct Case {
        wxString textPath;
        const char* reason;
    };
    for (const Case& test :
         {Case{m_Dir.Path("gone.txt"), "No such file."}, Case{folder, "It is a folder, not a file."}}) {
        SCOPED_TRACE(test.reason);
        qvRecoveryFile::Leftover leftover;
        leftover.textPath = test.textPath;
        leftover.infoPath = test.textPath + ".info";
        leftover.info.originalPath = m_Dir.Path("trigger.txt");
        wxTEST_DIALOG(EXPECT_FALSE(m_Frame->Recover(leftover)),
                      ExpectMessage(wxString::Format(L"The recovery copy \u201c%s\u201d cannot be read. %s",
                                                     test.textPath, test.reason),
                                    "Flarewick"));
        EXPECT_EQ(Records(), before);
        EXPECT_EQ(m_Frame->GetCurrentPath(), m_Dir.Path("trigger.txt"));
        EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane - trigger");
        EXPECT_FALSE(m_Frame->IsModified());
    }
}

#ifndef _WIN32 // the id of an ended process comes from fork
// A copy left by an editor that ended: written under that process's id.
void LeaveCopy(const std::string& text, const qvRecoveryInfo& info) {
    const pid_t child = fork();
    if (child == 0) {
        qvRecoveryFile(static_cast<unsigned long>(getpid())).Write(text, info);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

// The window ends without a word, as in a crash (`meanwhile` runs then), and a new one
// starts: its copy is left over as another process's.
void RestartAfterACrash(DocumentTest& test, const std::function<void()>& meanwhile = {}) {
    test.m_Frame->Destroy();
    Pump();
    const std::vector<qvRecoveryFile::Leftover> left = qvRecoveryFile::FindLeftovers();
    ASSERT_EQ(left.size(), 1u);
    const std::string text = ReadBytes(left[0].textPath);
    qvRecoveryFile::Discard(left[0]);
    LeaveCopy(text, left[0].info);
    if (meanwhile)
        meanwhile();
    test.m_Frame = qvShowMainWindow(wxArrayString());
    test.m_Tree = test.m_Frame->GetTree();
}

TEST_F(DocumentTest, RecoverAfterNewAndDontSaveLeavesNoMark) {
    qvRecoveryInfo info;
    info.originalPath = m_Dir.Write("trigger.txt", Sample);
    LeaveCopy("\r\ntrigger = close, 7\r\n", info);
    wxTEST_DIALOG(EXPECT_TRUE(qvOfferRecovery(m_Frame)), wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_TRUE(m_Frame->IsModified());
    wxTEST_DIALOG(
        Command(wxID_NEW),
        ExpectQuestion(L"Save changes to \u201ctrigger\u201d before starting a new file?", wxID_NO));
    EXPECT_FALSE(m_Frame->IsModified());
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane");
    m_Frame->Close(false); // asks nothing: an unexpected question fails the test
    Pump();
    m_Frame = nullptr;
}

TEST_F(DocumentTest, EscapeOnTheRecoveryQuestionKeepsTheCopyForLater) {
    qvRecoveryInfo info;
    info.originalPath = m_Dir.Write("trigger.txt", Sample);
    LeaveCopy("\r\ntrigger = close, 7\r\n", info);
    wxTEST_DIALOG(EXPECT_FALSE(qvOfferRecovery(m_Frame)), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_EQ(qvRecoveryFile::FindLeftovers().size(), 1u);
    EXPECT_FALSE(m_Frame->IsModified());
    wxTEST_DIALOG(EXPECT_FALSE(qvOfferRecovery(m_Frame)), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_TRUE(qvRecoveryFile::FindLeftovers().empty());
}

// The file of the example that lost ten triggers: reading stops at line 3 of 8.
const char Stopping[] =
    "trigger = close, 1\r\naction = 1, stop\r\ntri%gger = close, 2\r\naction = 1, stop\r\n"
    "trigger = close, 3\r\naction = 1, stop\r\ntrigger = close, 4\r\naction = 1, stop\r\n";

TEST_F(DocumentTest, RecoverKeepsTheGuardsOfAFileWhoseLoadStopped) {
    const wxString path = m_Dir.Write("trigger.txt", Stopping);
    m_Frame->SetRecoveryPeriod(20);
    wxTEST_DIALOG(m_Frame->OpenFile(path), wxExpectModal<wxMessageDialog>(wxID_OK));
    const wxString bar = m_Frame->GetInfoBarText();
    ASSERT_EQ(bar, "Only lines 1-2 of this file could be read: saving will drop the rest, 6 lines.");
    Edit();
    ASSERT_TRUE(WaitFor([&] { return wxFileExists(m_Frame->GetRecoveryFile().GetTextPath()); }));
    RestartAfterACrash(*this);
    wxTEST_DIALOG(WaitFor([&] { return m_Frame->IsModified(); }), wxExpectModal<wxMessageDialog>(wxID_YES));
    // The recovered text alone cannot tell that six lines of the file were left unread; the
    // warning has to come back with it, word for word.
    EXPECT_EQ(m_Frame->GetInfoBarText(), bar);
    wxTEST_DIALOG(
        Command(wxID_SAVE),
        ExpectQuestion(L"Only lines 1-2 of \u201ctrigger\u201d could be read: saving will drop the rest, "
                       L"6 lines. Save anyway?",
                       wxID_NO));
    EXPECT_EQ(ReadBytes(path), Stopping);
}

TEST_F(DocumentTest, RecoverNoticesAChangeMadeOnDiskSinceTheCopy) {
    const wxString path = m_Dir.Write("trigger.txt", Sample);
    m_Frame->OpenFile(path);
    Edit();
    ASSERT_TRUE(m_Frame->WriteRecovery());
    const std::string theirs = "trigger = close, 9\r\n";
    RestartAfterACrash(*this, [&] { m_Dir.Write("trigger.txt", theirs); });
    wxTEST_DIALOG(WaitFor([&] { return m_Frame->IsModified(); }), wxExpectModal<wxMessageDialog>(wxID_YES));
    // The change is found against the state of the file known before the crash, not against its
    // state when the new window started.
    EXPECT_EQ(m_Frame->GetInfoBarText(), L"\u201ctrigger\u201d has changed on disk since it was opened.");
    wxTEST_DIALOG(
        Command(wxID_SAVE),
        ExpectQuestion(L"\u201ctrigger\u201d has changed on disk since it was opened. Overwrite it?",
                       wxID_NO));
    EXPECT_EQ(ReadBytes(path), theirs);
}

TEST_F(DocumentTest, SavingOverAReadOnlyFileAsksFirst) {
    const wxString path = m_Dir.Write("trigger.txt", Sample);
    m_Frame->OpenFile(path);
    Edit();
    ASSERT_EQ(chmod(path.fn_str(), 0444), 0);
    const wxString question = L"\u201ctrigger\u201d is read-only. Replace it anyway?";
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectQuestion(question, wxID_NO));
    EXPECT_EQ(ReadBytes(path), Sample);
    EXPECT_TRUE(m_Frame->IsModified());
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectQuestion(question, wxID_YES));
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_FALSE(m_Frame->IsModified());
    struct stat info;
    ASSERT_EQ(stat(path.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u); // the file keeps what it was
}

TEST_F(DocumentTest, ACopyThatCannotBeWrittenIsSaidOnceInTheBar) {
    // The state folder below a file: no one, not even root, can make it.
    const wxString blocker = m_Dir.Write("state", "");
    wxString old;
    const bool had = wxGetEnv("XDG_STATE_HOME", &old);
    wxSetEnv("XDG_STATE_HOME", blocker);
    {
        qvFlarewick* frame = qvShowMainWindow(wxArrayString());
        Pump();
        frame->OpenFile(m_Dir.Write("trigger.txt", Sample));
        frame->GetTree()->SelectItem(TreeChild(frame->GetTree(), frame->GetTree()->GetRootItem(), 0));
        frame->GetTree()->RemoveTreeItem();
        EXPECT_FALSE(frame->WriteRecovery());
        const wxString text = frame->GetInfoBarText();
        EXPECT_TRUE(text.StartsWith("Unsaved changes cannot be copied for recovery: ")) << text;
        EXPECT_TRUE(text.EndsWith(".")) << text;
        frame->Destroy();
        Pump();
    }
    if (had)
        wxSetEnv("XDG_STATE_HOME", old);
    else
        wxUnsetEnv("XDG_STATE_HOME");
}

// What stands where the recovery folder should be is named in the bar, with what it is.
TEST_F(DocumentTest, ARecoveryFolderThatIsNoFolderSaysWhatItIsInTheBar) {
    const wxString state = m_Dir.Path("state");
    ASSERT_TRUE(wxFileName::Mkdir(state));
    const std::string folder(qvFileNameBytes(state + "/flarewick"));
    struct Case {
        const char* what;
        std::function<void()> make;
        wxString reason;
    };
    const std::vector<Case> cases = {
        {"a file", [&] { std::ofstream(folder) << "x"; }, state + "/flarewick is a file, not a folder"},
        {"a link to nothing", [&] { ASSERT_EQ(symlink("/nonexistent/state", folder.c_str()), 0); },
         state + "/flarewick is a link to nothing (/nonexistent/state)"},
    };
    wxString old;
    const bool had = wxGetEnv("XDG_STATE_HOME", &old);
    wxSetEnv("XDG_STATE_HOME", state);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        test.make();
        Open(Sample);
        Edit();
        EXPECT_FALSE(m_Frame->WriteRecovery());
        EXPECT_EQ(m_Frame->GetInfoBarText(),
                  "Unsaved changes cannot be copied for recovery: " + test.reason + ".");
        Command(wxID_UNDO); // back at the saved state: nothing to copy
        unlink(folder.c_str());
    }
    if (had)
        wxSetEnv("XDG_STATE_HOME", old);
    else
        wxUnsetEnv("XDG_STATE_HOME");
}
#endif

TEST_F(DocumentTest, RunningOutOfMemoryKeepsTheEditsAndTheProgram) {
    Open(Sample);
    Edit();
    const wxString copy = m_Frame->GetRecoveryFile().GetTextPath();
    ASSERT_FALSE(wxFileExists(copy));
    try {
        // qvRecoverFromException() takes no argument and looks at the exception being handled, so
        // it has to be called inside a catch block.
        throw std::bad_alloc();
    } catch (...) {
        wxTEST_DIALOG(EXPECT_TRUE(qvRecoverFromException()), wxExpectModal<wxMessageDialog>(wxID_OK));
    }
    // The copy is written at once, without waiting for the timer, and holds the edited records.
    EXPECT_EQ(ReadBytes(copy), Records());
    EXPECT_TRUE(m_Frame->IsModified());
    // What is not a lack of memory is not taken for one.
    EXPECT_THROW(
        try { throw std::runtime_error("other"); } catch (...) { qvRecoverFromException(); },
        std::runtime_error);
}

TEST_F(DocumentTest, AnAssertionKeepsTheEditsAndTheProgram) {
    Open(Sample);
    Edit();
    const wxString copy = m_Frame->GetRecoveryFile().GetTextPath();
    ASSERT_FALSE(wxFileExists(copy));
    // The editor's handler, called as the toolkit calls it: no box (an unexpected one
    // fails the test), the edits in the copy, the window as it was.
    testing::internal::CaptureStderr();
    qvReportAssertion("treectlg.cpp", 1953, "Collapse", "itemId != GetRootItem()", "can't collapse hidden root");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "flarewick: assertion failed at treectlg.cpp:1953 in Collapse(): itemId != GetRootItem(): "
              "can't collapse hidden root\n");
    EXPECT_EQ(ReadBytes(copy), Records());
    EXPECT_TRUE(m_Frame->IsModified());
}

TEST_F(DocumentTest, TheStartUpFilesErrorsWaitForThePaintedWindow) {
    m_Frame->Destroy();
    Pump();
    const wxString path = m_Dir.Write("trigger.txt", "trigger = close, 1\r\ntri%gger = close, 2\r\n");
    wxArrayString args;
    args.push_back(path);
    // This call must return before the error box comes, or the paint counter below would be bound
    // too late to count for it.
    m_Frame = qvShowMainWindow(args);
    m_Tree = m_Frame->GetTree();
    int paints = 0;
    m_Tree->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        event.Skip();
        ++paints;
    });
    // -1 means no box so far; 0 would mean a box ahead of the first paint.
    int paintsAtTheBox = -1;
    class AtTheBox : public wxModalDialogHook {
    public:
        explicit AtTheBox(std::function<void()> seen) : m_Seen(std::move(seen)) { Register(); }
        ~AtTheBox() override { Unregister(); }
        // Any id but wxID_NONE keeps the dialog from opening and becomes its answer, so the box
        // does not block the loop below.
        int Enter(wxDialog*) override {
            m_Seen();
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        std::function<void()> m_Seen;
    } hook([&] { paintsAtTheBox = paints; });
    const wxLongLong start = wxGetLocalTimeMillis();
    // Gives up after 5000 ms; without a box the count stays -1 and the check after the loop fails
    // instead of the test hanging.
    while (paintsAtTheBox < 0 && wxGetLocalTimeMillis() - start < 5000)
        Pump();
    EXPECT_GT(paintsAtTheBox, 0);
    EXPECT_EQ(m_Frame->GetCurrentPath(), path);
}

TEST_F(DocumentTest, SettingsOutOfRangeAreNotTaken) {
    // The settings are applied to a window as it is built, so the old one goes first and a new one
    // is made after the values are written.
    m_Frame->Destroy();
    Pump();
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("/Problems/Shown", true);
    // 2147483647 is the largest 32-bit int, so adding anything to it before limiting it would
    // overflow.
    config->Write("/Problems/Height", 2147483647L);
    config->Write("/Persistent_Options/Window/MainWindow/w", 30000L);
    config->Write("/Persistent_Options/Window/MainWindow/h", 30000L);
    config->Write("/Persistent_Options/Window/MainWindow/x", -20000L);
    config->Write("/Persistent_Options/Window/MainWindow/y", 5000L);
    config->Flush();
    m_Frame = qvShowMainWindow(wxArrayString());
    m_Tree = m_Frame->GetTree();
    Pump();
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(area.Contains(m_Frame->GetRect()))
        << m_Frame->GetRect().x << "," << m_Frame->GetRect().y << " " << m_Frame->GetRect().width << "x"
        << m_Frame->GetRect().height;
    ASSERT_TRUE(m_Frame->IsProblemsShown());
    // The panel asked for far more than the window's height, and the tree still keeps at least 60
    // DIPs.
    EXPECT_GE(m_Tree->GetSize().y, m_Frame->FromDIP(60));
    // The configuration outlives this window, so the values are taken out again for the tests that
    // follow.
    config->DeleteEntry("/Problems/Height");
    config->Write("/Problems/Shown", false);
    config->DeleteGroup("/Persistent_Options");
    config->Flush();
}

TEST_F(DocumentTest, AnEmptyProblemsPanelSaysSo) {
    Open(Sample);
    m_Frame->ShowProblems(true);
    wxListCtrl* list = m_Frame->GetProblemsPanel()->GetList();
    // The one row is the message itself; GetRowCount() counts problems and stays at 0.
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), "No problems found.");
    EXPECT_EQ(m_Frame->GetProblemsPanel()->GetRowCount(), 0u);
    Open("trigger = close, 1\r\n"); // no actions
    EXPECT_NE(list->GetItemText(0, 0), "No problems found.");
    m_Frame->ShowProblems(false);
}

#ifndef _WIN32 // names of bytes that are no text, and folders made where files were
TEST_F(DocumentTest, NamesShowAsTextAndRecentFilesSayWhatTheyAre) {
    while (m_Frame->GetFileHistory().GetCount() > 0) // what earlier tests opened
        m_Frame->GetFileHistory().RemoveFileFromHistory(0);
    // 80 letters alone exceed the 64 characters that the menu label may have, so the path has to
    // be cut.
    const wxString folder = m_Dir.Path(wxString('f', 80));
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    // The byte ff occurs in no valid UTF-8 text. In the literal the escape ends before the g,
    // which is no hex digit.
    const wxString path = folder + "/" + qvFileNameFromBytes("tri\xffgger.txt");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the file is opened.
    std::ofstream(qvFileNameBytes(path), std::ios::binary) << Sample;
    m_Frame->OpenFile(path);
    EXPECT_EQ(m_Frame->GetTitle(), L"Flarewick by Norvane - tri\ufffdgger");
    // The menu shows the name whole and what is no text as such, cut in the middle.
    const wxString label = m_Frame->GetMenuBar()->FindItem(wxID_FILE1)->GetItemLabelText();
    EXPECT_TRUE(label.EndsWith(L"/tri\ufffdgger.txt")) << label.utf8_str();
    EXPECT_TRUE(label.Contains(L"\u2026")) << label.utf8_str();
    EXPECT_LE(label.length(), 64u);

    // A folder where the file was is said to be one.
    Command(wxID_NEW);
    // The byte form of the name goes to the system calls, so that the folder gets exactly the name
    // the file had.
    ASSERT_EQ(unlink(qvFileNameBytes(path).c_str()), 0);
    ASSERT_EQ(mkdir(qvFileNameBytes(path).c_str(), 0700), 0);
    wxTEST_DIALOG(Command(wxID_FILE1),
                  ExpectMessage(wxString::Format(L"\u201c%s\u201d cannot be opened. It is a folder, not a file. It is "
                                                 L"taken off the list of recent files.",
                                                 qvFileNameForDisplay(path)),
                                "Open Recent"));
    EXPECT_EQ(m_Frame->GetFileHistory().GetCount(), 0u);
    wxConfigBase::Get()->DeleteGroup("/RecentFiles");
    rmdir(qvFileNameBytes(path).c_str()); // a name the toolkit's removal may not take
}
#endif

#ifdef __WXGTK__ // only GTK hands text over as UTF-8 bytes
TEST_F(DocumentTest, PastingTextThatIsNotUtf8SaysSo) {
    Open(Sample);
    const std::string bytes = "trigger = close, 2\r\naction = 1, stop \xff\r\n";
    ASSERT_TRUE(wxTheClipboard->Open());
    // A custom object hands the bytes over as they are; a text object would start from a string
    // that is already converted.
    auto* raw = new wxCustomDataObject(wxDataFormat("UTF8_STRING"));
    raw->SetData(bytes.size(), bytes.data());
    // The clipboard owns the object from here on, so it is not deleted here.
    wxTheClipboard->SetData(raw);
    wxTheClipboard->Close();
    m_Tree->SelectItem(Trigger(0));
    wxTEST_DIALOG(Command(wxID_PASTE), ExpectMessage("The clipboard text is not valid UTF-8.", "Paste"));
    // The first pasted line is valid, but nothing of it is taken: the paste is refused as a whole.
    EXPECT_EQ(Records(), "\r\n" + std::string(Sample));
    EXPECT_FALSE(m_Frame->IsModified());
}
#endif

TEST_F(DocumentTest, ACutProblemShowsWholeInATooltip) {
    // A problem longer than its column: the clock time never comes.
    Open("trigger = clock, \"7h61:0\"\r\naction = 1, stop\r\n");
    m_Frame->ShowProblems(true);
    Pump();
    wxListCtrl* list = m_Frame->GetProblemsPanel()->GetList();
    ASSERT_GE(list->GetItemCount(), 1);
    const wxString text = list->GetItemText(0, qvProblemsPanel::ColumnProblem);
    list->SetColumnWidth(qvProblemsPanel::ColumnProblem, list->FromDIP(60));
    Pump();
    wxRect cell;
    ASSERT_TRUE(list->GetSubItemRect(0, qvProblemsPanel::ColumnProblem, cell));
    // The rows are drawn in the list's own child where the toolkit's list is generic.
    wxWindow* surface = list->GetChildren().empty() ? list : list->GetChildren().GetFirst()->GetData();
    // A generic list has a header and a row area as children; the taller one is taken as the row
    // area.
    for (wxWindow* child : list->GetChildren())
        if (child->GetSize().y > surface->GetSize().y)
            surface = child;
    // The cell is given in the list's coordinates and the event needs the child's, so the point
    // goes by way of the screen; 5 and 3 move it off the cell's corner.
    const wxPoint inside = surface->ScreenToClient(list->ClientToScreen(cell.GetPosition() + wxPoint(5, 3)));
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(inside);
    motion.SetEventObject(surface);
    // Handled at once rather than queued, so the tooltip is set when the call returns.
    surface->HandleWindowEvent(motion);
    EXPECT_EQ(surface->GetToolTipText(), text);
    m_Frame->ShowProblems(false);
}

TEST_F(DocumentTest, ADroppedFolderIsRefusedBeforeTheDocumentIsTouched) {
    Open(Sample);
    Edit();
    // The event owns the names it is given.
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, new wxString[1]{m_Dir.Dir()});
    // One box, the refusal, is expected; a question about the unsaved edit would be one too many.
    wxTEST_DIALOG(m_Frame->ProcessWindowEvent(drop), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_TRUE(m_Frame->IsModified()); // no question was asked, nothing was opened
    EXPECT_EQ(m_Frame->GetCurrentPath(), m_Dir.Path("trigger.txt"));

    // Back to an unmodified document, so the second drop brings no question about saving.
    Command(wxID_UNDO);
    const wxString first = m_Dir.Write("a.txt", "trigger = close, 4\r\n");
    wxDropFilesEvent two(wxEVT_DROP_FILES, 2, new wxString[2]{first, m_Dir.Write("b.txt", Sample)});
    wxTEST_DIALOG(m_Frame->ProcessWindowEvent(two),
                  ExpectMessage(L"2 files were dropped; only \u201ca.txt\u201d was opened.", "Flarewick"));
    EXPECT_EQ(m_Frame->GetCurrentPath(), first);
}

} // namespace
