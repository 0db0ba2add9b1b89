// The document and its commands without a display: each command done, undone and redone,
// with the document's text and what its observers were told.
#include "model/document.h"
#include "model/documentcommands.h"
#include "model/triggerdocument.h"
#include "testhelpers.h"

#include <functional>
#include <memory>
#include <sstream>

namespace {

// Three triggers cover the shapes the tests need: the first has two conditions and two actions,
// the second an action and no condition, the third a condition and no action. Rows below name
// records by position here, so a changed line shifts paths, expected texts and load places.
const char Sample[] = "trigger = close, 1\n"
                      "condition = weekday, mo\n"
                      "condition = hour, 8\n"
                      "action = 1, load, 1\n"
                      "action = 1, start, 1\n"
                      "trigger = close, 2\n"
                      "action = 2, stop\n"
                      "trigger = close, 3\n"
                      "condition = dmx_on, 7\n";

// The document's saved text, a record a line, with "|" between triggers.
std::string Text(const qvDocument& document) {
    // The comparison goes through Compose, so a test sees what a save would write and not the
    // document's inner lists.
    const std::string composed = document.Compose();
    std::string text;
    std::istringstream lines(composed);
    for (std::string line; std::getline(lines, line);) {
        // getline takes off "\n" and leaves the "\r" of a "\r\n" line end; without this an empty
        // line would still hold "\r" and no separator would be made.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // An empty line stands before each trigger in the composed text. The one before the first
        // trigger adds nothing, because the text is still empty there.
        if (line.empty())
            text += text.empty() ? "" : "| ";
        else
            text += line + "; ";
    }
    return text;
}

// A path goes from the document inwards: trigger, then group (0 conditions, 1 actions), then place
// in the group. [0,1,0] is the first action of the first trigger, [0,1] is that trigger's list of
// actions, and [] is the list of triggers.
std::string PathText(const qvRecordPath& path) {
    std::string text = "[";
    for (size_t i = 0; i < path.size(); ++i)
        text += (i ? "," : "") + std::to_string(path[i]);
    return text + "]";
}

// What a change told: its steps, then what it selects.
std::string Told(const qvDocumentChange& change) {
    // Indexed by the step's kind, so the order must be that of the enum, and a kind added there
    // needs its word here or the lookup runs past the array.
    static const char* const kinds[] = {"insert", "remove", "replace", "up", "down"};
    std::string text;
    for (const qvDocumentStep& step : change.steps)
        text += std::string(kinds[step.kind]) + " " + PathText(step.parent) + " " +
                std::to_string(step.index) + "+" + std::to_string(step.count) + (step.open ? " open" : "") +
                "; ";
    // The kind of the change itself is not part of the text. Tests that care whether it was a save
    // or a replacement look at change.kind in their own follower.
    switch (change.select) {
    case qvDocumentChange::Path:
        text += "select " + PathText(change.selection);
        break;
    case qvDocumentChange::None:
        text += "select none";
        break;
    case qvDocumentChange::Leave:
        text += "leave";
        break;
    }
    return text;
}

// Records from trigger-file text: whole triggers, and loose conditions and actions.
qvPastedRecords Read(const std::string& text) {
    qvPastedRecords records;
    wxString error;
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. A text that cannot
    // be read fails the test, and the records read so far still go to the caller.
    EXPECT_TRUE(qvReadPastedText(wxString::FromUTF8(text), records, &error)) << error.utf8_str();
    return records;
}

// Takes the whole triggers with the conditions and actions below them. Conditions and actions that
// stand before the first trigger land in records.loose and are left out here.
std::vector<std::unique_ptr<qvDocumentTrigger>> Triggers(const std::string& text) {
    qvPastedRecords records = Read(text);
    std::vector<std::unique_ptr<qvDocumentTrigger>> triggers;
    for (qvTriggerEntry& entry : records.triggers)
        triggers.push_back(qvDocumentTrigger::Of(entry));
    return triggers;
}

// The counterpart of Triggers for loose records. Conditions come first, then actions, whatever
// their order in the text, so a text meant for one group should hold one kind.
std::vector<qvDocumentRecord> Records(const std::string& text) {
    qvPastedRecords records = Read(text);
    std::vector<qvDocumentRecord> list;
    for (auto& condition : records.loose.conditions)
        list.emplace_back(std::move(condition));
    for (auto& action : records.loose.actions)
        list.emplace_back(std::move(action));
    return list;
}

// Gives a bare record for an edit: the first trigger without its conditions and actions, else the
// first loose condition, else the first loose action. The text must hold at least one record,
// because the last return takes actions[0] without looking.
std::unique_ptr<qvObject> Record(const std::string& text) {
    qvPastedRecords records = Read(text);
    if (!records.triggers.empty())
        return std::move(records.triggers[0].trigger);
    if (!records.loose.conditions.empty())
        return std::move(records.loose.conditions[0]);
    return std::move(records.loose.actions[0]);
}

// Each test starts from a document loaded from Sample. Members are destroyed in reverse order, so
// the document goes before the folder its file lies in.
class HistoryTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // document that was not loaded.
        ASSERT_TRUE(m_Document.Load(m_Dir.Write("trigger.txt", Sample)));
        // The composed form is kept and not Sample itself, because Text joins records and
        // separates triggers in its own way.
        m_Original = Text(m_Document);
    }

    // Runs `step` and gives what the observers were told, a change a line.
    std::string Follow(const std::function<void()>& step) {
        std::string told;
        // The follower lives for this one call, so loads and other steps between two calls are not
        // recorded. If the step tells nothing, the result is the empty string.
        qvDocumentFollower follower(m_Document,
                                    [&](const qvDocumentChange& change) { told += Told(change) + "\n"; });
        step();
        return told;
    }

    TempDir m_Dir;
    qvDocument m_Document{1};
    std::string m_Original;
};

