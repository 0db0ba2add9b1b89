/*
 * Drives the editor's main window as a user would, by button presses, keys, menu commands and
 * simulated mouse clicks, and checks what the tree and the button labels show afterwards. The
 * modal wizards and the file dialog are answered by expectations that must be in place before the
 * press that opens them, so each such press runs inside wxTEST_DIALOG. Items are addressed by
 * zero-based position and looked up anew after each change, because an add, a move or a removal
 * shifts what a position means. One test follows the whole path from an empty window through the
 * wizards to the saved bytes and back through reading.
 */
#include "app/flarewick.h"
#include "app/flarewickapp.h"
#include "model/triggerdocument.h"
#include "tree/treeitemdata.h"
#include "tree/triggertreectrl.h"
#include "wizard/actionwizard.h"
#include "wizard/clockpage.h"
#include "wizard/conditionwizard.h"
#include "wizard/datepage.h"
#include "wizard/radiopage.h"
#include "wizard/textpage.h"
#include "wizard/triggerwizard.h"
#include "editorfixture.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <chrono>

namespace {

using EditingTest = EditorTest;

// Three triggers of different fill: the first has two conditions and an action, the second one
// condition, the third nothing. That gives 3 triggers, 6 group items, 3 conditions and 1 action,
// 13 tree items in all.
const char Three[] = "trigger = close, 1\ncondition = hour, 1\ncondition = hour, 2\naction = 1, stop\n"
                     "trigger = close, 2\ncondition = hour, 3\n"
                     "trigger = close, 3\n";

TEST_F(EditingTest, LabelsFollowTheSelection) {
    // The five button labels come joined by bars. A dash stands for Edit or Remove when the
    // selection is not a trigger, condition or action, as on the two group items below.
    EXPECT_EQ(Labels(), "Add trigger|-|-|Up|Down|"); // right after start
    Open(Three);
    struct Case {
        wxTreeItemId item;
        const char* labels;
    } cases[] = {
        {Trigger(1), "Add trigger|Edit trigger|Remove trigger|Up|Down|"},
        {Child(Trigger(0), 0), "Add condition|-|-|Up|Down|"},
        {Condition(0, 1), "Add condition|Edit condition|Remove condition|Up|Down|"},
        {Child(Trigger(0), 1), "Add action|-|-|Up|Down|"},
        {Action(0, 0), "Add action|Edit action|Remove action|Up|Down|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        m_Tree->SelectItem(c.item);
        Pump();
        EXPECT_EQ(Labels(), c.labels);
    }
    // After a move the moved item is selected and the labels follow it.
    m_Tree->SelectItem(Condition(0, 0));
    Button(ID_BUTTON_DOWN);
    // Condition(0, 1) is looked up after the move, so it names the item now in second place, and
    // the selection must be there rather than on the item that took its old place.
    EXPECT_EQ(m_Tree->GetSelection(), Condition(0, 1));
    EXPECT_EQ(Labels(), "Add condition|Edit condition|Remove condition|Up|Down|");
}

TEST_F(EditingTest, AddingTriggersGoesToTheEndSelectedAndExpanded) {
    // wxTEST_DIALOG installs the answer first and then presses the button. It reports a failure if
    // the wizard does not appear.
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_POWER_ON));
    // In this text a plus marks an expanded item and an asterisk the selected one. The two groups
    // exist from the start, though they are empty.
    EXPECT_EQ(Shape(), "+*Power on\n  Conditions\n  Actions\n");
    EXPECT_EQ(Labels(), "Add trigger|Edit trigger|Remove trigger|Up|Down|");

    Open(Three);
    // The middle trigger is selected on purpose: inserting after the selection would give position
    // 2, while appending gives position 3.
    m_Tree->SelectItem(Trigger(1));
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_DMX_OFF));
    EXPECT_EQ(m_Tree->GetItemText(Trigger(3)), "DMX channel 1 off");
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(3));
    EXPECT_TRUE(m_Tree->IsExpanded(Trigger(3)));

    // A cancelled wizard adds nothing.
    const std::string before = Shape();
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Cancel<qvTriggerWizard>(TRIGGER_CLOCK));
    EXPECT_EQ(Shape(), before);
}

