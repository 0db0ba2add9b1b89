/*
 * Tests the power-on triggers made from a schedule file, both by their text and by working out
 * what they do. A trigger becomes the set of cells (weekday, day of a 366-day year, hour) in which
 * it holds. A case is loaded, its triggers are made, compared with the expected text and applied;
 * the applied list then goes to two proofs. One walks the timeline over many years and wants each
 * stretch where power-on and schedule differ to be listed as a remainder. The other merges pairs
 * of generated triggers and wants some cell to change. The last test feeds both proofs faulty
 * input.
 */
#include "analysishelpers.h"
#include "testhelpers.h"

#include <gtest/gtest-spi.h>

#include "analysis/poweron.h"
#include "analysis/readings.h"
#include "analysis/timeline.h"

#include <algorithm>
#include <bitset>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {

// A leap year's length, so that 29 February has an index of its own (59) and 1 March is index 60
// whatever the year.
const int YearDays = 366;
// 7 * 366 * 24 = 61488 cells, one for each hour of each pairing of a weekday with a day of the
// year.
const int Cells = 7 * YearDays * 24;
using CellSet = std::bitset<Cells>;

// Turns a day index from 0 to 365 into a month from 1 to 12. Index 59 passes 31 and stops at 60,
// which gives 2. The closing 366 ends the search for December; an index of 366 or more would run
// past the table.
int MonthOf(int index) {
    static const int Start[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
    int month = 1;
    while (Start[month] <= index)
        ++month;
    return month;
}
// The day of the month, counted from 1. Index 60 is in month 3, which starts at 60, so the day is
// 60 - 60 + 1 = 1.
int DayOf(int index) {
    static const int Start[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    return index - Start[MonthOf(index) - 1] + 1;
}
// The hour runs fastest, then the day, then the weekday: weekday 1, day 59, hour 10 is (366 + 59)
// * 24 + 10 = 10210. Two cells share no number as long as the arguments stay within 0-6, 0-365 and
// 0-23.
size_t CellOf(int weekday, int date, int hour) {
    return static_cast<size_t>((weekday * YearDays + date) * 24 + hour);
}

// Copies the bytes into a string of its own, since the buffer that utf8_str returns is a
// temporary.
std::string Utf8(const wxString& text) {
    return std::string(text.utf8_str());
}

// For each weekday and day of the year, a real day on which it falls so (29 February in a
// leap year): the cells are read through the readings' own qvHoldsAt.
const std::vector<qvMoment>& Representatives() {
    // Built once, on the first call, and shared by later calls; CellsOf reads it for each cell, so
    // the search through the years must not be repeated.
    static const std::vector<qvMoment> days = [] {
        std::vector<qvMoment> found(7 * YearDays);
        std::vector<char> have(7 * YearDays, 0);
        // The Gregorian calendar repeats after 400 years (146097 days, exactly 20871 weeks), so
        // each pairing of weekday and date that can occur is met here, 29 February on all seven
        // weekdays included.
        for (int year = 2000; year < 2400; ++year)
            for (int date = 0; date < YearDays; ++date) {
                const int month = MonthOf(date), day = DayOf(date);
                // Passes over 29 February in common years, which has an index but no real day.
                if (!qvIsValidDate(year, month, day))
                    continue;
                const size_t at = static_cast<size_t>(qvWeekday(year, month, day) * YearDays + date);
                // The first year that fits is kept. The time of day is left at 0:0:0 for CellsOf
                // to fill in.
                if (!have[at]) {
                    have[at] = 1;
                    found[at] = qvMoment{year, month, day, 0, 0, 0};
                }
            }
        return found;
    }();
    return days;
}

// The cells in which a power-on trigger that can act holds (its input conditions taken to hold).
CellSet CellsOf(const qvTriggerView& view) {
    CellSet cells;
    // An empty set rather than an error: the caller keeps one set for each trigger, at the same
    // position, and a clock trigger or one that cannot fire then simply adds nothing to the
    // power-on state.
    if (view.trigger.record->m_Type != TRIGGER_POWER_ON || qvNeverFires(view))
        return cells;
    for (int w = 0; w < 7; ++w)
        for (int date = 0; date < YearDays; ++date)
            for (int hour = 0; hour < 24; ++hour) {
                // A copy, so that setting the hour leaves the shared table alone. Minute and
                // second stay 0, so a cell is judged by the first second of its hour.
                qvMoment at = Representatives()[static_cast<size_t>(w * YearDays + date)];
                at.hour = hour;
                bool all = true;
                // The conditions must hold together. A trigger without conditions passes in all
                // 61488 cells, and one whose conditions are inputs alone does too.
                for (const auto& c : view.conditions)
                    all = all && (qvIsInputCondition(*c.record) || qvHoldsAt(*c.record, at));
                if (all)
                    cells.set(CellOf(w, date, hour));
            }
    return cells;
}

// The power-on state of every playback in every cell, from the triggers in file order.
std::map<int, std::vector<qvPlaybackState>> PowerOnCells(const qvTriggerViews& views,
                                                         const std::vector<CellSet>& cells) {
    // Playback number to its state in each cell, indexed as CellOf numbers them.
    std::map<int, std::vector<qvPlaybackState>> states;
    // A playback that some trigger acts on gets a full row of default states first, clock triggers
    // counted too. This has to be finished before an action is applied, as assign resets a row
    // when the playback turns up again.
    for (const qvTriggerView& view : views.triggers)
        for (const auto& action : view.actions)
            states[action.record->m_Playback].assign(Cells, qvPlaybackState());
    // Triggers outside, cells inside, so that within a cell a later trigger works on the state
    // that the earlier ones left. That is why a trigger's position matters to the result.
    for (size_t t = 0; t < views.triggers.size(); ++t)
        for (size_t cell = 0; cell < static_cast<size_t>(Cells); ++cell)
            if (cells[t][cell])
                for (const auto& action : views.triggers[t].actions)
                    qvApplyAction(states[action.record->m_Playback][cell], *action.record);
    return states;
}

// One condition's line for a set of hours or days, where one condition can say it exactly.
bool HourLine(const std::set<int>& hours, std::string& line) {
    // True with an empty line means that no hour condition is needed. The full day has to be
    // caught here: it has no hour whose predecessor is absent, so the search below would find no
    // start and say false.
    if (hours.size() == 24) {
        line.clear();
        return true;
    }
    for (int first = 0; first < 24; ++first) {
        // Looks for the start of a run, an hour in the set whose predecessor is not, with 23
        // coming before 0. For {22, 23, 0, 1} this skips 0 and 1 and settles on 22.
        if (!hours.count(first) || hours.count((first + 23) % 24))
            continue;
        int last = first;
        // Follows the run past midnight if need be: from 22 it reaches 1.
        while (hours.count((last + 1) % 24) && (last + 1) % 24 != first)
            last = (last + 1) % 24;
        // Counts the run across midnight: from 22 to 1 is (1 - 22 + 24) % 24 + 1 = 4 hours.
        int size = (last - first + 24) % 24 + 1;
        // A run smaller than the set means that there is a second run, which a single range cannot
        // say: {9, 10, 14} has a run of 2 out of 3 hours.
        if (static_cast<size_t>(size) != hours.size())
            return false;
        line = first == last ? "condition = hour, " + std::to_string(first)
                             : "condition = hour, " + std::to_string(first) + ", " + std::to_string(last);
        return true;
    }
    // Reached for an empty set alone; a set that is neither empty nor full has a run that starts
    // somewhere.
    return false;
}

// Indexed from 0, hence the - 1 wherever MonthOf is used. These words go into condition lines that
// are read back, so they must be spelt as the reader takes them.
const char* const Months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                              "jul", "aug", "sep", "okt", "nov", "dec"};

// Each date condition that could stand for `dates`, as lines (empty: every day of the year).
std::vector<std::string> DateLines(const std::set<int>& dates) {
    std::vector<std::string> lines;
    // One empty line says that no date condition is needed. That differs from an empty vector,
    // which says that no single date condition fits and makes the caller give up on the pair.
    if (dates.size() == YearDays)
        return {std::string()};
    for (int a = 0; a < YearDays; ++a)
        for (int b = 0; b < YearDays; ++b) {
            // The first day must open a run and the last day must close one, with the year taken
            // as a ring. 1 December to 6 January is found as a = 335 and b = 5. With several runs,
            // starts and ends are paired in all combinations, and the wrong ones drop out in the
            // exact test below.
            if (!dates.count(a) || !dates.count(b) || dates.count((a + YearDays - 1) % YearDays) ||
                dates.count((b + 1) % YearDays))
                continue;
            const std::string from = std::to_string(DayOf(a)) + " " + Months[MonthOf(a) - 1];
            const std::string to = std::to_string(DayOf(b)) + " " + Months[MonthOf(b) - 1];
            lines.push_back(a == b ? "condition = date, \"" + from + "\""
                                   : "condition = date, \"" + from + "\", \"" + to + "\"");
        }
    // Days of the month, 31 * 31 candidates, put down without looking at the set. Ranges that
    // wrap, such as "28", "3", are among them.
    for (int a = 1; a <= 31; ++a)
        for (int b = 1; b <= 31; ++b)
            lines.push_back(a == b ? "condition = date, \"" + std::to_string(a) + "\""
                                   : "condition = date, \"" + std::to_string(a) + "\", \"" +
                                         std::to_string(b) + "\"");
    // Whole months, 12 * 12 candidates. They come last, so June to August is tried as "1 jun", "31
    // aug" before "jun", "aug".
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b)
            lines.push_back(a == b ? std::string("condition = date, \"") + Months[a] + "\""
                                   : std::string("condition = date, \"") + Months[a] + "\", \"" + Months[b] +
                                         "\"");
    // Only those that say exactly these days.
    std::vector<std::string> exact;
    for (const std::string& line : lines) {
        // Read back and asked through qvDateHolds, so that what a range means is decided by the
        // code that evaluates conditions and not by a second set of rules in this test.
        const auto c = ReadRecord<qvConditionObject>(line);
        bool same = true;
        // The condition must hold on the days in the set and fail on the others; the first day
        // that disagrees ends the loop.
        for (int date = 0; date < YearDays && same; ++date)
            same = qvDateHolds(*c, MonthOf(date), DayOf(date)) == (dates.count(date) > 0);
        if (same) {
            exact.push_back(line);
            // One exact line is enough for the caller, which uses the first, so the result holds
            // at most one.
            break;
        }
    }
    return exact;
}

