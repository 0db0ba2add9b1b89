/*
 * Tests what a playback is doing at a moment: the state its scheduled clock triggers have left
 * against the state power-on triggers would give it. Tables first pin down how single actions
 * change a state, since both states are built by applying actions in turn. Later tests check the
 * entries and text of a timeline, the warnings for stretches where the two states play
 * differently, and how far back the scheduled state reaches. A slow second calculation, made by
 * walking days and hours, is compared with the real one on random files. The last test follows
 * triggers that never fire through all of these and through a simulation. Triggers are identified
 * throughout by their position in the loaded views, counted from 0.
 */
#include "analysishelpers.h"
#include "randomtriggers.h"
#include "testhelpers.h"

#include "analysis/schedule.h"
#include "analysis/showtext.h"
#include "analysis/simulation.h"
#include "analysis/timeline.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

qvMoment Day(int year, int month, int day) {
    return qvMoment{year, month, day, 0, 0, 0};
}

// The last argument has a meaning for a held playback: it remembers whether the show was looping,
// so that restart and continue know which mode to go back to.
qvPlaybackState State(qvPlaybackMode mode, int show = 0, bool heldLooping = false) {
    qvPlaybackState state;
    state.mode = mode;
    state.show = show;
    state.heldLooping = heldLooping;
    return state;
}

const qvPlaybackState Stopped = State(qvPlaybackMode::Stopped);
const qvPlaybackState Loaded2 = State(qvPlaybackMode::Loaded, 2);
const qvPlaybackState Running2 = State(qvPlaybackMode::Running, 2);
const qvPlaybackState Looping2 = State(qvPlaybackMode::Looping, 2);
const qvPlaybackState HeldRunning2 = State(qvPlaybackMode::Held, 2);
const qvPlaybackState HeldLooping2 = State(qvPlaybackMode::Held, 2, true);

// Every action from every kind of state, and whether it is the action that set the state.
TEST(PlaybackStateTest, EachActionFromEachState) {
    struct Row {
        qvPlaybackState from;
        const char* action;
        qvPlaybackState to;
        // True does not mean that the state changed. Stop on a stopped playback and restart on a
        // running one leave it as it was and still count as setting it, because the timeline names
        // the last trigger that set a state.
        bool set;
    };
    // In an action the first number is the playback and the last the show. Hold works on a running
    // or looping show, and a second hold counts for nothing. Restart also starts a loaded show,
    // while continue leaves it loaded.
    const Row rows[] = {
        {Stopped, "action = 1, load, 5", State(qvPlaybackMode::Loaded, 5), true},
        {Running2, "action = 1, start, 5", State(qvPlaybackMode::Running, 5), true},
        {HeldLooping2, "action = 1, loop, 5", State(qvPlaybackMode::Looping, 5), true},
        {Looping2, "action = 1, stop", Stopped, true},
        {Stopped, "action = 1, stop", Stopped, true},
        {Running2, "action = 1, hold", HeldRunning2, true},
        {Looping2, "action = 1, hold", HeldLooping2, true},
        {Loaded2, "action = 1, hold", Loaded2, false},
        {Stopped, "action = 1, hold", Stopped, false},
        {HeldLooping2, "action = 1, hold", HeldLooping2, false},
        {Loaded2, "action = 1, restart", Running2, true},
        {Running2, "action = 1, restart", Running2, true},
        {Looping2, "action = 1, restart", Looping2, true},
        {HeldRunning2, "action = 1, restart", Running2, true},
        {HeldLooping2, "action = 1, restart", Looping2, true},
        {Stopped, "action = 1, restart", Stopped, false},
        {HeldRunning2, "action = 1, continue", Running2, true},
        {HeldLooping2, "action = 1, continue", Looping2, true},
        {Running2, "action = 1, continue", Running2, false},
        {Loaded2, "action = 1, continue", Loaded2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(qvPlaybackStateText(row.from).utf8_str()) + ", " + row.action);
        // The action changes the state in place, so each row works on a copy. The check of the
        // return value is also the call that applies the action, and has to come before the check
        // of the state.
        qvPlaybackState state = row.from;
        EXPECT_EQ(qvApplyAction(state, *ReadRecord<qvActionObject>(row.action)), row.set);
        EXPECT_TRUE(state == row.to) << qvPlaybackStateText(state);
    }
}

