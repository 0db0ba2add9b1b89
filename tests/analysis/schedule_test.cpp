/*
 * Checks the trigger schedule, the armed stretches, the day patterns and the event simulation,
 * first with small hand-written trigger files and then with seeded random ones. Each text goes
 * through LoadText, and the views it yields feed both the calls under test and the expected
 * values. For the random files the expected values come from a slow second reading: PlainTriggers
 * gathers each trigger's time conditions once, then PlainFiringsOn and PlainArmedOn ask those
 * conditions hour by hour for a single day. The views and plain triggers point into records of the
 * loaded text, so that text has to stay alive as long as they are used. The day patterns need
 * their own order of calls: all sets added, then Finish, then SetDay before any question about
 * that day.
 */
#include "analysishelpers.h"
#include "randomtriggers.h"
#include "testhelpers.h"

#include "analysis/schedule.h"
#include "analysis/showtext.h"
#include "analysis/simulation.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

// Midnight at the start of the day. The spans in these tests are counted in whole days from here,
// so Day(2028, 2, 28) with 2 days covers 28 and 29 February.
qvMoment Day(int year, int month, int day) {
    return qvMoment{year, month, day, 0, 0, 0};
}

// "YYYY-MM-DD HH:MM:SS #trigger" for each firing.
std::vector<std::string> Firings(const qvTriggerViews& views, const qvMoment& from, int days) {
    // The weekday is left out of the lines and checked on the way, so each test that compares
    // lines also proves the weekdays right. The check is an EXPECT because ASSERT returns without
    // a value, which does not compile in a function that returns the lines.
    std::vector<std::string> lines;
    for (const qvFiring& f : qvSchedule(views, from, days)) {
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d #%zu", f.moment.year, f.moment.month,
                      f.moment.day, f.moment.hour, f.moment.minute, f.moment.second, f.trigger);
        EXPECT_EQ(f.weekday, qvWeekday(f.moment.year, f.moment.month, f.moment.day));
        lines.push_back(text);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(ScheduleTest, TimeOrderThenFileOrder) {
    // Trigger numbers count every trigger in the file, so the close trigger takes #3 although it
    // never shows up in the schedule. The hour condition cuts #1 down to 9:00 and 10:00. At 10:00
    // three triggers meet, and they must come out as #0, #1, #4, whatever order they were worked
    // out in.
    const LoadedText loaded = LoadText("trigger = clock, \"10h0:0\"\n" // #0
                                       "trigger = clock, \"0:0\"\n"    // #1: every hour
                                       "condition = hour, 9, 10\n"
                                       "trigger = clock, \"9h30:0\"\n"   // #2
                                       "trigger = close, 1\n"            // not a clock
                                       "trigger = clock, \"10h0:0\"\n"); // #4: same moment as #0
    EXPECT_EQ(Firings(loaded.views, Day(2026, 12, 16), 1),
              (Lines{"2026-12-16 09:00:00 #1", "2026-12-16 09:30:00 #2", "2026-12-16 10:00:00 #0",
                     "2026-12-16 10:00:00 #1", "2026-12-16 10:00:00 #4"}));
}

TEST(ScheduleTest, DayConditionsYearEndsAndLeapDays) {
    // Each trigger has its own time of day or date, so a wrong line points straight at the
    // condition that was misread. Several conditions on one trigger must all hold: #2 needs a
    // Saturday that also lies in December.
    const LoadedText loaded = LoadText("trigger = clock, \"23h59:59\"\n" // #0
                                       "condition = date, \"29 feb\"\n"
                                       "trigger = clock, \"0h0:0\"\n" // #1
                                       "condition = date, \"31 dec\", \"1 jan\"\n"
                                       "trigger = clock, \"12h0:0\"\n" // #2
                                       "condition = weekday, sa\n"
                                       "condition = date, \"dec\"\n"
                                       "trigger = clock, \"6h0:0\"\n" // #3: never holds
                                       "condition = date, \"31 apr\"\n"
                                       "trigger = clock, \"6h0:0\"\n" // #4: input conditions
                                       "condition = closed, 2\n"      //     are not looked at
                                       "condition = date, \"2 jan\"\n"
                                       "condition = dmx_off, 9\n");
    // The nine days run from Saturday 25 December 2027 to 2 January 2028. The range from 31
    // December to 1 January wraps over the year's end and gives #1 twice. 1 January 2028 is a
    // Saturday too, but #2 stays silent then because the month is no longer December.
    EXPECT_EQ(Firings(loaded.views, Day(2027, 12, 25), 9),
              (Lines{"2027-12-25 12:00:00 #2", "2027-12-31 00:00:00 #1", "2028-01-01 00:00:00 #1",
                     "2028-01-02 06:00:00 #4"}));
    EXPECT_EQ(Firings(loaded.views, Day(2028, 2, 28), 2), (Lines{"2028-02-29 23:59:59 #0"}));
    // In 2027 the two days are 28 February and 1 March. A condition on 29 February must not slide
    // to either neighbour in a year without that day.
    EXPECT_EQ(Firings(loaded.views, Day(2027, 2, 28), 2), Lines{});
    EXPECT_EQ(Firings(loaded.views, Day(2100, 2, 28), 2), Lines{}); // no leap day in 2100
    // Ten years less a few days: every leap day of the decade, and each turn of the year.
    const std::vector<qvFiring> decade = qvSchedule(loaded.views, Day(2026, 1, 1), 3660);
    // Ten years from 2026-01-01 are 3652 days, as 2028 and 2032 are leap years, so 3660 days reach
    // 8 days into 2036. That takes in a last 1 January but stops before 29 February 2036.
    int leapDays = 0, newYears = 0;
    for (const qvFiring& f : decade) {
        leapDays += f.trigger == 0;
        // Trigger #1 also fires on each 31 December, so the month is needed to count every turn of
        // the year once.
        newYears += f.trigger == 1 && f.moment.month == 1;
    }
    EXPECT_EQ(leapDays, 2);  // 2028 and 2032: the range ends with 2036-01-08
    EXPECT_EQ(newYears, 11); // 2026 to 2036
    // The last firing of the span is #4 at 6:00 on 2 January 2036. Nothing else holds in the six
    // days after it, which shows that the schedule runs right up to the end of the span.
    EXPECT_EQ(decade.back().moment.year, 2036);
    EXPECT_EQ(decade.back().moment.day, 2);
}

TEST(ScheduleTest, EveryHourClocksAndHourConditions) {
    // A clock time without an hour fires in every hour, here at minute 15 and second 30, and the
    // hour conditions then pick the hours. From 22 to 1 wraps over midnight and leaves 22, 23, 0
    // and 1; from 3 to 2 wraps all the way round and leaves all 24.
    const LoadedText loaded = LoadText("trigger = clock, \"15:30\"\n"
                                       "condition = hour, 22, 1\n"
                                       "trigger = clock, \"0:0\"\n"
                                       "condition = hour, 5\n"
                                       "trigger = clock, \"45:0\"\n"
                                       "condition = hour, 3, 2\n"); // wraps: every hour but none
    // Only one day is asked for, so the wrapped hours 0 and 1 are those of the morning of 31
    // December, and 22 and 23 those of its evening. They are not one run into the next day.
    const Lines firings = Firings(loaded.views, Day(2026, 12, 31), 1);
    // The last character of a line is the trigger's number. This works only while the file has
    // fewer than ten triggers, since a line ending in #12 would be counted as well.
    EXPECT_EQ(
        std::count_if(firings.begin(), firings.end(), [](const std::string& f) { return f.back() == '2'; }),
        24);
    EXPECT_EQ(Lines(firings.begin(), firings.begin() + 3),
              (Lines{"2026-12-31 00:15:30 #0", "2026-12-31 00:45:00 #2", "2026-12-31 01:15:30 #0"}));
    EXPECT_NE(std::find(firings.begin(), firings.end(), "2026-12-31 05:00:00 #1"), firings.end());
    EXPECT_NE(std::find(firings.begin(), firings.end(), "2026-12-31 23:15:30 #0"), firings.end());
    // Four firings of #0, one of #1 and 24 of #2. The exact total rules out extra firings that the
    // searches above would not notice.
    EXPECT_EQ(firings.size(), 4u + 1u + 24u);
}

// Weekday, date, hour and every-hour triggers, input conditions, triggers that never fire
// and one that is no clock: what the window's index must keep exactly as enumerated.
const char IndexShow[] = "trigger = clock, \"18h0:0\"\n"
                         "condition = weekday, fr, sa\n"
                         "action = 1, start, 2\n"
                         "trigger = clock, \"15:30\"\n"
                         "condition = hour, 22, 1\n"
                         "condition = closed, 2\n"
                         "trigger = clock, \"0h0:0\"\n"
                         "condition = date, \"31 dec\", \"1 jan\"\n"
                         "trigger = close, 2\n"
                         "trigger = clock, \"23h59:59\"\n"
                         "condition = date, \"29 feb\"\n"
                         "trigger = clock, \"6h0:0\"\n"
                         "condition = date, \"31 apr\"\n"
                         "trigger = clock, \"18h0:0\"\n"
                         "action = 4, hold\n";

// The index must answer from its own tables what qvSchedule lists outright, so the enumerated list
// is the yardstick for every question: size, single firings, day numbers, day bounds and the
// agenda text.
TEST(ScheduleIndexTest, SameFiringsAndAgendaAsEnumerated) {
    const LoadedText loaded = LoadText(IndexShow);
    const LoadedText none = LoadText("trigger = close, 1\naction = 1, stop\n");
    struct Span {
        const LoadedText* file;
        qvMoment from;
        int days;
    };
    // The spans cover a turn of the year, a leap day, a single day, a full year with a leap day in
    // it and ten years. The last two are the empty cases: a span of no days, and a file without
    // any clock trigger.
    const Span spans[] = {{&loaded, Day(2027, 12, 25), 9},  {&loaded, Day(2028, 2, 28), 2},
                          {&loaded, Day(2026, 12, 31), 1},  {&loaded, Day(2027, 3, 1), 366},
                          {&loaded, Day(2026, 1, 1), 3660}, {&loaded, Day(2027, 1, 1), 0},
                          {&none, Day(2027, 1, 1), 7}};
    for (const Span& span : spans) {
        SCOPED_TRACE(testing::Message() << span.from.year << "-" << span.from.month << "-" << span.from.day
                                        << " " << span.days << " days");
        const qvTriggerViews& views = span.file->views;
        const qvScheduleIndex index(views, span.from, span.days);
        const std::vector<qvFiring> expected = qvSchedule(views, span.from, span.days);
        // Sizes are compared with ASSERT before the loop, because the loop reads index[i] for
        // every expected firing and would run past the end of a shorter index.
        EXPECT_FALSE(index.IsOverLimit());
        ASSERT_EQ(index.size(), expected.size());
        const long long first = qvDaysFromCivil(span.from.year, span.from.month, span.from.day);
        for (size_t i = 0; i < expected.size(); ++i) {
            const qvFiring got = index[i];
            const qvFiring& want = expected[i];
            ASSERT_EQ(std::make_tuple(got.moment.year, got.moment.month, got.moment.day, got.moment.hour,
                                      got.moment.minute, got.moment.second, got.weekday, got.trigger),
                      std::make_tuple(want.moment.year, want.moment.month, want.moment.day, want.moment.hour,
                                      want.moment.minute, want.moment.second, want.weekday, want.trigger))
                << "firing " << i;
            // Day numbers count from 0 at the first day of the span. DayBegin(day) is the first
            // firing of that day and DayBegin(day + 1) the first one after it, so firing i must
            // lie in that half-open range. On the span's last day this asks for DayBegin(days),
            // which therefore has to be valid.
            const int day = index.DayOf(i);
            ASSERT_EQ(day, qvDaysFromCivil(want.moment.year, want.moment.month, want.moment.day) - first);
            ASSERT_LE(index.DayBegin(day), i);
            ASSERT_LT(i, index.DayBegin(day + 1));
        }
        // The two ends of the day table: day 0 begins at firing 0, and the entry one past the last
        // day equals the number of firings. With a span of no days both are the same entry, and it
        // must be 0.
        EXPECT_EQ(index.DayBegin(0), 0u);
        EXPECT_EQ(index.DayBegin(span.days), expected.size());

        // The agenda is written once from the views and once from the ready index, and the texts
        // must match to the byte. qvAgendaSize has to give that same length from the index without
        // being handed the text, so a change in the agenda's layout has to be made there too.
        std::string enumerated, indexed;
        qvWriteAgenda(views, span.from, span.days, enumerated);
        qvWriteAgenda(views, index, indexed);
        EXPECT_EQ(indexed, enumerated);
        EXPECT_EQ(qvAgendaSize(views, index), enumerated.size());
    }
}

TEST(ScheduleIndexTest, PastTheLimitHoldsNothing) {
    // 25 firings a day: every hour, and noon.
    const LoadedText loaded = LoadText("trigger = clock, \"0:0\"\ntrigger = clock, \"12h0:0\"\n");
    // The limit itself is still allowed: 3 days hold 75 firings, so 75 fits and 74 does not. No
    // days with a limit of 0 is not over either, since 0 firings do not exceed 0.
    const struct {
        int days;
        size_t limit;
        bool over;
    } rows[] = {{3, 75, false}, {3, 74, true}, {1, 25, false}, {1, 24, true}, {1, 0, true}, {0, 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.days << " days, limit " << row.limit);
        const qvScheduleIndex index(loaded.views, Day(2027, 1, 1), row.days, row.limit);
        EXPECT_EQ(index.IsOverLimit(), row.over);
        // An index that goes over its limit is empty; it does not keep the firings counted so far.
        // DayBegin still answers and gives 0, so a caller that walks the days finds each of them
        // empty.
        EXPECT_EQ(index.size(), row.over ? 0u : 25u * static_cast<size_t>(row.days));
        EXPECT_EQ(index.DayBegin(row.days), index.size());
    }
    // Counting stops once past the limit: millions of years are not looked at day by day.
    const qvScheduleIndex endless(loaded.views, Day(2027, 1, 1), INT_MAX, 1000);
    // At 25 firings a day the limit of 1000 is reached exactly after 40 days and passed on the
    // 41st. DayBegin is asked for day 100 to show that it answers for days inside the span
    // although no firings are held.
    EXPECT_TRUE(endless.IsOverLimit());
    EXPECT_TRUE(endless.empty());
    EXPECT_EQ(endless.DayBegin(100), 0u);
    // A file without clock triggers is never past it.
    EXPECT_FALSE(
        qvScheduleIndex(LoadText("trigger = poweron\n").views, Day(2027, 1, 1), INT_MAX, 0).IsOverLimit());
}

// "YYYY-MM-DD armed HH:MM-HH:MM: TITLE" for each armed stretch, checking the index's days.
std::vector<std::string> ArmedLines(const qvTriggerViews& views, const qvMoment& from, int days) {
    // One line for each stretch, in the index's own order, so a comparison of lines also checks
    // the sorting. On the way the start moment is held against FirstHourOf and DayOf, which have
    // to describe the same stretch.
    std::vector<std::string> lines;
    const qvArmedIndex index(views, from, days);
    EXPECT_EQ(index.DayBegin(days), index.size());
    for (size_t i = 0; i < index.size(); ++i) {
        const qvFiring start = index[i];
        EXPECT_EQ(start.moment.hour, index.FirstHourOf(i));
        EXPECT_EQ(index.DayOf(i), qvDaysFromCivil(start.moment.year, start.moment.month, start.moment.day) -
                                      qvDaysFromCivil(from.year, from.month, from.day));
        // The last hour is inclusive: hours 9 to 17 are shown as 09:00-17:59, since an hour
        // condition holds through the whole of its last hour.
        const wxString text = qvArmedText(views.triggers[index.TriggerOf(i)].trigger.record->GetTitle(),
                                          index.FirstHourOf(i), index.LastHourOf(i));
        // The first ten characters of the day text are the date as YYYY-MM-DD; the rest is cut off
        // to keep the expected lines short.
        lines.push_back(qvDayText(start.moment, start.weekday).substr(0, 10) + " " +
                        std::string(text.utf8_str()));
    }
    return lines;
}

// Triggers of other events whose time conditions limit them, and those that are left out:
// no time condition, time conditions that hold at every moment, a condition that never
// holds, hour conditions with no hour in common, and clock triggers (they fire instead).
const char ArmedShow[] = "// Holiday scene\n"
                         "trigger = poweron\n"
                         "condition = date, \"24 dec\", \"6 jan\"\n"
                         "action = 1, loop, 3\n"
                         "trigger = close, 1\n"
                         "condition = hour, 9, 17\n"
                         "condition = open, 3\n"
                         "trigger = close, 1\n"
                         "condition = hour, 22, 2\n"
                         "condition = weekday, fr\n"
                         "trigger = poweron\n"
                         "trigger = clock, \"18h0:0\"\n"
                         "condition = hour, 18\n"
                         "trigger = open, 2\n"
                         "condition = weekday, su, mo, tu, we, th, fr, sa\n"
                         "condition = hour, 0, 23\n"
                         "condition = date, \"2 jan\", \"1 jan\"\n"
                         "trigger = dmx_on, 5\n"
                         "condition = date, \"1 jan\", \"31 dec\"\n"
                         "condition = closed, 2\n"
                         "trigger = close, 2\n"
                         "condition = hour, 25\n"
                         "trigger = \"go\", now\n"
                         "condition = date, \"29 feb\"\n"
                         "trigger = close, 3\n"
                         "condition = hour, 12\n"
                         "condition = hour, 10, 11\n"
                         "trigger = qm370_rv, up\n"
                         "condition = date, \"31 apr\"\n";

TEST(ArmedTest, StretchesOfTriggersThatTimeLimits) {
    const LoadedText loaded = LoadText(ArmedShow);
    // A weekday condition looks at the calendar day, not at the night as a whole. The trigger for
    // 22 to 2 on Fridays is therefore armed early on Friday from 0 to 2 and again from 22 to 23,
    // and not in the first hours of Saturday.
    const struct {
        qvMoment from;
        int days;
        Lines armed;
    } rows[] = {
        {Day(2027, 12, 23), 1, {"2027-12-23 armed 09:00-17:59: Contact 1 close"}},
        // The holiday begins on a Friday: a whole day, the wrapping hours in two, in time
        // order and then file order.
        {Day(2027, 12, 24),
         2,
         {"2027-12-24 armed 00:00-23:59: Holiday scene (Power on)",
          "2027-12-24 armed 00:00-02:59: Contact 1 close", "2027-12-24 armed 09:00-17:59: Contact 1 close",
          "2027-12-24 armed 22:00-23:59: Contact 1 close",
          "2027-12-25 armed 00:00-23:59: Holiday scene (Power on)",
          "2027-12-25 armed 09:00-17:59: Contact 1 close"}},
        // Across the year's end, to the holiday's last day.
        {Day(2028, 1, 6),
         2,
         {"2028-01-06 armed 00:00-23:59: Holiday scene (Power on)",
          "2028-01-06 armed 09:00-17:59: Contact 1 close", "2028-01-07 armed 00:00-02:59: Contact 1 close",
          "2028-01-07 armed 09:00-17:59: Contact 1 close", "2028-01-07 armed 22:00-23:59: Contact 1 close"}},
        // 29 February only in a leap year.
        {Day(2028, 2, 29),
         1,
         {"2028-02-29 armed 00:00-23:59: go, now", "2028-02-29 armed 09:00-17:59: Contact 1 close"}},
        {Day(2027, 3, 1), 1, {"2027-03-01 armed 09:00-17:59: Contact 1 close"}},
        {Day(2027, 3, 1), 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from.year << "-" << row.from.month << "-" << row.from.day
                                        << " " << row.days << " days");
        // In the rows where the holiday trigger and the Friday one both begin at 00:00, the
        // holiday trigger comes first because it stands first in the file, although its stretch is
        // the longer one.
        EXPECT_EQ(ArmedLines(loaded.views, row.from, row.days), row.armed);
    }
    // The clock trigger still fires; its hour condition arms nothing.
    EXPECT_EQ(Firings(loaded.views, Day(2027, 3, 1), 1), (Lines{"2027-03-01 18:00:00 #4"}));
    // Stretches count against the limit as firings do.
    EXPECT_TRUE(qvArmedIndex(loaded.views, Day(2027, 12, 24), 2, 5).IsOverLimit());
    // The two days from 24 December have 4 and 2 stretches. A limit of 6 therefore just holds
    // them, and 5 is too few.
    EXPECT_EQ(qvArmedIndex(loaded.views, Day(2027, 12, 24), 2, 6).size(), 6u);
}

// A date condition limits an armed trigger unless it holds on every day: the quick answer
// equals a look at every day of a leap year, for ranges of every kind and ends that do
// not exist (30 February, 31 April).
TEST(ArmedTest, DateConditionsThatHoldEveryDay) {
    // Start and end are later drawn from the same list, so both ends of a range are always of one
    // kind: day and month, day of every month, or whole month. Dates that do not exist are
    // included on purpose, as they still mark a place between two real days.
    const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "okt", "nov", "dec"};
    std::vector<std::string> dates, days, monthsOnly;
    for (const char* month : months)
        for (const int day : {1, 2, 15, 28, 29, 30, 31})
            dates.push_back(std::to_string(day) + " " + month);
    for (const int day : {1, 2, 15, 28, 30, 31})
        days.push_back(std::to_string(day));
    for (const char* month : months)
        monthsOnly.push_back(month);
    int always = 0;
    for (const std::vector<std::string>* ends : {&dates, &days, &monthsOnly})
        for (const std::string& start : *ends)
            for (const std::string& end : *ends) {
                const auto condition =
                    ReadRecord<qvConditionObject>("condition = date, \"" + start + "\", \"" + end + "\"");
                // Conditions that can never hold are passed over; the comparison is for those that
                // hold on at least some day.
                if (!qvWhyNeverHolds(*condition).empty())
                    continue;
                // The year 2000 is used because it has a 29 February. In a common year the range
                // from 1 March to 28 February would seem to hold every day, although it misses the
                // leap day.
                bool every = true;
                for (int month = 1; month <= 12 && every; ++month)
                    for (int day = 1; day <= qvDaysInMonth(2000, month) && every; ++day)
                        every = qvDateHolds(*condition, month, day);
                ASSERT_EQ(qvDateAlwaysHolds(*condition), every) << start << " to " << end;
                always += every;
            }
    // Guards the comparison itself: without a single range that holds every day, the loop would
    // pass even if qvDateAlwaysHolds only ever said no.
    EXPECT_GT(always, 0);
    // The same question with answers worked out by hand. From 1 May to 31 April leaves no gap,
    // since the end lies after 30 April and right before 1 May. From 16 to 15 wraps within each
    // month and covers it all, while 1 to 30 misses the 31st.
    const std::pair<const char*, bool> named[] = {{"date, \"24 dec\"", false},
                                                  {"date, \"24\"", false},
                                                  {"date, \"dec\"", false},
                                                  {"date, \"1 jan\", \"31 dec\"", true},
                                                  {"date, \"2 jan\", \"1 jan\"", true},
                                                  {"date, \"1 mar\", \"29 feb\"", true},
                                                  {"date, \"1 mar\", \"28 feb\"", false},
                                                  {"date, \"1 may\", \"31 apr\"", true},
                                                  {"date, \"16\", \"15\"", true},
                                                  {"date, \"1\", \"30\"", false},
                                                  {"date, \"mar\", \"feb\"", true},
                                                  {"date, \"24 dec\", \"6 jan\"", false}};
    for (const auto& [text, holds] : named) {
        SCOPED_TRACE(text);
        EXPECT_EQ(qvDateAlwaysHolds(*ReadRecord<qvConditionObject>(std::string("condition = ") + text)),
                  holds);
    }
}

