// The problems panel: check's list on screen, in step with every edit.
#include "app/problemspanel.h"
#include "app/schedulelist.h"
#include "app/schedulewindow.h"
#include "app/simulatedialog.h"
#include "editorfixture.h"
#include "tools/triggertool.h"

#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/splitter.h>

namespace {

class ProblemsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        m_Frame->ShowProblems(false);
        m_Panel = m_Frame->GetProblemsPanel();
    }
    void TearDown() override {
        m_Frame->ShowProblems(false); // the next window starts as the others expect
        EditorTest::TearDown();
    }

    // The rows as check prints them.
    std::string Rows() {
        std::string rows;
        for (size_t i = 0; i < m_Panel->GetRowCount(); ++i)
            rows += std::string(qvFormatFinding(m_Panel->GetFinding(i)).utf8_str()) + "\n";
        return rows;
    }
    // The rows as the panel shows them: record, problem, line.
    std::string Shown() {
        std::string rows;
        for (size_t i = 0; i < m_Panel->GetRowCount(); ++i)
            rows += std::string((m_Panel->GetRowText(i, qvProblemsPanel::ColumnRecord) + " | " +
                                 m_Panel->GetRowText(i, qvProblemsPanel::ColumnProblem) + " | " +
                                 m_Panel->GetRowText(i, qvProblemsPanel::ColumnLine))
                                    .utf8_str()) +
                    "\n";
        return rows;
    }
    // check's list, and with `from` also the power-cut warnings of the week from then.
    std::string Check(const wxString& path, const char* from = nullptr) {
        wxArrayString args;
        args.push_back("check");
        args.push_back(path);
        if (from) {
            args.push_back("--from");
            args.push_back(from);
        }
        std::string out, err;
        qvRunTriggerTool(args, out, err);
        // Its findings; the note that power cuts were not looked at is none.
        const std::string note = "triggertool: power cuts are checked only with --from YYYY-MM-DD\n";
        if (err.size() >= note.size() && err.compare(err.size() - note.size(), note.size(), note) == 0)
            err.resize(err.size() - note.size());
        return err;
    }
    void ActivateRow(long row) {
        wxListCtrl* list = m_Panel->GetList();
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.SetEventObject(list);
        event.m_itemIndex = row;
        list->HandleWindowEvent(event);
        Pump();
    }

    qvProblemsPanel* m_Panel = nullptr;
};

const char Problems[] = "// Doors open\n"
                        "trigger = poweron\n"
                        "action = 1, load, 1\n"
                        "\n"
                        "// Stage door\n"
                        "trigger = close, 1\n"
                        "condition = weekday, mo, tu, wx\n"
                        "condition = hour, 25\n"
                        "action = 1, start, 1\n"
                        "\n"
                        "trigger = open, 1\n"
                        "speed = 3\n"
                        "trigger = close, 1\n"
                        "condition = weekday, mo,  tu\n"
                        "action = 5, stop\n";

TEST_F(ProblemsTest, ListsWhatCheckPrintsAndOpensOnlyForAFileWithProblems) {
    const struct {
        const char* name;
        const char* text;
        bool problems;
    } cases[] = {
        {"clean", "\r\ntrigger = poweron\r\naction = 1, load, 1\r\n", false},
        {"problems of records and of the file", Problems, true},
        {"a line saved differently", "trigger = close, 2\ncondition = hour,  9\naction = 1, stop\n", true},
        {"an included file's lines", "#include = more.txt\ntrigger = poweron\naction = 1, stop\n", true},
    };
    m_Dir.Write("more.txt", "trigger = open, 9\naction = 7, stop\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Frame->ShowProblems(false);
        const wxString path = m_Dir.Write("trigger.txt", c.text);
        m_Frame->OpenFile(path);
        Pump();
        EXPECT_EQ(Rows(), Check(path));
        EXPECT_EQ(m_Frame->IsProblemsShown(), c.problems);
        EXPECT_EQ(m_Frame->GetMenuBar()->FindItem(ID_CHECK_PROBLEMS)->IsChecked(), c.problems);
    }
    // A panel the user opened stays open for a clean file.
    m_Frame->ShowProblems(true);
    Open("trigger = poweron\naction = 1, stop\n");
    EXPECT_TRUE(m_Frame->IsProblemsShown());
    EXPECT_EQ(Rows(), "");
}

