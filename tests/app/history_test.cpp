// Undo and redo of every edit, through the window's Edit menu.
#include "app/documentviews.h"
#include "editorfixture.h"

#include <wx/menu.h>

#include <sstream>

namespace {

// Test bodies are in classes derived from this one, and C++ would not let them reach protected
// members through the plain HistoryTest& that the table lambdas take.
class HistoryTest : public EditorTest {
public: // the helpers serve tables of steps too
    // All the tree says: texts, expansion and selection, and every record as saved.
    std::string State() { return Shape() + "--\n" + Records(); }
    // Menu 1 is Edit. The label is read without its mnemonic and accelerator, so it compares
    // directly with text such as "Undo Add trigger". The id must be in that menu: the found item
    // is used without a null check.
    wxString MenuLabel(int id) { return m_Frame->GetMenuBar()->GetMenu(1)->FindItem(id)->GetItemLabelText(); }
    bool MenuEnabled(int id) { return m_Frame->GetMenuBar()->GetMenu(1)->IsEnabled(id); }
    // Goes through the menu command rather than the history itself, so the window's own handling
    // is tested too. Pumping afterwards lets pending events run before the caller looks at the
    // tree or the menu.
    void Undo() {
        Command(wxID_UNDO);
        Pump();
    }
    void Redo() {
        Command(wxID_REDO);
        Pump();
    }
};

// The first trigger has two conditions and two actions, so records of each kind can move or go.
// The second has one condition and no action, which gives the tests an empty action group. Many
// indices below rest on this layout.
const char Two[] = "trigger = close, 1\ncondition = hour, 1\ncondition = hour, 2\naction = 1, stop\n"
                   "action = 2, stop\ntrigger = close, 2\ncondition = hour, 3\n";

// Compares full snapshots of the tree, not just records, so an undo that restores the data but
// loses the selection or opens a closed group fails.
TEST_F(HistoryTest, EachEditIsOneStepThatUndoAndRedoPutBackExactly) {
    // Each case names an item to select and an edit to make. Both functions get the fixture as an
    // argument, so the lambdas need no captures. The name must match the menu wording exactly,
    // since it is appended to "Undo " and "Redo ".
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
             // The answer picks another kind of trigger than the contact one in the text, so the
             // edit really changes the record.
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
        // Loading again for each case puts the records back and empties the history, so no case
        // depends on the one before it.
        Open(Two);
        // A state worth restoring: the first trigger open with its actions closed.
        m_Tree->Expand(Trigger(0));
        // Child 0 of a trigger is its condition group and child 1 its action group. Here the
        // actions are closed, and in the second trigger the conditions, so both kinds of group
        // start closed once.
        m_Tree->Collapse(Child(Trigger(0), 1));
        m_Tree->Expand(Trigger(1));
        m_Tree->Collapse(Child(Trigger(1), 0));
        // Selection comes after the collapsing and before the snapshot. Selecting a record inside
        // a closed group may open that group, and this then counts as part of the state to
        // restore.
        m_Tree->SelectItem(c.select(*this));
        Pump();
        EXPECT_FALSE(MenuEnabled(wxID_UNDO));
        const std::string before = State();

        c.edit(*this);
        const std::string after = State();
        // An edit that did nothing would make the undo comparison below pass without proving
        // anything, so the test stops here in that case.
        ASSERT_NE(after, before);
        EXPECT_EQ(MenuLabel(wxID_UNDO), wxString("Undo ") + c.name);
        EXPECT_FALSE(MenuEnabled(wxID_REDO));

        Undo();
        EXPECT_EQ(State(), before);
        EXPECT_EQ(MenuLabel(wxID_REDO), wxString("Redo ") + c.name);
        EXPECT_FALSE(MenuEnabled(wxID_UNDO));
        // Restoring the selection is not enough: the user must also see what the undo touched.
        EXPECT_TRUE(m_Tree->IsVisible(m_Tree->GetSelection()));
        Redo();
        EXPECT_EQ(State(), after);
        // A second undo shows that the redo put back a step that can itself be undone, not just
        // the tree's look.
        Undo();
        EXPECT_EQ(State(), before);
    }
}

// Runs three edits that build on each other, walks back through them all and forward again, then
// makes a new edit in the middle of the history.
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
            // By now the trigger with two conditions is second. The new one is added with that
            // trigger selected.
            m_Tree->SelectItem(Trigger(1));
            wxTEST_DIALOG(Button(ID_BUTTON_ADD), Answer<qvTriggerWizard>(TRIGGER_POWER_ON));
        },
    };
    // The records before and after each step (the exact trees are the table's above:
    // here undoing a later step may have opened items on the way).
    std::vector<std::string> states{Records()};
    // After the loop states has one entry more than steps: states[0] is the opened file and
    // states[i] the records after i steps, so three steps give four entries.
    for (const auto& step : steps) {
        step();
        states.push_back(Records());
    }
    // Undoing step i must give the state before it. With three steps, i = 3 compares with
    // states[2] and i = 1 with states[0], the file as opened.
    for (size_t i = steps.size(); i > 0; --i) {
        Undo();
        EXPECT_EQ(Records(), states[i - 1]) << i;
    }
    for (size_t i = 1; i <= steps.size(); ++i) {
        Redo();
        EXPECT_EQ(Records(), states[i]) << i;
    }
    // Two undos leave one step done and two to redo. The move that follows must discard those two,
    // and its own name must head the undo list.
    Undo();
    Undo();
    m_Tree->SelectItem(Trigger(0));
    Button(ID_BUTTON_DOWN);
    EXPECT_FALSE(MenuEnabled(wxID_REDO));
    EXPECT_EQ(MenuLabel(wxID_UNDO), "Undo Move trigger down");
}

