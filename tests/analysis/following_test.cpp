// What the editor's views keep from one reading of the document to the next (the document's
// reading itself, the problem rows) against what they make afresh, after every edit of a
// long run of edits, undos, redos and saves of a file with every kind of problem.
#include "analysis/documentreader.h"
#include "analysis/problemlist.h"
#include "analysis/schedule.h"
#include "analysis/timeline.h"
#include "model/document.h"
#include "model/documentcommands.h"
#include "model/records.h"
#include "model/triggerdocument.h"
#include "testhelpers.h"

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Triggers that take part in every rule: the same event and conditions twice, conflicts,
// a clock and a power-on trigger that leave a playback differently, words that are not
// understood, values out of range, none of the actions.
const char* const Pool[] = {
    "trigger = close, 1\ncondition = weekday, mo, tu\naction = 1, start, 2\n",
    "trigger = close, 1\ncondition = weekday, tu, mo\naction = 1, stop\n",
    "trigger = clock, \"9h30:0\"\ncondition = weekday, fr\naction = 2, loop, 3\n",
    "trigger = clock, \"17h0:0\"\naction = 2, stop\n",
    "trigger = poweron\ncondition = hour, 9, 17\naction = 2, loop, 3\n",
    "trigger = dmx_on, 5\ncondition = date, \"3 smarch\"\naction = 3, start, 1\n",
    "trigger = midi_note_on, 200\naction = 4, hold\n",
    "trigger = close, 2\ncondition = hour, 25\naction = 1, start, 1\n",
    "trigger = open, 3\ncondition = weekday, mo, wx\n",
    "trigger = clock, \"9h30:0\"\ncondition = weekday, fr\naction = 2, start, 4\n",
    "trigger = close, 1\ncondition = weekday, mo, tu\naction = 1, start, 2\naction = 3, loop, 5\n",
    "trigger = poweron\naction = 3, start, 5\n",
    "trigger = clock, \"8h15:30\"\ncondition = date, \"10 dec\", \"5 jan\"\naction = 3, stop\n",
    "trigger = close, 4\ncondition = hour, 18, 2\ncondition = weekday, we, th\naction = 4, start, 9\n",
    "trigger = clock, \"12:0\"\ncondition = hour, 9, 20\naction = 1, loop, 7\n",
};
// The 15 entries matter to FileText's stride of 7: the two share no factor, so 15 consecutive
// triggers take each entry once, and the 40 of the file take every entry at least twice. A new
// entry that makes the count a multiple of 7 would leave most of the pool out of the file.
const size_t PoolSize = sizeof(Pool) / sizeof(Pool[0]);

// The file: the pool again and again, some records saved differently (two spaces after a
// comma), with a comment and a line a save drops among them.
std::string FileText() {
    // The comment line comes straight before the first trigger, with no blank line between them.
    std::string text = "// Doors\n";
    for (size_t i = 0; i < 40; ++i) {
        std::string trigger = Pool[(i * 7) % PoolSize];
        // Eight triggers (2, 7, 12 and so on to 37) get the second space. Their pool entries are
        // 14, 4 and 9 in turn; the power-on trigger has no comma in its first line, so there the
        // space lands in the condition. An entry without ", " would make find return npos, and the
        // insert position would wrap round to 0.
        if (i % 5 == 2) {
            const size_t comma = trigger.find(", ");
            trigger.insert(comma + 1, " ");
        }
        text += trigger;
        // The line goes after trigger 17 and so just before trigger 18, which is the one step 0 of
        // the test removes. The two numbers must change together.
        if (i == 17)
            text += "speed = 3\n";
    }
    return text;
}

