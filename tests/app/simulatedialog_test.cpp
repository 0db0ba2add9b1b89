#include "mnemonics.h"
#include "showhelpers.h"

#include "app/datefield.h"
#include "app/recoverydialog.h"
#include "app/resultlist.h"
#include "app/schedulewindow.h"
#include "app/simulatedialog.h"

#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

namespace {

// The conditions here decide which input choices the dialog has: contacts 1, 2 and 3 and DMX
// channel 7. Triggers are addressed by position from 0, so 0 to 2 are the ones for close 3, 3 is
// the clock, 4 the panel button, 5 "go" and 6 DMX. Adding or moving a trigger shifts the positions
// used in FollowsEditsAndJumps.
const char Show[] = "// Alarm\n"
                    "trigger = close, 3\n"
                    "condition = hour, 19, 21\n"
                    "condition = open, 1\n"
                    "condition = dmx_on, 7\n"
                    "action = 1, start, 5\n"
                    "action = 2, stop\n"
                    "trigger = close, 3\n"
                    "condition = weekday, mo\n"
                    "condition = closed, 2\n"
                    "action = 1, stop\n"
                    "trigger = close, 3\n"
                    "condition = closed, 3\n"
                    "trigger = clock, \"30:0\"\n"
                    "condition = date, \"dec\"\n"
                    "action = 4, hold\n"
                    "trigger = qm370_rv, up\n"
                    "condition = dmx_off, 7\n"
                    "action = 3, stop\n"
                    "trigger = go, fast\n"
                    "action = 2, start, 1\n"
                    "trigger = dmx_on, 7\n"
                    "condition = dmx_on, 7\n"
                    "action = 4, stop\n";

// An event set through the dialog's controls: a kind (its position in the choice), what
// it needs, the moment, and input states (contact or DMX channel, 1 closed/on, 2 open/off).
struct Case {
    int kind;
    // Serves two controls: the value of the number field, or the position in the button choice (12
    // for up, 13 for down). Kinds that use neither leave it at 0.
    int number;
    const char* text;
    const char* parameters;
    const char* at;
    // An input that is not listed stays at position 0 of its choice and is not mentioned to the
    // tool.
    std::vector<std::tuple<bool, int, int>> inputs;
    const char* word; // what the tool is given for the event
};

class SimulateDialogTest : public EditorTest {
public:
    void SetUp() override {
        EditorTest::SetUp();
        m_Path = m_Dir.Write("trigger.txt", Show);
        m_Frame->OpenFile(m_Path);
        // Built after OpenFile, because the input choices come from the conditions of the open
        // document and a test may look at them without calling Rebuild.
        m_Dialog = new qvSimulateDialog(m_Frame, m_Frame->GetDocumentViews());
        m_Dialog->Show();
        Pump();
    }

