/*
 * Checks the trigger, condition and action wizards as a whole: which pages each kind of record
 * leads to, how the chain changes when a kind or number changes, and what the wizard hands back.
 * Some tests build the page chain without showing the wizard and compare it as text; others run it
 * modally and press its buttons. A wizard edits its own working copy and only reads the record
 * passed in, so tests compare the two. Each test deletes the object from GetObject and then
 * destroys the wizard, in that order, because GetObject is a call on the wizard.
 */
#include "model/actionobject.h"
#include "model/conditionobject.h"
#include "model/triggerobject.h"
#include "wizard/actionwizard.h"
#include "wizard/conditionwizard.h"
#include "wizard/datepage.h"
#include "wizard/radiopage.h"
#include "wizard/textpage.h"
#include "wizard/triggerwizard.h"
#include "mnemonics.h"
#include "wizardhelpers.h"

#include <wx/frame.h>

#include <memory>

namespace {

// Provides the parent frame, which is never shown. Each test creates its own wizards, since the
// record passed to the constructor decides what they start with.
class WizardTest : public testing::Test {
protected:
    void SetUp() override { m_Frame = new wxFrame(nullptr, wxID_ANY, "wizard test"); }
    void TearDown() override {
        // The frame and the wizards are top-level windows, which wxWidgets deletes later from the
        // event loop, so Pump has to follow for them to be gone before the next test.
        m_Frame->Destroy();
        Pump();
    }

    // Builds the page chain the wizard starts with, without showing it.
    template <class W, class T> std::string Chain(T* record) {
        W* wizard = new W(record, m_Frame);
        // The description is taken as a string before the object and the wizard go away, so
        // nothing returned refers to either. W is named by the caller, while T follows from the
        // record.
        const std::string chain = DescribeChain(wizard->GetNextPage(qvWizard::FirstPageId, nullptr));
        delete wizard->GetObject();
        wizard->Destroy();
        return chain;
    }

    wxFrame* m_Frame = nullptr;
};

// The position in the table is the trigger type, so the entries must stay in the order of the type
// constants. Each line gives a page's id, its title and the state of its control: for a radio page
// the selection, number of entries and columns, for a spinner its range and value. Power on has no
// setting page. The name page shows the text generated for an unnamed trigger.
TEST_F(WizardTest, TriggerChainForEveryType) {
    const char* const chains[] = {
        "6001 Select Trigger Type: [0 of 12 in 2]\n6004 Trigger Name ['Power on']\n",
        "6001 Select Trigger Type: [1 of 12 in 2]\n6002 Close Contact [1..4 = 1]\n6004 Trigger Name ['Contact 1 close']\n",
        "6001 Select Trigger Type: [2 of 12 in 2]\n6002 Open Contact [1..4 = 1]\n6004 Trigger Name ['Contact 1 open']\n",
        "6001 Select Trigger Type: [3 of 12 in 2]\n6002 Time: [0..23 = 12]\n6004 Trigger Name ['At 12:0:0 (h:m:s)']\n",
        "6001 Select Trigger Type: [4 of 12 in 2]\n6002 Midi Note On [0..127 = 0]\n6004 Trigger Name ['Midi note 0 on']\n",
        "6001 Select Trigger Type: [5 of 12 in 2]\n6002 Midi Note Off [0..127 = 0]\n6004 Trigger Name ['Midi note 0 off']\n",
        "6001 Select Trigger Type: [6 of 12 in 2]\n6002 Midi Program [0..127 = 0]\n6004 Trigger Name ['Midi program 0']\n",
        "6001 Select Trigger Type: [7 of 12 in 2]\n6002 Midi Contol [0..127 = 0]\n6004 Trigger Name ['Midi control 0']\n",
        "6001 Select Trigger Type: [8 of 12 in 2]\n6002 DMX On Channel [1..512 = 1]\n6004 Trigger Name ['DMX channel 1 on']\n",
        "6001 Select Trigger Type: [9 of 12 in 2]\n6002 DMX Off Channel [1..512 = 1]\n6004 Trigger Name ['DMX channel 1 off']\n",
        "6001 Select Trigger Type: [10 of 12 in 2]\n6002 Select Button: [0 of 16 in 2]\n6004 Trigger Name ['QM370RV button '1'']\n",
        "6001 Select Trigger Type: [11 of 12 in 2]\n6002 Trigger ['']\n6004 Trigger Name [', ']\n",
    };
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        qvTriggerObject trigger;
        trigger.m_Type = type;
        EXPECT_EQ(Chain<qvTriggerWizard>(&trigger), chains[type]);
    }
}