TEST(PlaybackStateTest, TextsAndWhatPlaysDifferently) {
    EXPECT_EQ(qvPlaybackStateText(Stopped), "stopped");
    EXPECT_EQ(qvPlaybackStateText(Loaded2), "loaded show 2");
    EXPECT_EQ(qvPlaybackStateText(Running2), "running show 2");
    EXPECT_EQ(qvPlaybackStateText(Looping2), "looping show 2");
    // The text of a held show does not say whether it was looping. Tests that compare lines have
    // to add that themselves, as EntryText does below.
    EXPECT_EQ(qvPlaybackStateText(HeldLooping2), "held show 2");
    struct Row {
        qvPlaybackState a, b;
        bool differ;
    };
    // What counts is what can be seen playing: stopped, loaded and held are alike whatever their
    // show. Two playing states differ by show or by mode, so running show 2 and looping show 2 are
    // different.
    const Row rows[] = {
        {Stopped, Stopped, false},
        {Stopped, Loaded2, false}, // neither plays
        {HeldRunning2, Stopped, false},
        {Loaded2, State(qvPlaybackMode::Loaded, 3), false},
        {Running2, Running2, false},
        {Running2, Stopped, true},
        {HeldLooping2, Looping2, true},
        {Running2, Looping2, true},
        {Running2, State(qvPlaybackMode::Running, 3), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(qvPlaybackStateText(row.a) + " / " + qvPlaybackStateText(row.b));
        EXPECT_EQ(qvPlayDifferently(row.a, row.b), row.differ);
        // The answer must not depend on which of the two states comes first.
        EXPECT_EQ(qvPlayDifferently(row.b, row.a), row.differ);
    }
}

// The trigger positions are 0 for opening, 1 for closing and 2 for power-on. An hour condition
// covers whole hours, so 9 to 17 holds until 17:59:59, half an hour past the stop at 17:30. That
// half hour is the one stretch of the day where the two states differ.
const char Doors[] = "// Open doors\n"
                     "trigger = clock, \"9h0:0\"\n"
                     "action = 1, loop, 2\n"
                     "// Close doors\n"
                     "trigger = clock, \"17h30:0\"\n"
                     "action = 1, stop\n"
                     "trigger = poweron\n"
                     "condition = hour, 9, 17\n"
                     "action = 1, loop, 2\n";

// The first entry is stopped by a trigger that last fired the evening before, so the state is
// carried into the span. At 09:00 both states change, at 17:30 just the scheduled one, and at
// 18:00 just the power-on one, when hour 17 is over.
const char DoorsTimeline[] =
    "playback 1\n"
    "  2026-12-16 Wed 00:00:00  stopped (Close doors (At 17:30:0 (h:m:s)))  power-on: stopped\n"
    "  2026-12-16 Wed 09:00:00  looping show 2 (Open doors (At 9:0:0 (h:m:s)))  power-on: looping show 2 "
    "(Power on)\n"
    "  2026-12-16 Wed 17:30:00  stopped (Close doors (At 17:30:0 (h:m:s)))  power-on: looping show 2 (Power "
    "on)  differs\n"
    "  2026-12-16 Wed 18:00:00  stopped (Close doors (At 17:30:0 (h:m:s)))  power-on: stopped\n";

// The entries the editor gets are the tool's lines, with the triggers that set each state.
TEST(TimelineTest, EntriesAreTheLinesOfTheText) {
    const LoadedText loaded = LoadText(Doors);
    std::string text;
    qvWriteTimeline(loaded.views, Day(2026, 12, 16), 1, text);
    EXPECT_EQ(text, DoorsTimeline);

    const std::vector<qvPlaybackTimeline> timelines = qvTimeline(loaded.views, Day(2026, 12, 16), 1);
    ASSERT_EQ(timelines.size(), 1u);
    EXPECT_EQ(timelines[0].playback, 1);
    // The heading is written once per playback and belongs to no entry, so it is put in front by
    // hand before the entries' lines are joined.
    std::string lines = "playback 1\n";
    for (const qvTimelineEntry& entry : timelines[0].entries)
        lines += qvTimelineLine(loaded.views, entry);
    EXPECT_EQ(lines, text);
    const std::vector<qvTimelineEntry>& entries = timelines[0].entries;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].scheduledBy, 0u);
    EXPECT_EQ(entries[1].powerOnBy, 2u);
    EXPECT_EQ(entries[2].scheduledBy, 1u);
    EXPECT_TRUE(entries[2].Differs());
    // At 18:00 the hour condition of the power-on trigger no longer holds. Nothing sets the state
    // then, which is told apart from trigger 0 by a value of its own.
    EXPECT_EQ(entries[3].powerOnBy, qvNoTrigger);
}