// The plain reading of the schedule, moment by moment and condition by condition, with
// nothing worked out ahead: what the fast paths must give.
struct PlainTrigger {
    // Position in views.triggers, the same number that firings and stretches carry. It has to be
    // stored because triggers that never fire are left out, so the place in the plain list can be
    // lower.
    size_t index = 0;
    bool clock = false;
    // Bit h stands for hour h, from 0 to 23. A clock at 10h with a condition for hours 9 to 10 has
    // only bit 10 set. A mask of 0 means that no day can give a firing, however well its date
    // fits.
    unsigned hours = 0; // in which the clock fires (or the trigger is armed) as far as hours tell
    std::vector<const qvConditionObject*> time;
    // Stays false for a trigger without time conditions, and so keeps it out of the armed
    // stretches.
    bool limited = false; // some time condition fails at some moment
};

std::vector<PlainTrigger> PlainTriggers(const qvTriggerViews& views) {
    std::vector<PlainTrigger> triggers;
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const qvTriggerView& view = views.triggers[i];
        // Such triggers are dropped here, once, so the daily readings below never have to consider
        // them.
        if (qvNeverFires(view))
            continue;
        const qvTriggerObject& t = *view.trigger.record;
        PlainTrigger plain;
        plain.index = i;
        plain.clock = t.m_Type == TRIGGER_CLOCK;
        for (const auto& placed : view.conditions)
            if (!qvIsInputCondition(*placed.record))
                plain.time.push_back(placed.record);
        for (int hour = 0; hour < 24; ++hour) {
            // Starts from the clock alone: any hour for a trigger of another event or an
            // every-hour clock, else just the set hour. The conditions can then only take hours
            // away.
            bool all = !plain.clock || t.m_EveryHour || hour == t.m_Hours;
            for (const qvConditionObject* c : plain.time)
                all = all && qvHoldsInHour(*c, hour);
            if (all)
                plain.hours |= 1u << hour;
        }
        // Every hour of every day of a leap year, which has every weekday and date there is.
        for (const qvConditionObject* c : plain.time)
            for (int day = 0; day < 366 && !plain.limited; ++day) {
                // Testing each condition by itself is enough, because together they hold at every
                // moment only if each of them does. The search ends at the first moment that
                // fails, so only conditions that always hold cost the whole year.
                qvMoment m;
                qvCivilFromDays(qvDaysFromCivil(2000, 1, 1) + day, m.year, m.month, m.day);
                for (m.hour = 0; m.hour < 24 && !plain.limited; ++m.hour)
                    plain.limited = !qvHoldsAt(*c, m);
            }
        triggers.push_back(plain);
    }
    return triggers;
}