// The ids do not rise along the chain: a range visits 6003 before 6002 for hours, and 6005 before
// 6004 for dates. The last setting page thus has the same id as the single page of the plain kind,
// and the order of pages comes from the wizard, not from the numbers.
TEST_F(WizardTest, ConditionChainForEveryType) {
    const char* const chains[] = {
        "6001 Select Condition Type: [0 of 9 in 1]\n6002 Closed Contact [1..4 = 1]\n6006 Condition Name ['Contact 1 is closed']\n",
        "6001 Select Condition Type: [1 of 9 in 1]\n6002 Open Contact [1..4 = 1]\n6006 Condition Name ['Contact 1 is open']\n",
        "6001 Select Condition Type: [2 of 9 in 1]\n6002 Select days:\n6006 Condition Name ['Day is Monday, Tuesday, Wednesday, Thursday, Friday']\n",
        "6001 Select Condition Type: [3 of 9 in 1]\n6002 Hour [0..23 = 12]\n6006 Condition Name ['Hour is 12']\n",
        "6001 Select Condition Type: [4 of 9 in 1]\n6003 Start Hour [0..23 = 12]\n6002 End Hour [0..23 = 13]\n6006 Condition Name ['Hour from 12 to 13']\n",
        "6001 Select Condition Type: [5 of 9 in 1]\n6004 Date:\n6006 Condition Name ['Date is January 1']\n",
        "6001 Select Condition Type: [6 of 9 in 1]\n6005 Start Date:\n6004 End Date:\n6006 Condition Name ['Date is January 1 to January 1']\n",
        "6001 Select Condition Type: [7 of 9 in 1]\n6002 DMX On Channel [1..512 = 1]\n6006 Condition Name ['DMX channel 1 is on']\n",
        "6001 Select Condition Type: [8 of 9 in 1]\n6002 DMX Off Channel [1..512 = 1]\n6006 Condition Name ['DMX channel 1 is off']\n",
    };
    for (int type = 0; type < 9; ++type) {
        SCOPED_TRACE(type);
        qvConditionObject condition;
        condition.m_Type = type;
        EXPECT_EQ(Chain<qvConditionWizard>(&condition), chains[type]);
    }
}

// The expected text is put together from parts here, because the kinds differ only in the show
// page and the generated name.
TEST_F(WizardTest, ActionChainForEveryType) {
    const char* const names[] = {"Load show 1 on playback 1", "Start show 1 on playback 1", "Loop show 1 on playback 1",
                                 "Stop playback 1", "Hold playback 1", "Restart playback 1", "Continue playback 1"};
    for (int type = 0; type < 7; ++type) {
        SCOPED_TRACE(type);
        qvActionObject action;
        action.m_Type = type;
        // Kinds up to ACTION_LOOP act on a show and get a page to choose it; the later ones need
        // only a playback. The comparison depends on the order of the action constants.
        const std::string show = type <= ACTION_LOOP ? "6002 Show [1..99 = 1]\n" : "";
        EXPECT_EQ(Chain<qvActionWizard>(&action), "6001 Select Action Type: [" + std::to_string(type) +
                                                      " of 7 in 1]\n" + show + "6003 Playback [1..4 = 1]\n" +
                                                      "6004 Action Name ['" + names[type] + "']\n");
    }
}

// A wizard given a record is titled as editing, one given nullptr as creating. The ids asked for
// here have no page after them, and the wizard must answer with a null pointer instead of building
// something.
TEST_F(WizardTest, TitlesAndIdsWithoutPages) {
    qvTriggerObject trigger;
    qvConditionObject condition;
    qvActionObject action;
    struct Case {
        qvWizard* wizard;
        const char* title;
    } cases[] = {
        {new qvTriggerWizard(&trigger, m_Frame), "Edit Trigger"},
        {new qvTriggerWizard(nullptr, m_Frame), "New Trigger"},
        {new qvConditionWizard(&condition, m_Frame), "Edit Condition"},
        {new qvConditionWizard(nullptr, m_Frame), "New Condition"},
        {new qvActionWizard(&action, m_Frame), "Edit Action"},
        {new qvActionWizard(nullptr, m_Frame), "New Action"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.wizard->GetTitle(), c.title);
        EXPECT_EQ(c.wizard->GetParent(), m_Frame);
        for (int id : {6006, 6007, 5999})
            EXPECT_EQ(c.wizard->GetNextPage(id, nullptr), nullptr);
        // GetObject returns a different record type in each wizard, so the base pointer has to be
        // cast back before the working copy can be deleted. A wizard started with nullptr has such
        // a copy as well.
        if (auto* w = dynamic_cast<qvTriggerWizard*>(c.wizard)) {
            EXPECT_EQ(w->GetNextPage(6003, nullptr), nullptr); // no trigger page carries 6003
            EXPECT_EQ(w->GetNextPage(6004, nullptr), nullptr);
            delete w->GetObject();
        } else if (auto* w = dynamic_cast<qvConditionWizard*>(c.wizard)) {
            delete w->GetObject();
        } else if (auto* w = dynamic_cast<qvActionWizard*>(c.wizard)) {
            EXPECT_EQ(w->GetNextPage(6004, nullptr), nullptr);
            delete w->GetObject();
        }
        c.wizard->Destroy();
    }
}