// A timeline stops where its reader says so: the tool's output when a write failed.
TEST(TimelineTest, StopsWhenAsked) {
    // Clock times without an hour fire every hour. Playback 1 starts on the hour and stops on the
    // half hour, which makes 48 entries a day and over 175,000 in 3660 days. Playback 2 is there
    // to show that a stop also keeps the next timeline from being begun.
    const LoadedText loaded = LoadText("trigger = clock, \"0:0\"\naction = 1, start, 1\n"
                                       "trigger = clock, \"30:0\"\naction = 1, stop\n"
                                       "trigger = clock, \"30:0\"\naction = 2, start, 1\n");
    int entries = 0;
    // The callback answers true for entries 1 to 4 and false for the fifth. A count of exactly 5
    // shows that the entry answered with false is the last one delivered.
    qvForEachTimelineEntry(loaded.views, 1, Day(2027, 1, 1), 3660,
                           [&entries](const qvTimelineEntry&) { return ++entries < 5; });
    EXPECT_EQ(entries, 5);
    std::string out;
    int emits = 0;
    // The callback takes the text gathered so far, empties it and reports failure. It must not be
    // called a second time after that.
    qvWriteTimeline(loaded.views, Day(2027, 1, 1), 3660, out, [&emits](std::string& text) {
        ++emits;
        text.clear();
        return false;
    });
    EXPECT_EQ(emits, 1);
    // Little text may be left after the failed write: a long remainder would mean that the
    // timeline was still being built with nowhere to go.
    EXPECT_LT(out.size(), 1000u);
    EXPECT_EQ(out.find("playback 2"), std::string::npos);
}