// No two of the generated triggers could be one: where their cells together are the cells
// of one weekday, one hour and one date condition, the one trigger with both triggers'
// actions (in either order) would leave some playback otherwise somewhere.
void ExpectMinimal(const qvTriggerList& applied, const qvPowerOnResult& result) {
    const qvTriggerViews views = qvViewsOf(applied);
    std::vector<CellSet> cells;
    for (const qvTriggerView& view : views.triggers)
        cells.push_back(CellsOf(view));
    // The state to compare with: what power-on leaves in each cell before two triggers are merged.
    const auto states = PowerOnCells(views, cells);
    std::vector<size_t> made; // positions of the generated in `applied`
    // The generated triggers are found again by name, since the applied list also holds the file's
    // own.
    for (size_t i = 0; i < applied.size(); ++i)
        for (const qvTriggerEntry& entry : result.triggers)
            if (applied[i].trigger->m_Name == entry.trigger->m_Name)
                made.push_back(i);
    // A name shared with another trigger would be matched more than once and make the counts
    // differ. The pairs below would then be the wrong ones, so the function ends here; the caller
    // carries on.
    ASSERT_EQ(made.size(), result.triggers.size());
    for (size_t x = 0; x < made.size(); ++x)
        for (size_t y = x + 1; y < made.size(); ++y) {
            const size_t a = made[x], b = made[y];
            SCOPED_TRACE(Utf8(applied[a].trigger->m_Name) + " with " + Utf8(applied[b].trigger->m_Name));
            // A generated trigger that holds in no cell would be superfluous.
            EXPECT_TRUE(cells[a].any() && cells[b].any());
            const CellSet both = cells[a] | cells[b];
            // The shadows of the joined cells on the three axes. They say which conditions a
            // single trigger would need.
            std::set<int> weekdays, hours, dates;
            for (int w = 0; w < 7; ++w)
                for (int date = 0; date < YearDays; ++date)
                    for (int hour = 0; hour < 24; ++hour)
                        if (both[CellOf(w, date, hour)]) {
                            weekdays.insert(w);
                            dates.insert(date);
                            hours.insert(hour);
                        }
            // The joined cells fill a box just when the three sizes multiply to their count.
            // Monday to Friday 9-16 h with Saturday and Sunday 10-17 h spans 7 * 9 = 63 pairs of
            // weekday and hour, but holds in 5 * 8 + 2 * 8 = 56 of them, so one trigger cannot say
            // it.
            if (weekdays.size() * dates.size() * hours.size() != both.count())
                continue; // not one box of weekdays, hours and days
            std::string hourLine;
            // Hours in more than one run need more than one hour condition, so this pair cannot
            // become one trigger.
            if (!HourLine(hours, hourLine))
                continue;
            const std::vector<std::string> dateLines = DateLines(dates);
            if (dateLines.empty())
                continue;
            // The one trigger: both sets of actions, in either order, in the first one's place.
            for (int order = 0; order < 2; ++order) {
                // The merged trigger is written as file text and loaded, so it takes the same way
                // in as a real one.
                std::string text = "trigger = poweron\n";
                // Seven weekdays need no condition. The set yields them in rising order, which is
                // also the order of DayIdentifier.
                if (weekdays.size() < 7) {
                    text += "condition = weekday";
                    for (const int w : weekdays)
                        text += std::string(", ") + Utf8(qvConditionObject::DayIdentifier[w]);
                    text += "\n";
                }
                if (!hourLine.empty())
                    text += hourLine + "\n";
                if (!dateLines[0].empty())
                    text += dateLines[0] + "\n";
                // Both orders are tried because the two triggers may act on the same playback, and
                // then the action that comes later can decide its state.
                for (const size_t t : order == 0 ? std::vector<size_t>{a, b} : std::vector<size_t>{b, a})
                    for (const auto& action : applied[t].actions)
                        text += Utf8(action->WriteLine()) + "\n";
                const LoadedText merged = LoadText(text);
                // Fresh copies for each order, so that the second try starts from the unmerged
                // triggers again.
                qvTriggerViews changed = views;
                std::vector<CellSet> changedCells = cells;
                changed.triggers[a] = merged.views.triggers[0];
                changedCells[a] = CellsOf(merged.views.triggers[0]);
                // Makes sure that the text built here holds in just the joined cells. If it did
                // not, a difference found below would prove nothing about the pair.
                EXPECT_EQ(changedCells[a], both) << text;
                // Positions in `made` rise, so a < b and removing b leaves a where it is. The
                // views and the cells must lose the same position, because PowerOnCells reads them
                // side by side.
                changed.triggers.erase(changed.triggers.begin() + static_cast<long>(b));
                changedCells.erase(changedCells.begin() + static_cast<long>(b));
                const auto after = PowerOnCells(changed, changedCells);
                bool same = true;
                // The merged trigger carries the actions of both, so each playback in `states` has
                // a row in `after` too and at() finds it.
                for (const auto& lane : states)
                    for (size_t cell = 0; cell < static_cast<size_t>(Cells) && same; ++cell)
                        same = lane.second[cell] == after.at(lane.first)[cell];
                // A cell must differ. For weekdays 9-16 h looping show 1 and weekdays 10-16 h
                // starting show 2 the joined cells are a box, but one trigger would also start
                // show 2 in the 9 h cells.
                EXPECT_FALSE(same) << "these two could be one:\n" << text;
            }
        }
}