// Also where the triggers' items are made only when opened, as in a large file.
TEST_F(ProblemsTest, RowsShowTheRecordTheProblemAndTheLine) {
    for (const size_t itemsAtOnce : {qvTriggerTreeCtrl::ItemsMadeAtOnce, size_t(0)}) {
        SCOPED_TRACE(itemsAtOnce);
        m_Tree->SetItemsMadeAtOnce(itemsAtOnce);
        Open(Problems);
        EXPECT_EQ(Shown(), "Stage door (Contact 1 close) | trigger never fires: its condition \"Hour is 25\" "
                           "never holds | 6\n"
                           "Day is Monday, Tuesday | unknown day \"wx\" is dropped | 7\n"
                           "Hour is 25 | condition never holds: hour 25 is outside 0-23 | 8\n"
                           "Contact 1 open | trigger has no actions | 11\n"
                           " | line with the key \"speed\" is dropped | 12\n"
                           "Day is Monday, Tuesday | record is saved as \"condition = weekday, mo, tu\" | "
                           "14\n"
                           "Stop playback 5 | playback 5 is outside 1-4 | 15\n");
        EXPECT_EQ(m_Panel->GetList()->GetItemCount(), 7);
    }
    m_Tree->SetItemsMadeAtOnce(qvTriggerTreeCtrl::ItemsMadeAtOnce);
}

// After every kind of edit the rows are those of the tree as it is now, without asking.
TEST_F(ProblemsTest, FollowsEveryKindOfEdit) {
    const char Twins[] = "// First\ntrigger = close, 1\naction = 1, stop\n"
                         "// Second\ntrigger = close, 1\naction = 2, stop\n"
                         "trigger = poweron\ncondition = hour, 25\naction = 1, stop\n";
    // Each problem as "record: rule".
    auto rules = [this] {
        std::string rows;
        for (size_t i = 0; i < m_Panel->GetRowCount(); ++i)
            rows += std::string(
                        m_Panel->GetRowText(i, qvProblemsPanel::ColumnRecord).BeforeFirst(' ').utf8_str()) +
                    ":" + std::string(m_Panel->GetFinding(i).Rule().utf8_str()) + " ";
        return rows;
    };
    const std::string before = "Second:same-event Power:never-fires Hour:never-holds ";
    const struct {
        const char* name;
        std::function<void(ProblemsTest&)> edit;
        std::string after;
    } cases[] = {
        {"add", [](ProblemsTest& t) {
             t.m_Tree->SelectItem(t.Trigger(2));
             wxTEST_DIALOG(t.Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_POWER_ON));
         }, before + "Power:no-actions "},
        {"edit", [](ProblemsTest& t) {
             t.m_Tree->SelectItem(t.Condition(2, 0));
             wxTEST_DIALOG(t.Button(ID_BUTTON_EDIT), Answer<qvConditionWizard>(CONDITION_DMX_ON));
         }, "Second:same-event "},
        {"remove", [](ProblemsTest& t) {
             t.m_Tree->SelectItem(t.Trigger(1));
             t.Button(ID_BUTTON_REMOVE);
         }, "Power:never-fires Hour:never-holds "},
        {"move up", [](ProblemsTest& t) {
             t.m_Tree->SelectItem(t.Trigger(1));
             t.Button(ID_BUTTON_UP);
         }, "First:same-event Power:never-fires Hour:never-holds "},
        {"drag and drop", [](ProblemsTest& t) { t.m_Tree->DropTreeItem(t.Trigger(0), t.Trigger(1), true); },
         "First:same-event Power:never-fires Hour:never-holds "},
        {"cut", [](ProblemsTest& t) {
             t.m_Tree->SelectItem(t.Condition(2, 0));
             t.Command(wxID_CUT);
         }, "Second:same-event "},
        {"paste", [](ProblemsTest& t) {
             t.m_Tree->SelectItem(t.Trigger(2));
             t.m_Tree->PasteText("trigger = open, 4\n");
         }, before + "Contact:no-actions "},
        {"duplicate", [](ProblemsTest& t) {
             t.m_Tree->SelectItem(t.Trigger(0));
             t.Command(wxID_DUPLICATE);
         }, "First:same-event Second:same-event Power:never-fires Hour:never-holds "},
    };
    m_Frame->ShowProblems(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Twins);
        ASSERT_EQ(rules(), before);
        c.edit(*this);
        EXPECT_EQ(rules(), c.after);
        Command(wxID_UNDO);
        EXPECT_EQ(rules(), before);
        Command(wxID_REDO);
        EXPECT_EQ(rules(), c.after);
    }
}