// Reads records the way a paste does and hands back triggers ready for an insert command. Text
// that cannot be read is reported by EXPECT, since ASSERT cannot be used in a function that
// returns a value; the caller then goes on with whatever was read.
std::vector<std::unique_ptr<qvDocumentTrigger>> Pasted(const std::string& text) {
    qvPastedRecords records;
    wxString error;
    EXPECT_TRUE(qvReadPastedText(wxString::FromUTF8(text), records, &error)) << error.utf8_str();
    std::vector<std::unique_ptr<qvDocumentTrigger>> triggers;
    for (qvTriggerEntry& entry : records.triggers)
        triggers.push_back(qvDocumentTrigger::Of(entry));
    // The records keep their lines, as a paste in the editor leaves them.
    for (auto& trigger : triggers)
        for (const auto& line : records.lines) {
            // A line is matched to its record by the object itself, not by position, so it finds
            // its owner whether that is a trigger, a condition or an action. Records whose object
            // matches no line keep what they had.
            auto withLine = [&line](qvDocumentRecord& record) {
                if (record.GetObject() == line.first)
                    record.SetLine(line.second);
            };
            withLine(trigger->trigger);
            for (qvDocumentRecord& record : trigger->conditions)
                withLine(record);
            for (qvDocumentRecord& record : trigger->actions)
                withLine(record);
        }
    return triggers;
}

// Takes the first condition (group 0) or the first action (any other group) of the text's first
// trigger. The result is null when there is none: three pool entries have no condition and one has
// no action. It is a clone because the pasted triggers die on return. The text must hold at least
// one trigger.
std::unique_ptr<qvObject> RecordOf(const std::string& text, size_t group) {
    auto triggers = Pasted(text);
    auto& records = group == 0 ? triggers[0]->conditions : triggers[0]->actions;
    if (records.empty())
        return nullptr;
    return qvCloneObject(records[0].GetObject());
}

// Everything a reading holds, pointers included.
std::string Describe(const qvTriggerViews& views, const qvDocumentPlaces& places) {
    // Record addresses are printed as well as values, so two descriptions agree only when both
    // readings point at the same live objects. A kept view still pointing at a record an edit has
    // replaced shows up here even if the words are equal. This only makes sense for two readings
    // of one document.
    std::ostringstream out;
    for (const wxString& file : views.files)
        out << "file " << file.utf8_str() << "\n";
    auto place = [&out](const void* record, const qvRecordPlace& where) {
        out << record << " " << where.file << ":" << where.line << " " << where.text.utf8_str() << "\n";
    };
    for (const qvTriggerView& trigger : views.triggers) {
        place(trigger.trigger.record, trigger.trigger.place);
        for (const auto& condition : trigger.conditions)
            place(condition.record, condition.place);
        for (const auto& action : trigger.actions)
            place(action.record, action.place);
    }
    // The order data, places and stamps are written in the sequence they are held, so a right set
    // of records in the wrong order also fails.
    for (const qvRecordPlaces::Record& record : places.records)
        out << record.object << " " << record.order.findingsBefore << "/" << record.order.order << " "
            << record.trigger << "." << record.group << "." << record.index << "\n";
    for (const int loaded : places.loaded)
        out << loaded << " ";
    for (const uint64_t stamp : places.stamps)
        out << stamp << " ";
    for (const uint32_t begin : places.begins)
        out << begin << " ";
    out << places.lines;
    return out.str();
}

// Holds the finding's kind, file, line and words, but not the record it belongs to; Rows compares
// the places.
std::string Text(const qvFinding& finding) {
    return std::to_string(finding.kind) + " " + std::string(finding.file.utf8_str()) + ":" +
           std::to_string(finding.line) + " " + std::string(finding.text.utf8_str());
}

// Every firing or armed stretch of an index: day, time, trigger (and where a stretch ends).
std::vector<std::string> Firings(const qvScheduleIndex& index, bool armed) {
    std::vector<std::string> firings;
    for (size_t i = 0; i < index.size(); ++i) {
        const qvFiring firing = index[i];
        std::string text = std::to_string(firing.moment.day) + " " + std::to_string(index.SecondOf(i)) + " " +
                           std::to_string(firing.trigger);
        // The cast holds only if the index really is a qvArmedIndex, so armed may be true for such
        // an index alone. The reference parameter keeps the derived object whole.
        if (armed)
            text += "-" + std::to_string(static_cast<const qvArmedIndex&>(index).LastHourOf(i));
        firings.push_back(text);
    }
    return firings;
}

