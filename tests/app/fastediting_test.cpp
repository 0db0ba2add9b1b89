// Editing at speed: the clipboard as file text, Duplicate, drag and drop, Find, the
// context menu, recent files and the window's geometry.
#include "editorfixture.h"
#include "tools/triggertool.h"

#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/dataobj.h>
#include <wx/textbuf.h>
#include <wx/menu.h>
#include <wx/srchctrl.h>

namespace {

// A comment line names the record after it, so the titles become "Doors (Power on)" and "Early
// (Hour is 2)". The first trigger has two conditions and two actions, the second one of each and
// the third none.
const char File[] = "// Doors\ntrigger = poweron\ncondition = hour, 1\n// Early\ncondition = hour, 2\n"
                    "action = 1, load, 3\naction = 1, start, 3\n"
                    "trigger = close, 2\ncondition = weekday, mo\naction = 2, stop\n"
                    "trigger = close, 3\n";

// Adds to the shared fixture what these tests read back as text: the tree's titles, the clipboard
// and the output of the format tool.
class FastEditingTest : public EditorTest {
public:
    // The order of the tree as titles, one level per indent.
    std::string Titles() { return Shape(wxTreeItemId(), false); }
    // Gives the clipboard's text as UTF-8. The two bracketed results keep a clipboard that would
    // not open apart from one without text, so a failed comparison shows which it was.
    std::string Clipboard() {
        wxTextDataObject data;
        if (!wxTheClipboard->Open())
            return "(clipboard not opened)";
        const bool got = wxTheClipboard->GetData(data);
        // Every successful Open() needs its Close(), or other users of the clipboard stay locked
        // out. The text is already in the data object by now.
        wxTheClipboard->Close();
        wxString text = data.GetText();
#ifdef __WXMSW__
        // Other programs get the CR LF; wxMSW reads it back as LF.
        text = wxTextBuffer::Translate(text, wxTextFileType_Dos);
#endif
        return got ? std::string(text.utf8_str()) : "(nothing)";
    }
    // Writes the text to a file in the test's directory and runs the tool's format command on it
    // in this process, returning what the tool put in its output string.
    std::string Format(const std::string& text) {
        wxArrayString args;
        args.push_back("format");
        args.push_back(m_Dir.Write("format.txt", text));
        std::string out, err;
        qvRunTriggerTool(args, out, err);
        return out;
    }
};

// A copied trigger starts with the blank line that a save writes before each trigger, while copied
// records have none. A group item copies its records without any line for the group itself.
TEST_F(FastEditingTest, CopyGivesTheBytesASaveWrites) {
    Open(File);
    struct Case {
        const char* name;
        std::function<wxTreeItemId(FastEditingTest&)> item;
        std::string expected;
    } cases[] = {
        {"trigger", [](FastEditingTest& t) { return t.Trigger(0); },
         "\r\n// Doors\r\ntrigger = poweron\r\ncondition = hour, 1\r\n// Early\r\ncondition = hour, 2\r\n"
         "action = 1, load, 3\r\naction = 1, start, 3\r\n"},
        {"condition with its name", [](FastEditingTest& t) { return t.Condition(0, 1); },
         "// Early\r\ncondition = hour, 2\r\n"},
        {"action", [](FastEditingTest& t) { return t.Action(1, 0); }, "action = 2, stop\r\n"},
        {"Conditions", [](FastEditingTest& t) { return t.Child(t.Trigger(0), 0); },
         "condition = hour, 1\r\n// Early\r\ncondition = hour, 2\r\n"},
        {"Actions", [](FastEditingTest& t) { return t.Child(t.Trigger(0), 1); },
         "action = 1, load, 3\r\naction = 1, start, 3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Tree->SelectItem(c.item(*this));
        Command(wxID_COPY);
        EXPECT_EQ(Clipboard(), c.expected);
    }
    // A trigger's copy is the file triggertool formats from the same records.
    m_Tree->SelectItem(Trigger(0));
    // Formatting the copied text must give the same bytes back, so the clipboard already holds the
    // tool's own form, blank line and CR LF included.
    Command(wxID_COPY);
    EXPECT_EQ(Clipboard(), Format(Clipboard()));
    EXPECT_EQ(m_Tree->GetHistory().CanUndo(), false); // copying changes nothing
}

TEST_F(FastEditingTest, PasteLandsWhereTheSelectionSays) {
    const std::string trigger = "// Pasted\ntrigger = close, 4\naction = 4, stop\n";
    const std::string conditions = "condition = hour, 7\ncondition = hour, 8\n";
    // The selection is a function and not an item because each round opens the file again, so the
    // item has to be looked up in the new tree.
    struct Case {
        const char* name;
        std::string text;
        std::function<wxTreeItemId(FastEditingTest&)> select; // invalid: nothing selected
        std::string titles;                                    // of the top level, or of trigger 0
        bool topLevel;
    } cases[] = {
        {"trigger after the selected one", trigger, [](FastEditingTest& t) { return t.Trigger(0); },
         "Doors (Power on)|Pasted (Contact 4 close)|Contact 2 close|Contact 3 close|", true},
        {"trigger after the one holding the selection", trigger, [](FastEditingTest& t) { return t.Action(1, 0); },
         "Doors (Power on)|Contact 2 close|Pasted (Contact 4 close)|Contact 3 close|", true},
        {"trigger at the end with nothing selected", trigger, [](FastEditingTest&) { return wxTreeItemId(); },
         "Doors (Power on)|Contact 2 close|Contact 3 close|Pasted (Contact 4 close)|", true},
        {"conditions after the selected condition", conditions,
         [](FastEditingTest& t) { return t.Condition(0, 0); }, "Hour is 1|Hour is 7|Hour is 8|Early (Hour is 2)|",
         false},
        {"conditions at the end of the group", conditions, [](FastEditingTest& t) { return t.Action(0, 1); },
         "Hour is 1|Early (Hour is 2)|Hour is 7|Hour is 8|", false},
        {"conditions into a selected trigger", conditions, [](FastEditingTest& t) { return t.Trigger(0); },
         "Hour is 1|Early (Hour is 2)|Hour is 7|Hour is 8|", false},
    };
    // Opening the file in each round gives each case the same starting tree, whatever the round
    // before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(File);
        const wxTreeItemId selection = c.select(*this);
        if (selection.IsOk())
            m_Tree->SelectItem(selection);
        else
            m_Tree->UnselectAll();
        // Taken after the selection is set and before the paste, this is the state that a single
        // Undo must bring back.
        const std::string before = Records();
        // The text is passed in directly, so these cases test only where a paste lands and do not
        // depend on the system clipboard.
        ASSERT_TRUE(m_Tree->PasteText(wxString::FromUTF8(c.text)));
        std::string titles;
        // Cases about triggers compare the children of the hidden root. The others compare the
        // conditions of the first trigger, which is where each of them must land.
        const wxTreeItemId parent = c.topLevel ? m_Tree->GetRootItem() : Child(Trigger(0), 0);
        // The walk ends at the first position without an item, so a record too many or too few
        // changes the joined string.
        for (int i = 0; Child(parent, i).IsOk(); ++i)
            titles += std::string(m_Tree->GetItemText(Child(parent, i)).utf8_str()) + "|";
        EXPECT_EQ(titles, c.titles);
        // The pasted item is selected and shown; one Undo takes the whole paste back.
        EXPECT_TRUE(m_Tree->GetItemText(m_Tree->GetSelection()).Contains(c.topLevel ? "Pasted" : "Hour is 8"));
        // Visible means more than selected: the groups above the pasted item must have been opened
        // and the tree scrolled to it.
        EXPECT_TRUE(m_Tree->IsVisible(m_Tree->GetSelection()));
        EXPECT_EQ(m_Frame->GetMenuBar()->GetMenu(1)->FindItem(wxID_UNDO)->GetItemLabelText(), "Undo Paste");
        Command(wxID_UNDO);
        EXPECT_EQ(Records(), before);
    }
}

TEST_F(FastEditingTest, PastedTriggersAreShownOpenAndALargePasteKeepsTheirGroupsClosed) {
    // A few pasted triggers are shown as a new one is, groups open; in a paste of
    // thousands the groups stay closed (each row shown costs the tree a measurement).
    for (const int count : {2, 1000, 1001}) {
        // The counts stand on both sides of the limit: 1000 triggers still open their groups and
        // 1001 do not. The limit counts triggers, as 1000 of them already bring 2000 records.
        SCOPED_TRACE(count);
        Open(File);
        m_Tree->SelectItem(Trigger(0));
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "trigger = close, 4\ncondition = hour, 1\naction = 4, stop\n";
        ASSERT_TRUE(m_Tree->PasteText(text));
        const bool groupsOpen = count <= 1000;
        // The Undo and Redo at the end of the first round set up the second, which checks that
        // Redo restores the same expansion as the paste did.
        for (const bool redone : {false, true}) {
            SCOPED_TRACE(redone ? "redone" : "pasted");
            // The paste goes after trigger 0, so the new triggers take the positions 1 to count.
            // Looking at the first and the last of them is enough to catch a rule applied to one
            // end only.
            for (const int i : {1, count}) {
                EXPECT_TRUE(m_Tree->IsExpanded(Trigger(i)));
                EXPECT_EQ(m_Tree->IsExpanded(Child(Trigger(i), 0)), groupsOpen);
                EXPECT_EQ(m_Tree->IsExpanded(Child(Trigger(i), 1)), groupsOpen);
            }
            EXPECT_FALSE(m_Tree->IsExpanded(Trigger(count + 1))); // the file's next trigger as it was
            Command(wxID_UNDO);
            Command(wxID_REDO);
        }
    }
}

TEST_F(FastEditingTest, PasteThatCannotLandChangesNothingAndSaysWhy) {
    Open(File);
    const std::string before = Records();
    // A condition needs a trigger to go into. With nothing selected there is none, so the paste
    // must be refused with a message.
    m_Tree->UnselectAll();
    wxTEST_DIALOG(EXPECT_FALSE(m_Tree->PasteText("condition = hour, 7\n")),
                  ExpectMessage("Conditions and actions are pasted into a trigger: select the trigger, or one of "
                                "its records, first.",
                                "Paste"));
    m_Tree->SelectItem(Trigger(0));
    // The "%" is the fourth character of the second line, hence 2:4. The first line is a valid
    // trigger, and it must not be pasted either: one error refuses the whole text.
    wxTEST_DIALOG(EXPECT_FALSE(m_Tree->PasteText("trigger = close, 5\ntri%gger = close, 6\n")),
                  ExpectMessage("Line 2:4 of the pasted text: syntax error\ntri%gger = close, 6", "Paste"));
    // A setting may stand in a trigger file but is no record, so there is nothing here to paste.
    wxTEST_DIALOG(EXPECT_FALSE(m_Tree->PasteText("speed = 3\n")),
                  ExpectMessage("The clipboard holds no trigger, condition or action.", "Paste"));
    // Checked once after all the refusals. The empty history also shows that none of them left an
    // Undo step that does nothing.
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(m_Tree->GetHistory().CanUndo());
}

TEST_F(FastEditingTest, CopyPasteCutAndDuplicateRoundTrip) {
    Open(File);
    const std::string before = Records();
    // Copy a trigger and paste it after itself: the same records twice.
    m_Tree->SelectItem(Trigger(0));
    // This goes through the real clipboard, unlike the PasteText() cases, so it covers both
    // commands and the conversion of the text between them.
    Command(wxID_COPY);
    Command(wxID_PASTE);
    Pump();
    EXPECT_EQ(m_Tree->GetItemText(Trigger(1)), "Doors (Power on)");
    // The copy is compared without selection and expansion marks, since the pasted trigger is
    // selected and the original is not.
    EXPECT_EQ(Shape(Trigger(1), false), Shape(Trigger(0), false));
    Command(wxID_UNDO);
    EXPECT_EQ(Records(), before);

    // Duplicate: the same, as one step, right after the record.
    m_Tree->SelectItem(Condition(0, 1));
    // The name is part of the record, so the duplicate is called "Early" too. It takes index 2,
    // right after its source, and becomes the selection.
    Command(wxID_DUPLICATE);
    EXPECT_EQ(m_Tree->GetItemText(Condition(0, 2)), "Early (Hour is 2)");
    EXPECT_EQ(m_Tree->GetSelection(), Condition(0, 2));
    Command(wxID_UNDO);
    EXPECT_EQ(Records(), before);

    // Cut is Copy and Remove in one step; pasting it elsewhere moves it.
    m_Tree->SelectItem(Trigger(1));
    Command(wxID_CUT);
    // The clipboard must hold the whole trigger with its records, because after the cut the tree
    // no longer does.
    EXPECT_EQ(Clipboard(), "\r\ntrigger = close, 2\r\ncondition = weekday, mo\r\naction = 2, stop\r\n");
    EXPECT_EQ(Titles().find("Contact 2 close"), std::string::npos);
    // The label names the cut as a whole, and the single Undo after it must bring back the trigger
    // with its records in the old place.
    EXPECT_EQ(m_Frame->GetMenuBar()->GetMenu(1)->FindItem(wxID_UNDO)->GetItemLabelText(), "Undo Cut trigger");
    Command(wxID_UNDO);
    EXPECT_EQ(Records(), before);
}

// DropTreeItem() is called directly with a source, a target and the half of the row that was hit,
// so the rules are tested without a real mouse drag.
TEST_F(FastEditingTest, DragAndDropFollowsTheRules) {
    struct Case {
        const char* name;
        std::function<wxTreeItemId(FastEditingTest&)> source, target;
        // Between items of one kind this chooses the side: the upper half drops before the target
        // and the lower half after it. That is the only way to reach the place behind the last
        // trigger.
        bool lowerHalf;
        const char* order; // the titles of the top level, or of trigger 0's records; "" when refused
    } cases[] = {
        {"trigger on a trigger: before it", [](FastEditingTest& t) { return t.Trigger(2); },
         [](FastEditingTest& t) { return t.Trigger(0); }, false, "Contact 3 close|Doors (Power on)|Contact 2 close|"},
        {"trigger on a trigger's lower half: after it", [](FastEditingTest& t) { return t.Trigger(0); },
         [](FastEditingTest& t) { return t.Trigger(1); }, true, "Contact 2 close|Doors (Power on)|Contact 3 close|"},
        {"trigger on the last trigger's lower half: the end", [](FastEditingTest& t) { return t.Trigger(0); },
         [](FastEditingTest& t) { return t.Trigger(2); }, true, "Contact 2 close|Contact 3 close|Doors (Power on)|"},
        {"condition on a condition: before it", [](FastEditingTest& t) { return t.Condition(0, 1); },
         [](FastEditingTest& t) { return t.Condition(0, 0); }, false, "Early (Hour is 2)|Hour is 1|"},
        {"condition of another trigger on Conditions: the end",
         [](FastEditingTest& t) { return t.Condition(1, 0); },
         [](FastEditingTest& t) { return t.Child(t.Trigger(0), 0); }, false,
         "Hour is 1|Early (Hour is 2)|Day is Monday|"},
        {"condition on a trigger: the end of its conditions", [](FastEditingTest& t) { return t.Condition(1, 0); },
         [](FastEditingTest& t) { return t.Trigger(0); }, true, "Hour is 1|Early (Hour is 2)|Day is Monday|"},
        {"action on a condition: refused", [](FastEditingTest& t) { return t.Action(0, 0); },
         [](FastEditingTest& t) { return t.Condition(0, 0); }, false, ""},
        {"condition on Actions: refused", [](FastEditingTest& t) { return t.Condition(0, 0); },
         [](FastEditingTest& t) { return t.Child(t.Trigger(1), 1); }, false, ""},
        {"trigger on a record: refused", [](FastEditingTest& t) { return t.Trigger(1); },
         [](FastEditingTest& t) { return t.Condition(0, 0); }, false, ""},
        {"on itself: nothing", [](FastEditingTest& t) { return t.Trigger(1); },
         [](FastEditingTest& t) { return t.Trigger(1); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document has an empty history, which the refused cases rely on when they check
        // that there is nothing to undo.
        Open(File);
        const std::string before = Records();
        const bool moved = m_Tree->DropTreeItem(c.source(*this), c.target(*this), c.lowerHalf);
        // An empty expected order marks a refused drop, so the table needs no separate column for
        // the result.
        EXPECT_EQ(moved, *c.order != '\0');
        if (!moved) {
            EXPECT_EQ(Records(), before);
            EXPECT_FALSE(m_Tree->GetHistory().CanUndo());
            continue;
        }
        std::string order;
        // The case's name decides what is compared: names starting with "trigger" look at the top
        // level, the others at the first trigger's conditions. A new case that moves something has
        // to be named to suit.
        const bool topLevel = std::string(c.name).rfind("trigger", 0) == 0;
        const wxTreeItemId parent = topLevel ? m_Tree->GetRootItem() : Child(Trigger(0), 0);
        for (int i = 0; Child(parent, i).IsOk(); ++i)
            order += std::string(m_Tree->GetItemText(Child(parent, i)).utf8_str()) + "|";
        EXPECT_EQ(order, c.order);
        Command(wxID_UNDO);
        // One Undo must put a record back where it came from, including one that was dragged over
        // from another trigger.
        EXPECT_EQ(Records(), before);
    }
}

TEST_F(FastEditingTest, FindGoesFromMatchToMatchAndWraps) {
    Open(File);
    m_Tree->UnselectAll();
    Command(wxID_FIND);
    wxSearchCtrl* find = m_Frame->GetFindField();
    ASSERT_TRUE(find->IsShown());
    // Setting the value sends the same text event as typing. The capitals show that the search
    // ignores case, since the titles contain "Hour".
    find->SetValue("HOUR"); // typing: the first match, its trigger opened
    Pump();
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "Hour is 1");
    EXPECT_TRUE(m_Tree->IsVisible(m_Tree->GetSelection()));
    // The search goes on from the selected item. Of the two matches the second is therefore next,
    // although the same text was found a moment ago.
    EXPECT_TRUE(m_Frame->FindNext(true));
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "Early (Hour is 2)");
    EXPECT_TRUE(m_Frame->FindNext(true)); // only two: back to the first
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "Hour is 1");
    EXPECT_TRUE(m_Frame->FindNext(false)); // and backwards past the start to the last
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "Early (Hour is 2)");
    // The command must do what FindNext(false) does: from the second match it goes back to the
    // first.
    Command(ID_FIND_PREVIOUS);
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "Hour is 1");

    // No match: nothing moves and the field says so.
    find->SetValue("nowhere");
    Pump();
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "Hour is 1");
    // The tree's background serves as the normal colour to compare with, so the field must have
    // been tinted to show that nothing was found.
    EXPECT_NE(find->GetBackgroundColour(), m_Tree->GetBackgroundColour());
    EXPECT_FALSE(m_Frame->FindNext(true));

    m_Frame->HideFind();
    EXPECT_FALSE(find->IsShown());
}

