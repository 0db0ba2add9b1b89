#include "guihelpers.h"
#include "model/triggerdocument.h"
#include "testhelpers.h"
#include "tree/treeitemdata.h"
#include "tree/triggertreectrl.h"
#include "treehelpers.h"
#include "wizard/actionwizard.h"
#include "wizard/conditionwizard.h"
#include "wizard/triggerwizard.h"
#include "wizardhelpers.h"

#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

namespace {

const char Sample[] = "// Morning\n"
                      "trigger = close, 1\n"
                      "condition = weekday, mo\n"
                      "action = 1, load, 1\n"
                      "condition = hour, 8\n"
                      "action = 1, start, 1\n"
                      "trigger = close, 2\n"
                      "action = 2, stop\n"
                      "trigger = close, 3\n"
                      "condition = dmx_on, 7\n";

class TriggerTreeTest : public testing::Test {
public: // the helpers serve tables of cases too
    void SetUp() override {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "tree test");
        m_Tree = new qvTriggerTreeCtrl(m_Frame, 6000, wxDefaultPosition, wxSize(400, 400),
                                       wxSIMPLE_BORDER | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_HAS_BUTTONS);
        m_Frame->Show();
    }
    void TearDown() override {
        m_Frame->Destroy();
        Pump();
    }

    wxTreeItemId Child(wxTreeItemId parent, int index) { return TreeChild(m_Tree, parent, index); }
    wxTreeItemId Trigger(int index) { return Child(m_Tree->GetRootItem(), index); }
    // The tree with "+" marking expanded items (selection is not shown here).
    std::string Shape() {
        std::string shape = TreeShape(m_Tree);
        shape.erase(std::remove(shape.begin(), shape.end(), '*'), shape.end());
        return shape;
    }

    qvObject* Object(wxTreeItemId item) { return static_cast<qvTreeItemData*>(m_Tree->GetItemData(item))->m_Object; }

    wxString Open(const std::string& text) {
        const wxString path = m_Dir.Write("trigger.txt", text);
        EXPECT_TRUE(m_Tree->OpenFile(path));
        return path;
    }

    TempDir m_Dir;
    wxFrame* m_Frame = nullptr;
    qvTriggerTreeCtrl* m_Tree = nullptr;
};

// A record put back by undo stands at its line while the file is as it was read; once the
// file was saved (and the lines are the saved ones), it has none, not another record's.
TEST_F(TriggerTreeTest, UndoAfterASaveGivesBackNoOldLine) {
    const wxString path = Open(Sample);
    const int place = m_Tree->GetLoadIndex(Trigger(1));
    ASSERT_GE(place, 0);
    m_Tree->SelectItem(Trigger(1));
    m_Tree->RemoveTreeItem();
    m_Tree->GetHistory().Undo();
    EXPECT_EQ(m_Tree->GetLoadIndex(Trigger(1)), place);

    m_Tree->SelectItem(Trigger(1));
    m_Tree->RemoveTreeItem();
    ASSERT_TRUE(m_Tree->SaveFile(path));
    m_Tree->GetHistory().Undo();
    EXPECT_EQ(m_Tree->GetLoadIndex(Trigger(1)), -1);
    EXPECT_EQ(m_Tree->GetLoadIndex(Child(Child(Trigger(1), 1), 0)), -1); // its action too
    EXPECT_GE(m_Tree->GetLoadIndex(Trigger(2)), 0);                      // the saved ones keep theirs
}

// Typing letters finds among the rows the tree shows, whatever was opened before: a
// trigger opened and closed again hides its records from a letter, as one never opened.
// Windows' own tree does so itself, from the key, which no event sent here reaches.
#ifndef __WXMSW__
TEST_F(TriggerTreeTest, TypedLettersFindAmongTheShownRows) {
    Open("// Alpha\ntrigger = close, 1\naction = 1, stop\n"
         "// Beta\ntrigger = close, 2\naction = 2, stop\n"
         "// Bravo\ntrigger = close, 3\naction = 3, stop\n"
         "// Actors\ntrigger = close, 4\n");
    auto type = [this](const wxString& letters) {
        for (const wxUniChar letter : letters) {
            wxKeyEvent key(wxEVT_CHAR);
            key.m_keyCode = static_cast<int>(letter.GetValue());
            key.m_uniChar = letter.GetValue();
            key.SetEventObject(m_Tree);
            m_Tree->HandleWindowEvent(key);
        }
        return std::string(m_Tree->GetItemText(m_Tree->GetSelection()).utf8_str());
    };
    m_Tree->Expand(Trigger(0)); // Alpha's "Actions" is a shown row
    m_Tree->Expand(Trigger(1));
    m_Tree->Collapse(Trigger(1)); // Beta's records are items, but hidden
    m_Tree->SelectItem(Trigger(0));
    EXPECT_EQ(type("a"), "Actions");
    EXPECT_EQ(type("a"), "Actors (Contact 4 close)");
    EXPECT_EQ(type("a"), "Alpha (Contact 1 close)"); // around past the last row
    // A row chosen otherwise starts the letters afresh (so does a pause of a second).
    m_Tree->SelectItem(Trigger(3));
    EXPECT_EQ(type("b"), "Beta (Contact 2 close)");
    EXPECT_EQ(type("b"), "Bravo (Contact 3 close)"); // not Beta's hidden rows
    m_Tree->SelectItem(Trigger(0));
    EXPECT_EQ(type("br"), "Bravo (Contact 3 close)");
    m_Tree->SelectItem(Trigger(0));
    EXPECT_EQ(type("zz"), "Alpha (Contact 1 close)"); // nothing found: the selection stays
}
#endif