TEST_F(ProblemsTest, ARowGoesToItsRecord) {
    Open(Problems);
    m_Tree->CollapseAll();
    ActivateRow(2); // "Hour is 25", inside the closed "Stage door"
    EXPECT_EQ(m_Tree->GetSelection(), Condition(1, 1));
    EXPECT_TRUE(m_Tree->IsExpanded(Trigger(1)));
    EXPECT_TRUE(m_Tree->IsExpanded(Child(Trigger(1), 0)));
    ActivateRow(5); // saved differently: the record it is about
    EXPECT_EQ(m_Tree->GetSelection(), Condition(3, 0));
    ActivateRow(4); // a dropped line: the record read after it
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(3));
    // A line saved differently is listed while its record is in the tree as read.
    m_Tree->SelectItem(Condition(3, 0));
    Button(ID_BUTTON_REMOVE);
    EXPECT_EQ(Rows().find("saved-differently"), std::string::npos);
    Command(wxID_UNDO);
    EXPECT_NE(Rows().find("saved-differently"), std::string::npos);
    // A saved file is the tree as it is: what the file as opened met is gone.
    ASSERT_TRUE(m_Frame->SaveFile(m_Dir.Path("saved.txt")));
    EXPECT_EQ(Rows().find("dropped-line"), std::string::npos);
    EXPECT_EQ(Rows(), Check(m_Dir.Path("saved.txt")));
}

TEST_F(ProblemsTest, TheMenuTogglesThePanelAndTheNextWindowRemembers) {
    EXPECT_FALSE(m_Frame->IsProblemsShown());
    Command(ID_CHECK_PROBLEMS);
    EXPECT_TRUE(m_Frame->IsProblemsShown());
    EXPECT_TRUE(m_Frame->GetMenuBar()->FindItem(ID_CHECK_PROBLEMS)->IsChecked());
    EXPECT_EQ(m_Frame->GetMenuBar()->FindItem(ID_CHECK_PROBLEMS)->GetItemLabelText(), "Problems");
    EXPECT_EQ(m_Frame->GetMenuBar()->GetMenuLabelText(2), "Check");
    m_Frame->Destroy();
    Pump();
    m_Frame = qvShowMainWindow(wxArrayString());
    m_Panel = m_Frame->GetProblemsPanel();
    m_Tree = m_Frame->GetTree();
    Pump();
    EXPECT_TRUE(m_Frame->IsProblemsShown());
    Command(ID_CHECK_PROBLEMS);
    EXPECT_FALSE(m_Frame->IsProblemsShown());
    bool shown = true;
    wxConfigBase::Get()->Read("/Problems/Shown", &shown);
    EXPECT_FALSE(shown);
}

TEST_F(ProblemsTest, APanelOpenedWhileHiddenShowsTheEditsMadeMeanwhile) {
    Open("trigger = poweron\naction = 1, stop\n");
    ASSERT_FALSE(m_Frame->IsProblemsShown());
    m_Tree->SelectItem(Action(0, 0));
    Button(ID_BUTTON_REMOVE);
    EXPECT_FALSE(m_Frame->IsProblemsShown()); // edits do not open it
    Command(ID_CHECK_PROBLEMS);
    EXPECT_EQ(Shown(), "Power on | trigger has no actions | 1\n");
}

// F6 and F9 show one schedule window and one simulate dialog, raised again when asked
// again; closing hides them, and they follow the tree's edits.
TEST_F(ProblemsTest, TheCheckMenuShowsOneScheduleAndOneSimulateWindow) {
    Open("trigger = clock, \"18h0:0\"\naction = 1, stop\n");
    EXPECT_FALSE(m_Frame->GetSchedule());
    Command(ID_CHECK_SCHEDULE);
    Command(ID_CHECK_SIMULATE);
    Pump();
    qvScheduleWindow* schedule = m_Frame->GetSchedule();
    qvSimulateDialog* simulate = m_Frame->GetSimulate();
    ASSERT_TRUE(schedule && simulate);
    EXPECT_TRUE(schedule->IsShown() && simulate->IsShown());
    EXPECT_EQ(schedule->GetList()->GetFirings().size(), static_cast<size_t>(schedule->GetDays()));
    schedule->Close();
    simulate->Close();
    Pump();
    EXPECT_FALSE(schedule->IsShown() || simulate->IsShown());
    m_Tree->SelectItem(Trigger(0));
    Command(wxID_DUPLICATE);
    Command(ID_CHECK_SCHEDULE);
    Command(ID_CHECK_SIMULATE);
    Pump();
    EXPECT_EQ(m_Frame->GetSchedule(), schedule);
    EXPECT_EQ(m_Frame->GetSimulate(), simulate);
    EXPECT_TRUE(schedule->IsShown());
    EXPECT_EQ(schedule->GetList()->GetFirings().size(), 2u * static_cast<size_t>(schedule->GetDays()));
}