bool PlainHoldsOnDay(const PlainTrigger& trigger, const qvMoment& date) {
    // With no conditions the answer is yes for every day. Hours are not asked here, so callers
    // that need a real firing must also look at the trigger's hours.
    for (const qvConditionObject* c : trigger.time)
        if (!qvHoldsOnDay(*c, date.year, date.month, date.day))
            return false;
    return true;
}

// The firings of one day (days since 1970), in time order and then file order.
std::vector<qvFiring> PlainFiringsOn(const qvTriggerViews& views, const std::vector<PlainTrigger>& triggers,
                                     long long day) {
    std::vector<qvFiring> firings;
    qvMoment date;
    qvCivilFromDays(day, date.year, date.month, date.day);
    for (const PlainTrigger& trigger : triggers) {
        if (!trigger.clock || !PlainHoldsOnDay(trigger, date))
            continue;
        const qvTriggerObject& t = *views.triggers[trigger.index].trigger.record;
        // All 24 hours are tried for every clock, and qvClockFiresAt decides which of them count.
        // A clock set to hour 24 matches none of them and gives nothing.
        for (int hour = 0; hour < 24; ++hour) {
            qvMoment at = date;
            at.hour = hour;
            at.minute = t.m_Minutes;
            at.second = t.m_Seconds;
            bool all = qvClockFiresAt(t, at);
            for (const qvConditionObject* c : trigger.time)
                all = all && qvHoldsAt(*c, at);
            if (all)
                firings.push_back({at, qvWeekday(date.year, date.month, date.day), trigger.index});
        }
    }
    // The triggers were visited in file order, and a stable sort keeps that order among equal
    // times. A plain std::sort could swap two triggers that fire at the same second and make the
    // comparison fail by chance.
    std::stable_sort(firings.begin(), firings.end(), [](const qvFiring& a, const qvFiring& b) {
        return std::tie(a.moment.hour, a.moment.minute, a.moment.second) <
               std::tie(b.moment.hour, b.moment.minute, b.moment.second);
    });
    return firings;
}