TEST_F(EditingTest, AddingRecordsGoesToTheEndOfTheirGroup) {
    Open(Three);
    // Again not the last of its group: with two conditions present, the new one must land at
    // position 2 and not at position 1.
    m_Tree->SelectItem(Condition(0, 0));
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvConditionWizard>(CONDITION_DMX_ON));
    EXPECT_EQ(m_Tree->GetItemText(Condition(0, 2)), "DMX channel 1 is on");
    EXPECT_EQ(m_Tree->GetSelection(), Condition(0, 2));
    EXPECT_TRUE(m_Tree->IsExpanded(Child(Trigger(0), 0)));
    EXPECT_EQ(Labels(), "Add condition|Edit condition|Remove condition|Up|Down|");

    m_Tree->SelectItem(Child(Trigger(2), 1)); // an empty "Actions" item
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvActionWizard>(ACTION_STOP));
    EXPECT_EQ(m_Tree->GetItemText(Action(2, 0)), "Stop playback 1");
    EXPECT_TRUE(m_Tree->IsExpanded(Child(Trigger(2), 1)));
    EXPECT_EQ(m_Tree->GetSelection(), Action(2, 0));
}

TEST_F(EditingTest, EditRenewsTheItemAndKeepsItsChildren) {
    Open(Three);
    m_Tree->Expand(Trigger(0));
    m_Tree->SelectItem(Trigger(0));
    // Kept for its address only, to show that an edit puts another object behind the item. It is
    // not dereferenced after the edit.
    qvObject* before = Object(Trigger(0));
    const std::string children = Shape(Trigger(0));
    // The empty second argument leaves the wizard's pages at their defaults. The third is the
    // description, which the tree shows first, with the generated text in parentheses.
    wxTEST_DIALOG(Button(ID_BUTTON_EDIT), Answer<qvTriggerWizard>(TRIGGER_MIDI_NOTE_ON, {}, "Cue"));
    EXPECT_EQ(m_Tree->GetItemText(Trigger(0)), "Cue (Midi note 0 on)");
    EXPECT_NE(Object(Trigger(0)), before);
    EXPECT_EQ(Shape(Trigger(0)), children);
    EXPECT_TRUE(m_Tree->IsExpanded(Trigger(0)));
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(0));

    // Cancel changes nothing, not even the object.
    qvObject* edited = Object(Trigger(0));
    wxTEST_DIALOG(Button(ID_BUTTON_EDIT), Cancel<qvTriggerWizard>(TRIGGER_CLOCK));
    EXPECT_EQ(Object(Trigger(0)), edited);
    EXPECT_EQ(m_Tree->GetItemText(Trigger(0)), "Cue (Midi note 0 on)");

    m_Tree->SelectItem(Action(0, 0));
    wxTEST_DIALOG(Button(ID_BUTTON_EDIT), Answer<qvActionWizard>(ACTION_HOLD));
    EXPECT_EQ(m_Tree->GetItemText(Action(0, 0)), "Hold playback 1");
}

TEST_F(EditingTest, CommandsThatDoNotApplyDoNothing) {
    Open(Three);
    // Nothing selected (the hidden root), then an "Actions" item.
    for (wxTreeItemId item : {wxTreeItemId(), Child(Trigger(0), 1)}) {
        // The invalid id leaves the tree as Open left it. That pass has to come first, since the
        // second one makes a selection.
        if (item.IsOk())
            m_Tree->SelectItem(item);
        Pump();
        const std::string before = Shape();
        const std::string labels = Labels();
        // These presses are not wrapped in wxTEST_DIALOG, because Edit must open no wizard for
        // either selection.
        for (int id : {ID_BUTTON_EDIT, ID_BUTTON_REMOVE, ID_BUTTON_UP, ID_BUTTON_DOWN})
            Button(id);
        EXPECT_EQ(Shape(), before);
        EXPECT_EQ(Labels(), labels);
    }
    // Counts all levels: 3 triggers, 6 groups, 3 conditions and 1 action.
    EXPECT_EQ(m_Tree->GetChildrenCount(m_Tree->GetRootItem()), 13u);
}

TEST_F(EditingTest, RemoveTakesEverythingBelow) {
    Open(Three);
    m_Tree->SelectItem(Trigger(0));
    Button(ID_BUTTON_REMOVE);
    // With false only direct children of the root are counted, so this is the number of triggers.
    EXPECT_EQ(m_Tree->GetChildrenCount(m_Tree->GetRootItem(), false), 2u);
    EXPECT_EQ(m_Tree->GetItemText(Trigger(0)), "Contact 2 close");
    // Position 0 is now the former second trigger, whose single condition goes next. The lookup
    // then yields an invalid id, as the group is empty.
    m_Tree->SelectItem(Condition(0, 0));
    Button(ID_BUTTON_REMOVE);
    EXPECT_FALSE(Condition(0, 0).IsOk());
}

