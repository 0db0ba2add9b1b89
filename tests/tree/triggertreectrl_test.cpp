#include "guihelpers.h"
#include "model/triggerdocument.h"
#include "testhelpers.h"
#include "treehelpers.h"
#include "tree/treeitemdata.h"
#include "tree/triggertreectrl.h"

#include <wx/frame.h>

#include <algorithm>
#include <memory>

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
protected:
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

    m_Tree->DeleteChildren(m_Tree->GetRootItem());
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

} // namespace