std::string FiringText(const qvFiring& f) {
    // Both sides of the random comparison are turned into text here, so a failed check shows
    // readable firings instead of raw fields.
    return qvDayText(f.moment, f.weekday) + " " + qvTimeText(f.moment) + " #" + std::to_string(f.trigger);
}

// The armed stretches of one day, as "HH-HH #trigger", in time order and then file order.
std::vector<std::tuple<int, size_t, int>> PlainArmedOn(const std::vector<PlainTrigger>& triggers,
                                                       long long day) {
    std::vector<std::tuple<int, size_t, int>> stretches; // first hour, trigger, last hour
    qvMoment date;
    qvCivilFromDays(day, date.year, date.month, date.day);
    for (const PlainTrigger& trigger : triggers) {
        // A clock trigger fires instead of being armed, and a trigger that time never limits is
        // armed all the time, so neither has a stretch worth listing.
        if (trigger.clock || !trigger.limited)
            continue;
        bool holds[24];
        for (int hour = 0; hour < 24; ++hour) {
            qvMoment at = date;
            at.hour = hour;
            holds[hour] = true;
            for (const qvConditionObject* c : trigger.time)
                holds[hour] = holds[hour] && qvHoldsAt(*c, at);
        }
        // A stretch starts at an hour that holds after one that does not. Hour 0 always starts a
        // new one, so hours 22 to 2 become 0-2 and 22-23 of the same day.
        for (int hour = 0; hour < 24; ++hour)
            if (holds[hour] && (hour == 0 || !holds[hour - 1])) {
                int last = hour;
                // The test for 23 comes first so that holds[24], past the array, is never read.
                while (last < 23 && holds[last + 1])
                    ++last;
                stretches.emplace_back(hour, trigger.index, last);
            }
    }
    // Only the first hour is compared; stretches that begin together stay in file order through
    // the stable sort, just as the firings do.
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    return stretches;
}

