#include "analysis/schedule.h"

#include <algorithm>

namespace {

int YearDayIndex(int month, int day) { // month 1-12, in a leap year
    static const int Start[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    return Start[month - 1] + day - 1;
}

// 0 Sunday to 6 Saturday of a day counted from 1970-01-01, a Thursday.
int WeekdayOf(long long day) {
    return static_cast<int>(day >= -4 ? (day + 4) % 7 : (day + 5) % 7 + 6);
}

// A trigger that can fire (a clock trigger) or be armed (another): its weekdays, and the
// date conditions a day must pass.
struct Candidate {
    size_t trigger;
    unsigned weekdays = 0x7f;
    std::vector<const qvConditionObject*> dates;
};

struct Slot {
    int second; // of the day
    size_t candidate;
    int lastHour; // of an armed stretch: it ends at lastHour:59:59
};

// The clock times of a day at which triggers can fire, and which triggers a day allows;
// or, for the triggers of other events whose time conditions limit them, the stretches
// of hours in which they are armed.
class Plan {
public:
    // With `which`, only the triggers it accepts.
    Plan(const qvTriggerViews& views, bool armed, const std::function<bool(size_t)>& which = {});

    // Works out which triggers fire on `day` (days since 1970) into Fires(); returns how
    // many times they fire that day.
    size_t Today(long long day, qvMoment& date, int& weekday);
    bool Fires(const Slot& slot) const { return m_Today[slot.candidate] != 0; }
    size_t TriggerOf(const Slot& slot) const { return m_Candidates[slot.candidate].trigger; }
    const std::vector<Slot>& Slots() const { return m_Slots; }

private:
    std::vector<Candidate> m_Candidates;
    std::vector<size_t> m_SlotsOf; // of each candidate
    std::vector<Slot> m_Slots;     // in time order, candidates at the same time in file order
    // For each day of the year, once it first comes up, which triggers its date allows:
    // a range of many years works each day of the year out once, one day at a time.
    std::vector<std::vector<char>> m_DatesAllow;
    std::vector<char> m_Today;
};

Plan::Plan(const qvTriggerViews& views, bool armed, const std::function<bool(size_t)>& which) {
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const qvTriggerView& view = views.triggers[i];
        const qvTriggerObject& t = *view.trigger.record;
        // What never fires is never listed nor armed, whatever the reason (check's never-fires).
        if ((t.m_Type == TRIGGER_CLOCK) == armed || (which && !which(i)) || qvNeverFires(view))
            continue;
        Candidate candidate;
        candidate.trigger = i;
        unsigned hours = 0xffffff;
        bool datesLimit = false;
        for (const auto& placed : view.conditions) {
            const qvConditionObject& c = *placed.record;
            switch (c.m_Type) {
            case CONDITION_WEEKDAY:
                candidate.weekdays &= static_cast<unsigned>(c.m_Weekdays);
                break;
            case CONDITION_HOUR:
            case CONDITION_HOUR_RANGE:
                for (int hour = 0; hour < 24; ++hour)
                    if (!qvHoldsInHour(c, hour))
                        hours &= ~(1u << hour);
                break;
            case CONDITION_DATE:
            case CONDITION_DATE_RANGE:
                candidate.dates.push_back(&c);
                datesLimit = datesLimit || (armed && !qvDateAlwaysHolds(c));
                break;
            default:
                break;
            }
        }
        // A trigger armed at every moment would be a band over the whole schedule: it says nothing.
        if (armed && (candidate.weekdays & 0x7f) == 0x7f && hours == 0xffffff && !datesLimit)
            continue;
        const size_t index = m_Candidates.size();
        size_t slots = 0;
        if (armed) {
            for (int hour = 0; hour < 24; ++hour) {
                if (!(hours & (1u << hour)) || (hour > 0 && (hours & (1u << (hour - 1)))))
                    continue;
                int last = hour;
                while (last < 23 && (hours & (1u << (last + 1))))
                    ++last;
                m_Slots.push_back({hour * 3600, index, last});
                ++slots;
            }
        } else {
            const int within = t.m_Minutes * 60 + t.m_Seconds;
            for (int hour = 0; hour < 24; ++hour)
                if ((hours & (1u << hour)) && (t.m_EveryHour || hour == t.m_Hours)) {
                    m_Slots.push_back({hour * 3600 + within, index, hour});
                    ++slots;
                }
        }
        m_Candidates.push_back(std::move(candidate));
        m_SlotsOf.push_back(slots);
    }
    std::stable_sort(m_Slots.begin(), m_Slots.end(),
                     [](const Slot& a, const Slot& b) { return a.second < b.second; });
    m_DatesAllow.resize(366);
    m_Today.resize(m_Candidates.size());
}

size_t Plan::Today(long long day, qvMoment& date, int& weekday) {
    qvCivilFromDays(day, date.year, date.month, date.day);
    weekday = WeekdayOf(day);
    std::vector<char>& allow = m_DatesAllow[static_cast<size_t>(YearDayIndex(date.month, date.day))];
    if (allow.empty()) {
        allow.resize(m_Candidates.size());
        for (size_t c = 0; c < m_Candidates.size(); ++c) {
            bool all = true;
            for (const qvConditionObject* condition : m_Candidates[c].dates)
                all = all && qvDateHolds(*condition, date.month, date.day);
            allow[c] = all;
        }
    }
    const unsigned bit = 1u << weekday;
    size_t firings = 0;
    for (size_t c = 0; c < m_Candidates.size(); ++c) {
        m_Today[c] = (m_Candidates[c].weekdays & bit) && allow[c];
        if (m_Today[c])
            firings += m_SlotsOf[c];
    }
    return firings;
}

} // namespace