    // Sets the controls as the case says and presses Simulate; the tool's arguments for the same.
    wxArrayString Run(const Case& c) {
        // The kind goes first: it decides which of the fields below are enabled, and the two
        // checks that follow rely on that.
        Choose(m_Dialog->GetEventChoice(), c.kind);
        if (m_Dialog->GetNumberCtrl()->IsEnabled()) {
            m_Dialog->GetNumberCtrl()->SetValue(c.number);
            // SetValue on a spin control sends no event, so the one a user's change would cause is
            // sent by hand.
            wxSpinEvent spin(wxEVT_SPINCTRL, m_Dialog->GetNumberCtrl()->GetId());
            spin.SetPosition(c.number);
            spin.SetEventObject(m_Dialog->GetNumberCtrl());
            m_Dialog->GetNumberCtrl()->HandleWindowEvent(spin);
        }
        if (m_Dialog->GetButtonChoice()->IsEnabled())
            Choose(m_Dialog->GetButtonChoice(), c.number);
        m_Dialog->GetCustomTextCtrl()->ChangeValue(c.text);
        m_Dialog->GetParametersCtrl()->ChangeValue(c.parameters);
        qvMoment at;
        EXPECT_TRUE(qvParseMoment(c.at, at));
        // wxDateTime counts months from 0, the parsed moment from 1: December is 12 in the case
        // and 11 here.
        m_Dialog->GetDatePicker()->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(at.day),
                                                      static_cast<wxDateTime::Month>(at.month - 1), at.year));
        m_Dialog->GetTimePicker()->SetTime(at.hour, at.minute, at.second);
        wxArrayString args;
        for (const wxString& arg :
             {wxString("simulate"), m_Path, wxString("--at"), wxString(c.at), wxString(c.word)})
            args.push_back(arg);
        // One dialog serves a whole table of cases, so states left by the case before are cleared
        // first. This needs choices for contacts 1 to 3 and channel 7 to exist, so call Run only
        // while the conditions naming them are still in the document.
        for (const int contact : {1, 2, 3})
            Choose(m_Dialog->GetContactChoice(contact), 0);
        Choose(m_Dialog->GetDmxChoice(7), 0);
        // The state is both the position to choose and the word for the tool. {true, 1, 2} picks
        // position 2 for contact 1 and adds "--input", "open:1"; {false, 7, 1} picks position 1
        // for channel 7 and adds "dmx_on:7".
        for (const auto& [contact, number, state] : c.inputs) {
            Choose(contact ? m_Dialog->GetContactChoice(number) : m_Dialog->GetDmxChoice(number), state);
            args.push_back("--input");
            args.push_back(wxString::Format(
                "%s:%d", contact ? (state == 1 ? "closed" : "open") : (state == 1 ? "dmx_on" : "dmx_off"),
                number));
        }
        PressButton(m_Dialog->GetSimulateButton());
        return args;
    }

    // A failing run shows up as a test failure with the tool's error text, and the output gathered
    // so far is still returned.
    std::string Tool(const wxArrayString& args) {
        std::string out, err;
        EXPECT_EQ(qvRunTriggerTool(args, out, err), 0) << err;
        return out;
    }

    wxString m_Path;
    qvSimulateDialog* m_Dialog = nullptr;
};

TEST_F(SimulateDialogTest, GivesTheToolsOutputForEventsAndInputs) {
    // 2026-12-19 is a Saturday and 2026-12-21 a Monday, so the weekday condition is met both ways;
    // 19:30 lies within hours 19 to 21 and 22:00 outside. Nothing in the text starts on contact 4.
    // The clock rows cross New Year, which puts the "dec" condition on both sides.
    const Case cases[] = {
        {1, 3, "", "", "2026-12-19 19:30:00", {}, "close:3"},
        {1, 3, "", "", "2026-12-21 19:30:00", {{true, 1, 2}, {false, 7, 1}, {true, 2, 2}}, "close:3"},
        {1, 3, "", "", "2026-12-21 22:00:00", {{true, 1, 1}, {true, 2, 1}}, "close:3"},
        {1, 4, "", "", "2026-12-21 22:00:00", {}, "close:4"},
        {3, 0, "", "", "2026-12-31 23:30:00", {}, "clock"},
        {3, 0, "", "", "2027-01-01 00:30:00", {}, "clock"},
        {3, 0, "", "", "2027-01-01 00:31:00", {}, "clock"},
        {10, 12, "", "", "2027-01-01 00:30:00", {}, "button:up"},
        {10, 12, "", "", "2027-01-01 00:30:00", {{false, 7, 2}}, "button:up"},
        {10, 13, "", "", "2027-01-01 00:30:00", {}, "button:down"},
        {11, 0, "go", "", "2027-01-01 00:30:00", {}, "custom:go"},
        {11, 0, "go", "fast", "2027-01-01 00:30:00", {}, "custom:go:fast"},
        {11, 0, "go", "slow", "2027-01-01 00:30:00", {}, "custom:go:slow"},
        {8, 7, "", "", "2027-01-01 00:30:00", {{false, 7, 2}}, "dmx_on:7"},
        {0, 0, "", "", "2027-01-01 00:30:00", {}, "poweron"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " at " + c.at);
        const wxArrayString args = Run(c);
        // Checked apart from the text, since two different events could both give "nothing fires"
        // and hide a wrong word.
        EXPECT_EQ(m_Dialog->GetEventWord(), c.word);
        const std::string out = Tool(args);
        EXPECT_EQ(m_Dialog->GetText().utf8_str(), out);
        // One row per trigger, its outcome first; the tool prints each on an unindented line.
        std::vector<std::string> outcomes;
        // A line such as "blocked: Contact 3 close (by Day is Monday)" yields "blocked". "nothing
        // fires" is skipped because it stands for an empty list.
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line[0] != ' ' && line != "nothing fires")
                outcomes.push_back(line.substr(0, line.find(':')));
        const std::vector<std::string> rows = ListRows(m_Dialog->GetResultList());
        // The loop below indexes outcomes by row, so a difference in size has to stop the test
        // here.
        ASSERT_EQ(rows.size(), outcomes.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].substr(0, rows[i].find(" | ")), outcomes[i]);
        PressButton(m_Dialog->GetCopyButton());
        EXPECT_EQ(ClipboardText(), out);
    }
    // The event's own input is set by the event, so its state is not asked.
    Choose(m_Dialog->GetEventChoice(), 8); // DMX channel 7 on, as the last number was 7
    // The power-on case ran last, but its number field was disabled, so Run left the 7 of the DMX
    // case in it. A case with another number added at the end of the table would change which
    // choice is greyed here.
    EXPECT_FALSE(m_Dialog->GetDmxChoice(7)->IsEnabled());
    EXPECT_TRUE(m_Dialog->GetContactChoice(3)->IsEnabled());
}