TEST_F(TriggerTreeTest, ANewTreeHoldsOnlyItsHiddenRoot) {
    const wxTreeItemId root = m_Tree->GetRootItem();
#ifndef __WXMSW__ // the native tree's hidden root is virtual, without a text
    EXPECT_EQ(m_Tree->GetItemText(root), "REAL ROOT");
#endif
    EXPECT_EQ(m_Tree->GetChildrenCount(root), 0u);
    EXPECT_EQ(m_Tree->GetItemType(root), qvItemTriggerGroup);
    EXPECT_EQ(m_Tree->GetItemType(wxTreeItemId()), qvItemTriggerGroup);
    EXPECT_EQ(m_Tree->GetName(), "treeCtrl");
}

TEST_F(TriggerTreeTest, OpenFileBuildsTheShape) {
    Open(Sample);
    EXPECT_EQ(Shape(), "Morning (Contact 1 close)\n"
                       "  Conditions\n"
                       "    Day is Monday\n"
                       "    Hour is 8\n"
                       "  Actions\n"
                       "    Load show 1 on playback 1\n"
                       "    Start show 1 on playback 1\n"
                       "Contact 2 close\n"
                       "  Conditions\n"
                       "  Actions\n"
                       "    Stop playback 2\n"
                       "Contact 3 close\n"
                       "  Conditions\n"
                       "    DMX channel 7 is on\n"
                       "  Actions\n");
    const int kinds[] = {qvItemTrigger, qvItemConditionGroup, qvItemCondition, qvItemActionGroup, qvItemAction};
    EXPECT_EQ(m_Tree->GetItemType(Trigger(0)), kinds[0]);
    EXPECT_EQ(m_Tree->GetItemType(Child(Trigger(0), 0)), kinds[1]);
    EXPECT_EQ(m_Tree->GetItemType(Child(Child(Trigger(0), 0), 1)), kinds[2]);
    EXPECT_EQ(m_Tree->GetItemType(Child(Trigger(0), 1)), kinds[3]);
    EXPECT_EQ(m_Tree->GetItemType(Child(Child(Trigger(0), 1), 0)), kinds[4]);
    // Loading selects nothing (the toolkit may keep its hidden root current).
    const wxTreeItemId selection = m_Tree->GetSelection();
    EXPECT_TRUE(!selection.IsOk() || selection == m_Tree->GetRootItem());

    // A second file replaces the first completely.
    Open("trigger = poweron\n");
    EXPECT_EQ(Shape(), "Power on\n  Conditions\n  Actions\n");
}

// A large file's closed triggers are one item each: a trigger's items are made when it is
// opened or shown, and every move, save and count reads the document whether or not they are.
TEST_F(TriggerTreeTest, ALargeDocumentsTriggersGetTheirItemsWhenOpened) {
    m_Tree->SetItemsMadeAtOnce(0);
    const wxString path = Open(Sample);
    const wxTreeItemId root = m_Tree->GetRootItem();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(m_Tree->AreItemsMade(Trigger(i))) << i;
        EXPECT_TRUE(m_Tree->ItemHasChildren(Trigger(i))) << i; // shown with its expander
    }
    EXPECT_EQ(m_Tree->GetCount(), 3u);
    EXPECT_EQ(m_Tree->GetChildrenCount(root), 3u);

    // A trigger without items moved keeps its expander; one whose items were made keeps those.
    m_Tree->Expand(Trigger(2));
    EXPECT_TRUE(m_Tree->AreItemsMade(Trigger(2)));
    m_Tree->SelectItem(Trigger(0));
    m_Tree->MoveItemDown();
    EXPECT_FALSE(m_Tree->AreItemsMade(Trigger(1)));
    EXPECT_TRUE(m_Tree->ItemHasChildren(Trigger(1)));
    EXPECT_EQ(m_Tree->GetCount(), 3u + 3u);
    m_Tree->CollapseAllTriggers(root);
    EXPECT_FALSE(m_Tree->AreItemsMade(Trigger(1))); // nothing to close: no items made

    // Saved from the document, and each record then stands at its saved line.
    ASSERT_TRUE(m_Tree->SaveFile(path));
    EXPECT_EQ(ReadBytes(path), "\r\ntrigger = close, 2\r\naction = 2, stop\r\n"
                               "\r\n// Morning\r\ntrigger = close, 1\r\ncondition = weekday, mo\r\n"
                               "condition = hour, 8\r\naction = 1, load, 1\r\naction = 1, start, 1\r\n"
                               "\r\ntrigger = close, 3\r\ncondition = dmx_on, 7\r\n");
    const qvDocumentTrigger& moved = m_Tree->GetDocument().GetTrigger(1);
    std::vector<int> places;
    for (const qvDocumentRecord* record :
         {&moved.conditions[0], &moved.conditions[1], &moved.actions[0], &moved.actions[1]})
        places.push_back(record->m_Loaded);
    EXPECT_EQ(places, (std::vector<int>{3, 4, 5, 6}));

    // Showing a record makes its trigger's items, the same rows as a small file has.
    ASSERT_TRUE(m_Tree->ShowRecord(qvTreePath{1, 1, 1}));
    EXPECT_TRUE(m_Tree->AreItemsMade(Trigger(1)));
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "Start show 1 on playback 1");
    EXPECT_EQ(m_Tree->GetLoadIndex(m_Tree->GetSelection()), 6);
    m_Tree->MakeItems(Trigger(0));
    EXPECT_EQ(TreeShape(m_Tree, wxTreeItemId(), false),
              "Contact 2 close\n"
              "  Conditions\n"
              "  Actions\n"
              "    Stop playback 2\n"
              "Morning (Contact 1 close)\n"
              "  Conditions\n"
              "    Day is Monday\n"
              "    Hour is 8\n"
              "  Actions\n"
              "    Load show 1 on playback 1\n"
              "    Start show 1 on playback 1\n"
              "Contact 3 close\n"
              "  Conditions\n"
              "    DMX channel 7 is on\n"
              "  Actions\n");
}