// The kinds share fields in the record, so a number entered for one kind is the starting value for
// another that uses the same field. Pages are rebuilt after each change, which is why the test
// goes through the first page again each time instead of keeping later ones.
TEST_F(WizardTest, ChangingTheTypeRebuildsTheChainAndKeepsSharedFields) {
    qvTriggerObject trigger;
    trigger.m_Type = TRIGGER_MIDI_PROGRAM;
    trigger.m_MidiNumber = 42;
    auto* wizard = new qvTriggerWizard(&trigger, m_Frame);
    auto* first = static_cast<qvWizardPageRadio*>(wizard->GetNextPage(qvWizard::FirstPageId, nullptr));
    EXPECT_EQ(DescribeChain(first), "6001 Select Trigger Type: [6 of 12 in 2]\n6002 Midi Program [0..127 = 42]\n"
                                    "6004 Trigger Name ['Midi program 42']\n");
    // From program 42 to note 42: both kinds use m_MidiNumber. The generated name follows as well,
    // because the trigger has no name of its own.
    SendRadio(first->GetRadioBox(), TRIGGER_MIDI_NOTE_ON);
    EXPECT_EQ(wizard->GetObject()->m_Type, TRIGGER_MIDI_NOTE_ON);
    EXPECT_EQ(DescribeChain(first), "6001 Select Trigger Type: [4 of 12 in 2]\n6002 Midi Note On [0..127 = 42]\n"
                                    "6004 Trigger Name ['Midi note 42 on']\n");
    // A change on the setting page renews the name page's starting text.
    SendSpin(FindControl<wxSpinCtrl>(first->GetNextWizardPage()), 7);
    // Fetched after the spinner event, so it must be the name page made for 7, not the one made
    // for 42.
    EXPECT_EQ(DescribePage(first->GetNextWizardPage()->GetNextWizardPage()), "6004 Trigger Name ['Midi note 7 on']");
    // Changing to a kind without a setting page has to shorten the chain from three pages to two.
    SendRadio(first->GetRadioBox(), TRIGGER_POWER_ON);
    EXPECT_EQ(DescribeChain(first), "6001 Select Trigger Type: [0 of 12 in 2]\n6004 Trigger Name ['Power on']\n");
    EXPECT_EQ(trigger.m_MidiNumber, 42); // the passed trigger is only read
    delete wizard->GetObject();
    wizard->Destroy();

    qvConditionObject hour;
    hour.m_Type = CONDITION_HOUR;
    hour.m_StartHour = 8;
    auto* conditions = new qvConditionWizard(&hour, m_Frame);
    auto* type = static_cast<qvWizardPageRadio*>(conditions->GetNextPage(qvWizard::FirstPageId, nullptr));
    // The single hour and the start of a range share m_StartHour, so 8 carries over. The end hour
    // has its own field and shows its default of 13, whatever the start is.
    SendRadio(type->GetRadioBox(), CONDITION_HOUR_RANGE);
    EXPECT_EQ(DescribeChain(type), "6001 Select Condition Type: [4 of 9 in 1]\n6003 Start Hour [0..23 = 8]\n"
                                   "6002 End Hour [0..23 = 13]\n6006 Condition Name ['Hour from 8 to 13']\n");
    delete conditions->GetObject();
    conditions->Destroy();

    qvActionObject start;
    start.m_Type = ACTION_START;
    start.m_Playback = 3;
    auto* actions = new qvActionWizard(&start, m_Frame);
    auto* actionType = static_cast<qvWizardPageRadio*>(actions->GetNextPage(qvWizard::FirstPageId, nullptr));
    // Playback 3 is kept, while the show page drops out, since stopping does not refer to a show.
    SendRadio(actionType->GetRadioBox(), ACTION_STOP);
    EXPECT_EQ(DescribeChain(actionType),
              "6001 Select Action Type: [3 of 7 in 1]\n6003 Playback [1..4 = 3]\n6004 Action Name ['Stop playback 3']\n");
    delete actions->GetObject();
    actions->Destroy();
}