bool Covered(const std::vector<qvPowerOnRemainder>& remainders, const qvTimelineEntry& entry, int playback,
             const qvMoment& day, int weekday, int from, int to) {
    // The stretch [from, to) of the day, in pieces of the remainders that say it.
    std::vector<std::pair<int, int>> spans;
    // A piece counts if it is for this playback and day and names the same two states as the
    // entry. An everyHour piece counts whatever the states are.
    for (const qvPowerOnRemainder& r : remainders)
        if (r.playback == playback && r.days.Holds(weekday, day.month, day.day) &&
            (r.everyHour || (r.powerOn.mode == entry.powerOn.mode && r.powerOn.show == entry.powerOn.show &&
                             !qvPlayDifferently(r.scheduled, entry.scheduled))))
            spans.emplace_back(r.from, r.to);
    // Sorted by start, so that one pass finds a gap: once a piece starts beyond what is reached,
    // the later ones do too.
    std::sort(spans.begin(), spans.end());
    int reached = from;
    // Pieces are half open, so touching ones join. For [32400, 43200) the pieces 32400-36000 and
    // 36000-43200 move `reached` to 43200. If the second began at 36060, it would be passed over
    // and `reached` would stay at 36000, which is not covered.
    for (const auto& span : spans)
        if (span.first <= reached)
            reached = std::max(reached, span.second);
    return reached >= to;
}