// Find walks the document in the order the items show it, and makes the item it finds.
TEST_F(TriggerTreeTest, FindMeetsRecordsWithoutItemsInTheOrderOfTheirItems) {
    m_Tree->SetItemsMadeAtOnce(0);
    Open(Sample);
    auto* items =
        new qvTriggerTreeCtrl(m_Frame, wxID_ANY, wxDefaultPosition, wxSize(400, 400), wxTR_HIDE_ROOT);
    EXPECT_TRUE(items->OpenFile(m_Dir.Path("trigger.txt")));
    for (const char* text : {"o", "ON", "actions", "8"}) {
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(std::string(text) + (forward ? " forward" : " backward"));
            wxTreeItemId held, made;
            for (int i = 0; i < 18; ++i) {
                held = m_Tree->FindTitle(text, held, forward);
                made = items->FindTitle(text, made, forward);
                ASSERT_TRUE(held.IsOk());
                EXPECT_EQ(m_Tree->GetItemPath(held), items->GetItemPath(made)) << i;
                EXPECT_EQ(m_Tree->GetItemText(held), items->GetItemText(made)) << i;
            }
        }
    }
    EXPECT_FALSE(m_Tree->FindTitle("nowhere", wxTreeItemId(), true).IsOk());
}

// The same edits on a tree whose triggers' items are made only when shown and on one whose
// items are all made: after every step both save, copy, count, find and show alike.
TEST_F(TriggerTreeTest, TriggersWithoutItemsAreEditedAsTheirItemsWouldBe) {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "trigger = close, " + std::to_string(i % 4 + 1) + "\ncondition = hour, " + std::to_string(i) +
                (i % 3 ? "\naction = " + std::to_string(i % 8 + 1) + ", stop\n" : "\n") +
                (i % 2 ? "condition = weekday, mo\n" : "");
    const wxString path = m_Dir.Write("trigger.txt", text);
    auto* items =
        new qvTriggerTreeCtrl(m_Frame, wxID_ANY, wxDefaultPosition, wxSize(400, 400), wxTR_HIDE_ROOT);
    qvTriggerTreeCtrl* trees[] = {m_Tree, items};
    m_Tree->SetItemsMadeAtOnce(0);
    for (qvTriggerTreeCtrl* tree : trees)
        ASSERT_TRUE(tree->OpenFile(path));

    uint32_t random = 12345;
    auto next = [&random](uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 16) % below;
    };
    int stepsWithHeld = 0;
    for (int step = 0; step < 200; ++step) {
        const uint32_t kind = next(9);
        const size_t count = m_Tree->GetChildrenCount(m_Tree->GetRootItem(), false);
        const size_t trigger = count ? next(static_cast<uint32_t>(count)) : 0;
        const size_t other = count ? next(static_cast<uint32_t>(count)) : 0;
        const bool record = next(4) == 0; // mostly whole triggers, so that most stay held
        const bool lowerHalf = next(2) == 0;
        SCOPED_TRACE("step " + std::to_string(step) + ", kind " + std::to_string(kind));
        for (qvTriggerTreeCtrl* tree : trees) {
            tree->ShowRecord(record ? qvTreePath{trigger, 0, 0} : qvTreePath{trigger});
            switch (kind) {
            case 0:
                tree->MoveItemDown();
                break;
            case 1:
                tree->MoveItemUp();
                break;
            case 2:
                tree->RemoveTreeItem();
                break;
            case 3:
                tree->DuplicateTreeItem();
                break;
            case 4:
                tree->GetHistory().Undo();
                break;
            case 5:
                tree->GetHistory().Redo();
                break;
            case 6:
                if (count > 1)
                    tree->DropTreeItem(tree->GetItemAt({trigger}), tree->GetItemAt({other}), lowerHalf);
                break;
            case 7:
                ASSERT_TRUE(tree->PasteText("trigger = open, 3\ncondition = hour, 9\naction = 2, stop\n"));
                break;
            default:
                ASSERT_TRUE(
                    tree->SaveFile(tree == m_Tree ? m_Dir.Path("held.txt") : m_Dir.Path("items.txt")));
                break;
            }
        }
        ASSERT_EQ(m_Tree->GetDocument().GetTriggerCount(), items->GetDocument().GetTriggerCount());
        ASSERT_EQ(m_Tree->GetChildrenCount(m_Tree->GetRootItem(), false), m_Tree->GetDocument().GetTriggerCount());
        ASSERT_EQ(items->GetItemPath(items->GetSelection()), m_Tree->GetItemPath(m_Tree->GetSelection()));
        const wxTreeItemId some = m_Tree->GetItemAt({other});
        if (some.IsOk()) {
            EXPECT_EQ(m_Tree->GetCopyText(some), items->GetCopyText(items->GetItemAt({other})));
        }
        ASSERT_TRUE(m_Tree->SaveFile(m_Dir.Path("held-copy.txt")));
        ASSERT_TRUE(items->SaveFile(m_Dir.Path("items-copy.txt")));
        ASSERT_EQ(ReadBytes(m_Dir.Path("held-copy.txt")), ReadBytes(m_Dir.Path("items-copy.txt")));
        size_t held = 0;
        for (size_t i = 0; i < m_Tree->GetChildrenCount(m_Tree->GetRootItem(), false); ++i)
            held += !m_Tree->AreItemsMade(m_Tree->GetItemAt({i}));
        stepsWithHeld += held >= 2;
        // Edits make the items of the records they show: a file read again has none anew.
        if (step % 40 == 39) {
            for (qvTriggerTreeCtrl* tree : trees)
                ASSERT_TRUE(tree->OpenFile(m_Dir.Path("held-copy.txt")));
        }
    }
    EXPECT_GT(stepsWithHeld, 100); // most steps met triggers without items
    wxTreeItemId a, b;
    for (int i = 0; i < 30; ++i) {
        a = m_Tree->FindTitle("hour is 1", a, i % 3 != 0);
        b = items->FindTitle("hour is 1", b, i % 3 != 0);
        ASSERT_EQ(m_Tree->GetItemPath(a), items->GetItemPath(b)) << i;
    }
    for (size_t i = 0; i < m_Tree->GetDocument().GetTriggerCount(); ++i)
        m_Tree->MakeItems(m_Tree->GetItemAt({i}));
    EXPECT_EQ(TreeShape(m_Tree), TreeShape(items));
}