// A record that has a name shows it on the name page. The generated text, 'Power on' for this
// kind, is used only while the name is empty.
TEST_F(WizardTest, NamedRecordsShowTheirName) {
    qvTriggerObject trigger;
    trigger.m_Name = "Doors";
    EXPECT_EQ(Chain<qvTriggerWizard>(&trigger),
              "6001 Select Trigger Type: [0 of 12 in 2]\n6004 Trigger Name ['Doors']\n");
}

// The whole flow, as a user clicks through it.
TEST_F(WizardTest, FinishHandsOverTheWorkingCopy) {
    qvTriggerObject trigger;
    auto* wizard = new qvTriggerWizard(&trigger, m_Frame);
    // One label is taken per page. The wizard has to know before each press whether another page
    // follows, as only the last page may offer Finish.
    std::vector<std::string> labels;
    wxTEST_DIALOG(wizard->Run(), ExpectWizard<qvTriggerWizard>([&](qvTriggerWizard* w) {
                      auto* type = static_cast<qvWizardPageRadio*>(w->GetCurrentPage());
                      labels.push_back(std::string(ForwardLabel(w).utf8_str()));
                      // Picking a kind on the open page must rebuild what lies behind it, since
                      // the very next press goes there.
                      SendRadio(type->GetRadioBox(), TRIGGER_CONTACT_OPEN);
                      Press(w, wxID_FORWARD);
                      SendSpin(FindControl<wxSpinCtrl>(w->GetCurrentPage()), 3);
                      labels.push_back(std::string(ForwardLabel(w).utf8_str()));
                      Press(w, wxID_FORWARD);
                      auto* name = static_cast<qvWizardPageTextCtrl*>(w->GetCurrentPage());
                      EXPECT_EQ(name->GetTextCtrl()->GetValue(), "Contact 3 open");
                      labels.push_back(std::string(ForwardLabel(w).utf8_str()));
                      // Setting the text counts as an edit, so the user's name replaces the
                      // generated one in the record.
                      name->GetTextCtrl()->SetValue("Stage door");
                      Press(w, wxID_FORWARD);
                      return w->GetReturnCode();
                  }));
    EXPECT_EQ(wizard->GetReturnCode(), wxID_OK);
    EXPECT_EQ(labels, (std::vector<std::string>{"&Next >", "&Next >", "&Finish"}));
    std::unique_ptr<qvTriggerObject> result(wizard->GetObject());
    // The name is written as a comment line above the trigger, separated by CR LF. An unnamed
    // trigger, like the one passed in, is written without that line.
    EXPECT_EQ(result->WriteLine(), "// Stage door\r\ntrigger = open, 3");
    EXPECT_EQ(trigger.WriteLine(), "trigger = poweron");
    wizard->Destroy();
}

// Cancelling does not undo the changes in the working copy. It is the return code that tells a
// caller to discard the copy, and the record passed in is unaffected either way.
TEST_F(WizardTest, CancelLeavesThePassedObjectAlone) {
    qvActionObject action;
    action.m_Type = ACTION_HOLD;
    auto* wizard = new qvActionWizard(&action, m_Frame);
    wxTEST_DIALOG(wizard->Run(), ExpectWizard<qvActionWizard>([&](qvActionWizard* w) {
                      SendRadio(static_cast<qvWizardPageRadio*>(w->GetCurrentPage())->GetRadioBox(), ACTION_LOOP);
                      Press(w, wxID_FORWARD);
                      Press(w, wxID_CANCEL);
                      return w->GetReturnCode();
                  }));
    EXPECT_NE(wizard->GetReturnCode(), wxID_OK);
    EXPECT_EQ(action.m_Type, ACTION_HOLD);
    EXPECT_EQ(wizard->GetObject()->m_Type, ACTION_LOOP);
    delete wizard->GetObject();
    wizard->Destroy();
}

// Goes to the end of the chain and back first, so that the wizard has already linked and shown
// pages of the old kind. After the change, Next must lead to the new start date page and not to
// the contact page visited before.
TEST_F(WizardTest, BackAfterAChangeReachesTheNewSuccessor) {
    auto* wizard = new qvConditionWizard(nullptr, m_Frame);
    wxTEST_DIALOG(wizard->Run(), ExpectWizard<qvConditionWizard>([&](qvConditionWizard* w) {
                      auto* type = static_cast<qvWizardPageRadio*>(w->GetCurrentPage());
                      Press(w, wxID_FORWARD);
                      Press(w, wxID_FORWARD);
                      Press(w, wxID_BACKWARD);
                      Press(w, wxID_BACKWARD);
                      // The type page must be the same object as at the start. Only the pages
                      // behind it are replaced, so the pointer can go on being used.
                      EXPECT_EQ(w->GetCurrentPage(), type);
                      SendRadio(type->GetRadioBox(), CONDITION_DATE_RANGE);
                      Press(w, wxID_FORWARD);
                      EXPECT_EQ(PageTitle(w->GetCurrentPage()), "Start Date:");
                      Press(w, wxID_BACKWARD);
                      EXPECT_EQ(w->GetCurrentPage(), type);
                      Press(w, wxID_CANCEL);
                      return w->GetReturnCode();
                  }));
    delete wizard->GetObject();
    wizard->Destroy();
}