// Once Simulate was pressed, the result follows the controls: a time typed and Enter
// pressed in its field never leaves the result of the time before beside it.
TEST_F(SimulateDialogTest, AShownResultFollowsTheControls) {
    Run({1, 3, "", "", "2026-12-21 19:30:00", {}, "close:3"});
    m_Dialog->GetTimePicker()->SetTime(10, 0, 0);
    wxDateEvent changed(m_Dialog->GetTimePicker(), wxDateTime::Now(), wxEVT_TIME_CHANGED);
    m_Dialog->GetTimePicker()->HandleWindowEvent(changed);
    Pump();
    wxArrayString args;
    for (const char* arg : {"simulate", "", "--at", "2026-12-21 10:00:00", "close:3"})
        args.push_back(arg);
    args[1] = m_Path;
    EXPECT_EQ(m_Dialog->GetText().utf8_str(), Tool(args));
    Choose(m_Dialog->GetContactChoice(1), 1);
    Pump();
    args.push_back("--input");
    args.push_back("closed:1");
    EXPECT_EQ(m_Dialog->GetText().utf8_str(), Tool(args));
}

// Typing a time goes part by part: a part typed whole stays until Right, ":" or the next
// digit moves on, and Right moves one part, so "11", Right, "00" is eleven o'clock.
#ifndef __WXMSW__ // Windows' own time field types as its system does
TEST_F(SimulateDialogTest, ATimeIsTypedPartByPart) {
    wxTextCtrl* text = nullptr;
    for (wxWindow* child : m_Dialog->GetTimePicker()->GetChildren())
        if (auto* found = dynamic_cast<wxTextCtrl*>(child))
            text = found;
    ASSERT_TRUE(text) << "the time field types in a text of its own";
    auto press = [text](int key, int raw = 0) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_uniChar = key;
        event.m_rawCode = raw ? raw : key;
        event.SetEventObject(text);
        text->HandleWindowEvent(event);
    };
    struct Row {
        const char* keys; // ">" Right, "<" Left, ";" the key that types ":" with Shift
        const char* time;
    } rows[] = {
        {"11>00", "11:00:55"},  {"110000", "11:00:00"}, {"11>00>00", "11:00:00"}, {"9;30", "09:30:55"},
        {"930", "09:30:55"},    {"1;5;3", "01:05:03"},  {"25>8", "05:08:55"},     {"11>00<22", "22:00:55"},
        {"1>2", "01:02:55"},    {"0000005", "00:00:05"}, {">>>7", "07:34:55"},    {"23>>1", "23:34:01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        m_Dialog->GetTimePicker()->SetTime(14, 34, 55);
        press(WXK_LEFT); // to the hours, whichever part was chosen last
        for (int i = 0; i < 3; ++i) {
            long from = 0, to = 0;
            text->GetSelection(&from, &to);
            if (from == 0)
                break;
            press(WXK_RIGHT);
        }
        for (const char* key = row.keys; *key; ++key) {
            if (*key == '>')
                press(WXK_RIGHT);
            else if (*key == '<')
                press(WXK_LEFT);
            else if (*key == ';')
                press(';', ':');
            else
                press(*key);
        }
        EXPECT_EQ(text->GetValue(), wxString(row.time));
    }
}
#endif