std::vector<const qvConditionObject*> qvInputConditions(const qvTriggerView& view) {
    std::vector<const qvConditionObject*> inputs;
    for (const auto& placed : view.conditions)
        if (qvIsInputCondition(*placed.record))
            inputs.push_back(placed.record);
    return inputs;
}

void qvForEachFiring(const qvTriggerViews& views, const qvMoment& from, int days,
                     const std::function<void(const qvFiring&)>& handler) {
    qvForEachFiringWhile(views, from, days, [&handler](const qvFiring& firing) {
        handler(firing);
        return true;
    });
}

void qvForEachFiringWhile(const qvTriggerViews& views, const qvMoment& from, int days,
                          const std::function<bool(const qvFiring&)>& handler) {
    Plan plan(views, false);
    if (plan.Slots().empty())
        return;
    const long long first = qvDaysFromCivil(from.year, from.month, from.day);
    for (long long day = first; day < first + days; ++day) {
        qvFiring firing;
        plan.Today(day, firing.moment, firing.weekday);
        for (const Slot& slot : plan.Slots()) {
            if (!plan.Fires(slot))
                continue;
            firing.moment.hour = slot.second / 3600;
            firing.moment.minute = slot.second / 60 % 60;
            firing.moment.second = slot.second % 60;
            firing.trigger = plan.TriggerOf(slot);
            if (!handler(firing))
                return;
        }
    }
}

bool qvLastFiringDay(const qvTriggerViews& views, const qvMoment& before, int days,
                     const std::function<bool(size_t)>& which, qvMoment& day) {
    Plan plan(views, false, which);
    if (plan.Slots().empty())
        return false;
    const long long first = qvDaysFromCivil(before.year, before.month, before.day);
    qvMoment date;
    int weekday;
    for (long long d = first - 1; d >= first - days; --d)
        if (plan.Today(d, date, weekday) > 0) {
            day = date;
            return true;
        }
    return false;
}

std::vector<qvFiring> qvSchedule(const qvTriggerViews& views, const qvMoment& from, int days) {
    std::vector<qvFiring> firings;
    qvForEachFiring(views, from, days, [&firings](const qvFiring& firing) { firings.push_back(firing); });
    return firings;
}

qvScheduleIndex::qvScheduleIndex(const qvTriggerViews& views, const qvMoment& from, int days, size_t limit)
    : qvScheduleIndex(views, from, days, limit, false) {}

qvScheduleIndex::qvScheduleIndex(const qvTriggerViews& views, const qvMoment& from, int days, size_t limit,
                                 bool armed)
    : m_First(qvDaysFromCivil(from.year, from.month, from.day)), m_Days(std::max(days, 0)) {
    Plan plan(views, armed);
    if (plan.Slots().empty())
        return;
    // Counted first, a day at a time: a span past the limit stops as soon as it passes,
    // and the firings get exactly the room they need.
    qvMoment date;
    int weekday;
    size_t total = 0;
    for (int day = 0; day < m_Days; ++day) {
        const size_t today = plan.Today(m_First + day, date, weekday);
        if (today > limit - total) {
            m_OverLimit = true;
            return;
        }
        total += today;
    }
    m_Times.reserve(plan.Slots().size());
    for (const Slot& slot : plan.Slots())
        m_Times.push_back({slot.second, slot.lastHour, plan.TriggerOf(slot)});
    m_Slot.reserve(total);
    m_DayBegin.reserve(static_cast<size_t>(m_Days) + 1);
    for (int day = 0; day < m_Days; ++day) {
        m_DayBegin.push_back(m_Slot.size());
        plan.Today(m_First + day, date, weekday);
        const std::vector<Slot>& slots = plan.Slots();
        for (size_t i = 0; i < slots.size(); ++i)
            if (plan.Fires(slots[i]))
                m_Slot.push_back(static_cast<uint32_t>(i));
    }
    m_DayBegin.push_back(m_Slot.size());
}

size_t qvScheduleIndex::DayBegin(int day) const {
    // Without firings there are no day starts: every day starts and ends at 0.
    if (m_DayBegin.empty() || day < 0)
        return 0;
    return m_DayBegin[std::min(static_cast<size_t>(day), m_DayBegin.size() - 1)];
}

int qvScheduleIndex::DayOf(size_t index) const {
    // The last day starting at or before the firing: days without firings start where the next does.
    return static_cast<int>(std::upper_bound(m_DayBegin.begin(), m_DayBegin.end(), index) -
                            m_DayBegin.begin()) -
           1;
}

qvMoment qvScheduleIndex::DayMoment(int day) const {
    qvMoment moment;
    qvCivilFromDays(m_First + day, moment.year, moment.month, moment.day);
    return moment;
}

int qvScheduleIndex::DayWeekday(int day) const {
    return WeekdayOf(m_First + day);
}

qvFiring qvScheduleIndex::operator[](size_t index) const {
    const int day = DayOf(index);
    const Time& time = m_Times[m_Slot[index]];
    qvFiring firing;
    firing.moment = DayMoment(day);
    firing.moment.hour = time.second / 3600;
    firing.moment.minute = time.second / 60 % 60;
    firing.moment.second = time.second % 60;
    firing.weekday = DayWeekday(day);
    firing.trigger = time.trigger;
    return firing;
}

qvArmedIndex::qvArmedIndex(const qvTriggerViews& views, const qvMoment& from, int days, size_t limit)
    : qvScheduleIndex(views, from, days, limit, true) {}

wxString qvArmedText(const wxString& title, int firstHour, int lastHour) {
    return wxString::Format("armed %02d:00-%02d:59: %s", firstHour, lastHour, title);
}