// A number typed into a spinner, and how to reach it: `nexts` presses of Next, then the
// `spinner`-th spinner of that page. `name` is the default name the number leads to.
struct TypedNumber {
    const char* what;
    // Which constants this holds depends on the wizard the table is passed to: a trigger,
    // condition or action type.
    int type;
    int nexts;
    int spinner;
    // Kept as text because it is typed character by character, and it may go beyond the spinner's
    // range: "600" on a DMX page leads to 512.
    const char* typed;
    const char* name;
};

// Runs a wizard on `record` of the case's type, types the number and moves on, by Enter
// or by Next after the spinner took the number (as it does when a click takes the
// focus), then finishes. Returns the forward label and chain right after moving on, and
// the record written.
template <class W, class T> std::string MoveOnAfterTyping(wxWindow* parent, const TypedNumber& c, bool enter) {
    // Lives on this function's stack and is only read by the wizard. The edited result comes from
    // GetObject at the end.
    T record;
    record.m_Type = c.type;
    auto* wizard = new W(&record, parent);
    std::string seen;
    wxTEST_DIALOG(wizard->Run(), ExpectWizard<W>([&](W* w) {
                      for (int i = 0; i < c.nexts; ++i)
                          Press(w, wxID_FORWARD);
                      // Children are listed in the order they were created, so on the clock page 0
                      // is the hour, 1 the minutes and 2 the seconds. A wrong position makes at()
                      // throw instead of reading past the end.
                      std::vector<wxSpinCtrl*> spinners;
                      for (wxWindow* child : w->GetCurrentPage()->GetChildren())
                          if (auto* spin = dynamic_cast<wxSpinCtrl*>(child))
                              spinners.push_back(spin);
                      wxSpinCtrl* spin = spinners.at(c.spinner);
                      TypeInto(spin, c.typed);
                      if (enter) {
                          PressEnter(w, spin);
                      } else {
                          // Sends the spin event with the value the control already holds. That is
                          // the notification the page gets when a spinner accepts typed text, and
                          // it comes before Next.
                          SendSpin(spin, spin->GetValue());
                          Press(w, wxID_FORWARD);
                      }
                      // Recorded before anything else is pressed. Forward label and chain together
                      // show whether the wizard already knew the right successor when it moved on;
                      // later presses could hide a difference.
                      seen = std::string(ForwardLabel(w).utf8_str()) + "\n" +
                             DescribeChain(static_cast<qvWizardPage*>(w->GetCurrentPage()));
                      // Walks on to the end from wherever the case got to. The limit of five
                      // exceeds what these chains need and stops the loop if the wizard refuses to
                      // finish.
                      for (int i = 0; i < 5 && w->GetReturnCode() != wxID_OK; ++i)
                          Press(w, wxID_FORWARD);
                      return w->GetReturnCode();
                  }));
    EXPECT_EQ(wizard->GetReturnCode(), wxID_OK);
    std::unique_ptr<T> result(wizard->GetObject());
    wizard->Destroy();
    return seen + std::string(result->WriteLine().utf8_str());
}

// The run with Next serves as the reference. It must first show the expected name, in quotes so
// that 'Contact 3 close' is matched as a whole; the run with Enter then has to give the same
// label, chain and written record.
template <class W, class T> void ExpectEnterAsNext(wxWindow* parent, const std::vector<TypedNumber>& cases) {
    for (const TypedNumber& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string next = MoveOnAfterTyping<W, T>(parent, c, false);
        EXPECT_NE(next.find(std::string("'") + c.name + "'"), std::string::npos) << next;
        EXPECT_EQ((MoveOnAfterTyping<W, T>(parent, c, true)), next);
    }
}

