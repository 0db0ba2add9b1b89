#pragma once

#include "analysis/readings.h"

#include <random>
#include <string>

// Small random trigger files whose time conditions lean to the days where the calendar
// is awkward (29 February, ranges over the year's end, every month, every day, weekdays
// with dates), for comparing the schedule's fast paths with the plain reading.
class RandomTriggers {
public:
    explicit RandomTriggers(unsigned seed) : m_Random(seed) {}

    int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }
    bool Chance(int percent) { return Number(1, 100) <= percent; }

    // A file of up to `triggers` triggers: clock (daily and every hour), power-on and other
    // events, each with up to three conditions and up to three actions on playbacks 1-2.
    std::string File(int triggers) {
        std::string text;
        const int count = Number(1, triggers);
        for (int i = 0; i < count; ++i) {
            const int kind = Number(0, 9);
            if (kind < 6)
                text += Chance(70) ? "trigger = clock, \"" + std::to_string(Hour()) + "h" +
                                         std::to_string(Number(0, 59)) + ":" +
                                         std::to_string(Number(0, 2) * 30) + "\"\n"
                                   : "trigger = clock, \"" + std::to_string(Number(0, 59)) + ":0\"\n";
            else if (kind < 8)
                text += "trigger = poweron\n";
            else
                text += "trigger = close, " + std::to_string(Number(1, 4)) + "\n";
            const int conditions = Number(0, 3);
            for (int c = 0; c < conditions; ++c)
                text += "condition = " + Condition() + "\n";
            const int actions = Number(0, 3);
            for (int a = 0; a < actions; ++a)
                text += "action = " + Action() + "\n";
        }
        return text;
    }

    // A day from 0001-01-01 to 9999-12-31, often near either end, near a leap day or
    // near the turn of a year, with at least `days` days left before 10000-01-01.
    qvMoment Day(int days) {
        static const int Near[][3] = {{1, 1, 1},     {1, 2, 27},    {4, 2, 28},     {1600, 2, 28},
                                      {1900, 2, 27}, {2000, 2, 29}, {2024, 2, 28},  {2027, 12, 30},
                                      {2100, 2, 27}, {2400, 2, 29}, {9999, 12, 31}, {9996, 2, 29},
                                      {2028, 2, 29}};
        const long long last = qvDaysFromCivil(10000, 1, 1) - days;
        long long day;
        if (Chance(60)) {
            const int* near = Near[Number(0, static_cast<int>(sizeof Near / sizeof Near[0]) - 1)];
            day = qvDaysFromCivil(near[0], near[1], near[2]) + Number(-3, 3);
        } else {
            day = qvDaysFromCivil(Number(1, 9999), Number(1, 12), Number(1, 28));
        }
        day = std::max(qvDaysFromCivil(1, 1, 1), std::min(day, last));
        qvMoment moment;
        qvCivilFromDays(day, moment.year, moment.month, moment.day);
        moment.hour = moment.minute = moment.second = 0;
        return moment;
    }

private:
    // Now and then one outside 0-23: such a trigger never fires.
    int Hour() { return Chance(3) ? 24 : Number(0, 23); }

    std::string Weekdays() {
        static const char* const Names[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
        std::string text = "weekday";
        const int mask = Chance(10) ? 0x7f : Number(1, 0x7f);
        for (int d = 0; d < 7; ++d)
            if (mask & (1 << d))
                text += std::string(", ") + Names[d];
        return text;
    }

    // "D mon", "D" (every month) or "mon" (every day), leaning to the awkward days.
    std::string DateText() {
        static const char* const Months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "okt", "nov", "dec"};
        static const char* const Awkward[] = {"29 feb", "28 feb", "1 mar",  "31 dec", "1 jan",
                                              "30 feb", "31 apr", "30 dec", "2 jan"};
        const int kind = Number(0, 9);
        if (kind < 3)
            return Awkward[Number(0, 8)];
        if (kind < 6)
            return std::to_string(Number(1, 31)) + " " + Months[Number(0, 11)];
        if (kind < 8)
            return std::to_string(Chance(30) ? Number(28, 31) : Number(1, 31));
        return Months[Number(0, 11)];
    }

    std::string Condition() {
        const int kind = Number(0, 11);
        if (kind < 3)
            return Weekdays();
        if (kind < 4)
            return "hour, " + std::to_string(Number(0, 23));
        if (kind < 5)
            return "hour, " + std::to_string(Number(0, 23)) + ", " + std::to_string(Number(0, 23));
        if (kind < 7)
            return "date, \"" + DateText() + "\"";
        if (kind < 10) {
            // Both ends of the same kind: a day and month, a day, or a month.
            const std::string start = DateText();
            std::string end = DateText();
            for (int tries = 0; tries < 20 && Kind(end) != Kind(start); ++tries)
                end = DateText();
            if (Kind(end) != Kind(start))
                end = start;
            return "date, \"" + start + "\", \"" + end + "\"";
        }
        static const char* const Inputs[] = {"closed, 1", "open, 2", "dmx_on, 5", "dmx_off, 5"};
        return Inputs[Number(0, 3)];
    }

    // 0 day and month, 1 day of every month, 2 every day of a month.
    static int Kind(const std::string& date) {
        const bool digits = date[0] >= '0' && date[0] <= '9';
        return !digits ? 2 : date.find(' ') == std::string::npos ? 1 : 0;
    }

    std::string Action() {
        const std::string playback = std::to_string(Number(1, 2));
        static const char* const Kinds[] = {"load", "start", "loop", "stop", "hold", "restart", "continue"};
        const int kind = Number(0, 6);
        const std::string show = kind < 3 ? ", " + std::to_string(Number(1, 3)) : std::string();
        return playback + ", " + Kinds[kind] + show;
    }

    std::mt19937 m_Random;
};
