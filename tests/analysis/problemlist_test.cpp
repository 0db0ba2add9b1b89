// The problems list as the editor's panel shows it, without a window: check's findings in
// check's order, each row with the record it goes to, following the records as they change.
#include "analysis/problemlist.h"
#include "testhelpers.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "model/documentsession.h"

namespace {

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

// A file read as the editor reads it, its records kept in a list, with the views and the
// places the editor's reading of its tree gives.
struct ReadDocument {
    qvDocumentSession session{4242};
    qvTriggerList list;
    qvTriggerViews views;
    qvRecordPlaces places;
    qvMoment today{2026, 12, 16, 0, 0, 0};

    explicit ReadDocument(const wxString& path) {
        std::vector<int> placeOf;
        session.Load(path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, int place) {
            if (event == qvLoadEvent::Trigger) {
                list.push_back(qvTriggerEntry{});
                list.back().trigger.reset(static_cast<qvTriggerObject*>(record.release()));
            } else if (event == qvLoadEvent::Condition) {
                list.back().conditions.emplace_back(static_cast<qvConditionObject*>(record.release()));
            } else if (event == qvLoadEvent::Action) {
                list.back().actions.emplace_back(static_cast<qvActionObject*>(record.release()));
            } else {
                return;
            }
            placeOf.push_back(place);
        });
        Read(placeOf);
    }
    // The places of the records as the list holds them now; `placeOf` gives each record's
    // load place in the list's order (-1 for one made since).
    void Read(const std::vector<int>& placeOf) {
        views = qvTriggerViews();
        views.files = session.GetLoadedFiles();
        places = qvRecordPlaces();
        places.loaded.assign(session.GetLoadedRecords().size(), -1);
        size_t next = 0;
        qvReadingOrder previous;
        uint64_t stamp = 0;
        auto add = [&](const qvObject* object, uint32_t trigger, int32_t group, uint32_t index) {
            const int load = placeOf[next++];
            qvRecordPlace place;
            if (load >= 0) {
                const qvLoadedRecord& loaded = session.GetLoadedRecords()[static_cast<size_t>(load)];
                places.loaded[static_cast<size_t>(load)] = static_cast<int>(places.records.size());
                previous = {loaded.findingsBefore, static_cast<size_t>(load)};
                place = session.GetLoadedPlace(loaded);
            }
            places.records.push_back({object, previous, trigger, group, index});
            stamp = stamp * 31 + reinterpret_cast<uintptr_t>(object); // what the trigger holds
            return place;
        };
        for (uint32_t t = 0; t < list.size(); ++t) {
            stamp = 0;
            qvTriggerView view;
            view.trigger = {list[t].trigger.get(), add(list[t].trigger.get(), t, -1, 0)};
            for (uint32_t i = 0; i < list[t].conditions.size(); ++i)
                view.conditions.push_back({list[t].conditions[i].get(), add(list[t].conditions[i].get(), t, 0, i)});
            for (uint32_t i = 0; i < list[t].actions.size(); ++i)
                view.actions.push_back({list[t].actions[i].get(), add(list[t].actions[i].get(), t, 1, i)});
            views.triggers.push_back(std::move(view));
            places.stamps.push_back(stamp);
        }
    }
    // Each row: "LINE text -> trigger.group.index" (or "-> none"), of the week from `today`.
    std::vector<std::string> Rows(qvProblemList& problems) {
        problems.Update(views, places, session.GetLoadCheck().GetFindings(), session.GetLoadedRecords(),
                        today);
        std::vector<std::string> rows;
        for (const qvProblemList::Row& row : problems.GetRows()) {
            const qvFinding& finding = problems.GetFinding(row);
            std::string text = std::to_string(finding.line) + " " + std::string(finding.text.utf8_str()) + " -> ";
            if (row.hasPlace)
                text += std::to_string(row.place.trigger) + "." + std::to_string(row.place.group) + "." +
                        std::to_string(row.place.index);
            else
                text += "none";
            rows.push_back(text);
        }
        return rows;
    }
};