// Enter right after typing must not move on before the typed number rebuilt the pages
// behind the spinner (the next page offered Finish, or the name showed the old number).
TEST_F(WizardTest, EnterAfterTypingANumberGoesOnAsNextDoes) {
    // The clock cases type into each of the three spinners in turn and leave the other two at 12,
    // 0 and 0. The last case types 600 into a range ending at 512: a typed number is limited to
    // the nearest value, whereas an out-of-range number in a record opens as 1.
    ExpectEnterAsNext<qvTriggerWizard, qvTriggerObject>(
        m_Frame, {
                     {"close contact", TRIGGER_CONTACT_CLOSE, 1, 0, "3", "Contact 3 close"},
                     {"open contact", TRIGGER_CONTACT_OPEN, 1, 0, "4", "Contact 4 open"},
                     {"clock hour", TRIGGER_CLOCK, 1, 0, "7", "At 7:0:0 (h:m:s)"},
                     {"clock minutes", TRIGGER_CLOCK, 1, 1, "45", "At 12:45:0 (h:m:s)"},
                     {"clock seconds", TRIGGER_CLOCK, 1, 2, "30", "At 12:0:30 (h:m:s)"},
                     {"note on", TRIGGER_MIDI_NOTE_ON, 1, 0, "60", "Midi note 60 on"},
                     {"note off", TRIGGER_MIDI_NOTE_OFF, 1, 0, "61", "Midi note 61 off"},
                     {"program", TRIGGER_MIDI_PROGRAM, 1, 0, "127", "Midi program 127"},
                     {"control", TRIGGER_MIDI_CONTROL, 1, 0, "9", "Midi control 9"},
                     {"dmx on", TRIGGER_DMX_ON, 1, 0, "300", "DMX channel 300 on"},
                     {"dmx off beyond the range", TRIGGER_DMX_OFF, 1, 0, "600", "DMX channel 512 off"},
                 });
    // The end hour is on the second page after the type, so it takes two presses to reach. Its
    // name also shows that the start hour keeps its default of 12.
    ExpectEnterAsNext<qvConditionWizard, qvConditionObject>(
        m_Frame, {
                     {"closed contact", CONDITION_CONTACT_CLOSED, 1, 0, "3", "Contact 3 is closed"},
                     {"open contact", CONDITION_CONTACT_OPEN, 1, 0, "2", "Contact 2 is open"},
                     {"hour", CONDITION_HOUR, 1, 0, "7", "Hour is 7"},
                     {"start hour", CONDITION_HOUR_RANGE, 1, 0, "7", "Hour from 7 to 13"},
                     {"end hour", CONDITION_HOUR_RANGE, 2, 0, "20", "Hour from 12 to 20"},
                     {"dmx on", CONDITION_DMX_ON, 1, 0, "300", "DMX channel 300 is on"},
                     {"dmx off", CONDITION_DMX_OFF, 1, 0, "12", "DMX channel 12 is off"},
                 });
    // For a kind that has a show page the playback spinner is two pages on, for the others one.
    // That is why "load playback" needs two presses and "stop playback" only one.
    ExpectEnterAsNext<qvActionWizard, qvActionObject>(
        m_Frame, {
                     {"load show", ACTION_LOAD, 1, 0, "42", "Load show 42 on playback 1"},
                     {"start show", ACTION_START, 1, 0, "5", "Start show 5 on playback 1"},
                     {"loop show", ACTION_LOOP, 1, 0, "99", "Loop show 99 on playback 1"},
                     {"load playback", ACTION_LOAD, 2, 0, "3", "Load show 1 on playback 3"},
                     {"stop playback", ACTION_STOP, 1, 0, "2", "Stop playback 2"},
                     {"hold playback", ACTION_HOLD, 1, 0, "4", "Hold playback 4"},
                     {"restart playback", ACTION_RESTART, 1, 0, "3", "Restart playback 3"},
                     {"continue playback", ACTION_CONTINUE, 1, 0, "2", "Continue playback 2"},
                 });
}

// Only typed text is taken on Next: a clock value outside a spinner's range, read from a
// file, stays as it is when the user moves on without touching it.
TEST_F(WizardTest, NextWithoutTypingKeepsTheValues) {
    // The spinners can only show 23 and 59 for these values. If leaving the page stored what is
    // shown, the record would change without the user having touched it.
    qvTriggerObject clock;
    clock.m_Type = TRIGGER_CLOCK;
    clock.m_Hours = 30;
    clock.m_Minutes = 75;
    auto* wizard = new qvTriggerWizard(&clock, m_Frame);
    wxTEST_DIALOG(wizard->Run(), ExpectWizard<qvTriggerWizard>([&](qvTriggerWizard* w) {
                      Press(w, wxID_FORWARD);
                      // Enter in an untouched spinner still moves on like Next. Going back and
                      // forward afterwards covers both ways of leaving the page before the wizard
                      // finishes.
                      PressEnter(w, FindControl<wxSpinCtrl>(w->GetCurrentPage()));
                      EXPECT_EQ(PageTitle(w->GetCurrentPage()), "Trigger Name");
                      Press(w, wxID_BACKWARD);
                      Press(w, wxID_FORWARD);
                      Press(w, wxID_FORWARD);
                      return w->GetReturnCode();
                  }));
    EXPECT_EQ(wizard->GetReturnCode(), wxID_OK);
    EXPECT_EQ(wizard->GetObject()->m_Hours, 30);
    EXPECT_EQ(wizard->GetObject()->m_Minutes, 75);
    delete wizard->GetObject();
    wizard->Destroy();
}

