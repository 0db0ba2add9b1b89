// The user's work is never lost without a word: unsaved edits are asked about, a save
// that would drop lines says so, a file changed on disk is noticed, and a recovery copy
// outlives a crash.
#include "editorfixture.h"
#include "guihelpers.h"
#include "model/recoveryfile.h"
#include "tools/triggertool.h"

#include <wx/generic/aboutdlgg.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

// The About box closes as its OK button would.
class ExpectAbout : public wxExpectModalBase<wxGenericAboutDialog, ExpectAbout> {
protected:
    // The base class matches a dialog by its type and makes this value the result of ShowModal, so
    // the box never waits for a user. A modal dialog of another class does not satisfy the
    // expectation.
    int OnInvoked(wxGenericAboutDialog*) const override { return wxID_OK; }
};

namespace {

// One complete trigger that loads without loss, as the "clean" case below shows, so saving it
// raises no question about dropped lines. Removing this only trigger leaves nothing to write,
// which is why tests compare the saved file with an empty string.
const char Sample[] = "trigger = close, 1\r\ncondition = hour, 1\r\naction = 1, stop\r\n";
// The question shows the file name without its extension: trigger.txt appears as "trigger".
const wxString CloseQuestion = L"Save changes to \u201ctrigger\u201d before closing?";

// Each test gets its own window and temporary folder from the fixture. Dialogs are answered
// through wxTEST_DIALOG, which takes its expectations in order and fails when an expected dialog
// does not appear or a different one does.
class UnsavedTest : public EditorTest {
public:
    // One edit that can be undone: the first trigger removed.
    void Edit() {
        // The Remove button works on the selected item, so the selection has to come first.
        m_Tree->SelectItem(Trigger(0));
        Button(ID_BUTTON_REMOVE);
    }
    // True when the window went; it is then gone for the rest of the test.
    bool Close() {
        // Close(false) lets the window veto. A top-level window is destroyed later, not inside
        // Close, so the scheduled state has to be read before Pump gives the application a chance
        // to delete the frame.
        const bool closed = m_Frame->Close(false) && wxTheApp->IsScheduledForDestruction(m_Frame);
        Pump();
        // TearDown tests m_Frame for null before touching it, so clearing it prevents use of a
        // deleted window. m_Tree is not cleared: after a successful Close neither it nor the
        // helpers that use it may be touched.
        if (closed)
            m_Frame = nullptr;
        return closed;
    }
};

TEST_F(UnsavedTest, TheTitleMarksUnsavedEditsUntilTheyAreSavedOrUndone) {
    const wxString path = m_Dir.Write("trigger.txt", Sample);
    m_Frame->OpenFile(path);
    EXPECT_FALSE(m_Frame->IsModified());
    Edit();
    EXPECT_TRUE(m_Frame->IsModified());
    EXPECT_EQ(m_Frame->GetTitle(), "*Flarewick by Norvane - trigger");
    // Undo returns to the state on disk, so the mark must go although the undo history is not
    // empty: a redo is still possible.
    Command(wxID_UNDO);
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane - trigger");
    // Redo removes the trigger again, and the save then makes that state the clean one. The later
    // undo therefore leads away from the saved state instead of back to it.
    Command(wxID_REDO);
    Command(wxID_SAVE);
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane - trigger");
    EXPECT_EQ(ReadBytes(path), "");
    Command(wxID_UNDO); // back past the save is a change again
    EXPECT_EQ(m_Frame->GetTitle(), "*Flarewick by Norvane - trigger");
}

TEST_F(UnsavedTest, ClosingWithoutEditsAsksNothing) {
    m_Frame->OpenFile(m_Dir.Write("trigger.txt", Sample));
    EXPECT_TRUE(Close());
}

TEST_F(UnsavedTest, ClosingAsksAndEachAnswerDoesWhatItSays) {
    const wxString path = m_Dir.Write("trigger.txt", Sample);
    m_Frame->OpenFile(path);
    Edit();
    // Cancel keeps the window and the edits; so does a save that fails. The question names
    // the file's whole path: every controller's file is named trigger.txt.
    wxTEST_DIALOG(EXPECT_FALSE(Close()), ExpectQuestion(CloseQuestion, wxID_CANCEL, path));
    EXPECT_TRUE(m_Frame->IsModified());
#ifndef _WIN32 // a folder's mode does not stop writing on Windows
    // The file itself stays writable; only its folder refuses new or renamed entries. The failure
    // expected below thus relies on the save needing to change the folder, not just the file's
    // bytes.
    ASSERT_EQ(chmod(m_Dir.Dir().fn_str(), 0555), 0);
    if (access(m_Dir.Dir().fn_str(), W_OK) != 0) { // root writes anyway
        // Two dialogs in order: Yes starts the save, then a message box reports its failure. Close
        // must return false, or the edits would go with the window.
        wxTEST_DIALOG(EXPECT_FALSE(Close()), ExpectQuestion(CloseQuestion, wxID_YES),
                      wxExpectModal<wxMessageDialog>(wxID_OK));
        EXPECT_TRUE(m_Frame->IsModified());
    }
    // Write access has to come back before the successful save below, and this also runs when the
    // root check skipped the block above.
    chmod(m_Dir.Dir().fn_str(), 0755);
#endif
    // Neither the cancelled close nor the failed save may have altered the file.
    EXPECT_EQ(ReadBytes(path), Sample);
    // Save writes, then closes.
    wxTEST_DIALOG(EXPECT_TRUE(Close()), ExpectQuestion(CloseQuestion, wxID_YES));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(UnsavedTest, DontSaveClosesAndLeavesTheFile) {
    const wxString path = m_Dir.Write("trigger.txt", Sample);
    m_Frame->OpenFile(path);
    Edit();
    // Exit goes through the menu instead of the Close helper, so m_Frame keeps its value. Command
    // does not pump events, which leaves the pointer usable for the next check, and TearDown skips
    // a frame already scheduled for destruction.
    wxTEST_DIALOG(Command(wxID_EXIT), ExpectQuestion(CloseQuestion, wxID_NO));
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(m_Frame));
    EXPECT_EQ(ReadBytes(path), Sample);
}

TEST_F(UnsavedTest, NewOpenAndTheSessionEndAskFirst) {
    const wxString path = m_Dir.Write("trigger.txt", Sample);
    m_Frame->OpenFile(path);
    Edit();
    wxTEST_DIALOG(Command(wxID_NEW),
                  ExpectQuestion(L"Save changes to \u201ctrigger\u201d before starting a new file?", wxID_CANCEL));
    EXPECT_EQ(m_Frame->GetCurrentPath(), path);
    // Only the question is expected: after Cancel no file dialog may follow.
    wxTEST_DIALOG(Command(wxID_OPEN),
                  ExpectQuestion(L"Save changes to \u201ctrigger\u201d before opening another file?", wxID_CANCEL));
    EXPECT_TRUE(m_Frame->IsModified());

    // The answer comes back in the event: Cancel has to turn into a veto, and wxCloseEvent accepts
    // a veto only when CanVeto is true.
    wxCloseEvent query(wxEVT_QUERY_END_SESSION);
    query.SetCanVeto(true);
    wxTEST_DIALOG(m_Frame->ProcessWindowEvent(query),
                  ExpectQuestion(L"Save changes to \u201ctrigger\u201d before the session ends?", wxID_CANCEL));
    EXPECT_TRUE(query.GetVeto());

    const wxString dropped = m_Dir.Write("other.txt", "trigger = close, 5\n");
    // The same event is sent twice, first cancelled and later let through, so its names have to
    // outlive the first handling. The array must come from new[], since the event frees it with
    // delete[].
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, new wxString[1]{dropped}); // the event owns the names
    wxTEST_DIALOG(m_Frame->ProcessWindowEvent(drop),
                  ExpectQuestion(L"Save changes to \u201ctrigger\u201d before opening another file?", wxID_CANCEL));
    EXPECT_EQ(m_Frame->GetCurrentPath(), path);