TEST_F(TriggerTreeTest, SavingWritesWhatTheCoreComposes) {
    const wxString path = Open(Sample);
    qvTriggerList list;
    ASSERT_TRUE(qvLoadTriggerFile(path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record,
                                            const qvConfigFile&) {
        qvAppendToTriggerList(list, event, std::move(record));
    }));
    const wxString saved = m_Dir.Path("saved.txt");
    EXPECT_TRUE(m_Tree->SaveFile(saved));
    EXPECT_EQ(ReadBytes(saved), qvComposeTriggerFile(list));

    m_Tree->NewDocument();
    EXPECT_TRUE(m_Tree->SaveFile(saved));
    EXPECT_EQ(ReadBytes(saved), "");
}

TEST_F(TriggerTreeTest, AFileThatCannotBeOpened) {
    Open(Sample);
    wxTEST_DIALOG(EXPECT_FALSE(m_Tree->OpenFile(m_Dir.Path("missing.txt"))),
                  ExpectMessage("Unable to find trigger file\nNo such file.", "Message"));
    EXPECT_EQ(m_Tree->GetChildrenCount(m_Tree->GetRootItem()), 0u);
}

TEST_F(TriggerTreeTest, ReaderErrorsShowTheirBoxAndKeepWhatWasRead) {
    const wxString path = m_Dir.Write("trigger.txt", "trigger = poweron\naction = 1, stop\nbad line\naction = 2, stop\n");
    wxTEST_DIALOG(EXPECT_TRUE(m_Tree->OpenFile(path)), ExpectMessage(path, "Config File Error on Line 3:5\n"));
    EXPECT_EQ(Shape(), "Power on\n  Conditions\n  Actions\n    Stop playback 1\n");

    const wxString numbers = m_Dir.Write("trigger.txt", "trigger = close, 4x\n#include = gone.txt\n");
    wxTEST_DIALOG(EXPECT_TRUE(m_Tree->OpenFile(numbers)), ExpectMessage(numbers, "Config File Error on Line 1:19\n"),
                  ExpectMessage(numbers, "Config File Error on Line 2:1\nUnable to open include file"));
    EXPECT_EQ(Shape(), "Contact 4 close\n  Conditions\n  Actions\n");
}

TEST_F(TriggerTreeTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
    Open(Sample);
    wxFileName::Mkdir(m_Dir.Path("folder"));
    const wxString target = m_Dir.Path("folder");
    wxTEST_DIALOG(EXPECT_FALSE(m_Tree->SaveFile(target)),
                  ExpectMessage("The trigger file could not be saved:\n" + target + "\n\n" + target +
                                    " is not a regular file",
                                "Unable to save trigger file"));
    EXPECT_TRUE(wxDirExists(target));
}

TEST_F(TriggerTreeTest, ExpandingATriggerShowsItsGroups) {
    Open(Sample);
    const wxTreeItemId conditions = Child(Trigger(0), 0);
    m_Tree->Expand(conditions);
    EXPECT_TRUE(m_Tree->IsExpanded(conditions));
    EXPECT_FALSE(m_Tree->IsExpanded(Trigger(0)));
    EXPECT_FALSE(m_Tree->IsExpanded(Child(Trigger(0), 1)));
    m_Tree->Collapse(conditions);
    m_Tree->Expand(Trigger(0));
    EXPECT_EQ(Shape().substr(0, 41), "+Morning (Contact 1 close)\n  +Conditions\n");
    EXPECT_TRUE(m_Tree->IsExpanded(Child(Trigger(0), 1)));
}