// Random files over random spans, among them spans at 0001-01-01 and 9999-12-31, over
// leap days and the turn of the year: every firing, every armed stretch, the index and
// the agenda are those of the plain reading, and so is the last firing day looked for
// back over 400 years.
TEST(ScheduleReferenceTest, RandomFilesGiveThePlainReading) {
    // A seed gives the same file and span on each run with the same standard library. The standard
    // leaves the results of uniform_int_distribution to the library, so elsewhere a seed can stand
    // for another file; the trace therefore prints the text itself along with the seed.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomTriggers random(seed);
        const std::string text = random.File(8);
        const LoadedText loaded = LoadText(text);
        const qvTriggerViews& views = loaded.views;
        const std::vector<PlainTrigger> triggers = PlainTriggers(views);
        // The span is drawn before the start day because random.Day needs it to leave that many
        // days before the year 10000. All draws come from one generator, so adding or moving a
        // draw changes every later choice for that seed.
        const int spanDays[] = {1, 2, 7, 31, 366, 800};
        const int days = spanDays[random.Number(0, 5)];
        const qvMoment from = random.Day(days);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << qvDayText(from, 0).substr(0, 10)
                                        << " for " << days << " days\n"
                                        << text);
        const long long first = qvDaysFromCivil(from.year, from.month, from.day);

        std::vector<std::string> plain;
        std::vector<std::string> plainArmed;
        // Each day's list is sorted on its own, and the days are taken in order, so the joined
        // lists are in time order for the whole span.
        for (long long day = first; day < first + days; ++day) {
            for (const qvFiring& firing : PlainFiringsOn(views, triggers, day))
                plain.push_back(FiringText(firing));
            // The tuple holds the trigger between the two hours, so the names must be taken in
            // that order. Days are written relative to the span's start to match what DayOf gives.
            for (const auto& [firstHour, trigger, lastHour] : PlainArmedOn(triggers, day))
                plainArmed.push_back(std::to_string(day - first) + " " + std::to_string(firstHour) + "-" +
                                     std::to_string(lastHour) + " #" + std::to_string(trigger));
        }
        std::vector<std::string> fast;
        for (const qvFiring& firing : qvSchedule(views, from, days))
            fast.push_back(FiringText(firing));
        ASSERT_EQ(fast, plain);

        const qvScheduleIndex index(views, from, days);
        std::vector<std::string> indexed;
        for (size_t i = 0; i < index.size(); ++i)
            indexed.push_back(FiringText(index[i]));
        ASSERT_EQ(indexed, plain);
        // The agenda has no plain counterpart; its two ways of being written are held against each
        // other, after the firings beneath them have been proved equal to the plain ones.
        std::string enumerated, written;
        qvWriteAgenda(views, from, days, enumerated);
        qvWriteAgenda(views, index, written);
        ASSERT_EQ(enumerated, written);

        const qvArmedIndex armed(views, from, days);
        std::vector<std::string> armedLines;
        for (size_t i = 0; i < armed.size(); ++i)
            armedLines.push_back(std::to_string(armed.DayOf(i)) + " " + std::to_string(armed.FirstHourOf(i)) +
                                 "-" + std::to_string(armed.LastHourOf(i)) + " #" +
                                 std::to_string(armed.TriggerOf(i)));
        ASSERT_EQ(armedLines, plainArmed);

        // The last firing day of some of the clock triggers, back over the whole cycle.
        std::vector<char> accepted(views.triggers.size());
        // About half of the triggers are accepted, so the newest firing day often belongs to one
        // that the filter must skip. The elements are char because a vector of bool has no char
        // references to loop over.
        for (char& a : accepted)
            a = random.Chance(50);
        // The Gregorian calendar repeats after 400 years, which are 146097 days or exactly 20871
        // weeks. Every pairing of date and weekday turns up within that stretch, so if nothing is
        // found there, no earlier day would fit either.
        long long plainLast = 0;
        bool plainFound = false;
        // The search begins on the day before the span and goes back, so a firing on the start day
        // itself does not count. The first day that fits is the latest one.
        for (long long day = first - 1; day >= first - 146097 && !plainFound; --day) {
            qvMoment date;
            qvCivilFromDays(day, date.year, date.month, date.day);
            // The hours mask is asked as well as the day: a clock whose hour is ruled out by its
            // hour conditions can have a fitting date and still never fire on it.
            for (const PlainTrigger& trigger : triggers)
                if (trigger.clock && accepted[trigger.index] && trigger.hours &&
                    PlainHoldsOnDay(trigger, date)) {
                    plainFound = true;
                    plainLast = day;
                }
        }
        qvMoment last;
        const bool found = qvLastFiringDay(
            views, from, 146097, [&accepted](size_t i) { return accepted[i] != 0; }, last);
        ASSERT_EQ(found, plainFound);
        // The found day is compared only when there is one, as neither last nor plainLast means
        // anything otherwise.
        if (found) {
            ASSERT_EQ(qvDaysFromCivil(last.year, last.month, last.day), plainLast);
        }
    }
}

