#pragma once

#include "analysis/readings.h"
#include "analysis/triggerview.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// One firing of a clock trigger.
struct qvFiring {
    qvMoment moment;
    int weekday;    // 0 Sunday to 6 Saturday
    size_t trigger; // position in qvTriggerViews::triggers
};

// Every firing of a clock trigger from the start of the day `from` (its time is not
// looked at) for `days` days, in time order, triggers at the same moment in file order.
// A trigger is listed where its weekday, hour and date conditions hold, unless it never
// fires (qvNeverFires); contact and DMX conditions are not looked at (see
// qvInputConditions). Every-hour triggers fire in each hour their conditions allow.
// Time: linear in days x clock triggers.
void qvForEachFiring(const qvTriggerViews& views, const qvMoment& from, int days,
                     const std::function<void(const qvFiring&)>& handler);
// The same, as long as `handler` returns true.
void qvForEachFiringWhile(const qvTriggerViews& views, const qvMoment& from, int days,
                          const std::function<bool(const qvFiring&)>& handler);
std::vector<qvFiring> qvSchedule(const qvTriggerViews& views, const qvMoment& from, int days);
// The last of the `days` days before the day of `before` on which qvForEachFiring lists a
// firing of a trigger that `which` accepts (given its position), into `day` (its time
// 00:00:00); false when there is none. Time: linear in the days looked back x those
// triggers.
bool qvLastFiringDay(const qvTriggerViews& views, const qvMoment& before, int days,
                     const std::function<bool(size_t)>& which, qvMoment& day);

// The firings qvForEachFiring gives, kept for a window that shows them: four bytes a
// firing (which of the file's clock times of a day it is) and where each day starts,
// instead of a whole qvFiring each. A span with more than `limit` firings is counted only
// until it passes the limit, and then holds none.
class qvScheduleIndex {
public:
    qvScheduleIndex() = default;
    qvScheduleIndex(const qvTriggerViews& views, const qvMoment& from, int days,
                    size_t limit = std::numeric_limits<size_t>::max());

    // More than the limit: nothing is held.
    bool IsOverLimit() const { return m_OverLimit; }
    size_t size() const { return m_Slot.size(); }
    bool empty() const { return m_Slot.empty(); }
    qvFiring operator[](size_t index) const;

    int GetDays() const { return m_Days; }
    // The firings of day `day` (0 is the first) are those from DayBegin(day) to DayBegin(day + 1).
    size_t DayBegin(int day) const;
    // The day of a firing (0 is the first), its second of the day and its trigger.
    int DayOf(size_t index) const;
    int SecondOf(size_t index) const { return m_Times[m_Slot[index]].second; }
    size_t TriggerOf(size_t index) const { return m_Times[m_Slot[index]].trigger; }
    // Day `day`'s date, its time 00:00:00, and its weekday.
    qvMoment DayMoment(int day) const;
    int DayWeekday(int day) const;

protected:
    // The armed stretches instead of the firings (qvArmedIndex).
    qvScheduleIndex(const qvTriggerViews& views, const qvMoment& from, int days, size_t limit, bool armed);
    int LastHourOfTime(size_t index) const { return m_Times[m_Slot[index]].lastHour; }

private:
    struct Time {
        int second;   // of the day
        int lastHour; // where an armed stretch ends
        size_t trigger;
    };
    long long m_First = 0; // qvDaysFromCivil of the first day
    int m_Days = 0;
    bool m_OverLimit = false;
    std::vector<Time> m_Times;      // every clock time of a day, in firing order
    std::vector<uint32_t> m_Slot;   // each firing's position in m_Times
    std::vector<size_t> m_DayBegin; // the first firing of each day, and the end; empty for none
};

// When the triggers of other events than the clock are armed, for those whose time
// conditions limit them (at some moment one of them fails): for each day, the stretches
// of whole hours in which all their weekday, hour and date conditions hold, from
// SecondOf (a whole hour) to LastHourOf:59:59. A stretch ends at midnight; one that goes
// on is the next day's first. Triggers that never fire (qvNeverFires) are left out, and
// contact and DMX conditions are not looked at, as for the firings. Each stretch counts
// as a firing: the index holds them the same way, in time order, and against a limit.
class qvArmedIndex : public qvScheduleIndex {
public:
    qvArmedIndex() = default;
    qvArmedIndex(const qvTriggerViews& views, const qvMoment& from, int days,
                 size_t limit = std::numeric_limits<size_t>::max());

    int FirstHourOf(size_t index) const { return SecondOf(index) / 3600; }
    int LastHourOf(size_t index) const { return LastHourOfTime(index); }
};

// "armed 09:00-17:59: TITLE" for a stretch of the trigger of that title.
wxString qvArmedText(const wxString& title, int firstHour, int lastHour);

// A trigger's contact and DMX conditions, in file order: what its firing also needs.
std::vector<const qvConditionObject*> qvInputConditions(const qvTriggerView& view);