TEST_F(TriggerTreeTest, MovingTriggersCarriesSubtreesPayloadsAndExpansion) {
    Open(Sample);
    m_Tree->Expand(Trigger(0)); // expands its Conditions and Actions too
    m_Tree->Collapse(Child(Trigger(0), 1));
    qvObject* first = Object(Trigger(0));
    qvObject* firstCondition = Object(Child(Child(Trigger(0), 0), 0));
    const std::string before = Shape();

    // Refused at the ends: nothing changes, not even the selection.
    m_Tree->SelectItem(Trigger(1));
    EXPECT_FALSE(m_Tree->MoveItemUp(Trigger(0), 1));
    EXPECT_FALSE(m_Tree->MoveItemDown(Trigger(2), 1));
    EXPECT_FALSE(m_Tree->MoveItemDown(Trigger(1), 2));
    EXPECT_FALSE(m_Tree->MoveItemDown(wxTreeItemId(), 1));
    EXPECT_FALSE(m_Tree->MoveItemDown(Trigger(0), 0));
    EXPECT_EQ(Shape(), before);
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));

    EXPECT_TRUE(m_Tree->MoveItemDown(Trigger(0), 1));
    EXPECT_EQ(Shape(), "Contact 2 close\n"
                       "  Conditions\n"
                       "  Actions\n"
                       "    Stop playback 2\n"
                       "+Morning (Contact 1 close)\n"
                       "  +Conditions\n"
                       "    Day is Monday\n"
                       "    Hour is 8\n"
                       "  Actions\n"
                       "    Load show 1 on playback 1\n"
                       "    Start show 1 on playback 1\n"
                       "Contact 3 close\n"
                       "  Conditions\n"
                       "    DMX channel 7 is on\n"
                       "  Actions\n");
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));
    EXPECT_EQ(Object(Trigger(1)), first);
    EXPECT_EQ(Object(Child(Child(Trigger(1), 0), 0)), firstCondition);

    EXPECT_TRUE(m_Tree->MoveItemUp(Trigger(1), 1));
    EXPECT_EQ(Shape(), before);
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(0));

    // Over two places the item and the one reached change places; the one between stays.
    EXPECT_TRUE(m_Tree->MoveItemDown(Trigger(0), 2));
    EXPECT_EQ(m_Tree->GetItemText(Trigger(0)), "Contact 3 close");
    EXPECT_EQ(m_Tree->GetItemText(Trigger(1)), "Contact 2 close");
    EXPECT_EQ(m_Tree->GetItemText(Trigger(2)), "Morning (Contact 1 close)");
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(2));
    EXPECT_TRUE(m_Tree->IsExpanded(Trigger(2)));
    EXPECT_EQ(Object(Trigger(2)), first);
}

TEST_F(TriggerTreeTest, MovingRecordsStaysInTheirGroup) {
    Open(Sample);
    const wxTreeItemId conditions = Child(Trigger(0), 0);
    qvObject* hour = Object(Child(conditions, 1));
    EXPECT_TRUE(m_Tree->MoveItemUp(Child(conditions, 1), 1));
    EXPECT_EQ(Object(Child(conditions, 0)), hour);
    EXPECT_EQ(m_Tree->GetItemText(Child(conditions, 0)), "Hour is 8");
    EXPECT_EQ(m_Tree->GetSelection(), Child(conditions, 0));
    EXPECT_FALSE(m_Tree->MoveItemDown(Child(conditions, 1), 1));
}

// Every kind of trigger, condition and action, each as a file may hold it.
const char EveryKind[] = "// Doors\n"
                         "trigger = poweron\n"
                         "condition = closed, 3\n"
                         "condition = open, 2\n"
                         "condition = weekday, mo, tu, sa\n"
                         "condition = hour, 12\n"
                         "condition = hour, 9, 17\n"
                         "condition = date, \"25 dec\"\n"
                         "condition = date, \"1 jun\", \"31 aug\"\n"
                         "condition = dmx_on, 11\n"
                         "// Dark\n"
                         "condition = dmx_off, 10\n"
                         "action = 1, load, 1\n"
                         "action = 2, start, 7\n"
                         "action = 2, loop, 3\n"
                         "// Halt\n"
                         "action = 1, stop\n"
                         "action = 1, hold\n"
                         "action = 3, restart\n"
                         "action = 1, continue\n"
                         "trigger = close, 1\n"
                         "trigger = open, 4\n"
                         "trigger = clock, \"19h30:15\"\n"
                         "trigger = clock, \"5:0\"\n"
                         "trigger = midi_note_on, 60\n"
                         "trigger = midi_note_off, 61\n"
                         "trigger = midi_program, 5\n"
                         "trigger = midi_control, 7\n"
                         "trigger = dmx_on, 512\n"
                         "trigger = dmx_off, 500\n"
                         "trigger = qm370_rv, store\n"
                         "// From the venue\n"
                         "trigger = remote,  scene 4\n";

// Answers a wizard with Next on every page and Finish on the last, changing nothing.
template <class W> ExpectWizard<W> FinishUnchanged() {
    return ExpectWizard<W>([](W* w) {
        for (int page = 0; page < 20 && w->GetCurrentPage(); ++page) {
            const bool last = !w->GetCurrentPage()->GetNext();
            Press(w, wxID_FORWARD);
            if (last)
                break;
        }
        return w->GetReturnCode();
    });
}