// The question Paste asks about words that reading replaces, answered with `answer`.
class ExpectPasteQuestion : public wxExpectModalBase<wxMessageDialog, ExpectPasteQuestion> {
public:
    ExpectPasteQuestion(const wxString& message, int answer) : m_Message(message), m_Answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage(), m_Message);
        EXPECT_EQ(dialog->GetTitle(), "Paste");
        EXPECT_EQ(dialog->GetYesLabel(), "Paste");
        EXPECT_EQ(dialog->GetNoLabel(), "Cancel");
        EXPECT_EQ(dialog->GetMessageDialogStyle() & (wxYES_NO | wxICON_WARNING), wxYES_NO | wxICON_WARNING);
        return m_Answer;
    }

private:
    wxString m_Message;
    int m_Answer;
};

// Words of pasted text that reading takes as something else are asked about first, and
// listed as check lists them until their record is edited.
TEST_F(ProblemsTest, PastedWordsThatAreReadAsSomethingElse) {
    Open("trigger = close, 1\naction = 1, stop\n");
    m_Frame->ShowProblems(true);
    ASSERT_EQ(Shown(), "");
    const char typo[] = "condition = weekday, fri\naction = 1, strat\n";
    const wxString question =
        "2 words in the pasted text are not understood: unknown day \"fri\" is dropped; "
        "unknown action \"strat\" is read as Load.";
    m_Tree->SelectItem(Trigger(0));
    const std::string before = Records();
    wxTEST_DIALOG(EXPECT_FALSE(m_Tree->PasteText(typo)), ExpectPasteQuestion(question, wxID_NO));
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(m_Tree->GetHistory().CanUndo());

    wxTEST_DIALOG(EXPECT_TRUE(m_Tree->PasteText(typo)), ExpectPasteQuestion(question, wxID_YES));
    Pump();
    const std::string pasted = Shown();
    EXPECT_NE(pasted.find("Day is  | unknown day \"fri\" is dropped | \n"), std::string::npos) << pasted;
    EXPECT_NE(pasted.find("Load show 1 on playback 1 | unknown action \"strat\" is read as Load | \n"),
              std::string::npos)
        << pasted;
    // The rows are check's for the same lines, but for the line numbers pasted text has not.
    const std::string checked =
        Check(m_Dir.Write("pasted.txt", std::string("trigger = close, 1\naction = 1, stop\n") + typo));
    for (const char* word : {"unknown day \"fri\" is dropped [not-understood]",
                             "unknown action \"strat\" is read as Load [not-understood]"}) {
        EXPECT_NE(checked.find(word), std::string::npos) << word;
        EXPECT_NE(Rows().find(word), std::string::npos) << word;
    }

    // Undone and redone, the words come back with their records.
    Command(wxID_UNDO);
    EXPECT_EQ(Shown(), "");
    Command(wxID_REDO);
    EXPECT_EQ(Shown(), pasted);

    // An edited record is the wizard's: its words are gone.
    m_Tree->SelectItem(Action(0, 1));
    wxTEST_DIALOG(Button(ID_BUTTON_EDIT), Answer<qvActionWizard>(ACTION_START));
    EXPECT_EQ(Shown().find("strat"), std::string::npos) << Shown();
    EXPECT_NE(Shown().find("\"fri\""), std::string::npos) << Shown();
    Command(wxID_UNDO);
    EXPECT_EQ(Shown(), pasted);

    // One word, and a paste of a trigger with its records.
    wxTEST_DIALOG(
        EXPECT_TRUE(m_Tree->PasteText("trigger = close, 7\naction = 2, strat\n")),
        ExpectPasteQuestion("1 word in the pasted text is not understood: unknown action \"strat\" is "
                            "read as Load.",
                            wxID_YES));
    EXPECT_NE(Shown().find("Load show 1 on playback 2 | unknown action \"strat\" is read as Load | \n"),
              std::string::npos)
        << Shown();
}