// On every page of every kind, with the wizard's own buttons, each mnemonic is used once
// and each label's letter reaches its control.
TEST_F(WizardTest, EveryPagesMnemonicsAreUniqueAndReachTheirControls) {
    // Uses one wizard for all its kinds, as a user trying them out would. The type page stays the
    // same throughout, so `first` remains valid while the pages behind it are rebuilt for each
    // kind.
    auto walk = [](qvWizard* wizard) {
        auto* first = static_cast<qvWizardPageRadio*>(wizard->GetNextPage(qvWizard::FirstPageId, nullptr));
        for (int kind = 0; kind < first->GetChoiceCount(); ++kind) {
            SendRadio(first->GetRadioBox(), kind);
            // Starts with the type page itself and ends when a page has no successor. The wizard
            // is passed along because its Back, Next and Cancel buttons share the letters with
            // every page.
            for (qvWizardPage* page = first; page; page = page->GetNextWizardPage())
                EXPECT_EQ(MnemonicFaults(wizard, page), "") << "kind " << kind << ", page " << PageTitle(page);
        }
    };
    auto* triggers = new qvTriggerWizard(nullptr, m_Frame);
    walk(triggers);
    delete triggers->GetObject();
    triggers->Destroy();
    auto* conditions = new qvConditionWizard(nullptr, m_Frame);
    walk(conditions);
    delete conditions->GetObject();
    conditions->Destroy();
    auto* actions = new qvActionWizard(nullptr, m_Frame);
    walk(actions);
    delete actions->GetObject();
    actions->Destroy();
}

// Every page must fit whichever type the user picks after the wizard opened.
TEST_F(WizardTest, ThePageAreaFitsTheLargestPage) {
    // With no record the wizard starts at a kind whose chain has no setting page. The size must
    // therefore cover pages that do not exist yet, or the button page chosen below would not fit.
    auto* wizard = new qvTriggerWizard(nullptr, m_Frame);
    qvWizardPage* first = wizard->GetNextPage(qvWizard::FirstPageId, nullptr);
    const wxSize largest = wizard->GetLargestPageSize(first);
    // The panel-button page has the most to show of the trigger pages.
    auto* typePage = static_cast<qvWizardPageRadio*>(first);
    SendRadio(typePage->GetRadioBox(), TRIGGER_PANEL_BUTTON);
    const wxSize buttons = first->GetNextWizardPage()->GetBestSize();
    EXPECT_GE(largest.x, buttons.x);
    EXPECT_GE(largest.y, buttons.y);
    // The choice made after measuring must have arrived in the working copy, so measuring leaves
    // the type page working normally.
    EXPECT_EQ(wizard->GetObject()->m_Type, TRIGGER_PANEL_BUTTON);
    delete wizard->GetObject();
    wizard->Destroy();

    // Measuring puts the real choice and its chain back.
    qvTriggerObject dmx;
    // A kind and a channel that both differ from the defaults, so that a measurement which leaves
    // the last kind tried, or a reset channel, behind would show in the chain.
    dmx.m_Type = TRIGGER_DMX_ON;
    dmx.m_DmxChannel = 300;
    auto* again = new qvTriggerWizard(&dmx, m_Frame);
    qvWizardPage* start = again->GetNextPage(qvWizard::FirstPageId, nullptr);
    // Called for its side effects only. The size is ignored, because the question is what the
    // chain looks like afterwards.
    again->GetLargestPageSize(start);
    EXPECT_EQ(DescribeChain(start), "6001 Select Trigger Type: [8 of 12 in 2]\n6002 DMX On Channel [1..512 = 300]\n"
                                    "6004 Trigger Name ['DMX channel 300 on']\n");
    delete again->GetObject();
    again->Destroy();
}