TEST_F(TriggerTreeTest, AWizardFinishedWithoutAChangeEditsNothing) {
    Open(EveryKind);
    std::set<int> triggers, conditions, actions;
    std::vector<wxTreeItemId> records;
    for (int t = 0; Trigger(t).IsOk(); ++t) {
        records.push_back(Trigger(t));
        for (int group = 0; group < 2; ++group)
            for (int i = 0; Child(Child(Trigger(t), group), i).IsOk(); ++i)
                records.push_back(Child(Child(Trigger(t), group), i));
    }
    for (const wxTreeItemId item : records) {
        SCOPED_TRACE(std::string(m_Tree->GetItemText(item).utf8_str()));
        const int load = m_Tree->GetLoadIndex(item);
        ASSERT_GE(load, 0);
        qvObject* object = Object(item);
        const uint64_t serial = m_Tree->GetSerial(item);
        m_Tree->SelectItem(item);
        switch (m_Tree->GetItemType(item)) {
        case qvItemTrigger:
            triggers.insert(static_cast<qvTriggerObject*>(object)->m_Type);
            wxTEST_DIALOG(m_Tree->EditTreeItem(), FinishUnchanged<qvTriggerWizard>());
            break;
        case qvItemCondition:
            conditions.insert(static_cast<qvConditionObject*>(object)->m_Type);
            wxTEST_DIALOG(m_Tree->EditTreeItem(), FinishUnchanged<qvConditionWizard>());
            break;
        default:
            actions.insert(static_cast<qvActionObject*>(object)->m_Type);
            wxTEST_DIALOG(m_Tree->EditTreeItem(), FinishUnchanged<qvActionWizard>());
            break;
        }
        Pump();
        EXPECT_FALSE(m_Tree->GetHistory().CanUndo());
        EXPECT_FALSE(m_Tree->GetHistory().IsDirty());
        EXPECT_EQ(m_Tree->GetLoadIndex(item), load);
        EXPECT_EQ(Object(item), object);
        EXPECT_EQ(m_Tree->GetSerial(item), serial);
    }
    // The file holds every kind there is.
    EXPECT_EQ(triggers.size(), static_cast<size_t>(TRIGGER_CUSTOM + 1));
    EXPECT_EQ(conditions.size(), static_cast<size_t>(CONDITION_DMX_OFF + 1));
    EXPECT_EQ(actions.size(), static_cast<size_t>(ACTION_CONTINUE + 1));

    // A change is still an edit.
    m_Tree->SelectItem(Trigger(1));
    wxTEST_DIALOG(m_Tree->EditTreeItem(), ExpectWizard<qvTriggerWizard>([](qvTriggerWizard* w) {
                      Press(w, wxID_FORWARD); // the contact page
                      SendSpin(FindControl<wxSpinCtrl>(w->GetCurrentPage()), 2);
                      Press(w, wxID_FORWARD);
                      Press(w, wxID_FORWARD);
                      return w->GetReturnCode();
                  }));
    EXPECT_EQ(m_Tree->GetItemText(Trigger(1)), "Contact 2 close");
    EXPECT_TRUE(m_Tree->GetHistory().CanUndo());
    EXPECT_EQ(m_Tree->GetLoadIndex(Trigger(1)), -1);
}

// Remove leaves the selection to the toolkit's Delete: the next record, else the group
// (or, after the last trigger, nothing a command acts on), never a second record that
// another Remove would take.
TEST_F(TriggerTreeTest, RemoveLeavesTheSelectionToTheToolkit) {
    struct Case {
        const char* name;
        std::function<wxTreeItemId(TriggerTreeTest&)> removed;
        std::function<wxTreeItemId(TriggerTreeTest&)> selected; // after the removal
        const char* labels;
    } cases[] = {
        {"a trigger before another: the next", [](TriggerTreeTest& t) { return t.Trigger(1); },
         [](TriggerTreeTest& t) { return t.Trigger(1); }, "Add trigger|Edit trigger|Remove trigger"},
        {"the last trigger: the hidden root", [](TriggerTreeTest& t) { return t.Trigger(2); },
         [](TriggerTreeTest& t) { return t.m_Tree->GetRootItem(); }, "Add trigger|-|-"},
        {"a condition before another: the next",
         [](TriggerTreeTest& t) { return t.Child(t.Child(t.Trigger(0), 0), 0); },
         [](TriggerTreeTest& t) { return t.Child(t.Child(t.Trigger(0), 0), 0); },
         "Add condition|Edit condition|Remove condition"},
        {"the last action: its group",
         [](TriggerTreeTest& t) { return t.Child(t.Child(t.Trigger(0), 1), 1); },
         [](TriggerTreeTest& t) { return t.Child(t.Trigger(0), 1); }, "Add action|-|-"},
    };
    auto labels = [this] {
        const wxArrayString words = m_Tree->GetTypeString();
        return std::string(wxJoin(words, '|').utf8_str());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Sample);
        m_Tree->ExpandAll();
        const size_t count = m_Tree->GetCount();
        m_Tree->SelectItem(c.removed(*this));
        m_Tree->RemoveTreeItem();
        Pump(); // the generic tree selects at idle time
        [[maybe_unused]] const wxTreeItemId after = m_Tree->GetSelection(); // checked where the tree is generic
        const std::string afterLabels = labels();
#ifndef __WXMSW__ // the native tree chooses by its own rules
        EXPECT_EQ(after, c.selected(*this));
        EXPECT_EQ(afterLabels, c.labels);
#endif
        // Undo gives the record back selected; redo removes it and lets the toolkit choose
        // again, alike.
        const std::string removed = TreeShape(m_Tree);
        m_Tree->GetHistory().Undo();
        Pump();
        EXPECT_EQ(m_Tree->GetSelection(), c.removed(*this));
        m_Tree->GetHistory().Redo();
        Pump();
        EXPECT_EQ(TreeShape(m_Tree), removed);
        EXPECT_EQ(labels(), afterLabels);
        EXPECT_LT(m_Tree->GetCount(), count);
    }
    // After the last trigger went, Remove again takes nothing more.
    Open(Sample);
    m_Tree->SelectItem(Trigger(2));
    m_Tree->RemoveTreeItem();
    Pump();
    const std::string once = Shape();
    m_Tree->RemoveTreeItem();
    Pump();
#ifndef __WXMSW__
    EXPECT_EQ(Shape(), once);
#endif
}