// The days a set of weekday and date conditions allows, asked of the patterns, against each
// condition read on each day: every day of 400 years and a few days around 0001-01-01, and
// the table by day of the year that the look back reads.
TEST(ScheduleReferenceTest, DayPatternsAreTheConditionsDays) {
    // The records own the conditions and the sets only point at them. When this vector grows, the
    // unique_ptrs move but the conditions stay where they are, so the pointers in the sets remain
    // valid.
    std::vector<std::unique_ptr<qvConditionObject>> records;
    std::vector<std::vector<const qvConditionObject*>> sets;
    // Each set as a trigger's time conditions, those that can hold.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // Seeds 1001 to 1060, apart from the 1 to 300 of the test above, so the conditions are not
        // simply those files again.
        RandomTriggers conditions(1000 + seed);
        std::string text = conditions.File(1);
        text = text.substr(text.find('\n') + 1); // the conditions and actions alone
        std::vector<const qvConditionObject*> set;
        size_t start = 0;
        // Every line that File writes ends with a line break, so the search for one always
        // succeeds. If the trigger has no conditions or actions, the text is empty here and the
        // loop does not run.
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            if (line.rfind("condition", 0) != 0)
                continue;
            auto record = ReadRecord<qvConditionObject>(line);
            if (!qvWhyNeverHolds(*record).empty() || qvIsInputCondition(*record))
                continue;
            // The pointer has to be taken before the record is moved into the owning list, since
            // the move leaves this unique_ptr empty.
            set.push_back(record.get());
            records.push_back(std::move(record));
        }
        // Empty sets are kept too. They allow every day, which the patterns must also get right.
        sets.push_back(set);
    }
    qvDayPatterns patterns;
    std::vector<uint32_t> ids;
    // Patterns are asked for by the id that Add returned, not by the set's own number; nothing
    // here relies on the two being equal.
    for (const auto& set : sets)
        ids.push_back(patterns.Add(set));
    patterns.Finish();
    auto holds = [](const std::vector<const qvConditionObject*>& set, long long day) {
        qvMoment date;
        qvCivilFromDays(day, date.year, date.month, date.day);
        for (const qvConditionObject* c : set)
            if (!qvHoldsOnDay(*c, date.year, date.month, date.day))
                return false;
        return true;
    };
    // First the full 400 years from 2000 to 2399, then a jump back to the time from December of
    // year -1 to 30 March of year 1. This also shows that SetDay accepts a day far before the last
    // one and day numbers below zero.
    std::vector<long long> days;
    for (long long day = qvDaysFromCivil(2000, 1, 1); day < qvDaysFromCivil(2400, 1, 1); ++day)
        days.push_back(day);
    for (long long day = qvDaysFromCivil(-1, 12, 1); day < qvDaysFromCivil(1, 3, 31); ++day)
        days.push_back(day);
    // For each set, one byte per day of a leap year, with one bit for each weekday on which the
    // set allows that date. The bits are gathered from the plain reading over all the days, so a
    // date that is allowed whatever the weekday ends up with all seven.
    std::vector<std::vector<unsigned char>> weekdays(sets.size(), std::vector<unsigned char>(366, 0));
    for (const long long day : days) {
        patterns.SetDay(day);
        qvMoment date;
        qvCivilFromDays(day, date.year, date.month, date.day);
        for (size_t s = 0; s < sets.size(); ++s) {
            const bool plain = holds(sets[s], day);
            ASSERT_EQ(patterns.Allows(ids[s]), plain) << "set " << s << " on " << qvDayText(date, 0);
            if (plain)
                weekdays[s][static_cast<size_t>(qvDayPatterns::YearDay(date.month, date.day))] |=
                    static_cast<unsigned char>(1 << qvWeekday(date.year, date.month, date.day));
        }
    }
    for (size_t s = 0; s < sets.size(); ++s) {
        // Selects a single pattern, so its table can be compared alone and a mistake cannot hide
        // behind the days that another set allows.
        std::vector<char> only(patterns.size(), 0);
        only[ids[s]] = 1;
        EXPECT_EQ(patterns.WeekdaysByYearDay(&only), weekdays[s]) << "set " << s;
    }
}