TEST(ProblemListTest, RowsGoToTheirRecordsAndFollowTheEdits) {
    TempDir dir;
    ReadDocument document(dir.Write("trigger.txt", Problems));
    qvProblemList problems;
    const std::vector<std::string> rows = {
        "6 trigger never fires: its condition \"Hour is 25\" never holds -> 1.-1.0",
        "7 unknown day \"wx\" is dropped -> 1.0.0",
        "8 condition never holds: hour 25 is outside 0-23 -> 1.0.1",
        "11 trigger has no actions -> 2.-1.0",
        "12 line with the key \"speed\" is dropped -> 3.-1.0", // goes to the record read after it
        "14 record is saved as \"condition = weekday, mo, tu\" -> 3.0.0",
        "15 playback 5 is outside 1-4 -> 3.1.0",
    };
    EXPECT_EQ(document.Rows(problems), rows);

    // The condition saved differently is removed: its finding goes with it, and the rows
    // after it go to the records as they stand now. The first trigger moves to the end.
    document.list[3].conditions.clear();
    std::rotate(document.list.begin(), document.list.begin() + 1, document.list.end());
    document.Read({2, 3, 4, 5, 6, 7, 9, 0, 1});
    EXPECT_EQ(document.Rows(problems), (std::vector<std::string>{
                                           "6 trigger never fires: its condition \"Hour is 25\" never holds -> 0.-1.0",
                                           "7 unknown day \"wx\" is dropped -> 0.0.0",
                                           "8 condition never holds: hour 25 is outside 0-23 -> 0.0.1",
                                           "11 trigger has no actions -> 1.-1.0",
                                           "12 line with the key \"speed\" is dropped -> 2.-1.0",
                                           "15 playback 5 is outside 1-4 -> 2.1.0",
                                       }));
}

// The rows refer to the document's load findings rather than keeping a copy: after a new
// load took them away, and before the rows are brought up to date, a row of one gives an
// empty finding rather than one that is gone.
TEST(ProblemListTest, RowsOfLoadFindingsAGoneLoadTookAway) {
    TempDir dir;
    ReadDocument document(dir.Write("trigger.txt", Problems));
    qvProblemList problems;
    ASSERT_EQ(document.Rows(problems).size(), 7u);
    document.session.New();
    ASSERT_TRUE(document.session.GetLoadCheck().GetFindings().empty());
    std::vector<std::string> rows;
    for (const qvProblemList::Row& row : problems.GetRows())
        rows.push_back(std::to_string(problems.GetFinding(row).line) + " " +
                       std::string(problems.GetFinding(row).text.utf8_str()));
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "6 trigger never fires: its condition \"Hour is 25\" never holds",
                        "7 unknown day \"wx\" is dropped", "8 condition never holds: hour 25 is outside 0-23",
                        "11 trigger has no actions", "0 ", "0 ", "15 playback 5 is outside 1-4"}));
}