TEST_F(TriggerTreeTest, ExpandAndCollapseAllTakeTheSelectedTriggerOrEveryOne) {
    Open(Sample);
    m_Tree->UnselectAll();
    m_Tree->ExpandAllTriggers(wxTreeItemId()); // nothing selected: every trigger
    EXPECT_EQ(Shape(), "+Morning (Contact 1 close)\n  +Conditions\n    Day is Monday\n    Hour is 8\n"
                       "  +Actions\n    Load show 1 on playback 1\n    Start show 1 on playback 1\n"
                       "+Contact 2 close\n  Conditions\n  +Actions\n    Stop playback 2\n"
                       "+Contact 3 close\n  +Conditions\n    DMX channel 7 is on\n  Actions\n");
    m_Tree->CollapseAllTriggers(m_Tree->GetRootItem()); // the root is no trigger either
    EXPECT_EQ(Shape().find('+'), std::string::npos);

    // A record stands for its trigger.
    m_Tree->ExpandAllTriggers(Child(Child(Trigger(2), 0), 0));
    EXPECT_EQ(Shape(), "Morning (Contact 1 close)\n  Conditions\n    Day is Monday\n    Hour is 8\n"
                       "  Actions\n    Load show 1 on playback 1\n    Start show 1 on playback 1\n"
                       "Contact 2 close\n  Conditions\n  Actions\n    Stop playback 2\n"
                       "+Contact 3 close\n  +Conditions\n    DMX channel 7 is on\n  Actions\n");
    m_Tree->ExpandAllTriggers(Trigger(0));
    const wxTreeItemId condition = Child(Child(Trigger(0), 0), 1);
    m_Tree->SelectItem(condition);
    m_Tree->CollapseAllTriggers(condition); // hidden now: its trigger takes the selection
    EXPECT_FALSE(m_Tree->IsExpanded(Trigger(0)));
    EXPECT_FALSE(m_Tree->IsExpanded(Child(Trigger(0), 0)));
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(0));
    EXPECT_TRUE(m_Tree->IsExpanded(Trigger(2)));
}

// Expand All of many triggers goes in steps, telling how far it got; stopped, it leaves
// what it opened open and the rest closed.
TEST_F(TriggerTreeTest, ExpandAllOfManyTriggersSaysHowFarAndCanStop) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "trigger = close, 1\naction = 1, stop\n";
    Open(text);
    std::vector<std::pair<size_t, size_t>> told;
    EXPECT_FALSE(m_Tree->ExpandAllTriggers(wxTreeItemId(), [&](size_t done, size_t total) {
        told.emplace_back(done, total);
        return false;
    }));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_LT(told[0].first, 5000u);
    EXPECT_EQ(told[0].second, 5000u);
    EXPECT_TRUE(m_Tree->IsExpanded(Trigger(static_cast<int>(told[0].first) - 1)));
    EXPECT_FALSE(m_Tree->IsExpanded(Trigger(static_cast<int>(told[0].first))));
    // Let run, it opens every trigger; the last step is not told (it is the end).
    told.clear();
    EXPECT_TRUE(m_Tree->ExpandAllTriggers(wxTreeItemId(), [&](size_t done, size_t total) {
        told.emplace_back(done, total);
        return true;
    }));
    EXPECT_FALSE(told.empty());
    EXPECT_TRUE(m_Tree->IsExpanded(Trigger(4999)));
    EXPECT_TRUE(m_Tree->IsExpanded(Child(Trigger(4999), 1)));
}