    // A new file that was never saved: Save asks where, and cancelling that keeps it all.
    wxTEST_DIALOG(Command(wxID_NEW), ExpectQuestion(L"Save changes to \u201ctrigger\u201d before starting a new file?",
                                                    wxID_NO));
    // Adding a trigger makes the new document modified; without it the close below would have
    // nothing to ask about.
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_POWER_ON));
    wxTEST_DIALOG(EXPECT_FALSE(Close()),
                  ExpectQuestion(L"Save changes to \u201cUntitled\u201d before closing?", wxID_YES),
                  ExpectFileDialog("Save file", "trigger.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, ""));
    EXPECT_TRUE(m_Frame->IsModified());
    // The edits to the first file were given up with Don't Save, so its bytes are still the
    // original ones.
    EXPECT_EQ(ReadBytes(path), Sample);
    // Don't Save lets the dropped file open.
    wxTEST_DIALOG(m_Frame->ProcessWindowEvent(drop),
                  ExpectQuestion(L"Save changes to \u201cUntitled\u201d before opening another file?", wxID_NO));
    EXPECT_EQ(m_Frame->GetCurrentPath(), dropped);
}

TEST_F(UnsavedTest, TheBarSaysWhatASaveWouldChangeAsCheckDoes) {
    // Written before the loop because the include case finds it by name beside trigger.txt.
    m_Dir.Write("inc.txt", "condition = hour, 2\n");
    // With the leading "// " this makes a line of 143 characters, beyond the 130 at which the
    // reader cuts.
    const std::string longName(140, 'x');
    struct Case {
        const char* name;
        std::string text;
        const char* bar;
    } cases[] = {
        {"clean", Sample, ""},
        {"dropped lines", "condition = hour, 1\nspeed = 3\ntrigger = close, 1\n",
         "Saving will change this file: 2 lines are dropped."},
        {"comments", "// first\n// second\ntrigger = close, 1\n// last\n",
         "Saving will change this file: 2 lines are dropped."},
        {"include and a changed record", "trigger = close,1\n#include = \"inc.txt\"\n",
         "Saving will change this file: 1 included file is written inline, 1 line is written differently."},
        {"long line", "// " + longName + "\ntrigger = close, 1\n",
         "Saving will change this file: 1 long line is cut, 1 line is written differently."},
        {"stopped", "trigger = close, 1\ntrigger = close, 2\ntri%gger = close, 3\ntrigger = close, 4\n\n",
         "Only lines 1-2 of this file could be read: saving will drop the rest, 3 lines."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = m_Dir.Write("trigger.txt", c.text);
        MessageBoxRecorder boxes; // the reader's own error box, where there is one
        // All cases share one window and one file name. Nothing is edited between them, so no open
        // asks about unsaved changes.
        m_Frame->OpenFile(path);
        EXPECT_EQ(m_Frame->GetInfoBarText(), c.bar);
        // Details lists what triggertool check prints about the load, line for line; the
        // records' own problems (never-fires, no-actions, ...) are not the bar's.
        wxArrayString args;
        args.push_back("check");
        args.push_back(path);
        std::string out, err;
        // The tool runs inside the test process and its diagnostics arrive in err. Its result is
        // not checked, since only the wording is compared.
        qvRunTriggerTool(args, out, err);
        std::string load;
        // Splits err into lines that keep their newline, so those kept can be joined unchanged.
        // Each line has to end in a newline for this to work.
        for (size_t start = 0, end; start < err.size(); start = end + 1) {
            end = err.find('\n', start);
            const std::string line = err.substr(start, end - start + 1);
            bool problem = false;
            for (const char* rule : {"[never-holds]", "[never-fires]", "[no-actions]", "[out-of-range]",
                                     "[line-too-long]", "[not-read-back]", "[not-understood]", "[same-event]"})
                problem = problem || line.find(std::string(rule) + "\n") != std::string::npos;
            if (!problem)
                load += line;
        }
        EXPECT_EQ(std::string(m_Frame->GetFindingsText().utf8_str()), load);
    }
}

TEST_F(UnsavedTest, TheFirstSaveOverALossyFileAsksOnce) {
    // Two lines are affected: speed is dropped, and "close,1" is written back as "close, 1".
    const wxString path = m_Dir.Write("trigger.txt", "speed = 3\ntrigger = close,1\n");
    const wxString question =
        L"Saving will drop or change 2 lines of \u201ctrigger\u201d (listed under Details above the tree). Save anyway?";
    m_Frame->OpenFile(path);
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectQuestion(question, wxID_NO));
    EXPECT_EQ(ReadBytes(path), "speed = 3\ntrigger = close,1\n");
    // Save As to another file asks nothing: this one is not touched.
    const wxString other = m_Dir.Path("other.txt");
    EXPECT_TRUE(m_Frame->SaveFile(other));
    // Opening the file again restores its load findings, so the question refused earlier must
    // appear once more.
    m_Frame->OpenFile(path);
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectQuestion(question, wxID_YES));
    // The writer puts a blank line before the trigger and ends lines with CRLF, whatever the
    // source used.
    EXPECT_EQ(ReadBytes(path), "\r\ntrigger = close, 1\r\n");
    EXPECT_EQ(m_Frame->GetInfoBarText(), "");
    Command(wxID_SAVE); // once only
}

