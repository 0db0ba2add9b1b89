/*
 * Checks the calendar arithmetic and what a single condition or clock trigger says about one
 * moment. Most tests are tables: a row holds a show-file line, a moment as text and the expected
 * answer, ReadRecord turns the line into a record and At turns the text into a moment. The answers
 * therefore also rest on the line and moment parsers, and the calendar tests at the top cover the
 * date part of that ground. Contact and DMX conditions depend on given input states instead of the
 * time, which is where a third answer, unknown, comes in.
 */
#include "analysishelpers.h"
#include "testhelpers.h"

#include "analysis/readings.h"

namespace {

// Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A text that does
// not parse marks the test as failed, yet the caller still goes on with whatever the moment then
// holds.
qvMoment At(const char* text) {
    qvMoment moment;
    EXPECT_TRUE(qvParseMoment(text, moment)) << text;
    return moment;
}

// Fixed points come first, so that the long walk below does not merely compare two functions that
// are wrong in the same way. The date 1969-12-31 lies one day before day 0, so its weekday is
// worked out where day counts are negative.
TEST(CalendarTest, DaysWeekdaysAndLeapYears) {
    EXPECT_EQ(qvDaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(qvWeekday(2000, 1, 1), 6);   // a Saturday
    EXPECT_EQ(qvWeekday(2026, 12, 16), 3); // a Wednesday
    EXPECT_EQ(qvWeekday(1969, 12, 31), 3);
    // Century years are leap years only when 400 divides them: 2000 and 2400 are, 1900 and 2100
    // are not.
    for (const auto& [year, leap] : std::vector<std::pair<int, bool>>{
             {1900, false}, {2000, true}, {2024, true}, {2026, false}, {2100, false}, {2400, true}}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(qvIsLeapYear(year), leap);
        EXPECT_EQ(qvDaysInMonth(year, 2), leap ? 29 : 28);
    }
    // Back and forth across four centuries, one day after the other.
    long long days = qvDaysFromCivil(1899, 12, 31);
    int y = 0, m = 0, d = 0;
    // The years 1900 to 2299 make one full Gregorian cycle of 146,097 days, so every pattern of
    // month lengths and leap years is met.
    for (int year = 1900; year < 2300; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= qvDaysInMonth(year, month); ++day) {
                // The count starts at 1899-12-31, so it has to grow before the comparison: the
                // first pass then checks 1900-01-01. Because it grows by exactly one per date, a
                // skipped or doubled day at a month's end shows at once.
                ++days;
                qvCivilFromDays(days, y, m, d);
                // ASSERT ends the walk at the first wrong day; otherwise one slip could be
                // reported again for each later date.
                ASSERT_EQ(qvDaysFromCivil(year, month, day), days);
                ASSERT_TRUE(y == year && m == month && d == day) << year << "-" << month << "-" << day;
            }
}

TEST(CalendarTest, DatesAndMomentsAreParsedStrictly) {
    qvMoment moment;
    EXPECT_TRUE(qvParseMoment("2028-02-29 23:59:59", moment));
    EXPECT_EQ(moment.month, 2);
    EXPECT_EQ(moment.second, 59);
    // Fields out of range are refused, not carried over: 24:00:00 does not become the next
    // midnight. The form is fixed too, with two digits for the day, a blank and not a T between
    // date and time, seconds present and nothing after them.
    for (const char* bad : {"2027-02-29 10:00:00", "2026-13-01 10:00:00", "2026-12-01 24:00:00",
                            "2026-12-01 10:60:00", "2026-12-01 10:00", "2026-12-1 10:00:00",
                            "2026-12-01T10:00:00", "0000-01-01 00:00:00", "2026-12-01 10:00:00 ", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(qvParseMoment(bad, moment));
    }
    EXPECT_TRUE(qvParseDate("2026-12-31", moment));
    EXPECT_FALSE(qvParseDate("2026-12-32", moment));
    EXPECT_FALSE(qvParseDate("2026-12-31 ", moment));
}

// Each condition kind and flag combination on chosen moments.
TEST(ReadingsTest, ConditionsAtMoments) {
    // The condition is the text that follows "condition = " in a show file.
    struct Row {
        const char* condition;
        const char* moment;
        bool holds;
    };
    // An hour range includes its last hour to the final second, so 8 to 17 still holds at
    // 17:59:59. A range whose start lies after its end wraps: 22 to 2 covers the hours 22, 23, 0,
    // 1 and 2. A date that leaves out the day or the month leaves that part free, and days alone
    // wrap within the month, so "25" to "5" holds on 27 February and on 5 March but not on the
    // 6th.
    const Row rows[] = {
        {"weekday, mo, fr", "2026-12-14 10:00:00", true}, // Monday
        {"weekday, mo, fr", "2026-12-15 10:00:00", false},
        {"weekday, mo, fr", "2026-12-18 23:59:59", true},
        {"weekday, su", "2026-12-20 00:00:00", true},
        {"weekday, sa", "2026-12-20 00:00:00", false},
        {"hour, 7", "2026-12-14 07:00:00", true},
        {"hour, 7", "2026-12-14 07:59:59", true},
        {"hour, 7", "2026-12-14 08:00:00", false},
        {"hour, 0", "2026-12-14 00:30:00", true},
        {"hour, 8, 17", "2026-12-14 08:00:00", true},
        {"hour, 8, 17", "2026-12-14 17:59:59", true},
        {"hour, 8, 17", "2026-12-14 18:00:00", false},
        {"hour, 8, 17", "2026-12-14 07:59:59", false},
        {"hour, 22, 2", "2026-12-14 23:00:00", true}, // wraps past midnight
        {"hour, 22, 2", "2026-12-14 00:00:00", true},
        {"hour, 22, 2", "2026-12-14 02:59:59", true},
        {"hour, 22, 2", "2026-12-14 03:00:00", false},
        {"hour, 22, 2", "2026-12-14 21:59:59", false},
        {"hour, 5, 5", "2026-12-14 05:10:00", true},
        {"hour, 5, 5", "2026-12-14 06:10:00", false},
        {"date, \"24 dec\"", "2026-12-24 12:00:00", true},
        {"date, \"24 dec\"", "2026-12-25 12:00:00", false},
        {"date, \"24 dec\"", "2026-11-24 12:00:00", false},
        {"date, \"dec\"", "2026-12-01 00:00:00", true}, // every day of December
        {"date, \"dec\"", "2026-11-30 23:59:59", false},
        {"date, \"15\"", "2026-02-15 08:00:00", true}, // the 15th of every month
        {"date, \"15\"", "2026-02-16 08:00:00", false},
        {"date, \"29 feb\"", "2028-02-29 08:00:00", true},
        {"date, \"29 feb\"", "2027-03-01 08:00:00", false},
        {"date, \"31\"", "2026-01-31 08:00:00", true},
        {"date, \"1 okt\"", "2026-10-01 08:00:00", true},
        // Ranges without flags, in calendar order, wrapping past the year's end.
        {"date, \"1 dec\", \"31 jan\"", "2026-12-01 00:00:00", true},
        {"date, \"1 dec\", \"31 jan\"", "2027-01-31 23:59:59", true},
        {"date, \"1 dec\", \"31 jan\"", "2026-11-30 23:59:59", false},
        {"date, \"1 dec\", \"31 jan\"", "2027-02-01 00:00:00", false},
        {"date, \"1 mar\", \"30 apr\"", "2026-04-30 12:00:00", true},
        {"date, \"1 mar\", \"30 apr\"", "2026-05-01 12:00:00", false},
        {"date, \"1 mar\", \"30 apr\"", "2026-02-28 12:00:00", false},
        {"date, \"28 feb\", \"1 mar\"", "2028-02-29 12:00:00", true},
        {"date, \"29 feb\", \"29 feb\"", "2028-02-29 12:00:00", true},
        {"date, \"29 feb\", \"29 feb\"", "2027-02-28 12:00:00", false},
        {"date, \"29 feb\", \"29 feb\"", "2027-03-01 12:00:00", false},
        // Every month: days of the month, wrapping past the month's end.
        {"date, \"10\", \"20\"", "2026-06-15 12:00:00", true},
        {"date, \"10\", \"20\"", "2026-06-21 12:00:00", false},
        {"date, \"25\", \"5\"", "2026-02-27 12:00:00", true},
        {"date, \"25\", \"5\"", "2026-03-05 12:00:00", true},
        {"date, \"25\", \"5\"", "2026-03-06 12:00:00", false},
        {"date, \"25\", \"5\"", "2026-03-24 12:00:00", false},
        // Every day: months, wrapping past the year's end.
        {"date, \"mar\", \"may\"", "2026-05-31 12:00:00", true},
        {"date, \"mar\", \"may\"", "2026-06-01 12:00:00", false},
        {"date, \"nov\", \"feb\"", "2026-12-15 12:00:00", true},
        {"date, \"nov\", \"feb\"", "2027-02-28 12:00:00", true},
        {"date, \"nov\", \"feb\"", "2027-03-01 12:00:00", false},
        // Both flags: always.
        {"date, \"x\", \"y\"", "2026-07-04 04:00:00", true},
        // Values outside what the wizards offer never hold.
        {"weekday", "2026-12-14 10:00:00", false},
        {"hour, 24", "2026-12-14 00:00:00", false},
        {"hour, 20, 24", "2026-12-14 21:00:00", false},
        {"date, \"32 dec\"", "2026-12-31 12:00:00", false},
        {"date, \"0\", \"31\"", "2026-12-31 12:00:00", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.condition) + " at " + row.moment);
        const auto condition = ReadRecord<qvConditionObject>(std::string("condition = ") + row.condition);
        const qvMoment moment = At(row.moment);
        EXPECT_EQ(qvHoldsAt(*condition, moment), row.holds);
        // With no input states given, a time condition must still come out as a plain yes or no,
        // never as unknown, and agree with qvHoldsAt.
        EXPECT_EQ(qvEvaluate(*condition, moment, qvInputStates()),
                  row.holds ? qvTruth::Holds : qvTruth::Fails);
    }
}

TEST(ReadingsTest, ConditionsThatNeverHold) {
    // An empty reason means that the condition can hold. A day that does not exist rules out a
    // single date, but as the end of a range it is only a boundary: "30 feb" to "1 mar" still
    // contains 1 March, while "30 feb" to "30 feb" contains nothing. Day 31 alone is fine, as some
    // months have one.
    const std::pair<const char*, const char*> rows[] = {
        {"weekday", "no day of the week is set"},
        {"weekday, fri", "no day of the week is set"},
        {"hour, 24", "hour 24 is outside 0-23"},
        {"hour, 3, 99", "hour 99 is outside 0-23"},
        {"date, \"30 feb\"", "day 30 does not exist in February"},
        {"date, \"31 apr\"", "day 31 does not exist in April"},
        {"date, \"31 jun\"", "day 31 does not exist in June"},
        {"date, \"31 sep\"", "day 31 does not exist in September"},
        {"date, \"31 nov\"", "day 31 does not exist in November"},
        {"date, \"32\"", "day 32 is outside 1-31"},
        {"date, \"30 feb\", \"30 feb\"", "no day of the year lies in the range"},
        {"date, \"0 jan\", \"3 jan\"", "day 0 is outside 1-31"},
        {"closed, 5", "contact 5 is outside 1-4"},
        {"open, 0", "contact 0 is outside 1-4"},
        {"dmx_on, 513", "DMX channel 513 is outside 1-512"},
        {"dmx_off, 0", "DMX channel 0 is outside 1-512"},
        // These hold at some moment.
        {"weekday, su", ""},
        {"hour, 0", ""},
        {"hour, 23, 0", ""},
        {"date, \"29 feb\"", ""},
        {"date, \"31\"", ""},
        {"date, \"30 feb\", \"1 mar\"", ""},
        {"date, \"31\", \"31\"", ""},
        {"closed, 4", ""},
        {"dmx_on, 512", ""},
    };
    for (const auto& [line, why] : rows) {
        SCOPED_TRACE(line);
        EXPECT_EQ(qvWhyNeverHolds(*ReadRecord<qvConditionObject>(std::string("condition = ") + line)), why);
    }
    // The record is filled by hand here. Its months count from 0, unlike those of qvMoment, so the
    // stored 12 is reported as month 13.
    qvConditionObject month;
    month.m_Type = CONDITION_DATE;
    month.m_StartDate = {12, 1};
    EXPECT_EQ(qvWhyNeverHolds(month), "month 13 is outside January-December");
}

TEST(ReadingsTest, ClockTimes) {
    struct Row {
        const char* clock;
        const char* moment;
        bool fires;
    };
    // "7h30:15" is hour, minute and second; without the "h" part, "30:15" fires in each hour at
    // minute 30, second 15. A match is exact to the second, and values out of range do not roll
    // over: "7h60:0" does not fire at 08:00:00.
    const Row rows[] = {
        {"7h30:15", "2026-12-14 07:30:15", true},  {"7h30:15", "2026-12-14 07:30:16", false},
        {"7h30:15", "2026-12-14 08:30:15", false}, {"0h0:0", "2028-02-29 00:00:00", true},
        {"23h59:59", "2026-12-31 23:59:59", true}, {"30:15", "2026-12-14 00:30:15", true}, // every hour
        {"30:15", "2026-12-14 13:30:15", true},    {"30:15", "2026-12-14 13:31:15", false},
        {"0:0", "2026-12-14 23:00:00", true},      {"24h0:0", "2026-12-14 00:00:00", false},
        {"7h60:0", "2026-12-14 08:00:00", false},  {"7h0:60", "2026-12-14 07:01:00", false},
        {"60:0", "2026-12-14 07:00:00", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.clock) + " at " + row.moment);
        const auto trigger =
            ReadRecord<qvTriggerObject>(std::string("trigger = clock, \"") + row.clock + "\"");
        EXPECT_EQ(qvClockFiresAt(*trigger, At(row.moment)), row.fires);
    }
    EXPECT_EQ(qvWhyClockNeverFires(*ReadRecord<qvTriggerObject>("trigger = clock, \"24h0:0\"")),
              "hour 24 is outside 0-23");
    EXPECT_EQ(qvWhyClockNeverFires(*ReadRecord<qvTriggerObject>("trigger = clock, \"61:0\"")),
              "minute 61 is outside 0-59");
    EXPECT_EQ(qvWhyClockNeverFires(*ReadRecord<qvTriggerObject>("trigger = clock, \"1:75\"")),
              "second 75 is outside 0-59");
    // An every-hour clock has no hour to be wrong.
    EXPECT_EQ(qvWhyClockNeverFires(*ReadRecord<qvTriggerObject>("trigger = clock, \"59:59\"")), "");
}

TEST(ReadingsTest, InputConditionsFollowTheGivenStates) {
    qvInputStates inputs;
    inputs.SetContact(3, true);
    inputs.SetContact(2, false);
    inputs.SetDmx(7, true);
    // Contact 5 is set on purpose: "closed, 5" must fail although its state was given as closed,
    // so the range counts before the state.
    inputs.SetContact(5, true);
    const qvMoment moment = At("2026-12-14 10:00:00");
    const std::pair<const char*, qvTruth> rows[] = {
        {"closed, 3", qvTruth::Holds},    {"open, 3", qvTruth::Fails},   {"open, 2", qvTruth::Holds},
        {"closed, 1", qvTruth::Unknown},  {"dmx_on, 7", qvTruth::Holds}, {"dmx_off, 7", qvTruth::Fails},
        {"dmx_off, 8", qvTruth::Unknown}, {"closed, 5", qvTruth::Fails}, // outside 1-4: never holds, whatever
                                                                         // is given
    };
    for (const auto& [line, truth] : rows) {
        SCOPED_TRACE(line);
        const auto condition = ReadRecord<qvConditionObject>(std::string("condition = ") + line);
        EXPECT_TRUE(qvIsInputCondition(*condition));
        EXPECT_EQ(qvEvaluate(*condition, moment, inputs), truth);
        // qvHoldsAt gets no input states and answers false for an input condition, even for
        // "closed, 3", which qvEvaluate finds to hold. A false from it thus says nothing about a
        // contact or DMX channel.
        EXPECT_FALSE(qvHoldsAt(*condition, moment));
    }
}

} // namespace