// The power-cut warnings come after the rest, as check --from prints them, each going to
// its trigger; they are worked out again only when a clock or power-on trigger or the day
// changed, and still go to their triggers when others move around them.
TEST(ProblemListTest, PowerCutRowsFollowTheClockAndPowerOnTriggersAndTheDay) {
    TempDir dir;
    ReadDocument document(dir.Write("trigger.txt", "// Open doors\n"
                                                   "trigger = clock, \"9h0:0\"\n" // 2
                                                   "condition = weekday, fr\n"
                                                   "action = 1, loop, 2\n"
                                                   "// Close doors\n"
                                                   "trigger = clock, \"17h30:0\"\n" // 6
                                                   "action = 1, stop\n"
                                                   "trigger = poweron\n" // 8
                                                   "condition = hour, 9, 17\n"
                                                   "action = 1, loop, 2\n"
                                                   "trigger = midi_note_on, 200\n" // 11
                                                   "action = 2, start, 1\n"
                                                   "trigger = close, 1\n" // 13
                                                   "action = 3, start, 1\n"));
    std::vector<int> placeOf = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; // each record's load place
    // A record made again, as an edit in the tree leaves it: another object, another stamp.
    auto replaceAction = [&](size_t trigger, int show) {
        std::unique_ptr<qvActionObject>& action = document.list[trigger].actions[0];
        auto edited = std::make_unique<qvActionObject>(action.get());
        edited->m_Show = show;
        action = std::move(edited);
    };
    const std::string outOfRange = "11 MIDI number 200 is outside 0-127 -> ";
    const struct {
        const char* name;
        std::function<void()> edit;
        qvMoment today;
        std::vector<std::string> rows;
        size_t runs; // how many times the warnings were worked out so far
    } steps[] = {
        {"read on a Wednesday: the doors open on Fridays only",
         [] {},
         {2026, 12, 16, 0, 0, 0},
         {outOfRange + "3.-1.0",
          "6 after a power cut from 09:00 to 18:00 on 2026-12-16, power-on leaves playback 1 looping show 2 "
          "though the schedule has it stopped -> 1.-1.0"},
         1},
        {"nothing changed, later that day",
         [] {},
         {2026, 12, 16, 23, 59, 0},
         {outOfRange + "3.-1.0",
          "6 after a power cut from 09:00 to 18:00 on 2026-12-16, power-on leaves playback 1 looping show 2 "
          "though the schedule has it stopped -> 1.-1.0"},
         1},
        {"a contact trigger edited",
         [&] { replaceAction(4, 5); },
         {2026, 12, 16, 0, 0, 0},
         {outOfRange + "3.-1.0",
          "6 after a power cut from 09:00 to 18:00 on 2026-12-16, power-on leaves playback 1 looping show 2 "
          "though the schedule has it stopped -> 1.-1.0"},
         1},
        {"the contact trigger moved to the top: the rows go where the triggers are now",
         [&] {
             std::rotate(document.list.begin(), document.list.begin() + 4, document.list.end());
             std::rotate(placeOf.begin(), placeOf.begin() + 10, placeOf.end());
         },
         {2026, 12, 16, 0, 0, 0},
         {outOfRange + "4.-1.0",
          "6 after a power cut from 09:00 to 18:00 on 2026-12-16, power-on leaves playback 1 looping show 2 "
          "though the schedule has it stopped -> 2.-1.0"},
         1},
        {"past midnight, the Friday: the week from then",
         [] {},
         {2026, 12, 18, 0, 0, 1},
         {outOfRange + "4.-1.0",
          "6 after a power cut from 17:30 to 18:00 on 2026-12-18, power-on leaves playback 1 looping show 2 "
          "though the schedule has it stopped -> 2.-1.0"},
         2},
        {"the power-on trigger loops another show",
         [&] { replaceAction(3, 3); },
         {2026, 12, 18, 0, 0, 0},
         {outOfRange + "4.-1.0",
          "2 after a power cut from 09:00 to 18:00 on 2026-12-18, power-on leaves playback 1 looping show 3 "
          "though the schedule has it looping show 2 -> 1.-1.0"},
         3},
        {"the clock trigger that opens the doors made a contact trigger",
         [&] {
             auto contact = std::make_unique<qvTriggerObject>(document.list[1].trigger.get());
             contact->m_Type = TRIGGER_CONTACT_CLOSE;
             contact->m_Contact = 2;
             document.list[1].trigger = std::move(contact);
         },
         {2026, 12, 18, 0, 0, 0},
         {outOfRange + "4.-1.0",
          "6 after a power cut from 09:00 to 18:00 on 2026-12-18, power-on leaves playback 1 looping show 3 "
          "though the schedule has it stopped -> 2.-1.0"},
         4},
    };
    qvProblemList problems;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        document.Read(placeOf);
        document.today = step.today;
        EXPECT_EQ(document.Rows(problems), step.rows);
        EXPECT_EQ(problems.GetPowerCutRuns(), step.runs);
    }
}