TEST_F(UnsavedTest, AFileReadOnlyInPartAsksAtEverySave) {
    const std::string text = "trigger = close, 1\ntri%gger = close, 2\ntrigger = close, 3\n";
    const wxString path = m_Dir.Write("trigger.txt", text);
    const wxString question =
        L"Only line 1 of \u201ctrigger\u201d could be read: saving will drop the rest, 2 lines. Save anyway?";
    wxTEST_DIALOG(m_Frame->OpenFile(path), wxExpectModal<wxMessageDialog>(wxID_OK));
    // Answering No must not use the question up, so it is refused twice before being accepted.
    for (int i = 0; i < 2; ++i)
        wxTEST_DIALOG(Command(wxID_SAVE), ExpectQuestion(question, wxID_NO));
    EXPECT_EQ(ReadBytes(path), text);
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectQuestion(question, wxID_YES));
    EXPECT_EQ(ReadBytes(path), "\r\ntrigger = close, 1\r\n");
    Command(wxID_SAVE); // saved: nothing more to lose
}

#ifndef _WIN32 // FIFOs and modes that take reading away are POSIX
TEST_F(UnsavedTest, AFileThatCouldNotBeOpenedIsNeverWrittenOver) {
    // A FIFO for root, who reads any file; an unreadable file for anyone else.
    const wxString fifo = m_Dir.Path("trigger.txt");
    // A plain open for reading would block on a FIFO until some writer came, so a reader that does
    // not look at the file type first hangs here.
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    wxTEST_DIALOG(m_Frame->OpenFile(fifo),
                  ExpectMessage("Unable to find trigger file\nIt is a named pipe (FIFO), not a file.", "Message"));
    // The path is kept although nothing was loaded, and Save then proposes it in a Save As dialog
    // instead of writing to it.
    EXPECT_EQ(m_Frame->GetCurrentPath(), fifo);
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog("Save file as", fifo, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, ""));
    struct stat info;
    // lstat looks at the entry itself, so this shows that the pipe was neither replaced by a
    // regular file nor by a link.
    ASSERT_EQ(lstat(fifo.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    const wxString locked = m_Dir.Write("locked.txt", Sample);
    ASSERT_EQ(chmod(locked.fn_str(), 0), 0);
    if (access(locked.fn_str(), R_OK) != 0) {
        wxTEST_DIALOG(m_Frame->OpenFile(locked), ExpectMessage("Unable to find trigger file\nPermission denied.",
                                                               "Message"));
        wxTEST_DIALOG(Command(wxID_SAVE),
                      ExpectFileDialog("Save file as", locked, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, ""));
        // Read access must return before ReadBytes can compare the contents.
        chmod(locked.fn_str(), 0600);
        EXPECT_EQ(ReadBytes(locked), Sample);
    }
}
#endif

TEST_F(UnsavedTest, AFileChangedOnDiskIsNoticedAtSaveAndOnActivation) {
    const wxString path = m_Dir.Write("trigger.txt", Sample);
    m_Frame->OpenFile(path);
    Edit();
    const std::string theirs = "trigger = close, 9\r\n";
    m_Dir.Write("trigger.txt", theirs);
    const wxString question = L"\u201ctrigger\u201d has changed on disk since it was opened. Overwrite it?";
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectQuestion(question, wxID_NO));
    EXPECT_EQ(ReadBytes(path), theirs);
    EXPECT_TRUE(m_Frame->IsModified());

    // Activating the window offers a reload, which asks first about the unsaved edit.
    m_Frame->CheckDiskChange();
    EXPECT_EQ(m_Frame->GetInfoBarText(), L"\u201ctrigger\u201d has changed on disk since it was opened.");
    wxTEST_DIALOG(
        PressBar(ID_INFOBAR_RELOAD),
        ExpectQuestion(L"Reloading \u201ctrigger\u201d drops your unsaved changes. Reload it?", wxID_YES));
    // The reloaded tree shows their contact 9, and the removal made here is gone without leaving
    // the document modified.
    EXPECT_EQ(Shape(wxTreeItemId(), false), "Contact 9 close\n  Conditions\n  Actions\n");
    EXPECT_FALSE(m_Frame->IsModified());
    EXPECT_EQ(m_Frame->GetInfoBarText(), "");

    // Overwrite writes over their change.
    Edit();
    // The document now comes from the contact 9 text, so putting Sample back counts as a foreign
    // change again.
    m_Dir.Write("trigger.txt", Sample);
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectQuestion(question, wxID_YES));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(UnsavedTest, ARecoveryCopyIsKeptWhileThereAreUnsavedEdits) {
    // The second trigger remains after Edit, so the recovery copy has records to compare.
    const wxString path = m_Dir.Write("trigger.txt", Sample + std::string("trigger = close, 2\r\n"));
    // The period has to be short enough for a copy to appear within the five seconds that WaitFor
    // allows.
    m_Frame->SetRecoveryPeriod(20);
    m_Frame->OpenFile(path);
    const wxString recovery = m_Frame->GetRecoveryFile().GetTextPath();
    Edit();
    ASSERT_TRUE(WaitFor([&] { return wxFileExists(recovery); }));
    EXPECT_EQ(ReadBytes(recovery), Records());
    Command(wxID_SAVE);
    // No waiting here: the copy must be gone as soon as the save returns. The undo that follows
    // makes the document modified again, so a copy has to reappear.
    EXPECT_FALSE(wxFileExists(recovery));

    Command(wxID_UNDO);
    ASSERT_TRUE(WaitFor([&] { return wxFileExists(recovery); }));
    wxTEST_DIALOG(Command(wxID_NEW), ExpectQuestion(L"Save changes to \u201ctrigger\u201d before starting a new file?",
                                                    wxID_NO));
    EXPECT_FALSE(wxFileExists(recovery));

    // A save that fails keeps a copy at once.
    m_Frame->OpenFile(path);
    Edit();
    // The window must still use the same recovery path, or the checks below would look at the
    // wrong file.
    ASSERT_TRUE(m_Frame->GetRecoveryFile().GetTextPath() == recovery);
    // The path treats a regular file as a folder, so this save fails for every user, root
    // included, and needs no change of modes.
    wxTEST_DIALOG(EXPECT_FALSE(m_Frame->SaveFile(path + "/trigger.txt")), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_TRUE(wxFileExists(recovery));
    wxTEST_DIALOG(EXPECT_TRUE(Close()),
                  ExpectQuestion(L"Save changes to \u201ctrigger\u201d before closing?", wxID_NO));
    EXPECT_FALSE(wxFileExists(recovery));
}

#ifndef _WIN32 // the id of an ended process comes from fork
TEST_F(UnsavedTest, ALeftOverCopyIsOfferedAndRecoveredAsTheModifiedFile) {
    const wxString path = m_Dir.Write("trigger.txt", Sample);
    // The child ends at once through _exit, which skips the exit handlers and stream flushing
    // inherited from the test process. waitpid then reaps it, so its id no longer names a process
    // and a copy stored under it counts as left over.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    // Written exactly as the writer formats records, so it can be compared with both Records() and
    // the saved file.
    const std::string edited = "\r\ntrigger = close, 7\r\naction = 2, stop\r\n";
    qvRecoveryFile(static_cast<unsigned long>(child)).Write(edited, path);

    // Discard removes it for good.
    wxTEST_DIALOG(EXPECT_FALSE(qvOfferRecovery(m_Frame)),
                  ExpectQuestion(wxString::Format(L"Flarewick was closed while \u201ctrigger\u201d had unsaved "
                                                  L"changes (saved automatically at %s). Recover them?",
                                                  wxDateTime::Now().Format("%H:%M")),
                                 wxID_NO));
    EXPECT_TRUE(qvRecoveryFile::FindLeftovers().empty());

    // Discard deleted the first copy, so a new one is needed for the accepting run.
    qvRecoveryFile(static_cast<unsigned long>(child)).Write(edited, path);
    wxTEST_DIALOG(EXPECT_TRUE(qvOfferRecovery(m_Frame)), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(Records(), edited);
    EXPECT_EQ(m_Frame->GetCurrentPath(), path);
    // The recovered text differs from the file on disk, so it has to count as unsaved even though
    // nobody edited it in this window.
    EXPECT_TRUE(m_Frame->IsModified());
    EXPECT_EQ(m_Frame->GetTitle(), "*Flarewick by Norvane - trigger");
    EXPECT_TRUE(qvRecoveryFile::FindLeftovers().empty()); // now this window's own copy
    EXPECT_TRUE(wxFileExists(m_Frame->GetRecoveryFile().GetTextPath()));
    Command(wxID_SAVE);
    EXPECT_EQ(ReadBytes(path), edited);
    EXPECT_FALSE(m_Frame->IsModified());
}
#endif

TEST_F(UnsavedTest, TheAboutBoxIsModalAndEnterOpensAGroup) {
    wxTEST_DIALOG(Command(wxID_ABOUT), ExpectAbout());
    m_Frame->OpenFile(m_Dir.Write("trigger.txt", Sample));
    const wxTreeItemId conditions = Child(Trigger(0), 0);
    m_Tree->Expand(Trigger(0));
    // Starts from a known collapsed state, so the first activation must open the group and the
    // second close it.
    m_Tree->Collapse(conditions);
    Activate(conditions);
    EXPECT_TRUE(m_Tree->IsExpanded(conditions));
    Activate(conditions);
    EXPECT_FALSE(m_Tree->IsExpanded(conditions));
}

} // namespace