TEST_F(FastEditingTest, TheContextMenuIsTheEditMenuForTheItem) {
    Open(File);
    struct Case {
        std::function<wxTreeItemId(FastEditingTest&)> item;
        // A record has all of the first seven; a group item offers only Add, Copy and Paste. The
        // last two digits follow the position: the first trigger cannot go up, and the last
        // condition of its trigger cannot go down.
        const char* enabled; // Add Edit Remove Cut Copy Paste Duplicate Up Down, as 1 or 0
    } cases[] = {
        {[](FastEditingTest& t) { return t.Trigger(0); }, "111111101"},
        {[](FastEditingTest& t) { return t.Child(t.Trigger(0), 1); }, "100011000"},
        {[](FastEditingTest& t) { return t.Condition(0, 1); }, "111111110"},
    };
    // The order of the ids must match the digits in the table above, as each id adds one digit to
    // the string.
    const int ids[] = {ID_BUTTON_ADD, ID_BUTTON_EDIT, ID_BUTTON_REMOVE, wxID_CUT, wxID_COPY,
                       wxID_PASTE,    wxID_DUPLICATE, ID_BUTTON_UP,     ID_BUTTON_DOWN};
    for (const Case& c : cases) {
        m_Tree->SelectItem(c.item(*this));
        // The caller owns the menu it gets here, so the smart pointer deletes it at the end of
        // each round.
        std::unique_ptr<wxMenu> menu(m_Frame->CreateContextMenu());
        std::string enabled;
        for (int id : ids)
            enabled += menu->IsEnabled(id) ? "1" : "0";
        EXPECT_EQ(enabled, c.enabled) << m_Tree->GetItemText(m_Tree->GetSelection()).utf8_str();
        // The text of Add depends on the selection, so the menu entry and the button must agree
        // for each kind of item.
        EXPECT_EQ(menu->FindItem(ID_BUTTON_ADD)->GetItemLabelText(), wxString(m_Frame->FindWindow(ID_BUTTON_ADD)->GetLabel()));
    }
}