// Where a power cut in the week from today leaves a playback otherwise than the schedule
// has it, a row after the others, as check --from prints it, going to the clock trigger
// that set the schedule's state; the week moves on with the day.
TEST_F(ProblemsTest, APowerCutRowGoesToTheClockTriggerThatSetTheState) {
    qvMoment today{2026, 12, 16, 12, 0, 0};
    m_Panel->SetClock([&today] { return today; });
    Open("// Open doors\n"
         "trigger = clock, \"9h0:0\"\n"
         "action = 1, loop, 2\n"
         "// Close doors\n"
         "trigger = clock, \"17h30:0\"\n" // 5
         "action = 1, stop\n"
         "trigger = poweron\n"
         "condition = hour, 9, 17\n"
         "action = 1, loop, 2\n"
         "trigger = open, 1\n"); // 10: no actions
    m_Frame->ShowProblems(true);
    const std::string closeDoors =
        "Close doors (At 17:30:0 (h:m:s)) | after a power cut from 17:30 to 18:00 on ";
    const std::string cut =
        ", power-on leaves playback 1 looping show 2 though the schedule has it stopped | 5\n";
    EXPECT_EQ(Shown(), "Contact 1 open | trigger has no actions | 10\n" + closeDoors + "2026-12-16" + cut);
    EXPECT_EQ(Rows(), Check(m_Dir.Path("trigger.txt"), "2026-12-16"));
    m_Tree->CollapseAll();
    m_Tree->SelectItem(Trigger(0));
    ActivateRow(1); // Enter or a double-click
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "Close doors (At 17:30:0 (h:m:s))");

    // A trigger pasted above "Close doors": the row goes where it is now. The day has turned
    // meanwhile: the edit brings the week from the new day.
    today = qvMoment{2026, 12, 17, 0, 0, 5};
    m_Tree->SelectItem(Trigger(0));
    m_Tree->PasteText("trigger = close, 4\naction = 2, stop\n");
    Pump();
    EXPECT_EQ(Shown(), "Contact 1 open | trigger has no actions | 10\n" + closeDoors + "2026-12-17" + cut);
    EXPECT_TRUE(m_Panel->GoTo(1));
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(2));

    // The power-on trigger acts no more: the row is now of the opening hours, at the
    // trigger that opens the doors.
    m_Tree->SelectItem(Action(3, 0));
    Button(ID_BUTTON_REMOVE);
    EXPECT_EQ(Shown(), "Power on | trigger has no actions | 7\n"
                       "Contact 1 open | trigger has no actions | 10\n"
                       "Open doors (At 9:0:0 (h:m:s)) | after a power cut from 09:00 to 17:30 on 2026-12-17, "
                       "power-on leaves playback 1 stopped though the schedule has it looping show 2 | 2\n");
    ActivateRow(2);
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(0));
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "Open doors (At 9:0:0 (h:m:s))");
}

} // namespace

namespace {

const char DoorAndQuiet[] = "// Door show\n"
                            "trigger = close, 1\n"
                            "condition = weekday, mo, tu, we, th, fr\n"
                            "action = 1, start, 1\n"
                            "\n"
                            "// Quiet hours\n"
                            "trigger = close, 1\n"
                            "condition = hour, 9, 17\n"
                            "action = 1, stop\n";

// A conflict is a row of the later trigger, as check prints it; an edit of the earlier
// trigger alone changes what the row says.
TEST_F(ProblemsTest, AConflictRowGoesToTheLaterTriggerAndFollowsTheEarlier) {
    const wxString path = m_Dir.Write("trigger.txt", DoorAndQuiet);
    m_Frame->OpenFile(path);
    Pump();
    EXPECT_TRUE(m_Frame->IsProblemsShown());
    EXPECT_EQ(Rows(), Check(path));
    const std::string row =
        "Quiet hours (Contact 1 close) | trigger conflicts with \"Door show\" (line 2) on "
        "playback 1: on Monday at 9:00 with contact 1 closing, \"Door show\" leaves it running "
        "show 1 and this trigger leaves it stopped | 7\n";
    EXPECT_EQ(Shown(), row);
    ActivateRow(0);
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));

    m_Tree->SelectItem(Condition(0, 0)); // the weekdays of the earlier trigger go
    Button(ID_BUTTON_REMOVE);
    ASSERT_EQ(m_Panel->GetRowCount(), 1u);
    const std::string text(m_Panel->GetRowText(0, qvProblemsPanel::ColumnProblem).utf8_str());
    EXPECT_NE(text.find("on playback 1: at 9:00 with contact 1 closing, "), std::string::npos) << text;
    Command(wxID_UNDO);
    EXPECT_EQ(Shown(), row);

    m_Tree->SelectItem(Trigger(0)); // without the earlier trigger nothing conflicts
    Button(ID_BUTTON_REMOVE);
    EXPECT_EQ(Shown(), "");
    Command(wxID_UNDO);
    EXPECT_EQ(Shown(), row);
}

} // namespace