// The power-cut check of the applied file, as check --from does it, over `years` years from
// `from`: every stretch in which power-on leaves a playback otherwise than the schedule has
// it is one that the result lists. Also: each remainder listed as one of every year happens.
void ExpectOnlyTheRemainders(const qvTriggerList& applied, const qvPowerOnResult& result, int fromYear,
                             int years) {
    const qvTriggerViews views = qvViewsOf(applied);
    const qvMoment from{fromYear, 1, 1, 0, 0, 0};
    const long long first = qvDaysFromCivil(fromYear, 1, 1);
    // From 1 January to 1 January, so leap days are counted: 28 years from 2027 are 10227 days,
    // from 2088 they are 10226.
    const int days = static_cast<int>(qvDaysFromCivil(fromYear + years, 1, 1) - first);
    std::set<size_t> seen; // remainders met
    for (const int playback : qvTimelinePlaybacks(views)) {
        std::vector<qvTimelineEntry> entries;
        // The entries are collected before they are checked because a state lasts until the next
        // entry, so the end of a stretch is known only from its successor.
        qvForEachTimelineEntry(views, playback, from, days, [&](const qvTimelineEntry& e) {
            entries.push_back(e);
            return true;
        });
        // Seconds since midnight of the first day, so that stretches over midnight or the year's
        // end can be compared as plain numbers.
        auto secondsOf = [first](const qvMoment& m) {
            return (qvDaysFromCivil(m.year, m.month, m.day) - first) * 86400LL + m.hour * 3600 +
                   m.minute * 60 + m.second;
        };
        // Counted per playback. After five failing entries the rest are left out, which keeps the
        // output readable when a whole schedule is wrong.
        int failures = 0;
        for (size_t i = 0; i < entries.size() && failures < 5; ++i) {
            const long long start = secondsOf(entries[i].moment);
            // The last entry has no successor and lasts to the end of the span.
            const long long end = i + 1 < entries.size() ? secondsOf(entries[i + 1].moment) : days * 86400LL;
            // Where a remainder starts at this entry.
            for (size_t r = 0; r < result.remainders.size(); ++r) {
                const qvPowerOnRemainder& rem = result.remainders[r];
                const qvMoment& m = entries[i].moment;
                // A remainder is met when a differing entry begins at its very first second on one
                // of its days: one from 12:00 needs an entry at second 43200 of the day. This
                // comes before the skip below so that both directions are checked in one pass.
                if (rem.playback == playback && rem.days.Holds(entries[i].weekday, m.month, m.day) &&
                    rem.from == m.hour * 3600 + m.minute * 60 + m.second && entries[i].Differs())
                    seen.insert(r);
            }
            // Where power-on and the schedule agree there is nothing to list.
            if (!entries[i].Differs())
                continue;
            // Remainders speak of one day at a time, so a stretch is cut at midnight. Friday 22:00
            // to Saturday 2:00 is checked as 79200-86400 on Friday and 0-7200 on Saturday. The
            // strict < keeps out an empty piece when the stretch ends at midnight.
            for (long long day = start / 86400; day * 86400 < end; ++day) {
                qvMoment date;
                qvCivilFromDays(first + day, date.year, date.month, date.day);
                // Where the piece begins and ends within this day, in seconds from 0 to 86400.
                const int a = static_cast<int>(std::max(start, day * 86400) - day * 86400);
                const int b = static_cast<int>(std::min(end, (day + 1) * 86400) - day * 86400);
                if (!Covered(result.remainders, entries[i], playback, date,
                             qvWeekday(date.year, date.month, date.day), a, b)) {
                    ADD_FAILURE() << "not listed: " << qvTimelineLine(views, entries[i]) << " to " << b
                                  << " s of " << date.year << "-" << date.month << "-" << date.day;
                    ++failures;
                    // One report for an entry is enough; a state that lasts for months would
                    // otherwise fail again on each of its days.
                    break;
                }
            }
        }
    }
    for (size_t r = 0; r < result.remainders.size(); ++r) {
        // A remainder of some years need not come up in the span walked, so it is left out of this
        // test.
        if (!result.remainders[r].someYears) {
            EXPECT_TRUE(seen.count(r)) << "listed but never met: " << result.remainders[r].text;
        }
    }
}