TEST_F(EditingTest, UpAndDownStayAmongSiblings) {
    Open(Three);
    m_Tree->SelectItem(Condition(0, 1));
    Button(ID_BUTTON_DOWN); // the last condition of its trigger
    EXPECT_EQ(m_Tree->GetItemText(Condition(0, 1)), "Hour is 2");
    // The first condition of the next trigger is checked as well, as Down at the end of a group
    // must not carry a record over into the neighbouring trigger.
    EXPECT_EQ(m_Tree->GetItemText(Condition(1, 0)), "Hour is 3");
    // The refused move kept the selection, so Up now acts on "Hour is 2" and takes it from
    // position 1 to 0.
    Button(ID_BUTTON_UP);
    EXPECT_EQ(m_Tree->GetItemText(Condition(0, 0)), "Hour is 2");
    EXPECT_EQ(m_Tree->GetSelection(), Condition(0, 0));
    Button(ID_BUTTON_UP); // the first
    EXPECT_EQ(m_Tree->GetItemText(Condition(0, 0)), "Hour is 2");
    m_Tree->SelectItem(Trigger(2));
    Button(ID_BUTTON_UP);
    EXPECT_EQ(m_Tree->GetItemText(Trigger(1)), "Contact 3 close");
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));
}

TEST_F(EditingTest, KeyboardAndDoubleClick) {
    Open(Three);
    m_Tree->SelectItem(Trigger(2));
    // No reselection is needed between the keys: the selection follows the moved trigger, so
    // Alt+Down brings the same one back and Delete then removes it.
    Key(WXK_UP, wxMOD_ALT);
    EXPECT_EQ(m_Tree->GetItemText(Trigger(1)), "Contact 3 close");
    Key(WXK_DOWN, wxMOD_ALT);
    EXPECT_EQ(m_Tree->GetItemText(Trigger(2)), "Contact 3 close");
    Key(WXK_DELETE);
    EXPECT_EQ(m_Tree->GetChildrenCount(m_Tree->GetRootItem(), false), 2u);

    // Contact 2 is back at position 1 after the two moves, so this condition is "Hour is 3". The
    // new text shows the weekday page's default, Monday to Friday.
    wxTEST_DIALOG(Activate(Condition(1, 0)), Answer<qvConditionWizard>(CONDITION_WEEKDAY));
    EXPECT_EQ(m_Tree->GetItemText(Condition(1, 0)), "Day is Monday, Tuesday, Wednesday, Thursday, Friday");
    // On a group item the tree keeps its own expand and collapse: no wizard.
    Activate(Child(Trigger(0), 0));
}

// From an empty window to a saved file, through the wizards only.
TEST_F(EditingTest, BuildAFileFromNothing) {
    // The cast picks out the clock page, so other pages of the wizard keep their defaults.
    auto clock = [](qvWizardPage* page) {
        if (auto* time = dynamic_cast<qvWizardPageTriggerClock*>(page)) {
            SendSpin(time->GetHourSpin(), 19);
            SendSpin(time->GetMinuteSpin(), 30);
        }
    };
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_CLOCK, clock, "Evening"));
    m_Tree->SelectItem(Child(Trigger(0), 0));
    auto weekend = [](qvWizardPage* page) {
        // The page starts with Monday to Friday ticked. Toggling all seven days inverts that,
        // which leaves Saturday and Sunday.
        auto* days = FindControl<wxCheckListBox>(page);
        for (unsigned day : {0u, 1u, 2u, 3u, 4u, 5u, 6u}) // from Monday to Friday to the weekend
            Toggle(days, day);
    };
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvConditionWizard>(CONDITION_WEEKDAY, weekend));
    auto summer = [](qvWizardPage* page) {
        auto* date = static_cast<qvWizardPageConditionDate*>(page);
        // Start and end use the same page class, so only the title tells them apart.
        const bool start = PageTitle(page) == "Start Date:";
        // Both lists count from zero: month 5 with day 0 is June 1, and month 7 with day 30 is
        // August 31.
        Choose(date->GetMonthCombo(), start ? 5 : 7);
        Choose(date->GetDayCombo(), start ? 0 : 30);
    };
    // The weekday condition just added is selected, so Add makes another condition without going
    // back to the group item.
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvConditionWizard>(CONDITION_DATE_RANGE, summer));
    m_Tree->SelectItem(Child(Trigger(0), 1));
    auto show = [](qvWizardPage* page) {
        // Other pages are left alone, which keeps the playback at its default of 1.
        if (PageTitle(page) == "Show")
            SendSpin(FindControl<wxSpinCtrl>(page), 4);
    };
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvActionWizard>(ACTION_LOAD, show));
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvActionWizard>(ACTION_START, show, "Go"));
#ifdef __WXMSW__
    m_Tree->UnselectAll(); // Windows' tree cannot select its hidden root
