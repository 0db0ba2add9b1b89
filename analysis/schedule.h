#pragma once

#include "analysis/readings.h"
#include "analysis/triggerview.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

// The days that sets of weekday and date conditions allow, each set worked out once as a
// pattern (a bit for each day of a leap year, which has every (month, day) there is, and
// one for each weekday) that holds in every year; sets that allow the same days share a
// pattern. Asking a day then reads a few words kept together, whatever the records: what
// the schedule and the power-on state walk day by day, over as many years as they need.
class qvDayPatterns {
public:
    // The pattern of a trigger's conditions: its weekday and date conditions (the others
    // are not looked at), whose values are known to be in range (qvWhyNeverHolds empty).
    // The ids count from 0 in the order new patterns come.
    uint32_t Add(const std::vector<const qvConditionObject*>& conditions);
    // Once every pattern is added, before days are asked. With `more`, patterns may still
    // be added after (a plan that follows a document's edits), each ready at once.
    void Finish(bool more = false);
    size_t size() const { return m_Patterns.size(); }

    // The day (days since 1970-01-01) whose patterns Allows() then answers.
    void SetDay(long long day);
    bool Allows(uint32_t pattern) const { return (m_Today[pattern >> 6] >> (pattern & 63)) & 1u; }
    // Whether the day set allows the same patterns as `other`'s day.
    bool SameDay(const qvDayPatterns& other) const { return m_Today == other.m_Today; }
    const std::vector<uint64_t>& Today() const { return m_Today; }

    // For each day of a leap year (the position of its (month, day)), the weekdays on which
    // one of `patterns` (a flag by id; all when null) allows it: 366 bytes that tell every
    // day of every year.
    std::vector<unsigned char> WeekdaysByYearDay(const std::vector<char>* patterns = nullptr) const;

    // The position of (month, day) in a leap year, month 1-12.
    static int YearDay(int month, int day);

private:
    struct Pattern {
        uint64_t yearDays[6] = {}; // bit YearDay(month, day)
        unsigned weekdays = 0;     // bit 0 Sunday
        bool operator==(const Pattern& other) const;
    };
    struct PatternHash {
        size_t operator()(const Pattern& pattern) const;
    };
    // The days of one date condition, by its values.
    const Pattern& DatesOf(const qvConditionObject& condition);

    // Sets the rows of the tables for pattern `p`.
    void Enter(size_t p);

    bool m_Finished = false;
    bool m_More = false;
    std::vector<Pattern> m_Patterns;
    std::unordered_map<Pattern, uint32_t, PatternHash> m_Ids;
    std::unordered_map<uint64_t, Pattern> m_Dates; // by the condition's values
    size_t m_Words = 0;                            // of a bit per pattern
    std::vector<uint64_t> m_ByYearDay;             // 366 rows of m_Words: which patterns allow the day
    std::vector<uint64_t> m_ByWeekday;             // 7 rows
    std::vector<uint64_t> m_Today;
};

// The clock times of a day at which clock triggers can fire (or, for the triggers of other
// events, the stretches in which they are armed, as qvArmedIndex has them), in firing
// order, with the days each trigger's weekday and date conditions allow as a pattern of
// qvDayPatterns: a day costs a bit for each clock time, never a look at the records. A
// trigger that can act is a candidate; candidates count from 0 in file order.
class qvFiringPlan {
public:
    // With `which`, only the triggers it accepts (given their position).
    qvFiringPlan(const qvTriggerViews& views, bool armed, const std::function<bool(size_t)>& which = {});
    // Only the triggers at `among` (ascending positions), each known to be one that can act
    // (qvNeverFires false): a caller that has already looked at every trigger spares the
    // plan another look at the records of a large file. With `follows`, a plan that a
    // kept timeline makes follow the edits (qvKeptTimeline).
    qvFiringPlan(const qvTriggerViews& views, bool armed, const std::vector<size_t>& among, bool follows = false);
    // None yet: qvKeptPlan makes it.
    qvFiringPlan() = default;

    size_t size() const { return m_Pattern.size(); } // the day's clock times
    bool empty() const { return m_Pattern.empty(); }
    int SecondOf(size_t slot) const { return m_Times[slot].second; }
    int LastHourOf(size_t slot) const { return m_Times[slot].lastHour; }
    size_t CandidateOf(size_t slot) const { return m_Times[slot].candidate; }
    size_t TriggerOf(size_t slot) const { return m_Triggers[m_Times[slot].candidate]; }
    size_t Candidates() const { return m_Triggers.size(); }
    size_t TriggerOfCandidate(size_t candidate) const { return m_Triggers[candidate]; }