// Each window's mnemonics are its own: Alt and a letter acts at once (two controls with
// one letter would only take turns at the focus), and each label's letter reaches the
// control it names. The pages of the wizards are walked in the wizards' tests.
TEST_F(SimulateDialogTest, EveryWindowsMnemonicsAreUniqueAndReachTheirControls) {
    EXPECT_EQ(MnemonicFaults(m_Dialog), "");
    for (int kind = 0; kind < static_cast<int>(m_Dialog->GetEventChoice()->GetCount()); ++kind) {
        Choose(m_Dialog->GetEventChoice(), kind);
        EXPECT_EQ(MnemonicFaults(m_Dialog), "") << "with event kind " << kind;
    }
    EXPECT_EQ(MnemonicFaults(m_Frame), "");
    EXPECT_EQ(MnemonicFaults(m_Frame->ShowSchedule()), "");
    std::vector<qvRecoveryFile::Leftover> leftovers(2);
    leftovers[0].info.originalPath = m_Path;
    qvRecoveryDialog recovery(m_Frame, leftovers);
    EXPECT_EQ(MnemonicFaults(&recovery), "");
}

TEST_F(SimulateDialogTest, OffersTheNamedInputsAndOnlyTheFieldsAnEventNeeds) {
    for (const int contact : {1, 2, 3})
        EXPECT_NE(m_Dialog->GetContactChoice(contact), nullptr) << contact;
    // No condition names contact 4 or channel 1, and the lookup answers null for an input without
    // a choice.
    EXPECT_EQ(m_Dialog->GetContactChoice(4), nullptr);
    EXPECT_NE(m_Dialog->GetDmxChoice(7), nullptr);
    EXPECT_EQ(m_Dialog->GetDmxChoice(1), nullptr);

    // Kind: number, button, text and parameters enabled; the number's range.
    const std::tuple<int, std::string, int, int> kinds[] = {
        {0, "----", 0, 0},   {1, "N---", 1, 4},  {3, "----", 0, 0}, {4, "N---", 0, 127},
        {8, "N---", 1, 512}, {10, "-B--", 0, 0}, {11, "--TP", 0, 0}};
    for (const auto& [kind, fields, min, max] : kinds) {
        SCOPED_TRACE(kind);
        Choose(m_Dialog->GetEventChoice(), kind);
        const std::string enabled = std::string(m_Dialog->GetNumberCtrl()->IsEnabled() ? "N" : "-") +
                                    (m_Dialog->GetButtonChoice()->IsEnabled() ? "B" : "-") +
                                    (m_Dialog->GetCustomTextCtrl()->IsEnabled() ? "T" : "-") +
                                    (m_Dialog->GetParametersCtrl()->IsEnabled() ? "P" : "-");
        EXPECT_EQ(enabled, fields);
        // The range is compared only for kinds that use the number; the zeros in the other rows
        // are fillers.
        if (fields[0] == 'N') {
            EXPECT_EQ(m_Dialog->GetNumberCtrl()->GetMin(), min);
            EXPECT_EQ(m_Dialog->GetNumberCtrl()->GetMax(), max);
        }
    }

    // A custom text holding ":" cannot be said as an event: a clear line, no result.
    Choose(m_Dialog->GetEventChoice(), 11);
    // The colon separates the parts of an event word: "custom:go:fast" is the text "go" with the
    // parameters "fast", so "a:b" would read as "a" with "b".
    m_Dialog->GetCustomTextCtrl()->ChangeValue("a:b");
    PressButton(m_Dialog->GetSimulateButton());
    EXPECT_EQ(m_Dialog->GetText(), "");
    EXPECT_EQ(m_Dialog->GetResultList()->GetItemCount(), 0);
    EXPECT_NE(m_Dialog->GetStatus()->GetLabel().Find("\":\""), wxNOT_FOUND);
    EXPECT_FALSE(m_Dialog->GetCopyButton()->IsEnabled());
}