// Each row goes through Submit, Undo and Redo. The text and the told change are compared after
// each, which shows that an undo is the exact reverse and that a redo tells the same as the first
// run.
TEST_F(HistoryTest, EveryCommandIsDoneUndoneAndRedoneWithOneChangeEach) {
    const struct Case {
        const char* name;
        // A factory and not a command, because the history takes ownership of what is submitted;
        // the command is built when its row runs.
        std::function<std::unique_ptr<qvDocumentCommand>()> make;
        std::string done;     // the text once done
        std::string doneTold; // and what was told; the undo tells its reverse
        std::string undoneTold;
    } cases[] = {
        {"add a trigger at the end",
         [] {
             // Place 3 is one past the last of the three triggers, which is still a valid place to
             // insert.
             auto add = std::make_unique<qvInsertCommand>("Add trigger");
             add->AddTriggers(3, Triggers("trigger = poweron\n"));
             return add;
         },
         "trigger = close, 1; condition = weekday, mo; condition = hour, 8; action = 1, load, 1; action = 1, "
         "start, 1; | trigger = close, 2; action = 2, stop; | trigger = close, 3; condition = dmx_on, 7; | "
         "trigger = poweron; ",
         "insert [] 3+1 open; select [3]\n", "remove [] 3+1; select none\n"},
        {"add a condition",
         [] {
             // The numbers are trigger 1, group 0 (conditions), place 0. That group is empty in
             // Sample, so this also covers the first record of a group.
             auto add = std::make_unique<qvInsertCommand>("Add condition");
             add->AddRecords(1, 0, 0, Records("condition = hour, 9\n"));
             return add;
         },
         "trigger = close, 1; condition = weekday, mo; condition = hour, 8; action = 1, load, 1; action = 1, "
         "start, 1; | trigger = close, 2; condition = hour, 9; action = 2, stop; | trigger = close, 3; "
         "condition = dmx_on, 7; ",
         "insert [1,0] 0+1 open; select [1,0,0]\n", "remove [1,0] 0+1; select none\n"},
        {"paste records and triggers as one step",
         [] {
             // The runs are done in the order they are added. The actions go to trigger 2 first;
             // the two triggers put in at 1 then push that trigger to 4. The undo goes backwards,
             // taking the triggers out first so that [2,1] names the same group again. The last
             // trigger put in, [2], is selected.
             auto paste = std::make_unique<qvInsertCommand>("Paste");
             paste->AddRecords(2, 1, 0, Records("action = 3, stop\naction = 4, stop\n"));
             paste->AddTriggers(1, Triggers("trigger = open, 5\ntrigger = open, 6\naction = 6, stop\n"));
             return paste;
         },
         "trigger = close, 1; condition = weekday, mo; condition = hour, 8; action = 1, load, 1; action = 1, "
         "start, 1; | trigger = open, 5; | trigger = open, 6; action = 6, stop; | trigger = close, 2; action "
         "= "
         "2, stop; | trigger = close, 3; condition = dmx_on, 7; action = 3, stop; action = 4, stop; ",
         "insert [2,1] 0+2 open; insert [] 1+2 open; select [2]\n",
         "remove [] 1+2; remove [2,1] 0+2; select none\n"},
        {"edit a trigger",
         [] {
             // An edit swaps the record alone. The trigger's own action "2, stop" stays below it,
             // as the expected text shows, although the new record was read without any.
             return std::make_unique<qvEditCommand>("Edit trigger", qvRecordPath{1},
                                                    Record("trigger = open, 2\n"));
         },
         "trigger = close, 1; condition = weekday, mo; condition = hour, 8; action = 1, load, 1; action = 1, "
         "start, 1; | trigger = open, 2; action = 2, stop; | trigger = close, 3; condition = dmx_on, 7; ",
         "replace [] 1+1; select [1]\n", "replace [] 1+1; select [1]\n"},
        {"edit a condition",
         [] {
             // Doing and undoing tell the same replace step, since both swap one record at the
             // same place.
             return std::make_unique<qvEditCommand>("Edit condition", qvRecordPath{0, 0, 1},
                                                    Record("condition = hour, 9\n"));
         },
         "trigger = close, 1; condition = weekday, mo; condition = hour, 9; action = 1, load, 1; action = 1, "
         "start, 1; | trigger = close, 2; action = 2, stop; | trigger = close, 3; condition = dmx_on, 7; ",
         "replace [0,0] 1+1; select [0,0,1]\n", "replace [0,0] 1+1; select [0,0,1]\n"},
        {"remove a trigger",
         [] { return std::make_unique<qvRemoveCommand>("Remove trigger", qvRecordPath{0}); },
         "trigger = close, 2; action = 2, stop; | trigger = close, 3; condition = dmx_on, 7; ",
         "remove [] 0+1; leave\n", "insert [] 0+1; select [0]\n"},
        {"remove an action",
         [] {
             // A removal leaves the selection to the observer, while its undo selects the record
             // that came back.
             return std::make_unique<qvRemoveCommand>("Remove action", qvRecordPath{0, 1, 0});
         },
         "trigger = close, 1; condition = weekday, mo; condition = hour, 8; action = 1, start, 1; | trigger "
         "= "
         "close, 2; action = 2, stop; | trigger = close, 3; condition = dmx_on, 7; ",
         "remove [0,1] 0+1; leave\n", "insert [0,1] 0+1; select [0,1,0]\n"},
        {"move a trigger down",
         [] { return std::make_unique<qvMoveCommand>("Move trigger down", qvRecordPath{0}, false); },
         "trigger = close, 2; action = 2, stop; | trigger = close, 1; condition = weekday, mo; condition = "
         "hour, 8; action = 1, load, 1; action = 1, start, 1; | trigger = close, 3; condition = dmx_on, 7; ",
         "down [] 0+1; select [1]\n", "up [] 1+1; select [0]\n"},
        {"move a condition up",
         [] {
             // The step names the place the record moves from: 1 going up, and 0 going down on the
             // undo, because the record stands at 0 by then.
             return std::make_unique<qvMoveCommand>("Move condition up", qvRecordPath{0, 0, 1}, true);
         },
         "trigger = close, 1; condition = hour, 8; condition = weekday, mo; action = 1, load, 1; action = 1, "
         "start, 1; | trigger = close, 2; action = 2, stop; | trigger = close, 3; condition = dmx_on, 7; ",
         "up [0,0] 1+1; select [0,0,0]\n", "down [0,0] 0+1; select [0,0,1]\n"},
        {"drop a trigger at the end",
         [] { return std::make_unique<qvMoveToCommand>("Move trigger", qvRecordPath{0}, qvRecordPath{}, 3); },
         "trigger = close, 2; action = 2, stop; | trigger = close, 3; condition = dmx_on, 7; | trigger = "
         "close, "
         "1; condition = weekday, mo; condition = hour, 8; action = 1, load, 1; action = 1, start, 1; ",
         "remove [] 0+1; insert [] 2+1; select [2]\n", "remove [] 2+1; insert [] 0+1; select [0]\n"},
        {"drop an action on another trigger",
         [] {
             // The target place counts before the record is taken out. In the row above, trigger 0
             // dropped at 3 is therefore told as an insert at 2, since the removal moved the
             // others down by one. Here source and target are different groups, so place 0 stays
             // 0.
             return std::make_unique<qvMoveToCommand>("Move action", qvRecordPath{0, 1, 1},
                                                      qvRecordPath{2, 1}, 0);
         },
         "trigger = close, 1; condition = weekday, mo; condition = hour, 8; action = 1, load, 1; | trigger = "
         "close, 2; action = 2, stop; | trigger = close, 3; condition = dmx_on, 7; action = 1, start, 1; ",
         "remove [0,1] 1+1; insert [2,1] 0+1; select [2,1,0]\n",
         "remove [2,1] 0+1; insert [0,1] 1+1; select [0,1,1]\n"},
        {"replace two triggers by two made anew",
         [] {
             // Triggers 0 and 2 go, and two new ones come in at 0. The removals run from the
             // highest index down, so taking out 2 does not shift 0. The undo puts them back from
             // the lowest up, so that each finds its old place.
             return std::make_unique<qvReplaceTriggersCommand>(
                 "Make power-on triggers", std::vector<size_t>{0, 2}, 0,
                 Triggers("trigger = poweron\naction = 1, stop\ntrigger = poweron\naction = 2, stop\n"));
         },
         "trigger = poweron; action = 1, stop; | trigger = poweron; action = 2, stop; | trigger = close, 2; "
         "action = 2, stop; ",
         "remove [] 2+1; remove [] 0+1; insert [] 0+2; select [0]\n",
         "remove [] 0+2; insert [] 0+1; insert [] 2+1; select none\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again gives each row the text and the history of a fresh document. The file
        // still holds Sample, because no row saves.
        ASSERT_TRUE(m_Document.Load(m_Dir.Path("trigger.txt")));
        std::unique_ptr<qvDocumentCommand> command = c.make();
        // The name is taken now because the command is moved into the history below, which leaves
        // this pointer null.
        const std::string name = command->GetName().ToStdString();
        EXPECT_EQ(Follow([&] { EXPECT_TRUE(m_Document.GetHistory().Submit(std::move(command))); }),
                  c.doneTold);
        EXPECT_EQ(Text(m_Document), c.done);
        EXPECT_TRUE(m_Document.GetSession().IsModified());
        EXPECT_EQ(m_Document.GetHistory().GetUndoName(), name);
        EXPECT_EQ(Follow([&] { EXPECT_TRUE(m_Document.GetHistory().Undo()); }), c.undoneTold);
        EXPECT_EQ(Text(m_Document), m_Original);
        // The undo is back at the state that was loaded, so the document counts as unmodified, and
        // not just as having equal text.
        EXPECT_FALSE(m_Document.GetSession().IsModified());
        EXPECT_EQ(m_Document.GetHistory().GetRedoName(), name);
        // The redo must tell exactly what the first run told, the selection included.
        EXPECT_EQ(Follow([&] { EXPECT_TRUE(m_Document.GetHistory().Redo()); }), c.doneTold);
        EXPECT_EQ(Text(m_Document), c.done);
        EXPECT_FALSE(m_Document.GetHistory().CanRedo());
    }
}

// A command that does not fit the document changes nothing, keeps no step and tells nobody;
// one of several runs that does not fit takes the runs before it back out.
TEST_F(HistoryTest, ACommandThatDoesNotFitChangesNothing) {
    // There is no expected text or told change in a row, because the outcome is the same for all
    // of them: nothing happens.
    const struct Case {
        const char* name;
        std::function<std::unique_ptr<qvDocumentCommand>()> make;
    } cases[] = {
        {"remove a trigger that is not there",
         [] { return std::make_unique<qvRemoveCommand>("Remove trigger", qvRecordPath{3}); }},
        {"remove a group",
         [] {
             // A path of two numbers names the list of actions itself, which is a fixed part of a
             // trigger and not a record.
             return std::make_unique<qvRemoveCommand>("Remove", qvRecordPath{0, 1});
         }},
        {"move the first trigger up",
         [] { return std::make_unique<qvMoveCommand>("Move trigger up", qvRecordPath{0}, true); }},
        {"move the last action down",
         [] {
             // Trigger 0 has two actions, so place 1 is the last and there is nothing below to
             // change places with.
             return std::make_unique<qvMoveCommand>("Move action down", qvRecordPath{0, 1, 1}, false);
         }},
        {"edit a condition with an action",
         [] {
             // The path leads to a condition, and a group of conditions must not take an action.
             return std::make_unique<qvEditCommand>("Edit condition", qvRecordPath{0, 0, 0},
                                                    Record("action = 1, stop\n"));
         }},
        {"drop a trigger into a group",
         [] {
             // [0,0] is a list of conditions; a trigger fits in the list of triggers alone, whose
             // path is empty.
             return std::make_unique<qvMoveToCommand>("Move trigger", qvRecordPath{1}, qvRecordPath{0, 0}, 0);
         }},
        {"a paste whose second run has no place",
         [] {
             // The first run fits and is done before the second one finds no trigger 9. It has to
             // be taken out again, and no observer may hear of it in the meantime.
             auto paste = std::make_unique<qvInsertCommand>("Paste");
             paste->AddTriggers(0, Triggers("trigger = poweron\n"));
             paste->AddRecords(9, 0, 0, Records("condition = hour, 1\n"));
             return paste;
         }},
        {"an empty insert", [] { return std::make_unique<qvInsertCommand>("Paste"); }},
        {"replace a trigger that is not there",
         [] {
             // Sample ends at trigger 2. The new trigger must not go in when the old one cannot be
             // taken out.
             return std::make_unique<qvReplaceTriggersCommand>(
                 "Make power-on triggers", std::vector<size_t>{3}, 0, Triggers("trigger = poweron\n"));
         }},
    };
    // There is no reload between rows, since each must leave the document as it was. A row that
    // does change something makes the later ones fail too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Follow([&] { EXPECT_FALSE(m_Document.GetHistory().Submit(c.make())); }), "");
        EXPECT_EQ(Text(m_Document), m_Original);
        EXPECT_FALSE(m_Document.GetHistory().CanUndo());
        EXPECT_FALSE(m_Document.GetSession().IsModified());
    }
    // With nothing to undo or redo both calls answer false and do no harm.
    EXPECT_FALSE(m_Document.GetHistory().Undo());
    EXPECT_FALSE(m_Document.GetHistory().Redo());
}