// Turns each row into one line of text, such as "... -> 3.1.0" for trigger 3, group 1, index 0.
// The finding is asked of the list rather than read from the row, so the list must still be in the
// state that made the rows. The place is read only when the row has one.
std::vector<std::string> Rows(const qvProblemList& problems) {
    std::vector<std::string> rows;
    for (const qvProblemList::Row& row : problems.GetRows()) {
        const qvFinding finding = problems.GetFinding(row);
        std::string text = std::to_string(row.source) + " " + std::string(finding.file.utf8_str()) + ":" +
                           std::to_string(finding.line) + " " + std::string(finding.text.utf8_str()) + " -> ";
        if (row.hasPlace)
            text += std::to_string(row.place.trigger) + "." + std::to_string(row.place.group) + "." +
                    std::to_string(row.place.index);
        else
            text += "none";
        rows.push_back(text);
    }
    return rows;
}

TEST(FollowingTest, WhatTheViewsKeepIsWhatTheyMakeAfreshAfterEveryEdit) {
    TempDir dir;
    qvDocument document(1);
    ASSERT_TRUE(document.Load(dir.Write("trigger.txt", FileText())));
    // Without findings from the load, the rows that come from them would never be put to the test.
    ASSERT_FALSE(document.GetSession().GetLoadCheck().GetFindings().empty());
    qvDocumentHistory& history = document.GetHistory();
    // These objects live outside the loop and carry their state from step to step; their fresh
    // counterparts are made anew inside it. Moving one into the loop would leave nothing kept to
    // compare.
    qvDocumentReader reader(document);
    qvTriggerViews views;
    qvDocumentPlaces places;
    qvProblemList kept;
    qvProblemFinder finder;
    // The flag goes with the index the plan feeds below: the false one is given to
    // qvScheduleIndex, the true one to qvArmedIndex.
    qvKeptPlan clocks(false), armed(true);
    qvKeptTimeline timeline;
    const qvMoment today{2026, 12, 16, 0, 0, 0};
    // The fixed seed repeats the same edits on every run of a build, so a failing step can be met
    // again by its number.
    std::mt19937 random(20270104);
    // n must not be 0, as the remainder would divide by zero. Callers either check the count first
    // or add one to it.
    auto below = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    size_t saves = 0;
    size_t lookedAt = 0; // by the kept plans

    for (int step = 0; step < 400; ++step) {
        const size_t triggers = document.GetTriggerCount();
        // Drawn in the first 42 steps too, though they are scripted and do not use it.
        const size_t kind = below(12);
        std::string name = "step " + std::to_string(step) + ": ";
        if (step < 2) {
            // The dropped line's finding loses its record, then has it again.
            name += step == 0 ? "remove the trigger after the dropped line" : "undo that";
            if (step == 0)
                history.Submit(std::make_unique<qvRemoveCommand>("Remove", qvRecordPath{18}));
            else
                history.Undo();
        } else if (step < 42) {
            // Each between the one before and the last one pasted there: where the triggers'
            // order runs out of room between two of them.
            name += "paste a trigger third";
            auto paste = std::make_unique<qvInsertCommand>("Paste");
            // Index 3 exists all the while: the file writes 40 triggers and steps 0 and 1 cancel
            // out. Every new trigger pushes the last one pasted to index 4, so 40 pastes in a row
            // share an ever smaller gap.
            paste->AddTriggers(3, Pasted(Pool[step % PoolSize]));
            history.Submit(std::move(paste));
        } else if (kind == 0 && triggers > 0) {
            name += "remove a trigger";
            // An empty document skips this branch and is caught by the next one, which pastes
            // whatever the kind is. The branches after that can therefore count on at least one
            // trigger.
            history.Submit(std::make_unique<qvRemoveCommand>("Remove", qvRecordPath{below(triggers)}));
        } else if (kind == 1 || triggers == 0) {
            name += "paste triggers";
            std::string text;
            for (size_t i = below(3) + 1; i > 0; --i)
                text += Pool[below(PoolSize)];
            auto paste = std::make_unique<qvInsertCommand>("Paste");
            // One more than the count, so that the paste can also land after the last trigger.
            paste->AddTriggers(below(triggers + 1), Pasted(text));
            history.Submit(std::move(paste));
        } else if (kind == 2) {
            name += "move a trigger up or down";
            history.Submit(std::make_unique<qvMoveCommand>("Move", qvRecordPath{below(triggers)}, below(2) == 0));
        } else if (kind == 3) {
            name += "drop a trigger far away";
            history.Submit(std::make_unique<qvMoveToCommand>("Drop", qvRecordPath{below(triggers)}, qvRecordPath{},
                                                             below(triggers + 1)));
        } else if (kind == 4) {
            name += "edit a trigger";
            // Only the trigger's own record is taken from the pool entry; its conditions and
            // actions are thrown away, and those in the document stay.
            auto edited = Pasted(Pool[below(PoolSize)]);
            history.Submit(std::make_unique<qvEditCommand>("Edit", qvRecordPath{below(triggers)},
                                                           qvCloneObject(edited[0]->trigger.GetObject())));
        } else if (kind == 5) {
            name += "edit, add or remove a condition or an action";
            const size_t t = below(triggers);
            const size_t group = below(2);
            const size_t records = document.GetChildCount({t, group});
            // Null when the pool entry has no record of this group, which the choices below have
            // to allow for.
            auto record = RecordOf(Pool[below(PoolSize)], group);
            const size_t what = below(3);
            // A choice that cannot be carried out falls through: removing or editing in an empty
            // group becomes an add, provided a record was drawn. With no record drawn and nothing
            // to remove, the step changes nothing and the comparisons run all the same.
            if (what == 0 && records > 0) {
                history.Submit(std::make_unique<qvRemoveCommand>("Remove", qvRecordPath{t, group, below(records)}));
            } else if (what == 1 && records > 0 && record) {
                history.Submit(
                    std::make_unique<qvEditCommand>("Edit", qvRecordPath{t, group, below(records)}, std::move(record)));
            } else if (record) {
                auto add = std::make_unique<qvInsertCommand>("Add");
                std::vector<qvDocumentRecord> added;
                added.emplace_back(std::move(record));
                add->AddRecords(t, group, below(records + 1), std::move(added));
                history.Submit(std::move(add));
            }
        } else if (kind == 6 || kind == 7) {
            name += "undo";
            history.Undo();
        } else if (kind == 8) {
            // Called without asking whether anything was undone before; the kept state has to be
            // right in either case.
            name += "redo";
            history.Redo();
        } else if (kind == 9 && below(4) == 0) {
            name += "save";
            // Reached by about one step in 48. When the second draw fails, the step falls to the
            // last branch and does nothing, as it does for kind 10. The count of saves is needed
            // at the end, where each one accounts for one making of the rows.
            ASSERT_TRUE(document.Save(dir.Path("saved.txt")));
            ++saves;
        } else if (kind == 10 && below(3) == 0) {
            name += "paste a long run of triggers";
            std::string text;
            for (size_t i = 0; i < 24; ++i)
                text += Pool[below(PoolSize)];
            auto paste = std::make_unique<qvInsertCommand>("Paste");
            paste->AddTriggers(below(triggers + 1), Pasted(text));
            history.Submit(std::move(paste));
        } else {
            name += "nothing";
        }
        // Names the step in every failure below, including those from the helpers.
        SCOPED_TRACE(name);

        // Has to come first: the finder, the plans, the timeline and the rows all work from these
        // views and the stamps read with them.
        reader.Read(views, places);
        qvDocumentPlaces freshPlaces;
        const qvTriggerViews freshViews = qvViewsOfDocument(document, &freshPlaces);
        ASSERT_EQ(Describe(views, places), Describe(freshViews, freshPlaces));

        // The finder's kept problems are those of the plain reading, in its order.
        std::vector<std::string> keptProblems, plainProblems;
        // Problems are put into words at once and compared as ordered lists, so a right set in
        // another order fails.
        for (const qvKeptProblem* problem : finder.FindKept(views, places.stamps, places.lines))
            keptProblems.push_back(Text(finder.FindingOf(*problem)));
        for (const qvProblem& problem : qvFindProblems(freshViews))
            plainProblems.push_back(Text(problem.finding));
        ASSERT_EQ(keptProblems, plainProblems);

        // The kept plans give the firings and armed stretches of fresh ones, for a week and a month.
        for (const int days : {7, 31}) {
            // The second span asks the same plan again with unchanged stamps, so a plan that is
            // wrong only when nothing has changed is caught as well.
            ASSERT_EQ(Firings(qvScheduleIndex(clocks.Update(views, &places.stamps), today, days), false),
                      Firings(qvScheduleIndex(freshViews, today, days), false));
            ASSERT_EQ(Firings(qvArmedIndex(armed.Update(views, &places.stamps), today, days), true),
                      Firings(qvArmedIndex(freshViews, today, days), true));
        }
        // Added once a step and from clocks alone; what armed looks at is not counted.
        lookedAt += clocks.GetLookedAt();
        // Each day's count, which the limit goes by, is the fresh one's too.
        for (qvKeptPlan* plan : {&clocks, &armed}) {
            qvFiringPlan& kept = plan->Update(views, &places.stamps);
            // The full count is the boundary: a limit equal to it is not exceeded, a limit one
            // lower is. With 10 firings, 10 passes and 9 is over. At 0 the second check is left
            // out, since all - 1 would wrap to the largest size_t.
            const size_t all = qvScheduleIndex(kept, today, 31).size();
            EXPECT_FALSE(qvScheduleIndex(kept, today, 31, all).IsOverLimit());
            if (all > 0) {
                EXPECT_TRUE(qvScheduleIndex(kept, today, 31, all - 1).IsOverLimit());
            }
        }

        // The kept timeline's lanes and power-cut warnings are those of fresh ones.
        timeline.Update(views, &places.stamps);
        // Must hold before the loop, which walks the kept playbacks only; a playback missing from
        // them would otherwise go unnoticed.
        ASSERT_EQ(timeline.GetPlaybacks(), qvTimelinePlaybacks(freshViews));
        for (const int playback : timeline.GetPlaybacks()) {
            std::vector<std::string> keptLane, freshLane;
            timeline.ForEachEntry(views, playback, today, 7, [&](const qvTimelineEntry& entry) {
                // Each entry is put into words with the views it was made from, kept with kept and
                // fresh with fresh.
                keptLane.push_back(qvTimelineLine(views, entry));
                return true;
            });
            qvForEachTimelineEntry(freshViews, playback, today, 7, [&](const qvTimelineEntry& entry) {
                freshLane.push_back(qvTimelineLine(freshViews, entry));
                return true;
            });
            ASSERT_EQ(keptLane, freshLane) << "playback " << playback;
        }
        std::vector<std::string> keptCuts, freshCuts;
        for (const qvProblem& cut : timeline.PowerCutProblems(views, today, 7))
            keptCuts.push_back(Text(cut.finding));
        for (const qvProblem& cut : qvPowerCutProblems(freshViews, today, 7))
            freshCuts.push_back(Text(cut.finding));
        ASSERT_EQ(keptCuts, freshCuts);

        const qvDocumentSession& session = document.GetSession();
        // The findings and loaded records are asked of the session anew at each step, because a
        // save may change them.
        kept.Update(views, places, session.GetLoadCheck().GetFindings(), session.GetLoadedRecords(), today);
        qvProblemList fresh;
        fresh.Update(freshViews, freshPlaces, session.GetLoadCheck().GetFindings(), session.GetLoadedRecords(),
                     today);
        ASSERT_EQ(Rows(kept), Rows(fresh));
    }
    // The rows followed the edits: made afresh at the open and the saves alone.
    EXPECT_GT(saves, 3u);
    // The 1 is the first Update, in step 0; 8 saves would give 9. The check on the number of saves
    // keeps this from passing on a run that hardly saved.
    EXPECT_EQ(kept.GetRowsMade(), 1 + saves);
    // and the plans looked at a few triggers an edit.
    EXPECT_LT(lookedAt, 400u * 12);
}

} // namespace
