// Undo and redo of every edit, through the window's Edit menu.
#include "editorfixture.h"

#include <wx/menu.h>

namespace {

class HistoryTest : public EditorTest {
protected:
    // All the tree says: texts, expansion and selection, and every record as saved.
    std::string State() { return Shape() + "--\n" + Records(); }
    wxString MenuLabel(int id) { return m_Frame->GetMenuBar()->GetMenu(1)->FindItem(id)->GetItemLabelText(); }
    bool MenuEnabled(int id) { return m_Frame->GetMenuBar()->GetMenu(1)->IsEnabled(id); }
    void Undo() {
        Command(wxID_UNDO);
        Pump();
    }
    void Redo() {
        Command(wxID_REDO);
        Pump();
    }
};

const char Two[] = "trigger = close, 1\ncondition = hour, 1\ncondition = hour, 2\naction = 1, stop\n"
                   "action = 2, stop\ntrigger = close, 2\ncondition = hour, 3\n";

TEST_F(HistoryTest, EachEditIsOneStepThatUndoAndRedoPutBackExactly) {
    struct Case {
        const char* name; // the step's name in the menu
        std::function<wxTreeItemId(HistoryTest&)> select;
        std::function<void(HistoryTest&)> edit;
    } cases[] = {
        {"Add trigger", [](HistoryTest& t) { return t.Trigger(0); },
         [](HistoryTest& t) {
             wxTEST_DIALOG(t.Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_POWER_ON));
         }},
        {"Add condition", [](HistoryTest& t) { return t.Condition(0, 0); },
         [](HistoryTest& t) {
             wxTEST_DIALOG(t.Button(ID_BUTTON_ADD), Answer<qvConditionWizard>(CONDITION_DMX_ON));
         }},
        {"Add action", [](HistoryTest& t) { return t.Child(t.Trigger(1), 1); }, // an empty, closed group
         [](HistoryTest& t) { wxTEST_DIALOG(t.Button(ID_BUTTON_ADD), Answer<qvActionWizard>(ACTION_STOP)); }},
        {"Edit trigger", [](HistoryTest& t) { return t.Trigger(0); },
         [](HistoryTest& t) {
             wxTEST_DIALOG(t.Button(ID_BUTTON_EDIT), Answer<qvTriggerWizard>(TRIGGER_MIDI_NOTE_ON, {}, "Cue"));
         }},
        {"Edit condition", [](HistoryTest& t) { return t.Condition(0, 1); },
         [](HistoryTest& t) {
             wxTEST_DIALOG(t.Button(ID_BUTTON_EDIT), Answer<qvConditionWizard>(CONDITION_DMX_OFF, {}, "Dark"));
         }},
        {"Edit action", [](HistoryTest& t) { return t.Action(0, 0); },
         [](HistoryTest& t) { wxTEST_DIALOG(t.Button(ID_BUTTON_EDIT), Answer<qvActionWizard>(ACTION_HOLD)); }},
        {"Remove trigger", [](HistoryTest& t) { return t.Trigger(0); },
         [](HistoryTest& t) { t.Button(ID_BUTTON_REMOVE); }},
        {"Remove condition", [](HistoryTest& t) { return t.Condition(0, 0); },
         [](HistoryTest& t) { t.Key(WXK_DELETE); }},
        {"Remove action", [](HistoryTest& t) { return t.Action(0, 1); },
         [](HistoryTest& t) { t.Command(ID_BUTTON_REMOVE); }},
        {"Move trigger down", [](HistoryTest& t) { return t.Trigger(0); },
         [](HistoryTest& t) { t.Button(ID_BUTTON_DOWN); }},
        {"Move condition up", [](HistoryTest& t) { return t.Condition(0, 1); },
         [](HistoryTest& t) { t.Key(WXK_UP, wxMOD_ALT); }},
        {"Move action down", [](HistoryTest& t) { return t.Action(0, 0); },
         [](HistoryTest& t) { t.Command(ID_BUTTON_DOWN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Two);
        // A state worth restoring: the first trigger open with its actions closed.
        m_Tree->Expand(Trigger(0));
        m_Tree->Collapse(Child(Trigger(0), 1));
        m_Tree->Expand(Trigger(1));
        m_Tree->Collapse(Child(Trigger(1), 0));
        m_Tree->SelectItem(c.select(*this));
        Pump();
        EXPECT_FALSE(MenuEnabled(wxID_UNDO));
        const std::string before = State();

        c.edit(*this);
        const std::string after = State();
        ASSERT_NE(after, before);
        EXPECT_EQ(MenuLabel(wxID_UNDO), wxString("Undo ") + c.name);
        EXPECT_FALSE(MenuEnabled(wxID_REDO));

        Undo();
        EXPECT_EQ(State(), before);
        EXPECT_EQ(MenuLabel(wxID_REDO), wxString("Redo ") + c.name);
        EXPECT_FALSE(MenuEnabled(wxID_UNDO));
        EXPECT_TRUE(m_Tree->IsVisible(m_Tree->GetSelection()));
        Redo();
        EXPECT_EQ(State(), after);
        Undo();
        EXPECT_EQ(State(), before);
    }
}

TEST_F(HistoryTest, StepsUndoAndRedoInSequenceAndANewEditDropsTheRedos) {
    Open(Two);
    const std::vector<std::function<void()>> steps = {
        [&] {
            m_Tree->SelectItem(Trigger(1));
            Button(ID_BUTTON_UP);
        },
        [&] {
            m_Tree->SelectItem(Condition(0, 0)); // the trigger moved up holds one condition
            Button(ID_BUTTON_REMOVE);
        },
        [&] {
            m_Tree->SelectItem(Trigger(1));
            wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_POWER_ON));
        },
    };
    // The records before and after each step (the exact trees are the table's above:
    // here undoing a later step may have opened items on the way).
    std::vector<std::string> states{Records()};
    for (const auto& step : steps) {
        step();
        states.push_back(Records());
    }
    for (size_t i = steps.size(); i > 0; --i) {
        Undo();
        EXPECT_EQ(Records(), states[i - 1]) << i;
    }
    for (size_t i = 1; i <= steps.size(); ++i) {
        Redo();
        EXPECT_EQ(Records(), states[i]) << i;
    }
    Undo();
    Undo();
    m_Tree->SelectItem(Trigger(0));
    Button(ID_BUTTON_DOWN);
    EXPECT_FALSE(MenuEnabled(wxID_REDO));
    EXPECT_EQ(MenuLabel(wxID_UNDO), "Undo Move trigger down");
}