// One input file with all that is expected of it; CheckCase compares texts exactly, including the
// order of triggers and remainders.
struct Case {
    const char* name;
    std::string file;
    std::string triggers; // the generated, as saved, with LF for CR LF
    std::vector<std::string> remainders;
    // How many of the file's own power-on triggers stay. In the cases below these are the ones
    // with a contact or DMX condition; those with time conditions alone, or none, are replaced.
    size_t kept;
};

void CheckCase(const Case& c) {
    SCOPED_TRACE(c.name);
    const LoadedText loaded = LoadText(c.file);
    const qvPowerOnResult result = qvMakePowerOnTriggers(loaded.views);
    std::string expected;
    // The saved form ends lines with CR LF, while the cases are written with plain LF to stay
    // legible.
    for (const char ch : c.triggers)
        expected += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(qvComposeTriggerFile(result.triggers), expected);
    std::vector<std::string> remainders;
    for (const qvPowerOnRemainder& r : result.remainders)
        remainders.push_back(Utf8(r.text));
    EXPECT_EQ(remainders, c.remainders);
    EXPECT_EQ(result.kept.size(), c.kept);
    // The proofs look at the whole file after the change, since triggers that were kept also shape
    // the power-on state.
    const qvTriggerList applied = qvApplyPowerOnTriggers(loaded.views, result);
    // Every weekday and leap day alignment comes within 28 years; the second span has 2100,
    // a year divisible by 4 that is no leap year.
    ExpectOnlyTheRemainders(applied, result, 2027, 28);
    ExpectOnlyTheRemainders(applied, result, 2088, 28);
    ExpectMinimal(applied, result);
    // What the generated records say is what reading their saved text gives.
    const LoadedText again = LoadText(qvComposeTriggerFile(result.triggers));
    // Writing, reading and writing again must give the same text; otherwise the records would hold
    // something that a saved file loses.
    EXPECT_EQ(qvComposeTriggerFile(again.list), qvComposeTriggerFile(result.triggers));
}

// Two tests use this schedule. The film's "0:0" names no hour, so it fires on the full hour, and
// the hour condition limits it to 10-16 h. The last two triggers are not clock triggers, and
// playbacks 3 and 4 get no power-on trigger.
const std::string VisitorCentre = "// Weekday opening\n"
                                  "trigger = clock, \"9h0:0\"\n"
                                  "condition = weekday, mo, tu, we, th, fr\n"
                                  "condition = date, \"2 jan\", \"23 dec\"\n"
                                  "action = 1, loop, 1\n"
                                  "// Weekday closing\n"
                                  "trigger = clock, \"17h0:0\"\n"
                                  "condition = weekday, mo, tu, we, th, fr\n"
                                  "condition = date, \"2 jan\", \"23 dec\"\n"
                                  "action = 1, stop\n"
                                  "action = 2, stop\n"
                                  "// Weekend opening\n"
                                  "trigger = clock, \"10h0:0\"\n"
                                  "condition = weekday, sa, su\n"
                                  "condition = date, \"2 jan\", \"23 dec\"\n"
                                  "action = 1, loop, 1\n"
                                  "// Weekend closing\n"
                                  "trigger = clock, \"18h0:0\"\n"
                                  "condition = weekday, sa, su\n"
                                  "condition = date, \"2 jan\", \"23 dec\"\n"
                                  "action = 1, stop\n"
                                  "action = 2, stop\n"
                                  "// Film on the hour\n"
                                  "trigger = clock, \"0:0\"\n"
                                  "condition = hour, 10, 16\n"
                                  "condition = weekday, mo, tu, we, th, fr, sa\n"
                                  "condition = date, \"2 jan\", \"23 dec\"\n"
                                  "action = 2, start, 2\n"
                                  "// Door\n"
                                  "trigger = close, 1\n"
                                  "action = 3, start, 5\n"
                                  "// Panel\n"
                                  "trigger = qm370_rv, 1\n"
                                  "action = 4, start, 6\n";

// Closing at 17:00 makes 16 the last hour on weekdays, closing at 18:00 makes it 17 at weekends.
// The film first starts at 10:00 and runs until closing, so on Saturday it is restored in hour 17
// too. It does not start on Sunday, hence a Saturday trigger apart from the one for both days.
// Changes fall on full hours, so no remainder is expected.
TEST(PowerOnTriggersTest, VisitorCentre) {
    CheckCase({"visitor centre",
               VisitorCentre,
               "\n// Power on: Monday to Friday 9-16 h, 2 January to 23 December\ntrigger = poweron\n"
               "condition = weekday, mo, tu, we, th, fr\ncondition = hour, 9, 16\n"
               "condition = date, \"2 jan\", \"23 dec\"\naction = 1, loop, 1\n"
               "\n// Power on: Monday to Friday 10-16 h, 2 January to 23 December\ntrigger = poweron\n"
               "condition = weekday, mo, tu, we, th, fr\ncondition = hour, 10, 16\n"
               "condition = date, \"2 jan\", \"23 dec\"\naction = 2, start, 2\n"
               "\n// Power on: Saturday and Sunday 10-17 h, 2 January to 23 December\ntrigger = poweron\n"
               "condition = weekday, su, sa\ncondition = hour, 10, 17\n"
               "condition = date, \"2 jan\", \"23 dec\"\naction = 1, loop, 1\n"
               "\n// Power on: Saturday 10-17 h, 2 January to 23 December\ntrigger = poweron\n"
               "condition = weekday, sa\ncondition = hour, 10, 17\n"
               "condition = date, \"2 jan\", \"23 dec\"\naction = 2, start, 2\n",
               {},
               0});
}