// A save moves every record to another line and changes nothing else: the rows that the
// kept problems give stand at the saved lines, as those of a list made afresh do.
TEST(ProblemListTest, ASaveMovesTheRowsToTheSavedLines) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "// Door show\n"
                                                   "trigger = close, 1\n"
                                                   "condition = weekday, mo, fr\n"
                                                   "action = 1, start, 1\n"
                                                   "// Quiet hours\n"
                                                   "trigger = close, 1\n"
                                                   "condition = hour, 9, 17\n"
                                                   "action = 1, stop\n"
                                                   "trigger = close, 1\n"
                                                   "condition = hour, 9, 17\n"
                                                   "trigger = clock, \"9h0:0\"\n"
                                                   "action = 2, loop, 3\n"
                                                   "trigger = poweron\n"
                                                   "action = 3, stop, 200\n");
    ReadDocument document(path);
    std::vector<int> placeOf;
    for (int i = 0; i < 13; ++i)
        placeOf.push_back(i);
    document.Read(placeOf);
    qvProblemList kept;
    const std::vector<std::string> before = document.Rows(kept);

    // The save: the composed text, and the line each record ends on there.
    std::string text;
    qvTriggerFileWriter writer(text);
    std::vector<int> lines;
    for (const qvTriggerEntry& entry : document.list) {
        writer.AddTrigger(*entry.trigger);
        lines.push_back(writer.GetLineCount());
        for (const auto& condition : entry.conditions) {
            writer.AddCondition(*condition);
            lines.push_back(writer.GetLineCount());
        }
        for (const auto& action : entry.actions) {
            writer.AddAction(*action);
            lines.push_back(writer.GetLineCount());
        }
    }
    const wxString saved = dir.Write("saved.txt", text);
    document.session.Saved(saved, lines);
    document.Read(placeOf);
    const std::vector<std::string> after = document.Rows(kept);
    qvProblemList fresh;
    EXPECT_EQ(after, document.Rows(fresh));
    // The load's own finding (a line saved differently) went with the save.
    EXPECT_EQ(before.size(), 5u);
    EXPECT_EQ(after,
              (std::vector<std::string>{
                  "8 trigger conflicts with \"Door show\" (line 3) on playback 1: on Monday at 9:00 with contact 1 "
                  "closing, \"Door show\" leaves it running show 1 and this trigger leaves it stopped -> 1.-1.0",
                  "12 trigger has no actions -> 2.-1.0",
                  "12 trigger has the same event and conditions as the trigger on line 8: both act, in file order "
                  "-> 2.-1.0",
                  "15 after a power cut from 00:00 on 2026-12-16 to 00:00 on 2026-12-23, power-on leaves playback 2 "
                  "stopped though the schedule has it looping show 3 -> 3.-1.0"}));
}

// No date after 9999-12-31 is read or written: on its eve the week is its last two days,
// and a power cut that would differ only on the Saturday after is no row.
TEST(ProblemListTest, PowerCutRowsEndAtTheLastDate) {
    TempDir dir;
    ReadDocument document(dir.Write("trigger.txt", "trigger = poweron\n"
                                                   "condition = weekday, sa\n"
                                                   "action = 1, loop, 2\n"));
    document.Read({0, 1, 2});
    qvProblemList problems;
    document.today = {9999, 12, 30, 12, 0, 0};
    EXPECT_TRUE(document.Rows(problems).empty());
    document.today = {9999, 12, 25, 0, 0, 0};
    EXPECT_EQ(document.Rows(problems),
              std::vector<std::string>{"1 after a power cut from 00:00 on 9999-12-25 to 00:00 on 9999-12-26, "
                                       "power-on leaves playback 1 looping show 2 though the schedule has it "
                                       "stopped -> 0.-1.0"});
}

} // namespace