// However many records a paste puts in, whoever follows the tree hears of one edit and
// at most one new selection, for the paste, its undo and its redo; the tree shows what it
// showed when each record came in on its own: the last one selected and scrolled to, the
// groups and the trigger above it open; undo gives the selection back.
TEST_F(TriggerTreeTest, APasteIsOneEditAndOneSelection) {
    std::string many; // more than the tree shows at once: the last one is scrolled to
    for (int i = 10; i < 70; ++i)
        many += "trigger = close, " + std::to_string(i) + "\naction = 1, stop\n";
    const std::string unchanged = "Contact 2 close\n  Conditions\n  Actions\n    Stop playback 2\n"
                                  "Contact 3 close\n  Conditions\n    DMX channel 7 is on\n  Actions\n";
    struct Case {
        const char* name;
        std::function<wxTreeItemId(TriggerTreeTest&)> select; // invalid: nothing selected
        std::string text;
        std::string pasted; // the marked shape after the paste, from its start
        std::string undone; // and after its undo; empty: as before the paste
    } cases[] = {
        {"triggers after the selected one", [](TriggerTreeTest& t) { return t.Trigger(1); },
         "trigger = close, 4\naction = 4, stop\ntrigger = close, 5\ncondition = hour, 5\n",
         "Morning (Contact 1 close)\n  Conditions\n    Day is Monday\n    Hour is 8\n  Actions\n"
         "    Load show 1 on playback 1\n    Start show 1 on playback 1\n"
         "Contact 2 close\n  Conditions\n  Actions\n    Stop playback 2\n"
         "+Contact 4 close\n  Conditions\n  +Actions\n    Stop playback 4\n"
         "+*Contact 5 close\n  +Conditions\n    Hour is 5\n  Actions\n"
         "Contact 3 close\n  Conditions\n    DMX channel 7 is on\n  Actions\n",
         ""},
        // The trigger opened to show the records stays open, with what opening it opened.
        {"records and a trigger into a closed trigger", [](TriggerTreeTest& t) { return t.Trigger(0); },
         "condition = hour, 9\ncondition = hour, 10\naction = 1, stop\naction = 2, stop\ntrigger = close, "
         "6\n",
         "+Morning (Contact 1 close)\n  +Conditions\n    Day is Monday\n    Hour is 8\n    Hour is 9\n"
         "    Hour is 10\n  +Actions\n    Load show 1 on playback 1\n    Start show 1 on playback 1\n"
         "    Stop playback 1\n    Stop playback 2\n+*Contact 6 close\n  Conditions\n  Actions\n" +
             unchanged,
         "+*Morning (Contact 1 close)\n  Conditions\n    Day is Monday\n    Hour is 8\n  +Actions\n"
         "    Load show 1 on playback 1\n    Start show 1 on playback 1\n" +
             unchanged},
        {"many triggers at the end with nothing selected", [](TriggerTreeTest&) { return wxTreeItemId(); },
         many,
         "Morning (Contact 1 close)\n  Conditions\n    Day is Monday\n    Hour is 8\n  Actions\n"
         "    Load show 1 on playback 1\n    Start show 1 on playback 1\n" +
             unchanged + "+Contact 10 close\n  Conditions\n  +Actions\n    Stop playback 1\n",
         ""},
    };
    int edits = 0, selections = 0;
    m_Tree->Bind(qvEVT_TREE_EDITED, [&](wxCommandEvent&) { ++edits; });
    m_Tree->Bind(wxEVT_TREE_SEL_CHANGED, [&](wxTreeEvent& event) {
        ++selections;
        event.Skip();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Sample);
        const wxTreeItemId selection = c.select(*this);
        if (selection.IsOk())
            m_Tree->SelectItem(selection);
        else
            m_Tree->UnselectAll();
        Pump();
        const std::string before = TreeShape(m_Tree);
        // The command, what it told, and the marked shape it left.
        auto step = [&](const std::function<void()>& command, int selected) {
            edits = selections = 0;
            command();
            EXPECT_EQ(edits, 1);
#ifndef __WXMSW__ // the native tree selects by its own rules as items go
            EXPECT_EQ(selections, selected);
#endif
            (void)selected;
            return TreeShape(m_Tree);
        };
        const std::string pasted =
            step([&] { EXPECT_TRUE(m_Tree->PasteText(wxString::FromUTF8(c.text))); }, 1);
        EXPECT_EQ(pasted.substr(0, c.pasted.size()), c.pasted);
        const wxTreeItemId last = m_Tree->GetLastChild(m_Tree->GetRootItem());
        if (c.select(*this) == wxTreeItemId()) {
            EXPECT_EQ(m_Tree->GetSelection(), last);
            EXPECT_EQ(m_Tree->GetItemText(last), "Contact 69 close");
        }
        EXPECT_TRUE(m_Tree->IsVisible(m_Tree->GetSelection()));
        Pump();
        // Nothing was selected: nothing is, until the toolkit picks an item when idle.
        EXPECT_EQ(step([&] { m_Tree->GetHistory().Undo(); }, selection.IsOk() ? 1 : 0),
                  c.undone.empty() ? before : c.undone);
        Pump();
        EXPECT_EQ(step([&] { m_Tree->GetHistory().Redo(); }, 1), pasted);
        EXPECT_TRUE(m_Tree->IsVisible(m_Tree->GetSelection()));
    }
}

// While a record is dragged with the pointer in the tree's top or bottom band, the tree
// scrolls, step by step, until the pointer leaves the band or the drag ends.
TEST_F(TriggerTreeTest, DraggingNearAnEdgeScrolls) {
    std::string text;
    for (int i = 1; i <= 60; ++i)
        text += "trigger = close, " + std::to_string(i) + "\naction = 1, stop\n";
    Open(text);
    m_Tree->ExpandAll();
    m_Tree->SelectItem(Trigger(0));
    m_Tree->EnsureVisible(Trigger(0));
    Pump();
    const int height = m_Tree->GetClientSize().y;
    ASSERT_GT(height, 100);
    auto top = [this] {
        int flags = 0;
        return m_Tree->HitTest(wxPoint(40, 5), flags);
    };
    auto move = [this](int y) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(40, y));
        motion.SetEventObject(m_Tree);
        m_Tree->HandleWindowEvent(motion);
    };
    // Pumps until the first visible item is another than `from`, for at most a second.
    auto waitForScroll = [&](wxTreeItemId from) {
        const auto start = std::chrono::steady_clock::now();
        while (top() == from && std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
            Pump();
        return top();
    };
    const wxTreeItemId first = top();
    ASSERT_EQ(first, Trigger(0));
    EXPECT_EQ(m_Tree->GetFirstVisibleItem(), first);

    // Not dragging: the bands mean nothing.
    move(height - 3);
    EXPECT_EQ(waitForScroll(first), first);

    wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, m_Tree, Trigger(0));
    m_Tree->HandleWindowEvent(begin);
    move(height / 2); // the middle: no scrolling
    EXPECT_EQ(waitForScroll(first), first);
    move(height - 3);
    const wxTreeItemId scrolled = waitForScroll(first);
    EXPECT_NE(scrolled, first);
    EXPECT_NE(m_Tree->GetFirstVisibleItem(), first);
    const wxTreeItemId further = waitForScroll(scrolled); // the pointer stays: it goes on
    EXPECT_NE(further, scrolled);

    move(height / 2); // out of the band: it stops
    Pump();
    const wxTreeItemId stopped = top();
    EXPECT_EQ(waitForScroll(stopped), stopped);

    move(2); // the top band: back up
    EXPECT_NE(waitForScroll(stopped), stopped);

    // The drop ends it (on the dragged record itself: nothing moves).
    const std::string shape = Shape();
    move(height - 3);
    wxTreeEvent end(wxEVT_TREE_END_DRAG, m_Tree, wxTreeItemId());
    end.SetPoint(wxPoint(40, 2));
    m_Tree->HandleWindowEvent(end);
    Pump();
    const wxTreeItemId ended = top();
    EXPECT_EQ(waitForScroll(ended), ended);
    EXPECT_FALSE(m_Tree->GetHistory().CanUndo());
}

} // namespace