#else
    m_Tree->SelectItem(m_Tree->GetRootItem());
#endif
    // With no record selected Add makes a trigger again. Had the action stayed selected, it would
    // open the action wizard.
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_CONTACT_CLOSE, [](qvWizardPage* page) {
                      SendSpin(FindControl<wxSpinCtrl>(page), 2);
                  }));
    // The contact trigger just added is selected, and for a selected trigger Add also means a
    // trigger, so nothing has to be cleared here.
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_POWER_ON));
    m_Tree->SelectItem(Child(Trigger(1), 0));
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvConditionWizard>(CONDITION_DMX_ON, [](qvWizardPage* page) {
                      SendSpin(FindControl<wxSpinCtrl>(page), 12);
                  }));
    // Position 1 holds the start action. Moving it up explains why the file lists start before
    // load, against the order in which they were added.
    m_Tree->SelectItem(Action(0, 1));
    Button(ID_BUTTON_UP);
    // Power on, the last trigger added. Its removal must leave no trace in the file.
    m_Tree->SelectItem(Trigger(2));
    Button(ID_BUTTON_REMOVE);

    const wxString path = m_Dir.Path("trigger.txt");
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog("Save file", "trigger.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path));
    const char expected[] = "\r\n"
                            "// Evening\r\n"
                            "trigger = clock, \"19h30:0\"\r\n"
                            "condition = weekday, su, sa\r\n"
                            "condition = date, \"1 jun\", \"31 aug\"\r\n"
                            "// Go\r\n"
                            "action = 1, start, 4\r\n"
                            "action = 1, load, 4\r\n"
                            "\r\n"
                            "trigger = close, 2\r\n"
                            "condition = dmx_on, 12\r\n";
    // Compared byte by byte, so the CRLF line ends, the blank line before each trigger and the
    // descriptions written as comment lines all count.
    EXPECT_EQ(ReadBytes(path), expected);

    // An invalid id stands for the whole tree, and false leaves out the marks for expansion and
    // selection, which reopening the file need not restore.
    const std::string shown = Shape(wxTreeItemId(), false);
    m_Frame->OpenFile(path);
    EXPECT_EQ(Shape(wxTreeItemId(), false), shown);
    EXPECT_EQ(shown, "Evening (At 19:30:0 (h:m:s))\n"
                     "  Conditions\n"
                     "    Day is Sunday, Saturday\n"
                     "    Date is June 1 to August 31\n"
                     "  Actions\n"
                     "    Go (Start show 4 on playback 1)\n"
                     "    Load show 4 on playback 1\n"
                     "Contact 2 close\n"
                     "  Conditions\n"
                     "    DMX channel 12 is on\n"
                     "  Actions\n");
}

// Finish without a change is no edit: the document stays as it was opened.
TEST_F(EditingTest, AWizardFinishedWithoutAChangeLeavesTheDocumentUnmodified) {
    Open(Three);
    const wxString title = m_Frame->GetTitle();
    m_Tree->SelectItem(Trigger(1));
    wxTEST_DIALOG(Button(ID_BUTTON_EDIT), ExpectWizard<qvTriggerWizard>([](qvTriggerWizard* w) {
                      // Goes forward while the page has a successor. The last page is handled
                      // after the loop, because there the same button finishes the wizard.
                      while (w->GetCurrentPage() && w->GetCurrentPage()->GetNext())
                          Press(w, wxID_FORWARD);
                      Press(w, wxID_FORWARD); // Finish
                      return w->GetReturnCode();
                  }));
    // The modified flag, the title and the undo history are checked separately, since an edit
    // could show in any of them.
    EXPECT_FALSE(m_Frame->IsModified());
    EXPECT_EQ(m_Frame->GetTitle(), title);
    EXPECT_FALSE(m_Tree->GetHistory().CanUndo());
}