// The first stretch of each playback where a power cut leaves it otherwise, where it is
// told and how.
TEST(PowerCutTest, FirstStretchOfEachPlayback) {
    struct Case {
        const char* name;
        const char* file;
        qvMoment from;
        int days;
        std::vector<std::string> problems; // as check prints them
    };
    // A playback gets one warning even when the stretch comes back daily, as the doors' does
    // through 7 days. Conditions on contacts are taken as possibly met, so closed contact 1 does
    // not prevent a warning. In the case with holds, playback 1 is silent either way after 20:00,
    // while playback 2 would loop a show from 10:00 that the schedule merely runs.
    const Case cases[] = {
        {"the doors",
         Doors,
         Day(2026, 12, 16),
         7,
         {"t.txt:5:1: warning: after a power cut from 17:30 to 18:00 on 2026-12-16, power-on leaves playback "
          "1 "
          "looping show 2 though the schedule has it stopped [power-cut]"}},
        {"into the next day, seconds",
         "trigger = clock, \"8h0:0\"\naction = 3, loop, 7\n"
         "trigger = clock, \"23h30:15\"\naction = 3, stop\n"
         "trigger = poweron\ncondition = hour, 8, 23\naction = 3, loop, 7\n",
         Day(2026, 12, 16),
         2,
         {"t.txt:3:1: warning: after a power cut from 23:30:15 on 2026-12-16 to 00:00 on 2026-12-17, "
          "power-on "
          "leaves playback 3 looping show 7 though the schedule has it stopped [power-cut]"}},
        {"no clock trigger: at the power-on trigger, to the span's end",
         "trigger = clock, \"9h0:0\"\naction = 2, stop\n"
         "trigger = poweron\ncondition = closed, 1\ncondition = date, \"24 dec\"\naction = 1, start, 4\n",
         Day(2026, 12, 23),
         2,
         {"t.txt:3:1: warning: after a power cut from 00:00 on 2026-12-24 to 00:00 on 2026-12-25, power-on "
          "leaves playback 1 running show 4 though the schedule has it stopped [power-cut]"}},
        {"held or stopped plays nothing either way; playbacks in turn",
         "trigger = clock, \"10h0:0\"\naction = 1, start, 3\naction = 2, start, 3\n"
         "trigger = clock, \"20h0:0\"\naction = 1, hold\naction = 2, hold\n"
         "trigger = poweron\ncondition = hour, 10, 19\naction = 2, loop, 3\naction = 1, start, 3\n",
         Day(2026, 12, 16),
         7,
         {"t.txt:1:1: warning: after a power cut from 10:00 to 20:00 on 2026-12-16, power-on leaves playback "
          "2 "
          "looping show 3 though the schedule has it running show 3 [power-cut]"}},
        {"the same everywhere",
         "trigger = clock, \"10h0:0\"\naction = 1, start, 3\ntrigger = poweron\naction = 1, start, 3\n",
         Day(2026, 12, 16),
         7,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedText loaded = LoadText(c.file);
        std::vector<std::string> problems;
        for (const qvProblem& problem : qvPowerCutProblems(loaded.views, c.from, c.days)) {
            problems.push_back(std::string(qvFormatFinding(problem.finding).utf8_str()));
            // The record a problem points to is the trigger itself, not one of its conditions or
            // actions.
            EXPECT_EQ(qvClassInfoEnum::GetEnum(problem.record), qvItemTrigger);
        }
        EXPECT_EQ(problems, c.problems);
    }
}

// The scheduled state at a span's start is what the last firing that loads, starts, loops
// or stops the playback left, however long ago, with what came after it: the same from
// whichever day the span starts.
TEST(TimelineTest, ScheduledStateDoesNotDependOnTheSpansFirstDay) {
    // This fires once in four years at most, so a search that goes back a fixed few days or a
    // single year would miss it.
    const char LeapDay[] =
        "trigger = clock, \"12h0:0\"\ncondition = date, \"29 feb\"\naction = 1, start, 3\n";
    // 2026-01-01 is a Thursday; the next 1 January on a Thursday is in 2032.
    const char NewYear[] = "trigger = clock, \"0h0:0\"\ncondition = date, \"1 jan\"\n"
                           "condition = weekday, th\naction = 1, loop, 5\n";
    // The leap day's own hold comes before its start and finds nothing to hold, so the start
    // decides. After that the Saturday hold (trigger 1) and the Sunday restart (trigger 2) take
    // turns, and the state depends on the start years ago as well as on the latest of them.
    const char LeapDayThenHolds[] = "trigger = clock, \"12h0:0\"\ncondition = date, \"29 feb\"\n"
                                    "action = 1, hold\naction = 1, start, 3\n"
                                    "trigger = clock, \"13h0:0\"\ncondition = weekday, sa\naction = 1, hold\n"
                                    "trigger = clock, \"14h0:0\"\ncondition = weekday, su\n"
                                    "action = 1, restart\n";
    // The stop is first in the file but fires six hours after the start. Taken in file order the
    // day would end running, set by trigger 1; in time order it ends stopped, set by trigger 0.
    const char LeapDayStartAndStop[] = "trigger = clock, \"18h0:0\"\ncondition = date, \"29 feb\"\n"
                                       "action = 1, stop\n"
                                       "trigger = clock, \"12h0:0\"\ncondition = date, \"29 feb\"\n"
                                       "action = 1, start, 3\n";
    // None of these actions can bring a stopped playback to life, so they fire daily without ever
    // setting a state.
    const char OnlyHolds[] = "trigger = clock, \"12h0:0\"\naction = 1, hold\n"
                             "trigger = clock, \"13h0:0\"\naction = 1, restart\naction = 1, continue\n";
    struct Case {
        const char* name;
        const char* file;
        qvMoment from;
        qvPlaybackState scheduled;
        size_t scheduledBy;
    };
    // The expected trigger is checked along with the state. From 2029-03-01 the last firing was on
    // 2028-02-29, and from 2032-02-28 it is still that one, since the next leap day is a day
    // ahead. For year 1 the search has to reach 29 February of year 0.
    const Case cases[] = {
        {"a leap day a year and a day before", LeapDay, Day(2029, 3, 1), State(qvPlaybackMode::Running, 3),
         0},
        {"a leap day a year and two days before", LeapDay, Day(2029, 3, 2), State(qvPlaybackMode::Running, 3),
         0},
        {"a leap day nearly four years before", LeapDay, Day(2032, 2, 28), State(qvPlaybackMode::Running, 3),
         0},
        {"a weekday and a date a year before", NewYear, Day(2027, 1, 2), State(qvPlaybackMode::Looping, 5),
         0},
        {"a weekday and a date six years before", NewYear, Day(2031, 12, 31),
         State(qvPlaybackMode::Looping, 5), 0},
        {"before year 1: year 0 is a leap year", LeapDay, Day(1, 3, 2), State(qvPlaybackMode::Running, 3), 0},
        // 2030-12-29 is a Sunday.
        {"holds and restarts after the last start count: a Saturday's hold", LeapDayThenHolds,
         Day(2030, 12, 29), State(qvPlaybackMode::Held, 3), 1},
        {"and a Sunday's restart", LeapDayThenHolds, Day(2031, 1, 1), State(qvPlaybackMode::Running, 3), 2},
        {"the whole day of the last firing, in time order", LeapDayStartAndStop, Day(2030, 1, 1), Stopped, 0},
        {"nothing that sets a state: stopped, set by none", OnlyHolds, Day(2027, 1, 1), Stopped, qvNoTrigger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedText loaded = LoadText(c.file);
        std::vector<qvTimelineEntry> entries;
        // One day is enough, because the state carried into the span shows in its first entry, at
        // midnight.
        qvForEachTimelineEntry(loaded.views, 1, c.from, 1, [&entries](const qvTimelineEntry& entry) {
            entries.push_back(entry);
            return true;
        });
        ASSERT_FALSE(entries.empty());
        EXPECT_TRUE(entries[0].scheduled == c.scheduled) << qvPlaybackStateText(entries[0].scheduled);
        EXPECT_EQ(entries[0].scheduledBy, c.scheduledBy);
    }
}

// The plain reading of the two states (docs/semantics.md, "Playbacks"): the scheduled state
// from every firing of the 400 years before the span, day by day and condition by
// condition; the power-on state from every power-on trigger at every turn of the hour.
class PlainStates {
public:
    // Picks out the clock and power-on triggers that can act, and the playbacks they act on. A
    // playback named just by other triggers, such as those of contacts, gets no timeline.
    explicit PlainStates(const qvTriggerViews& views) : m_Views(views) {
        for (size_t i = 0; i < views.triggers.size(); ++i) {
            const qvTriggerView& view = views.triggers[i];
            const int type = view.trigger.record->m_Type;
            if ((type != TRIGGER_CLOCK && type != TRIGGER_POWER_ON) || qvNeverFires(view))
                continue;
            // The index is the position in the views and not in the shortened list built here, so
            // it can be compared directly with the positions in timeline entries.
            Trigger trigger{i, type == TRIGGER_CLOCK, {}};
            for (const auto& placed : view.conditions)
                if (!qvIsInputCondition(*placed.record))
                    trigger.time.push_back(placed.record);
            m_Triggers.push_back(trigger);
            for (const auto& action : view.actions)
                m_Playbacks.insert(action.record->m_Playback);
        }
    }

    // The set gives each playback once and in ascending order, and the comparison with the real
    // list relies on that order.
    std::vector<int> Playbacks() const { return std::vector<int>(m_Playbacks.begin(), m_Playbacks.end()); }

    // Every playback's timeline, by playback.
    std::map<int, std::vector<qvTimelineEntry>> Timelines(const qvMoment& from, int days) const {
        const long long first = qvDaysFromCivil(from.year, from.month, from.day);
        std::map<int, std::pair<qvPlaybackState, size_t>> scheduled; // and the trigger that set it
        std::map<int, std::vector<qvTimelineEntry>> timelines;
        for (const int playback : m_Playbacks)
            scheduled[playback] = {qvPlaybackState(), qvNoTrigger};
        std::vector<std::pair<int, size_t>> firings; // second of the day, trigger
        // 146097 days are 400 years of the calendar, 400 x 365 + 97 leap days, and also exactly
        // 20871 weeks. Dates and weekdays repeat together after that, so any combination that ever
        // occurs has occurred in the days walked before the span, and starting from stopped loses
        // nothing.
        for (long long day = first - 146097; day < first + days; ++day) {
            qvMoment date;
            qvCivilFromDays(day, date.year, date.month, date.day);
            firings.clear();
            for (const Trigger& trigger : m_Triggers) {
                // Whole days are ruled out first, which spares the 24 hourly checks on most of the
                // days for a trigger tied to a date.
                if (!trigger.clock || !OnDay(trigger, date))
                    continue;
                const qvTriggerObject& t = *m_Views.triggers[trigger.index].trigger.record;
                for (int hour = 0; hour < 24; ++hour) {
                    qvMoment at = date;
                    at.hour = hour;
                    at.minute = t.m_Minutes;
                    at.second = t.m_Seconds;
                    // Daily at its hour, or every hour (a trigger that can act has its clock in range).
                    if ((t.m_EveryHour || hour == t.m_Hours) && At(trigger, at))
                        firings.emplace_back(hour * 3600 + t.m_Minutes * 60 + t.m_Seconds, trigger.index);
                }
            }
            // Every turn of the hour of the span is a moment too (no trigger at it).
            if (day >= first)
                for (int hour = 0; hour < 24; ++hour)
                    firings.emplace_back(hour * 3600, qvNoTrigger);
            // Sorting by time alone and keeping equal elements in place leaves triggers of the
            // same second in file order, so the later one has the last word. The hour marks were
            // added last and follow the triggers they coincide with.
            std::stable_sort(firings.begin(), firings.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < firings.size(); ++i) {
                for (auto& [playback, state] : scheduled)
                    if (firings[i].second != qvNoTrigger && Apply(firings[i].second, playback, state.first))
                        state.second = firings[i].second;
                // Days before the span merely carry the state forward. Within it, an entry waits
                // for the last firing of its second: a stop and a start both at 09:00:00 give one
                // entry with the outcome of the two.
                if (day < first || (i + 1 < firings.size() && firings[i + 1].first == firings[i].first))
                    continue; // the moment is not over yet
                // For example, second 63015 of the day is 17:30:15: 63015 / 3600 is 17, 63015 / 60
                // is 1050 and leaves 30, and 63015 % 60 is 15.
                const int second = firings[i].first;
                for (auto& [playback, state] : scheduled) {
                    // The power-on state begins anew with each entry, since a power cut forgets
                    // what played before. The scheduled state is the one carried along.
                    qvTimelineEntry entry;
                    entry.moment = date;
                    entry.moment.hour = second / 3600;
                    entry.moment.minute = second / 60 % 60;
                    entry.moment.second = second % 60;
                    entry.weekday = qvWeekday(date.year, date.month, date.day);
                    entry.scheduled = state.first;
                    entry.scheduledBy = state.second;
                    for (const Trigger& trigger : m_Triggers)
                        if (!trigger.clock && At(trigger, entry.moment) &&
                            Apply(trigger.index, playback, entry.powerOn))
                            entry.powerOnBy = trigger.index;
                    // A line where what it shows changes: the modes, shows and the triggers that set them.
                    std::vector<qvTimelineEntry>& entries = timelines[playback];
                    // The first entry of a span is kept whatever it holds. The looping flag of a
                    // held show is left out of the comparison, so a change in that flag alone
                    // starts no new entry.
                    if (!entries.empty()) {
                        const qvTimelineEntry& last = entries.back();
                        if (last.scheduled.mode == entry.scheduled.mode &&
                            last.scheduled.show == entry.scheduled.show &&
                            last.scheduledBy == entry.scheduledBy &&
                            last.powerOn.mode == entry.powerOn.mode &&
                            last.powerOn.show == entry.powerOn.show && last.powerOnBy == entry.powerOnBy)
                            continue;
                    }
                    entries.push_back(entry);
                }
            }
        }
        return timelines;
    }

private:
    struct Trigger {
        size_t index;
        bool clock;
        // These point into the loaded records and own nothing.
        std::vector<const qvConditionObject*> time;
    };

    static bool OnDay(const Trigger& trigger, const qvMoment& date) {
        for (const qvConditionObject* c : trigger.time)
            if (!qvHoldsOnDay(*c, date.year, date.month, date.day))
                return false;
        return true;
    }
    // All conditions must hold, and a trigger without any holds at every moment.
    static bool At(const Trigger& trigger, const qvMoment& at) {
        for (const qvConditionObject* c : trigger.time)
            if (!qvHoldsAt(*c, at))
                return false;
        return true;
    }
    // Applies all the trigger's actions for one playback, in order, and goes on after the first
    // that sets the state because a later one may change it again. With hold and then start on a
    // stopped playback, hold sets nothing, start does, and the result is true.
    bool Apply(size_t trigger, int playback, qvPlaybackState& state) const {
        bool set = false;
        for (const auto& action : m_Views.triggers[trigger].actions)
            if (action.record->m_Playback == playback && qvApplyAction(state, *action.record))
                set = true;
        return set;
    }

    // Kept as a reference, so the loaded views must outlive this object.
    const qvTriggerViews& m_Views;
    std::vector<Trigger> m_Triggers;
    std::set<int> m_Playbacks;
};

// Adds the looping flag of held shows, which the ordinary line leaves out. Without it two
// timelines could match as text and still go on differently at the next restart.
std::string EntryText(const qvTriggerViews& views, const qvTimelineEntry& entry) {
    return qvTimelineLine(views, entry) + (entry.scheduled.heldLooping ? " (held looping)" : "") +
           (entry.powerOn.heldLooping ? " (power-on held looping)" : "");
}

// Random files over random spans, some at 0001-01-01 (the 400 years before go back past
// year 0) and some ending at 9999-12-31: each playback's timeline, with the scheduled
// state carried from the firings of the whole cycle before the span, is the plain one.
TEST(TimelineReferenceTest, RandomFilesGiveThePlainReading) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        RandomTriggers random(500 + seed);
        const std::string text = random.File(8);
        const LoadedText loaded = LoadText(text);
        const PlainStates plain(loaded.views);
        // Checked before the timelines are compared, since the loop below looks each playback up
        // and takes for granted that both sides have the same ones.
        ASSERT_EQ(qvTimelinePlaybacks(loaded.views), plain.Playbacks()) << text;
        for (int span = 0; span < 2; ++span) {
            const int spanDays[] = {1, 2, 7, 40};
            const int days = spanDays[random.Number(0, 3)];
            const qvMoment from = random.Day(days);
            // A failure shows the seed, the span and the whole file, enough to repeat it by hand.
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << qvDayText(from, 0).substr(0, 10)
                                            << " for " << days << " days\n"
                                            << text);
            // Worked out once per span for all playbacks, as each call walks more than 146,000
            // days.
            const std::map<int, std::vector<qvTimelineEntry>> timelines = plain.Timelines(from, days);
            for (const int playback : plain.Playbacks()) {
                std::vector<std::string> fast, expected;
                qvForEachTimelineEntry(loaded.views, playback, from, days, [&](const qvTimelineEntry& entry) {
                    fast.push_back(EntryText(loaded.views, entry));
                    return true;
                });
                for (const qvTimelineEntry& entry : timelines.at(playback))
                    expected.push_back(EntryText(loaded.views, entry));
                ASSERT_EQ(fast, expected) << "playback " << playback;
            }
        }
    }
}