// Arrow keys on a page of kinds move the choice with the focus, as in a native group of
// radio buttons, and as the buttons stand in their columns (Down to the one below), and
// Enter goes on with the kind the user moved to; Space then keeps it, as the focus is on
// the chosen button. Pressed for real, through the X server.
#ifndef __WXMSW__ // the mend is GTK's; under Wine the simulated keys move the native group otherwise
TEST_F(WizardTest, ArrowKeysChooseTheKindThatEnterGoesOnWith) {
    // `keys` are pressed in order from the kind the wizard opens with, `chosen` is the kind they
    // must end at, and `nextTitle` is the page that Enter must then lead to.
    struct Case {
        const char* what;
        std::vector<int> keys;
        int chosen;
        const char* nextTitle;
    };
    auto walk = [](qvWizard* w, const Case& c) {
        auto* type = static_cast<qvWizardPageRadio*>(w->GetCurrentPage());
        // Real key presses go to whatever window has the focus, so the rest of the walk means
        // nothing if the radio box did not get it.
        EXPECT_TRUE(FocusForRealKeys(w, type->GetRadioBox()));
        for (int key : c.keys) {
            // Simulated keys arrive through the event loop some time after PressKey returns.
            // Waiting for the bound value to change after each one keeps the next press from
            // overtaking it.
            const int before = type->GetBoundValue();
            PressKey(key);
            PumpUntil([&] { return type->GetBoundValue() != before; });
        }
        PressKey(WXK_SPACE);
        // The button shown as selected and the value stored by the page are checked separately, as
        // the arrow keys could move one without the other.
        EXPECT_EQ(type->GetRadioBox()->GetSelection(), c.chosen);
        EXPECT_EQ(type->GetBoundValue(), c.chosen);
        PressKey(WXK_RETURN);
        // Enter is delivered late as well, so the test waits for the page to change before it
        // reads the title.
        PumpUntil([&] { return w->GetCurrentPage() != type; });
        EXPECT_EQ(PageTitle(w->GetCurrentPage()), c.nextTitle);
        // The wizard is cancelled because the remaining pages do not matter. The working copy
        // keeps the kind, which is checked after Run returns.
        Press(w, wxID_CANCEL);
        return w->GetReturnCode();
    };
    // The twelve kinds stand in two columns and are numbered along the rows, so Right adds 1 and
    // Down adds 2. Down, Right, Up from 0 goes 2, 3, 1. In the last case Up wraps from 0 to 11,
    // Left goes to 10 at the foot of the first column, and Down continues at the top of the second
    // column, which is 1.
    const Case triggers[] = {
        {"down to the one below", {WXK_DOWN}, TRIGGER_CONTACT_OPEN, "Open Contact"},
        {"up from the first wraps to the last", {WXK_UP}, TRIGGER_CUSTOM, "Trigger"},
        {"right", {WXK_RIGHT}, TRIGGER_CONTACT_CLOSE, "Close Contact"},
        {"down, right, up", {WXK_DOWN, WXK_RIGHT, WXK_UP}, TRIGGER_CONTACT_CLOSE, "Close Contact"},
        {"down from the foot of a column goes on at the top of the next", {WXK_UP, WXK_LEFT, WXK_DOWN},
         TRIGGER_CONTACT_CLOSE, "Close Contact"},
    };
    for (const Case& c : triggers) {
        SCOPED_TRACE(c.what);
        auto* wizard = new qvTriggerWizard(nullptr, m_Frame);
        wxTEST_DIALOG(wizard->Run(),
                      ExpectWizard<qvTriggerWizard>([&](qvTriggerWizard* w) { return walk(w, c); }));
        EXPECT_EQ(wizard->GetObject()->m_Type, c.chosen);
        delete wizard->GetObject();
        wizard->Destroy();
    }
    // The condition kinds stand in a single column, where Down moves by one: four presses lead
    // from 0 to 4, the hour range.
    const Case condition{
        "four down", {WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_DOWN}, CONDITION_HOUR_RANGE, "Start Hour"};
    auto* conditions = new qvConditionWizard(nullptr, m_Frame);
    wxTEST_DIALOG(conditions->Run(),
                  ExpectWizard<qvConditionWizard>([&](qvConditionWizard* w) { return walk(w, condition); }));
    EXPECT_EQ(conditions->GetObject()->m_Type, CONDITION_HOUR_RANGE);
    delete conditions->GetObject();
    conditions->Destroy();

    // Starts from a record so that the first button is not the chosen one. The keys must count
    // from the button that is selected: Left from hold goes one back to stop, and would end
    // elsewhere if the focus began at the top.
    qvActionObject hold;
    hold.m_Type = ACTION_HOLD;
    const Case action{"left from an edited record's kind", {WXK_LEFT}, ACTION_STOP, "Playback"};
    auto* actions = new qvActionWizard(&hold, m_Frame);
    wxTEST_DIALOG(actions->Run(),
                  ExpectWizard<qvActionWizard>([&](qvActionWizard* w) { return walk(w, action); }));
    EXPECT_EQ(actions->GetObject()->m_Type, ACTION_STOP);
    delete actions->GetObject();
    actions->Destroy();
}
#endif

} // namespace