TEST_F(SimulateDialogTest, FollowsEditsAndJumps) {
    Run({1, 3, "", "", "2026-12-19 19:30:00", {{true, 2, 2}}, "close:3"});
    // Rows: Alarm (trigger 0), the Monday one (1), the contact 3 one (2).
    for (const auto& [row, trigger] : {std::pair<long, int>{2, 2}, {0, 0}, {1, 1}}) {
        SCOPED_TRACE(row);
        // The order 2, 0, 1 makes each jump move the selection away from the trigger chosen by the
        // jump before.
        ActivateRow(m_Dialog->GetResultList(), row);
        EXPECT_EQ(m_Tree->GetSelection(), Trigger(trigger));
    }

    // Removing Alarm and every condition on contact 2 and DMX 7: the inputs and the result follow.
    m_Tree->SelectItem(Trigger(0));
    m_Tree->RemoveTreeItem();
    m_Dialog->Rebuild();
    // With Alarm gone the Monday trigger has moved up to 0, and its second condition is the one on
    // contact 2. Contact 1 was named by Alarm alone.
    m_Tree->SelectItem(Condition(0, 1));
    m_Tree->RemoveTreeItem();
    m_Dialog->Rebuild();
    // The higher position goes first, so that removing 5 does not shift 3. By now 0 is Monday, 1
    // contact 3, 2 the clock, 3 the panel button, 4 "go" and 5 DMX.
    for (int trigger : {5, 3}) { // the DMX trigger and the panel button
        m_Tree->SelectItem(Trigger(trigger));
        m_Tree->RemoveTreeItem();
        m_Dialog->Rebuild();
    }
    Pump();
    EXPECT_EQ(m_Dialog->GetContactChoice(2), nullptr);
    EXPECT_EQ(m_Dialog->GetDmxChoice(7), nullptr);
    ASSERT_NE(m_Dialog->GetContactChoice(3), nullptr);
    wxArrayString args;
    for (const char* arg : {"simulate", "", "--at", "2026-12-19 19:30:00", "close:3"})
        args.push_back(arg);
    // The tool reads a file, but the edits exist only in the open document, so its records are
    // written out for it. No "--input" is passed: the one state set was for contact 2, whose
    // choice is gone.
    args[1] = m_Dir.Write("edited.txt", Records());
    EXPECT_EQ(m_Dialog->GetText().utf8_str(), Tool(args));
    // Spelled out as well, so that the dialog and the tool cannot be wrong together. The date is a
    // Saturday, which blocks the Monday trigger; the other one needs contact 3 closed, which the
    // event itself brings about.
    EXPECT_EQ(m_Dialog->GetText(), "blocked: Contact 3 close (by Day is Monday)\n"
                                   "fires: Contact 3 close\n    (no actions)\n");
    ActivateRow(m_Dialog->GetResultList(), 1);
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));

    // Another file, whose conditions name no input and whose triggers this event does not start.
    m_Frame->OpenFile(m_Dir.Write("other.txt", "trigger = poweron\ncondition = hour, 3\naction = 1, stop\n"));
    m_Dialog->Rebuild();
    Pump();
    EXPECT_EQ(m_Dialog->GetContactChoice(3), nullptr);
    EXPECT_EQ(m_Dialog->GetText(), "nothing fires\n");
    EXPECT_EQ(m_Dialog->GetResultList()->GetItemCount(), 0);
    EXPECT_EQ(m_Dialog->GetStatus()->GetLabel(), "Nothing fires.");
}

// The weekday of the chosen date stands beside it, whether the date is picked or set before
// Simulate; the inputs' box says what it holds.
TEST_F(SimulateDialogTest, ShowsTheWeekdayOfTheDate) {
    // The dates take in a leap day, a year's start and a far century.
    const std::pair<wxDateTime, const char*> rows[] = {{wxDateTime(16, wxDateTime::Dec, 2026), "Wednesday"},
                                                       {wxDateTime(29, wxDateTime::Feb, 2028), "Tuesday"},
                                                       {wxDateTime(3, wxDateTime::Jan, 2027), "Sunday"},
                                                       {wxDateTime(1, wxDateTime::Jan, 2100), "Friday"}};
    for (const auto& [date, weekday] : rows) {
        SCOPED_TRACE(weekday);
        m_Dialog->GetDatePicker()->PickDate(date);
        EXPECT_EQ(m_Dialog->GetWeekdayLabel()->GetLabel(), weekday);
    }
    m_Dialog->GetDatePicker()->SetDate(wxDateTime(18, wxDateTime::Dec, 2026));
    PressButton(m_Dialog->GetSimulateButton());
    EXPECT_EQ(m_Dialog->GetWeekdayLabel()->GetLabel(), "Friday");

    std::vector<wxString> boxes;
    for (wxWindow* child : m_Dialog->GetChildren())
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
            boxes.push_back(box->GetLabel());
    // Comparing the whole list also proves that the dialog has no second box among its direct
    // children.
    EXPECT_EQ(boxes, std::vector<wxString>{"Inputs named in conditions"});
}

} // namespace