// Whatever check reports as never-fires acts at no moment: no firing, no armed stretch, no
// part in either state, no playback of its own; a simulation blocks it with the reason.
TEST(NeverFiresTest, ActsNowhereAndIsBlocked) {
    struct Case {
        const char* name;
        const char* file; // the trigger that never fires, first
        const char* at;   // a moment its event happens
        const char* event;
        std::string reason;    // as check says it
        // Where single conditions fail at the moment of the event, the line lists them all:
        // contact 3 is open and hour is 9 both fail when the contact closes at 10:00. Where two
        // conditions contradict each other, it gives the reason the trigger never fires instead.
        std::string simulated; // its line in the simulation
        // What remains comes from the other triggers of the file. Just one case has such a
        // trigger, which stops playback 2.
        std::vector<int> playbacks;
    };
    const Case cases[] = {
        {"a power-on contact outside 1-4",
         "trigger = poweron\ncondition = open, 9\naction = 1, start, 2\n",
         "2026-12-16 10:00:00",
         "poweron",
         "its condition \"Contact 9 is open\" never holds",
         "blocked: Power on (by Contact 9 is open)\n",
         {}},
        {"a power-on contact both closed and open",
         "trigger = poweron\ncondition = closed, 2\ncondition = hour, 8, 20\ncondition = open, 2\n"
         "action = 1, start, 2\n",
         "2026-12-16 10:00:00",
         "poweron",
         "contact 2 must be both closed and open",
         "blocked: Power on (never fires: contact 2 must be both closed and open)\n",
         {}},
        {"a power-on DMX channel both on and off; another trigger keeps its own playback",
         "trigger = poweron\ncondition = dmx_on, 5\ncondition = dmx_off, 5\naction = 1, start, 2\n"
         "trigger = clock, \"9h0:0\"\naction = 2, stop\n",
         "2026-12-16 10:00:00",
         "poweron",
         "DMX channel 5 must be both on and off",
         "blocked: Power on (never fires: DMX channel 5 must be both on and off)\n",
         {2}},
        {"a clock trigger's contact both closed and open",
         "trigger = clock, \"10h0:0\"\ncondition = open, 2\ncondition = closed, 2\naction = 1, start, 2\n",
         "2026-12-16 10:00:00",
         "clock",
         "contact 2 must be both closed and open",
         "blocked: At 10:0:0 (h:m:s) (never fires: contact 2 must be both closed and open)\n",
         {}},
        {"a clock trigger's DMX channel both on and off",
         "trigger = clock, \"10h0:0\"\ncondition = dmx_off, 5\ncondition = dmx_on, 5\naction = 1, loop, 2\n",
         "2026-12-16 10:00:00",
         "clock",
         "DMX channel 5 must be both on and off",
         "blocked: At 10:0:0 (h:m:s) (never fires: DMX channel 5 must be both on and off)\n",
         {}},
        {"a clock time outside its hour conditions",
         "trigger = clock, \"7h30:0\"\ncondition = hour, 8, 17\naction = 1, start, 2\n",
         "2026-12-16 07:30:00",
         "clock",
         "its clock time 7:30:00 lies outside its hour conditions",
         "blocked: At 7:30:0 (h:m:s) (by Hour from 8 to 17)\n",
         {}},
        {"a contact trigger whose condition needs its contact the other way",
         "trigger = close, 3\ncondition = open, 3\ncondition = hour, 9\naction = 1, start, 2\n",
         "2026-12-16 10:00:00",
         "close:3",
         "its event closes contact 3 and its condition \"Contact 3 is open\" needs it open",
         "blocked: Contact 3 close (by Contact 3 is open; Hour is 9)\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedText loaded = LoadText(c.file);
        ASSERT_EQ(qvWhyNeverFires(loaded.views.triggers[0]), c.reason);
        bool reported = false;
        // Both the record and the text must match in the same problem, so that a finding about
        // another trigger or another fault of this one does not count.
        for (const qvProblem& problem : qvFindProblems(loaded.views))
            reported = reported || (problem.record == loaded.views.triggers[0].trigger.record &&
                                    problem.finding.text == "trigger never fires: " + c.reason);
        EXPECT_TRUE(reported);

        // Seven days from a Monday take in every weekday. Position 0 is the trigger that never
        // fires, and other triggers are free to appear in the schedule.
        for (const qvFiring& firing : qvSchedule(loaded.views, Day(2026, 12, 14), 7))
            EXPECT_NE(firing.trigger, 0u);
        EXPECT_TRUE(qvArmedIndex(loaded.views, Day(2026, 12, 14), 7).empty());
        EXPECT_EQ(qvTimelinePlaybacks(loaded.views), c.playbacks);
        // Both playbacks are asked for directly, even when the list just checked does not have
        // them, so a trigger kept off the list but still applied to the states would be noticed.
        for (const int playback : {1, 2})
            qvForEachTimelineEntry(loaded.views, playback, Day(2026, 12, 14), 7,
                                   [](const qvTimelineEntry& e) {
                                       EXPECT_NE(e.scheduledBy, 0u);
                                       EXPECT_NE(e.powerOnBy, 0u);
                                       return true;
                                   });
        EXPECT_TRUE(qvPowerCutProblems(loaded.views, Day(2026, 12, 14), 7).empty());

        qvMoment at;
        qvEvent event;
        ASSERT_TRUE(qvParseMoment(c.at, at));
        ASSERT_TRUE(qvParseEvent(c.event, event));
        // The inputs are left at their defaults. The trigger has to be blocked by its own
        // conditions, the event and the time, without help from a contact or channel set by the
        // test.
        const std::vector<qvSimulatedTrigger> result = qvSimulate(loaded.views, event, at, qvInputStates());
        ASSERT_FALSE(result.empty());
        EXPECT_EQ(result[0].trigger, 0u);
        EXPECT_EQ(result[0].outcome, qvOutcome::Blocked);
        EXPECT_EQ(qvSimulatedText(loaded.views, result[0]), c.simulated);
    }
}

} // namespace