// The saved point: back at it the document is not modified; a new step after undoing past it
// loses it for good. Records a step puts back after a save have no load place any more.
TEST_F(HistoryTest, TheSavedPointAndTheLoadPlacesOfWhatComesBack) {
    qvDocumentHistory& history = m_Document.GetHistory();
    // The place counts from 0 over all records: the first trigger with its two conditions and two
    // actions takes 0 to 4, so the second trigger is 5.
    ASSERT_EQ(m_Document.GetTrigger(1).trigger.m_Loaded, 5);
    ASSERT_TRUE(history.Submit(std::make_unique<qvRemoveCommand>("Remove trigger", qvRecordPath{1})));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(m_Document.GetTrigger(1).trigger.m_Loaded, 5); // the file is as it was read
    ASSERT_TRUE(history.Redo());

    std::string told;
    // This follower lives until the test ends and goes on adding "edited", so what it heard of the
    // save is checked right after the save.
    qvDocumentFollower follower(m_Document, [&](const qvDocumentChange& change) {
        told += change.kind == qvDocumentChange::Saved ? "saved" : "edited";
    });
    // The save comes after the redo, so the saved point is the state without the second trigger.
    ASSERT_TRUE(m_Document.Save(m_Dir.Path("trigger.txt")));
    EXPECT_EQ(told, "saved");
    EXPECT_FALSE(m_Document.GetSession().IsModified());
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(m_Document.GetSession().IsModified());
    EXPECT_EQ(m_Document.GetTrigger(1).trigger.m_Loaded, -1); // no line of the saved file is its
    // The records below a trigger lose their load places together with it.
    EXPECT_EQ(m_Document.GetTrigger(1).actions[0].m_Loaded, -1);
    // In the saved file the five records of the first trigger come before this one, so it has
    // place 5, the number the removed trigger had before.
    EXPECT_EQ(m_Document.GetTrigger(2).trigger.m_Loaded, 5); // where the save put it
    ASSERT_TRUE(history.Redo());
    EXPECT_FALSE(m_Document.GetSession().IsModified());

    // Going back before the saved step and then submitting another one drops the steps that could
    // be redone, and the saved state with them.
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Submit(std::make_unique<qvMoveCommand>("Move trigger down", qvRecordPath{0}, false)));
    // Back at the start of the history, yet the file lacks the second trigger, so no state that
    // undo or redo can reach matches it.
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(m_Document.GetSession().IsModified()); // the saved step is gone
    EXPECT_EQ(history.GetRedoName(), "Move trigger down");
}