TEST_F(HistoryTest, WhatChangesNothingMakesNoStep) {
    Open(Two);
    m_Tree->SelectItem(Trigger(0));
    wxTEST_DIALOG(Button(ID_BUTTON_EDIT), Cancel<qvTriggerWizard>(TRIGGER_CLOCK));
    wxTEST_DIALOG(Button(ID_BUTTON_ADD), Cancel<qvTriggerWizard>(TRIGGER_CLOCK));
    Button(ID_BUTTON_UP); // the first cannot go up
    m_Tree->SelectItem(Child(Trigger(0), 0));
    Button(ID_BUTTON_REMOVE); // a group is no record
    EXPECT_FALSE(m_Tree->GetHistory().CanUndo());
    EXPECT_FALSE(MenuEnabled(wxID_UNDO));
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane - trigger");
}

TEST_F(HistoryTest, NewAndOpenEmptyTheHistory) {
    Open(Two);
    m_Tree->SelectItem(Trigger(0));
    Button(ID_BUTTON_DOWN);
    ASSERT_TRUE(m_Tree->GetHistory().CanUndo());
    Open(Two); // the window asks nothing of a file opened by the program
    EXPECT_FALSE(m_Tree->GetHistory().CanUndo());

    m_Tree->SelectItem(Trigger(0));
    Button(ID_BUTTON_DOWN);
    wxTEST_DIALOG(Command(wxID_NEW), wxExpectModal<wxMessageDialog>(wxID_NO)); // Don't Save
    EXPECT_FALSE(m_Tree->GetHistory().CanUndo());
    EXPECT_FALSE(m_Tree->GetHistory().CanRedo());
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane");
}

TEST_F(HistoryTest, TheEditMenuFollowsTheSelectionAsTheButtonsDo) {
    Open(Two);
    wxMenu* edit = m_Frame->GetMenuBar()->GetMenu(1);
    struct Case {
        std::function<wxTreeItemId(HistoryTest&)> select;
        const char* labels; // Add, Edit, Remove; "!" marks a greyed item
        bool up, down;
    } cases[] = {
        {[](HistoryTest& t) { return t.Trigger(0); }, "Add trigger|Edit trigger|Remove trigger", false, true},
        {[](HistoryTest& t) { return t.Child(t.Trigger(0), 0); }, "Add condition|!Edit|!Remove", false, false},
        {[](HistoryTest& t) { return t.Condition(0, 1); }, "Add condition|Edit condition|Remove condition", true,
         false},
        {[](HistoryTest& t) { return t.Action(0, 0); }, "Add action|Edit action|Remove action", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        m_Tree->SelectItem(c.select(*this));
        Pump();
        std::string labels;
        for (int id : {ID_BUTTON_ADD, ID_BUTTON_EDIT, ID_BUTTON_REMOVE})
            labels += std::string(edit->IsEnabled(id) ? "" : "!") +
                      std::string(edit->FindItem(id)->GetItemLabelText().utf8_str()) + (id == ID_BUTTON_REMOVE ? "" : "|");
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(edit->IsEnabled(ID_BUTTON_UP), c.up);
        EXPECT_EQ(edit->IsEnabled(ID_BUTTON_DOWN), c.down);
    }
    // The menu's commands are the buttons'.
    m_Tree->SelectItem(Trigger(0));
    Command(ID_BUTTON_DOWN);
    EXPECT_EQ(m_Tree->GetItemText(Trigger(1)), "Contact 1 close");
}

} // namespace