    // The day (days since 1970-01-01) that Fires() and ForEachFiring() then tell; returns
    // how many times triggers fire on it.
    size_t SetDay(long long day);
    bool Fires(size_t slot) const { return m_Days.Allows(m_Pattern[slot]); }
    // `f(slot)` for each clock time at which a trigger fires on the day set, in firing order.
    template <class F> void ForEachFiring(F&& f) const {
        if (m_Firings == 0)
            return;
        for (size_t slot = 0; slot < m_Pattern.size(); ++slot)
            if (m_Days.Allows(m_Pattern[slot]))
                f(slot);
    }

    // The last day before the day `before` (days since 1970-01-01), at most `days` days
    // back, on which one of the candidates flagged in `candidates` (all when null) fires.
    bool LastFiringDay(long long before, long long days, const std::vector<char>* candidates,
                       long long& day) const;

private:
    friend class qvKeptPlan;
    friend class qvKeptTimeline;
    // Positions and counts fit 32 bits: a plan of a large file is kept from edit to edit.
    struct Time {
        int second;   // of the day
        int lastHour; // where an armed stretch ends
        uint32_t candidate;
    };
    void Add(const qvTriggerView& view, size_t trigger, bool armed);
    void Finish(bool more = false);
    // The triggers from `first` to `oldEnd` of the views the plan was made from are those
    // from `first` to `newEnd` of `views`; the others are as they were, moved. Those of the
    // stretch that `accept` takes (all where null) and that can act are its candidates now.
    void Follow(const qvTriggerViews& views, size_t first, size_t oldEnd, size_t newEnd, bool armed,
                const std::function<bool(const qvTriggerView&)>& accept);

    qvDayPatterns m_Days;
    std::vector<const qvConditionObject*> m_Conditions; // room for a candidate's, while adding
    std::vector<uint32_t> m_CandidateSlots;             // while adding
    std::vector<uint32_t> m_Triggers;                   // of each candidate
    std::vector<uint32_t> m_Patterns;                   // of each candidate
    std::vector<size_t> m_SlotsOf;                      // of each pattern
    std::vector<uint32_t> m_SlotsOfCandidate;           // of each candidate, for a plan that follows
    std::vector<Time> m_Times;                          // in firing order
    std::vector<uint32_t> m_Pattern; // of each clock time, beside the others: what a day reads
    size_t m_Firings = 0;            // on the day set
};

// A qvFiringPlan of a document's readings, kept from one to the next: after an edit only
// the triggers whose stamps changed (qvRecordPlaces::stamps) are looked at again, and the
// plan of the others moves with them.
class qvKeptPlan {
public:
    // The plan of qvFiringPlan(views, armed), of only the triggers `accept` takes where given.
    explicit qvKeptPlan(bool armed, std::function<bool(const qvTriggerView&)> accept = {})
        : m_Armed(armed), m_Accept(std::move(accept)) {}
    // The plan of `views`, one stamp a trigger in `stamps`; without them (or not one a
    // trigger) it is made afresh. Good until the next call.
    qvFiringPlan& Update(const qvTriggerViews& views, const std::vector<uint64_t>* stamps);
    // How many triggers the last Update looked at.
    size_t GetLookedAt() const { return m_LookedAt; }

private:
    bool m_Armed;
    std::function<bool(const qvTriggerView&)> m_Accept;
    qvFiringPlan m_Plan;
    bool m_Known = false; // the plan is of the stamps kept
    std::vector<uint64_t> m_Stamps;
    size_t m_LookedAt = 0;
};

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
    // From a plan of the clock triggers (qvFiringPlan(views, false), or one kept).
    qvScheduleIndex(qvFiringPlan& plan, const qvMoment& from, int days,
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
    void Make(qvFiringPlan& plan, size_t limit);
    int LastHourOfTime(size_t index) const { return m_Times[m_Slot[index]].lastHour; }

private:
    struct Time {
        int second;   // of the day
        int lastHour; // where an armed stretch ends
        uint32_t trigger;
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
    // From a plan of the armed triggers (qvFiringPlan(views, true), or one kept).
    qvArmedIndex(qvFiringPlan& plan, const qvMoment& from, int days,
                 size_t limit = std::numeric_limits<size_t>::max());

    int FirstHourOf(size_t index) const { return SecondOf(index) / 3600; }
    int LastHourOf(size_t index) const { return LastHourOfTime(index); }
};

// "armed 09:00-17:59: TITLE" for a stretch of the trigger of that title.
wxString qvArmedText(const wxString& title, int firstHour, int lastHour);

// A trigger's contact and DMX conditions, in file order: what its firing also needs.
std::vector<const qvConditionObject*> qvInputConditions(const qvTriggerView& view);