// A new document tells its observers first that the records go, while they are still there.
TEST_F(HistoryTest, ObserversLetGoOfTheRecordsBeforeTheyGo) {
    size_t before = 0;
    std::string told;
    // The second callback runs before the records are destroyed, the first one after the change.
    // An observer that holds pointers into the document has to drop them in the second.
    qvDocumentFollower follower(
        m_Document,
        [&](const qvDocumentChange& change) {
            told += change.kind == qvDocumentChange::Replaced ? "replaced " : "other ";
        },
        [&] {
            // Counting inside the callback proves that the records are still there at this moment.
            before = m_Document.GetTriggerCount();
            told += "replacing ";
        });
    // Leaves two triggers, so the count seen later differs both from the three loaded and from the
    // none of a new document.
    ASSERT_TRUE(m_Document.GetHistory().Submit(std::make_unique<qvRemoveCommand>("Remove", qvRecordPath{2})));
    // The removal has told "other " already, and the comparison below starts from an empty text.
    told.clear();
    m_Document.New();
    EXPECT_EQ(before, 2u);
    EXPECT_EQ(told, "replacing replaced ");
    EXPECT_EQ(m_Document.GetTriggerCount(), 0u);
    EXPECT_FALSE(m_Document.GetHistory().CanUndo());
    // A load that fails also replaces the document, so observers hear the same pair once more;
    // told is not cleared in between and holds both.
    EXPECT_FALSE(m_Document.Load(m_Dir.Path("missing.txt")));
    EXPECT_TRUE(m_Document.GetSession().IsOpenFailed());
    EXPECT_EQ(told, "replacing replaced replacing replaced ");
}

} // namespace