// Tries cancelled wizards, a move that is impossible and a removal that does not apply. Neither
// the history, the menu nor the title may react to them.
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

// The history must be emptied both by loading a file and by New, since its steps belong to the
// document that was replaced.
TEST_F(HistoryTest, NewAndOpenEmptyTheHistory) {
    Open(Two);
    m_Tree->SelectItem(Trigger(0));
    Button(ID_BUTTON_DOWN);
    // Without a step in the history here, finding it empty after the load would prove nothing.
    ASSERT_TRUE(m_Tree->GetHistory().CanUndo());
    Open(Two); // the window asks nothing of a file opened by the program
    EXPECT_FALSE(m_Tree->GetHistory().CanUndo());

    m_Tree->SelectItem(Trigger(0));
    Button(ID_BUTTON_DOWN);
    // The move left unsaved changes, so New asks first. The answer No lets it go on without
    // saving, and the history is then empty in both directions.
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
        // The three labels are joined by "|" in the order of the ids in the loop below. A group
        // gives "Add condition|!Edit|!Remove": records can be added to it, but it is none itself.
        const char* labels; // Add, Edit, Remove; "!" marks a greyed item
        // Whether the item can move among its siblings. Condition 1 of the first trigger is the
        // last of two, so up is true and down is false.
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
        // Lets the menu catch up with the new selection before its labels and greyed items are
        // read.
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

// Everything a reading holds, pointers included, one line a record.
std::string Describe(const qvTriggerViews& views, const qvDocumentPlaces& places) {
    // Addresses are printed as well as contents, so two texts are equal only when both readings
    // point at the very same record objects in the same order. Compare readings of one live
    // document only; the text means nothing from one run to another.
    std::ostringstream out;
    auto place = [&out](const void* record, const qvRecordPlace& where) {
        out << record << " " << where.file << ":" << where.line << " " << where.text.utf8_str() << "\n";
    };
    for (const wxString& file : views.files)
        out << "file " << file.utf8_str() << "\n";
    // A trigger's own line comes first, then its conditions, then its actions, so a record listed
    // under the wrong trigger or in the wrong order changes the text.
    for (const qvTriggerView& trigger : views.triggers) {
        place(trigger.trigger.record, trigger.trigger.place);
        for (const auto& condition : trigger.conditions)
            place(condition.record, condition.place);
        for (const auto& action : trigger.actions)
            place(action.record, action.place);
    }
    // Where each record stands: its ordering pair as "findingsBefore/order", then its position as
    // "trigger.group.index".
    for (const qvRecordPlaces::Record& record : places.records)
        out << record.object << " " << record.order.findingsBefore << "/" << record.order.order << " "
            << record.trigger << "." << record.group << "." << record.index << "\n";
    for (const int loaded : places.loaded)
        out << loaded << " ";
    for (const uint64_t stamp : places.stamps)
        out << stamp << " ";
    return out.str();
}

// Keeps one window and one document through a long run of edits. After each step the window's kept
// reading is compared with one made from scratch, so a stale pointer, line or index left by an
// earlier step shows at the step that caused it.
TEST_F(HistoryTest, TheDocumentsReadingAfterEveryStepIsWhatReadingTheWholeDocumentGives) {
    // A record saved differently and a comment dropped: findings the reading orders rows by.
    Open("trigger = close,1\ncondition = hour, 1\ncondition = hour, 2\naction = 1, stop\n"
         "trigger = close, 2\ncondition = hour, 3\naction = 2, stop\n"
         "trigger = close, 3\ncondition = weekday,mo\n// Four\ntrigger = close, 4\naction = 4, stop\n"
         "trigger = close, 5\n// left over\n");
    // Without findings from the load, their part in the ordering would go untested and the
    // comparisons would still pass.
    ASSERT_FALSE(m_Tree->GetLoadCheck().GetFindings().empty());
    qvDocumentViews& document = m_Frame->GetDocumentViews();
    // The steps add up: each works on the document the previous ones left, so adding, removing or
    // reordering one shifts the indices used further down.
    const struct Step {
        const char* name;
        bool fewerRead; // only the triggers the step changed are read again
        std::function<void(HistoryTest&)> run;
    } steps[] = {
        {"open", false, [](HistoryTest&) {}},
        {"remove a trigger", true,
         [](HistoryTest& t) {
             t.m_Tree->SelectItem(t.Trigger(1));
             t.Button(ID_BUTTON_REMOVE);
         }},
        {"move a trigger down", true,
         [](HistoryTest& t) {
             t.m_Tree->SelectItem(t.Trigger(0));
             t.Button(ID_BUTTON_DOWN);
         }},
        {"move a condition up", true,
         [](HistoryTest& t) {
             // Contact 2 is gone and contact 1 has moved below contact 3, so trigger 1 is now
             // contact 1, the one with two conditions.
             t.m_Tree->SelectItem(t.Condition(1, 1));
             t.Button(ID_BUTTON_UP);
         }},
        {"edit a trigger", true,
         [](HistoryTest& t) {
             t.m_Tree->SelectItem(t.Trigger(2));
             wxTEST_DIALOG(t.Button(ID_BUTTON_EDIT), Answer<qvTriggerWizard>(TRIGGER_POWER_ON, {}, "On"));
         }},
        // Opening triggers shows the same records: it changes no reading and is no edit.
        {"open every trigger", false,
         [](HistoryTest& t) { t.m_Tree->ExpandAllTriggers(t.m_Tree->GetRootItem()); }},
        {"edit a condition", true,
         [](HistoryTest& t) {
             t.m_Tree->SelectItem(t.Condition(0, 0));
             wxTEST_DIALOG(t.Button(ID_BUTTON_EDIT),
                           Answer<qvConditionWizard>(CONDITION_DMX_OFF, {}, "Dark"));
         }},
        {"add an action", true,
         [](HistoryTest& t) {
             t.m_Tree->SelectItem(t.Action(1, 0));
             wxTEST_DIALOG(t.Button(ID_BUTTON_ADD), Answer<qvActionWizard>(ACTION_STOP));
         }},
        {"paste two triggers", true,
         [](HistoryTest& t) {
             t.m_Tree->SelectItem(t.Trigger(0));
             // A failed ASSERT leaves only this lambda, not the test. The comparison after the
             // step still runs.
             ASSERT_TRUE(t.m_Tree->PasteText("trigger = close, 8\naction = 8, stop\ntrigger = close, 9\n"));
         }},
        {"paste a condition", true,
         [](HistoryTest& t) {
             t.m_Tree->SelectItem(t.Condition(3, 0));
             ASSERT_TRUE(t.m_Tree->PasteText("condition = hour, 7\n"));
         }},
        {"duplicate a trigger", true,
         [](HistoryTest& t) {
             t.m_Tree->SelectItem(t.Trigger(3));
             t.m_Tree->DuplicateTreeItem();
         }},
        {"drop an action on another trigger", true,
         [](HistoryTest& t) { ASSERT_TRUE(t.m_Tree->DropTreeItem(t.Action(3, 0), t.Trigger(5), false)); }},
        {"drop a trigger lower", true,
         [](HistoryTest& t) { ASSERT_TRUE(t.m_Tree->DropTreeItem(t.Trigger(0), t.Trigger(4), true)); }},
        {"undo", true, [](HistoryTest& t) { t.Undo(); }},
        {"undo again", true, [](HistoryTest& t) { t.Undo(); }},
        {"redo", true, [](HistoryTest& t) { t.Redo(); }},
        {"save", false, [](HistoryTest& t) { ASSERT_TRUE(t.m_Frame->SaveFile(t.m_Dir.Path("saved.txt"))); }},
        {"remove a condition after the save", true,
         [](HistoryTest& t) {
             // After so many moves and undos no fixed index is sure to hold a condition, so the
             // first trigger that has one is looked for. The search ends at the first index
             // without a trigger.
             wxTreeItemId condition;
             for (int i = 0; !condition.IsOk() && t.Trigger(i).IsOk(); ++i)
                 condition = t.Condition(i, 0);
             ASSERT_TRUE(condition.IsOk());
             t.m_Tree->SelectItem(condition);
             t.Button(ID_BUTTON_REMOVE);
         }},
        {"undo back to before the save", true,
         [](HistoryTest& t) {
             // Up to eight undos run before the one comparison that follows, so the reading has to
             // come right after many changes at once. The limit and CanUndo both end the loop.
             for (int i = 0; i < 8 && t.m_Tree->GetHistory().CanUndo(); ++i)
                 t.Undo();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run(*this);
        // The kept reading is fetched first, and the reader's count is looked at only after that.
        const qvDocumentReading& reading = document.GetReading();
        qvDocumentPlaces places;
        // The reference result: the whole document read anew, with no use of what the window kept.
        const qvTriggerViews views = qvViewsOfDocument(m_Tree->GetDocument(), &places);
        EXPECT_EQ(Describe(reading.views, reading.places), Describe(views, places));
        if (step.fewerRead) {
            // The bound is strict, so a step marked this way needs a document with more triggers
            // than it touches. After the first removal four triggers are left, and at most three
            // may have been read.
            EXPECT_LT(document.GetReader().GetTriggersRead(), views.triggers.size());
        }
    }
}