// A real click on the tree below its last item leaves nothing selected: the buttons then
// act as for no selection, and Add adds a trigger.
#ifndef __WXMSW__ // not yet seen to pass under Wine: the native tree there keeps its selection
TEST_F(EditingTest, AClickBelowTheLastItemClearsTheSelection) {
    Open(Three);
    m_Tree->Expand(Trigger(0));
    m_Tree->SelectItem(Condition(0, 1));
    // Simulated clicks go to whatever window lies under the pointer, so the frame has to be in
    // front and its events handled first.
    m_Frame->Raise();
    Pump();
    ASSERT_EQ(Labels(), "Add condition|Edit condition|Remove condition|Up|Down|");
    wxRect last;
    ASSERT_TRUE(m_Tree->GetBoundingRect(Trigger(2), last));
    const wxPoint below(last.GetLeft() + 10, last.GetBottom() + 40);
    // The point must lie inside the tree's visible area and, by the hit test below, on no item.
    // Otherwise the click would test something else.
    ASSERT_LT(below.y, m_Tree->GetClientSize().y);
    int flags = 0;
    ASSERT_FALSE(m_Tree->HitTest(below, flags).IsOk());

    wxUIActionSimulator mouse;
    mouse.MouseMove(m_Tree->ClientToScreen(below));
    Pump();
    mouse.MouseClick();
    const auto start = std::chrono::steady_clock::now();
    // Real mouse events arrive some time after the call, so events are pumped until the labels
    // change or three seconds pass. The check after the loop reports a timeout.
    while (Labels() != "Add trigger|-|-|Up|Down|" &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
        Pump();
    EXPECT_EQ(Labels(), "Add trigger|-|-|Up|Down|");
    const wxTreeItemId selection = m_Tree->GetSelection();
    // Ports differ in what they report here: an invalid id and the hidden root both count as
    // nothing selected.
    EXPECT_TRUE(!selection.IsOk() || selection == m_Tree->GetRootItem());

    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_POWER_ON));
    EXPECT_EQ(m_Tree->GetItemText(Trigger(3)), "Power on");
    // Still the two conditions from the file, so the formerly selected condition had no influence
    // on where Add put its result.
    EXPECT_EQ(m_Tree->GetChildrenCount(Child(Trigger(0), 0), false), 2u);
}
#endif

// A real click on the expander of a trigger of a large file, whose items are made when it
// is opened, opens it, its groups too, with the records it was read with.
TEST_F(EditingTest, AClickOnATriggersExpanderShowsTheRecordsItWasReadWith) {
    // Has to precede Open, which decides whether to make the items. A limit of 0 makes even three
    // triggers count as a large file.
    m_Tree->SetItemsMadeAtOnce(0);
    Open(Three);
    ASSERT_FALSE(m_Tree->AreItemsMade(Trigger(0)));
    m_Frame->Raise();
    Pump();
    wxRect row;
    // True asks for the rectangle of the text alone, so its left edge bounds the search for the
    // expander.
    ASSERT_TRUE(m_Tree->GetBoundingRect(Trigger(0), row, true));
    // The expander stands left of the text, where the tree itself says it is.
    wxPoint button(-1, row.GetTop() + row.GetHeight() / 2);
    // Tries each x along the middle of the row and stops at the first one that hits the expander.
    // The initial -1 means not found and is ruled out by the assertion that follows.
    for (int x = 0; x < row.GetLeft() && button.x < 0; ++x) {
        int flags = 0;
        if (m_Tree->HitTest(wxPoint(x, button.y), flags) == Trigger(0) && (flags & wxTREE_HITTEST_ONITEMBUTTON))
            button.x = x;
    }
    ASSERT_GE(button.x, 0);

    wxUIActionSimulator mouse;
    mouse.MouseMove(m_Tree->ClientToScreen(button));
    Pump();
    mouse.MouseClick();
    const auto start = std::chrono::steady_clock::now();
    while (!m_Tree->IsExpanded(Trigger(0)) && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
        Pump();
    EXPECT_FALSE(m_Tree->AreItemsMade(Trigger(1))); // the others have none still
    const std::string opened = "+Contact 1 close\n"
                               "  +Conditions\n"
                               "    Hour is 1\n"
                               "    Hour is 2\n"
                               "  +Actions\n"
                               "    Stop playback 1\n"
                               "Contact 2 close\n";
    // Only the beginning is compared, up to the second trigger, which shows neither a plus nor
    // groups. The first line has no asterisk, so opening by the expander did not select the
    // trigger.
    EXPECT_EQ(Shape().substr(0, opened.size()), opened);
}

} // namespace