TEST(SimulationTest, EventsAndInputs) {
    const LoadedText loaded = LoadText("trigger = close, 3\n" // #0
                                       "condition = closed, 3\n"
                                       "condition = open, 1\n"
                                       "condition = hour, 19, 21\n"
                                       "action = 1, start, 5\n"
                                       "trigger = close, 3\n" // #1
                                       "condition = weekday, mo\n"
                                       "trigger = close, 4\n"           // #2
                                       "trigger = clock, \"19h30:0\"\n" // #3
                                       "trigger = clock, \"30:0\"\n"    // #4
                                       "condition = dmx_on, 7\n"
                                       "trigger = \"go\", now\n"    // #5
                                       "trigger = qm370_rv, up\n"); // #6
    qvMoment saturday;
    // A Saturday, which makes the Monday condition of #1 fail, at a time that suits the hours of
    // #0 and both of the clock triggers.
    ASSERT_TRUE(qvParseMoment("2026-12-19 19:30:00", saturday));
    qvEvent event;
    ASSERT_TRUE(qvParseEvent("close:3", event));
    std::vector<qvSimulatedTrigger> result = qvSimulate(loaded.views, event, saturday, qvInputStates());
    // Only the triggers for contact 3 answer the event. For #0 the event itself settles that
    // contact 3 is closed, and 19:30 lies within its hours, so the one condition left to report is
    // contact 1, whose state nobody has given. The blocked #1 names the condition that stops it.
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].trigger, 0u);
    EXPECT_EQ(result[0].outcome,
              qvOutcome::MayFire); // contact 1 unknown; its own contact closed by the event
    ASSERT_EQ(result[0].conditions.size(), 1u);
    EXPECT_EQ(result[0].conditions[0]->GetTitle(), "Contact 1 is open");
    EXPECT_EQ(result[1].outcome, qvOutcome::Blocked);
    EXPECT_EQ(result[1].conditions[0]->GetTitle(), "Day is Monday");

    // States are added to the same object one by one, and a later word for an input replaces the
    // earlier one: closed:1 below overrules open:1 and turns the outcome from firing to blocked.
    qvInputStates inputs;
    ASSERT_TRUE(qvParseInputState("open:1", inputs));
    ASSERT_TRUE(qvParseInputState("open:3", inputs)); // the event's own input wins
    result = qvSimulate(loaded.views, event, saturday, inputs);
    EXPECT_EQ(result[0].outcome, qvOutcome::Fires);
    ASSERT_TRUE(qvParseInputState("closed:1", inputs));
    result = qvSimulate(loaded.views, event, saturday, inputs);
    EXPECT_EQ(result[0].outcome, qvOutcome::Blocked);

    // A clock event takes its time from the moment. At 19:30:00 both the daily clock at 19h30 and
    // the every-hour clock at minute 30 answer, and the second stays uncertain because DMX input 7
    // is unknown.
    ASSERT_TRUE(qvParseEvent("clock", event));
    result = qvSimulate(loaded.views, event, saturday, qvInputStates());
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].trigger, 3u);
    EXPECT_EQ(result[1].trigger, 4u);
    EXPECT_EQ(result[1].outcome, qvOutcome::MayFire);

    // How many triggers answer each event word. A custom word may leave out its second part and
    // then still matches, but a part that is given must be equal, capitals included. Words that
    // parse without suiting any trigger give an empty result, not an error.
    const std::pair<const char*, size_t> matches[] = {
        {"custom:go", 1}, {"custom:go:now", 1}, {"custom:go:later", 0}, {"custom:Go", 0},
        {"button:up", 1}, {"button:1", 0},      {"close:4", 1},         {"open:4", 0},
        {"poweron", 0},   {"midi_note_on:0", 0}};
    for (const auto& [word, count] : matches) {
        SCOPED_TRACE(word);
        ASSERT_TRUE(qvParseEvent(word, event));
        EXPECT_EQ(qvSimulate(loaded.views, event, saturday, qvInputStates()).size(), count);
    }
}

TEST(SimulationTest, BadEventsAndStates) {
    qvEvent event;
    wxString why;
    // Unknown words, missing or non-numeric numbers, negative ones and ones too large for 32 bits
    // are all refused, and so is a number after clock, which takes none. Each refusal must come
    // with a reason for the user.
    for (const char* bad : {"", "power", "close", "close:", "close:x", "close:-1", "close:99999999999",
                            "button:13", "button:Up", "clock:7", "dmx:3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(qvParseEvent(bad, event, &why));
        EXPECT_FALSE(why.empty());
    }
    qvInputStates inputs;
    // Event words are not state words: close:3 tells that a contact closes and is refused here,
    // while closed:3 would tell how it stands.
    for (const char* bad : {"close:3", "closed", "closed:", "closed:a", "on:3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(qvParseInputState(bad, inputs, &why));
    }
}

} // namespace