TEST_F(FastEditingTest, RecentFilesAndTheWindowOutliveARestart) {
    // The list outlives a window, so entries from earlier tests would upset the count and
    // positions checked below. Removing index 0 until none is left empties it.
    while (m_Frame->GetFileHistory().GetCount() > 0) // what earlier tests opened
        m_Frame->GetFileHistory().RemoveFileFromHistory(0);
    const wxString first = m_Dir.Write("trigger.txt", File);
    const wxString second = m_Dir.Write("other.txt", "trigger = close, 1\n");
    m_Frame->OpenFile(first);
    m_Frame->OpenFile(second);
    m_Frame->SetSize(wxRect(40, 30, 700, 640));
    Pump();
    // Read back after the events have run, because the window manager may not grant exactly the
    // size that was asked for.
    const wxRect geometry = m_Frame->GetRect();
    // Destroy() on a top-level window is deferred, so the events must run before the old window is
    // gone and the next one can start from what it stored.
    m_Frame->Destroy();
    Pump();

    // The fixture's frame and tree pointers still refer to the destroyed window. Both must be set
    // again before any helper uses them.
    m_Frame = qvShowMainWindow(wxArrayString());
    m_Tree = m_Frame->GetTree();
    Pump();
    ASSERT_EQ(m_Frame->GetFileHistory().GetCount(), 2u);
    // The file opened last comes first, so "other.txt" is at index 0 and "trigger.txt" at index 1,
    // which is what the second menu entry opens.
    EXPECT_EQ(m_Frame->GetFileHistory().GetHistoryFile(0), second);
    EXPECT_EQ(m_Frame->GetSize(), geometry.GetSize());
    Command(wxID_FILE2);
    EXPECT_EQ(m_Frame->GetCurrentPath(), first);

    // A file that has gone is taken off the list, with a word.
    wxRemoveFile(second);
    // Opening "trigger.txt" moved it to the front and "other.txt" to index 1, so the same menu id
    // now means the deleted file. The message is expected, and one entry remains.
    wxTEST_DIALOG(Command(wxID_FILE2), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(m_Frame->GetFileHistory().GetCount(), 1u);
    // Later tests start as a first start does.
    m_Frame->SetSize(580, 580);
    // The stored list and the one in memory both have to be cleared, or this test's files would
    // turn up in later ones.
    wxConfigBase::Get()->DeleteGroup("/RecentFiles");
    m_Frame->GetFileHistory().RemoveFileFromHistory(0);
}

TEST_F(FastEditingTest, ExpandAndCollapseAllTakeTheSelectedTriggerOrAll) {
    Open(File); // nothing selected: all of them
    Command(ID_EXPAND_ALL);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_Tree->IsExpanded(Trigger(i))) << i;
    EXPECT_TRUE(m_Tree->IsExpanded(Child(Trigger(0), 1)));
    Command(ID_COLLAPSE_ALL);
    // A "+" in the shape marks an expanded item, so its absence covers triggers and groups at
    // every level at once.
    EXPECT_EQ(Shape().find('+'), std::string::npos);

    m_Tree->SelectItem(Trigger(1));
    Command(ID_EXPAND_ALL);
    // With a trigger selected only that one opens, together with both of its groups. The triggers
    // around it stay closed, as the missing "+" on their lines shows.
    EXPECT_EQ(Shape(), "Doors (Power on)\n  Conditions\n    Hour is 1\n    Early (Hour is 2)\n  Actions\n"
                       "    Load show 3 on playback 1\n    Start show 3 on playback 1\n"
                       "+*Contact 2 close\n  +Conditions\n    Day is Monday\n  +Actions\n    Stop playback 2\n"
                       "Contact 3 close\n  Conditions\n  Actions\n");
    m_Tree->SelectItem(Condition(1, 0));
    // The selected condition disappears from view when its trigger closes, so the selection must
    // move up to the trigger and not stay on a hidden item.
    Command(ID_COLLAPSE_ALL); // the trigger holding it closes and takes the selection
    EXPECT_FALSE(m_Tree->IsExpanded(Trigger(1)));
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));
}

TEST_F(FastEditingTest, AfterAWizardTheTreeHasTheFocusAndInsertAdds) {
    Open(File);
    m_Tree->SelectItem(Condition(0, 0));
    wxTEST_DIALOG(Command(ID_BUTTON_ADD), Answer<qvConditionWizard>(CONDITION_DMX_ON));
    // Without the focus back on the tree, the next arrow key or Delete would not reach it after a
    // wizard closes.
    EXPECT_EQ(wxWindow::FindFocus(), m_Tree);
    // GetAccel() returns a new object that the caller must delete, hence the smart pointer. It is
    // null when the menu entry has no shortcut, so that is asserted before use.
    std::unique_ptr<wxAcceleratorEntry> insert(m_Frame->GetMenuBar()->GetMenu(1)->FindItem(ID_BUTTON_ADD)->GetAccel());
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->ToString(), "Insert");
}

} // namespace