// A clock trigger's lines: "clock, \"9h0:0\"" with its conditions and actions, each a line.
std::string Clock(const std::string& time, const std::vector<std::string>& lines) {
    // The lines are copied in the order given, so callers list conditions before actions. The time
    // is written as "9h30:0" for hour, minute and second, or as "30:0" to fire in each hour.
    std::string text = "trigger = clock, \"" + time + "\"\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A power-on condition is no finer than an hour, so a change within an hour leaves a remainder.
// Running from 12:15:30 to 12:50 fills 34.5 of 60 minutes, and hour 12 is restored as running,
// with both edges listed. A change at half past splits the hour evenly, and the expected texts
// take the state in which the hour ends: 9:30 to 17:30 gives 9-16 h.
TEST(PowerOnTriggersTest, TableOfSchedules) {
    // A date condition cannot see the year. Playback 2, started on 29 February, runs on into 1
    // March in leap years alone, so 1 March gets no trigger but a remainder "in some years". A
    // held show comes back loaded, and a restarted one comes back started.
    const Case cases[] = {
        {"overnight on Friday and Saturday nights; every night at half past on another playback",
         Clock("22h0:0", {"condition = weekday, fr, sa", "action = 1, loop, 1"}) +
             Clock("2h0:0", {"condition = weekday, sa, su", "action = 1, stop"}) +
             Clock("22h30:0", {"action = 2, start, 3"}) + Clock("5h30:0", {"action = 2, stop"}),
         "\n// Power on: Saturday and Sunday 0-1 h\ntrigger = poweron\ncondition = weekday, su, sa\n"
         "condition = hour, 0, 1\naction = 1, loop, 1\n"
         "\n// Power on: every day 22-4 h\ntrigger = poweron\ncondition = hour, 22, 4\naction = 2, start, 3\n"
         "\n// Power on: Friday and Saturday 22-23 h\ntrigger = poweron\ncondition = weekday, fr, sa\n"
         "condition = hour, 22, 23\naction = 1, loop, 1\n",
         {"05:00-05:29 every day: playback 2 comes back stopped though the schedule has it running show 3",
          "22:00-22:29 every day: playback 2 comes back running show 3 though the schedule has it stopped"},
         0},
        {"a show on 29 February only; one from 29 February that 1 March stops at noon",
         Clock("10h0:0", {"condition = date, \"29 feb\"", "action = 1, loop, 4"}) +
             Clock("20h0:0", {"condition = date, \"29 feb\"", "action = 1, stop"}) +
             Clock("12h0:0", {"condition = date, \"29 feb\"", "action = 2, start, 5"}) +
             Clock("12h0:0", {"condition = date, \"1 mar\"", "action = 2, stop"}),
         "\n// Power on: every day 10-19 h, 29 February\ntrigger = poweron\ncondition = hour, 10, 19\n"
         "condition = date, \"29 feb\"\naction = 1, loop, 4\n"
         "\n// Power on: every day 12-23 h, 29 February\ntrigger = poweron\ncondition = hour, 12, 23\n"
         "condition = date, \"29 feb\"\naction = 2, start, 5\n",
         {"00:00-11:59 on 1 March in some years: playback 2 comes back stopped though the schedule has it "
          "running show 5"},
         0},
        {"a date range across the year's end",
         Clock("18h0:0", {"condition = date, \"1 dec\", \"6 jan\"", "action = 1, loop, 5"}) +
             Clock("23h0:0", {"condition = date, \"1 dec\", \"6 jan\"", "action = 1, stop"}),
         "\n// Power on: every day 18-22 h, 1 December to 6 January\ntrigger = poweron\n"
         "condition = hour, 18, 22\ncondition = date, \"1 dec\", \"6 jan\"\naction = 1, loop, 5\n",
         {},
         0},
        {"every month's 1st, the 28th to the 3rd of every month, the summer months",
         Clock("9h0:0", {"condition = date, \"1\"", "action = 1, start, 7"}) +
             Clock("17h0:0", {"condition = date, \"1\"", "action = 1, stop"}) +
             Clock("7h0:0", {"condition = date, \"28\", \"3\"", "action = 3, start, 1"}) +
             Clock("8h0:0", {"condition = date, \"28\", \"3\"", "action = 3, stop"}) +
             Clock("8h0:0", {"condition = date, \"jun\", \"aug\"", "action = 2, loop, 2"}) +
             Clock("20h0:0", {"condition = date, \"jun\", \"aug\"", "action = 2, stop"}),
         "\n// Power on: every day 9-16 h, day 1 of every month\ntrigger = poweron\ncondition = hour, 9, 16\n"
         "condition = date, \"1\"\naction = 1, start, 7\n"
         "\n// Power on: every day 7 h, days 28 to 3 of every month\ntrigger = poweron\ncondition = hour, 7\n"
         "condition = date, \"28\", \"3\"\naction = 3, start, 1\n"
         "\n// Power on: every day 8-19 h, 1 June to 31 August\ntrigger = poweron\ncondition = hour, 8, 19\n"
         "condition = date, \"1 jun\", \"31 aug\"\naction = 2, loop, 2\n",
         {},
         0},
        {"clock times with minutes and seconds",
         Clock("9h30:0", {"condition = weekday, mo, tu, we, th, fr", "action = 1, loop, 1"}) +
             Clock("17h30:0", {"condition = weekday, mo, tu, we, th, fr", "action = 1, stop"}) +
             Clock("12h15:30", {"action = 2, start, 4"}) + Clock("12h50:0", {"action = 2, stop"}),
         "\n// Power on: Monday to Friday 9-16 h\ntrigger = poweron\ncondition = weekday, mo, tu, we, th, "
         "fr\n"
         "condition = hour, 9, 16\naction = 1, loop, 1\n"
         "\n// Power on: every day 12 h\ntrigger = poweron\ncondition = hour, 12\naction = 2, start, 4\n",
         {"09:00-09:29 on Monday to Friday: playback 1 comes back looping show 1 though the schedule has it "
          "stopped",
          "17:00-17:29 on Monday to Friday: playback 1 comes back stopped though the schedule has it looping "
          "show 1",
          "12:00:00-12:15:29 every day: playback 2 comes back running show 4 though the schedule has it "
          "stopped",
          "12:50-12:59 every day: playback 2 comes back running show 4 though the schedule has it stopped"},
         0},
        {"two playbacks with the same pattern, a third with another",
         Clock("9h0:0",
               {"condition = weekday, mo, tu, we, th, fr", "action = 1, loop, 1", "action = 2, start, 2"}) +
             Clock("17h0:0",
                   {"condition = weekday, mo, tu, we, th, fr", "action = 1, stop", "action = 2, stop"}) +
             Clock("12h0:0", {"action = 3, loop, 3"}) + Clock("14h0:0", {"action = 3, stop"}),
         "\n// Power on: Monday to Friday 9-16 h\ntrigger = poweron\ncondition = weekday, mo, tu, we, th, "
         "fr\n"
         "condition = hour, 9, 16\naction = 1, loop, 1\naction = 2, start, 2\n"
         "\n// Power on: every day 12-13 h\ntrigger = poweron\ncondition = hour, 12, 13\naction = 3, loop, "
         "3\n",
         {},
         0},
        {"power-on triggers of the file: with a contact condition before, with time conditions only, with a "
         "DMX condition after",
         "// Key switch\ntrigger = poweron\ncondition = closed, 2\naction = 1, stop\naction = 3, start, 9\n"
         "// Old restore\ntrigger = poweron\ncondition = weekday, mo\naction = 1, loop, 1\n" +
             Clock("9h0:0", {"condition = weekday, mo, tu, we, th, fr", "action = 1, loop, 1"}) +
             Clock("17h0:0", {"condition = weekday, mo, tu, we, th, fr", "action = 1, stop"}) +
             "// Desk\ntrigger = poweron\ncondition = dmx_on, 5\ncondition = hour, 20\naction = 3, stop\n" +
             "trigger = poweron\ncondition = hour, 3\naction = 4, start, 4\n",
         "\n// Power on: Monday to Friday 9-16 h\ntrigger = poweron\ncondition = weekday, mo, tu, we, th, "
         "fr\n"
         "condition = hour, 9, 16\naction = 1, loop, 1\n",
         {"00:00-19:59 every day: playback 3 comes back running show 9 though the schedule has it stopped",
          "21:00-23:59 every day: playback 3 comes back running show 9 though the schedule has it stopped"},
         2},
        {"a power-on trigger with an input condition after the place, on a scheduled playback",
         "trigger = poweron\ncondition = hour, 1\naction = 2, stop\n" +
             Clock("9h0:0", {"action = 1, loop, 1"}) + Clock("17h0:0", {"action = 1, stop"}) +
             "// Maintenance\ntrigger = poweron\ncondition = open, 4\ncondition = hour, 12, 13\naction = 1, "
             "stop\n",
         // Where the kept trigger stops it, restoring the schedule costs nothing: with the
         // contact closed power-on does what the schedule does.
         "\n// Power on: every day 9-16 h\ntrigger = poweron\ncondition = hour, 9, 16\naction = 1, loop, 1\n",
         {"12:00-13:59 every day: playback 1 comes back stopped though the schedule has it looping show 1"},
         1},
        {"loaded and held shows are loaded again",
         Clock("8h0:0", {"action = 1, load, 3"}) + Clock("9h0:0", {"action = 1, restart"}) +
             Clock("17h0:0", {"action = 1, hold"}) + Clock("18h0:0", {"action = 1, stop"}),
         "\n// Power on: every day 8 h\ntrigger = poweron\ncondition = hour, 8\naction = 1, load, 3\n"
         "\n// Power on: every day 9-16 h\ntrigger = poweron\ncondition = hour, 9, 16\naction = 1, start, 3\n"
         "\n// Power on: every day 17 h\ntrigger = poweron\ncondition = hour, 17\naction = 1, load, 3\n",
         {},
         0},
        {"a playback that changes within every hour",
         Clock("0:0", {"action = 1, start, 1"}) + Clock("30:0", {"action = 1, stop"}) +
             Clock("9h0:0", {"action = 2, loop, 2"}),
         "\n// Power on: every day\ntrigger = poweron\naction = 2, loop, 2\n",
         {"all day every day: playback 1 cannot be restored at power-on: the schedule changes what it plays "
          "within every hour"},
         0},
    };
    // CheckCase puts the case's name into each failure message, and a failing case does not keep
    // the later ones from running.
    for (const Case& c : cases)
        CheckCase(c);
}

TEST(PowerOnTriggersTest, TheExampleFile) {
    // Binary, so that the line ends reach the loader as they are in the file. The path is joined
    // from two string literals, so the macro has to be one.
    std::ifstream in(FLAREWICK_EXAMPLES "/trigger.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves the text empty; without this stop the case would fail
    // further on with a misleading comparison.
    ASSERT_FALSE(text.str().empty());
    // The evening show loops from its first summer evening on and nothing stops it: every
    // hour of the year. "Doors open" only loads a show, and has no conditions: it is replaced.
    CheckCase({"examples/trigger.txt",
               text.str(),
               "\n// Power on: every day\ntrigger = poweron\naction = 2, loop, 3\n",
               {},
               0});
}

// The generated go where the first replaced one stood, or at the top; the kept stay where they are.
TEST(PowerOnTriggersTest, WhereTheyGo) {
    // Both clock triggers act on the full hour, so each of the first two files needs exactly one
    // generated trigger.
    const std::string clocks =
        Clock("9h0:0", {"action = 1, loop, 1"}) + Clock("17h0:0", {"action = 1, stop"});
    struct Row {
        std::string file;
        std::vector<std::string> titles;
    };
    // In the second file two old triggers go and one comes in, at the place of the first of them,
    // behind the clock triggers. In the third file nothing is scheduled, so the old trigger is
    // replaced by nothing and the list ends up empty.
    const Row rows[] = {
        {clocks + "// Kept\ntrigger = poweron\ncondition = closed, 1\naction = 2, start, 2\n",
         {"Power on: every day 9-16 h (Power on)", "At 9:0:0 (h:m:s)", "At 17:0:0 (h:m:s)",
          "Kept (Power on)"}},
        {"// Kept\ntrigger = poweron\ncondition = closed, 1\naction = 2, start, 2\n" + clocks +
             "// Old\ntrigger = poweron\naction = 1, loop, 1\n// Older\ntrigger = poweron\ncondition = hour, "
             "9\n",
         {"Kept (Power on)", "At 9:0:0 (h:m:s)", "At 17:0:0 (h:m:s)",
          "Power on: every day 9-16 h (Power on)"}},
        {"trigger = poweron\naction = 1, stop\n", {}},
    };
    for (const Row& row : rows) {
        const LoadedText loaded = LoadText(row.file);
        const qvPowerOnResult result = qvMakePowerOnTriggers(loaded.views);
        std::vector<std::string> titles;
        // Titles show both the order and which triggers are left; "(Power on)" marks the power-on
        // ones.
        for (const qvTriggerEntry& entry : qvApplyPowerOnTriggers(loaded.views, result))
            titles.push_back(Utf8(entry.trigger->GetTitle()));
        EXPECT_EQ(titles, row.titles) << row.file;
    }
}

// The proof's own checks find what is wrong: a generated trigger left out leaves power-cut
// stretches no remainder lists; one split in two could be one.
TEST(PowerOnTriggersTest, TheChecksCatchFaults) {
    const LoadedText loaded = LoadText(VisitorCentre);
    qvPowerOnResult result = qvMakePowerOnTriggers(loaded.views);
    // The steps below leave out the first of these four, so the number has to be right before they
    // mean something.
    ASSERT_EQ(result.triggers.size(), 4u);
    // Runs a check with its failures caught in an array instead of reported, and returns how many
    // there were, so that a check can be expected to fail without failing this test. The inner
    // block ends the catching before the count is returned.
    auto failuresOf = [](const std::function<void()>& check) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            check();
        }
        return failures.size();
    };
    qvPowerOnResult missing;
    // Starts at 1 to leave out the trigger for playback 1 on weekdays 9-16 h. The entries are
    // moved, so `result` must not be used for its triggers afterwards.
    for (size_t i = 1; i < result.triggers.size(); ++i)
        missing.triggers.push_back(std::move(result.triggers[i]));
    const qvTriggerList withoutOne = qvApplyPowerOnTriggers(loaded.views, missing);
    // `missing` lists no remainders, so the first weekday opening within the dates is already a
    // stretch that nobody lists. One year is enough to meet it.
    EXPECT_GT(failuresOf([&] { ExpectOnlyTheRemainders(withoutOne, missing, 2027, 1); }), 0u);

    // Hours 9-12 and 13-16 join to the single run 9-16, and the actions are the same, so merging
    // changes no cell and the check must object. The names have to differ: equal ones would be
    // matched twice each, and the count in ExpectMinimal would fail instead of the merge test.
    const LoadedText split =
        LoadText("// A\ntrigger = poweron\ncondition = hour, 9, 12\naction = 1, loop, 1\n"
                 "// B\ntrigger = poweron\ncondition = hour, 13, 16\naction = 1, loop, 1\n");
    qvPowerOnResult two;
    for (const qvTriggerEntry& entry : split.list) {
        // The loaded list is const and its entries own their records, so new records are made from
        // them for the result to own.
        qvTriggerEntry copy;
        copy.trigger = std::make_unique<qvTriggerObject>(entry.trigger.get());
        for (const auto& c : entry.conditions)
            copy.conditions.push_back(std::make_unique<qvConditionObject>(c.get()));
        for (const auto& a : entry.actions)
            copy.actions.push_back(std::make_unique<qvActionObject>(a.get()));
        two.triggers.push_back(std::move(copy));
    }
    // Applied to an empty file, so that the list holds these two triggers alone and no other one
    // affects the cells.
    const qvTriggerList applied = qvApplyPowerOnTriggers(qvTriggerViews(), two);
    EXPECT_GT(failuresOf([&] { ExpectMinimal(applied, two); }), 0u);
}

} // namespace
