/*
 * Tests how playback state follows from a trigger file over time. The first tests apply single
 * actions to a state and compare states by what they play. The timeline tests then walk a span of
 * days and set the state that the clock triggers leave beside the one a power-on at that moment
 * would give, as text and as entries. The last test checks that the first differing stretch of
 * each playback becomes a warning placed at a trigger.
 */
#include "analysishelpers.h"
#include "testhelpers.h"

#include "analysis/timeline.h"

namespace {

qvMoment Day(int year, int month, int day) {
    return qvMoment{year, month, day, 0, 0, 0};
}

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
// Held keeps in heldLooping what was interrupted, so that continue and restart can go back to
// running or to looping; the two held constants differ in nothing else.
const qvPlaybackState HeldRunning2 = State(qvPlaybackMode::Held, 2);
const qvPlaybackState HeldLooping2 = State(qvPlaybackMode::Held, 2, true);

// Every action from every kind of state, and whether it is the action that set the state.
TEST(PlaybackStateTest, EachActionFromEachState) {
    struct Row {
        qvPlaybackState from;
        const char* action;
        qvPlaybackState to;
        // What qvApplyAction returns: true even when the state comes out unchanged, as for stop on
        // a stopped playback, and false when the action has no effect, as for hold on a loaded
        // one.
        bool set;
    };
    // load, start and loop replace both the show and the mode. hold acts on running and looping,
    // continue on held, and restart on anything but stopped; a loaded show restarts as running.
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
    EXPECT_EQ(qvPlaybackStateText(HeldLooping2), "held show 2");
    // Two states differ when one plays something the other does not: stopped, loaded and held
    // count alike as playing nothing, while running and looping the same show count as different.
    struct Row {
        qvPlaybackState a, b;
        bool differ;
    };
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
        EXPECT_EQ(qvPlayDifferently(row.b, row.a), row.differ);
    }
}

// Its triggers count from 0: open, close, power-on. The condition hour 9 to 17 holds until 18:00,
// so from 17:30 on a power-on loops show 2 again though the schedule has stopped it.
const char Doors[] = "// Open doors\n"
                     "trigger = clock, \"9h0:0\"\n"
                     "action = 1, loop, 2\n"
                     "// Close doors\n"
                     "trigger = clock, \"17h30:0\"\n"
                     "action = 1, stop\n"
                     "trigger = poweron\n"
                     "condition = hour, 9, 17\n"
                     "action = 1, loop, 2\n";

// A line starts where the scheduled or the power-on state changes, so 18:00 gets one although no
// clock trigger fires then. The midnight line names Close doors because the state is carried over
// from 17:30 the day before.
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
    std::string lines = "playback 1\n";
    for (const qvTimelineEntry& entry : timelines[0].entries)
        lines += qvTimelineLine(loaded.views, entry);
    EXPECT_EQ(lines, text);
    const std::vector<qvTimelineEntry>& entries = timelines[0].entries;
    ASSERT_EQ(entries.size(), 4u);
    // These are indexes of triggers, not of lines: 0 opens, 1 closes, 2 is the power-on.
    EXPECT_EQ(entries[1].scheduledBy, 0u);
    EXPECT_EQ(entries[1].powerOnBy, 2u);
    EXPECT_EQ(entries[2].scheduledBy, 1u);
    EXPECT_TRUE(entries[2].Differs());
    // At 18:00 the hour condition no longer holds, so no trigger sets the power-on state and it is
    // plain stopped.
    EXPECT_EQ(entries[3].powerOnBy, qvNoTrigger);
}

// A timeline stops where its reader says so: the tool's output when a write failed.
TEST(TimelineTest, StopsWhenAsked) {
    // Playback 1 is started and stopped over and over, so 3660 days hold far more than five
    // entries; playback 2 shows whether the writer goes on to another playback.
    const LoadedText loaded = LoadText("trigger = clock, \"0:0\"\naction = 1, start, 1\n"
                                       "trigger = clock, \"30:0\"\naction = 1, stop\n"
                                       "trigger = clock, \"30:0\"\naction = 2, start, 1\n");
    int entries = 0;
    qvForEachTimelineEntry(loaded.views, 1, Day(2027, 1, 1), 3660,
                           [&entries](const qvTimelineEntry&) { return ++entries < 5; });
    // The callback returns true for entries 1 to 4 and false for the fifth; a count of 6 would
    // mean that the walk went on after that.
    EXPECT_EQ(entries, 5);
    std::string out;
    int emits = 0;
    // Plays a reader whose write fails: it empties the buffer and returns false, after which there
    // must be no second call.
    qvWriteTimeline(loaded.views, Day(2027, 1, 1), 3660, out, [&emits](std::string& text) {
        ++emits;
        text.clear();
        return false;
    });
    EXPECT_EQ(emits, 1);
    // The callback cleared the buffer, so what it holds now was added after the failure: a short
    // rest is accepted, a whole timeline is not.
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
            EXPECT_EQ(qvClassInfoEnum::GetEnum(problem.record), qvItemTrigger);
        }
        EXPECT_EQ(problems, c.problems);
    }
}

} // namespace
