#include "analysis/schedule.h"

#include <algorithm>

namespace {

int YearDayIndex(int month, int day) { // month 1-12, in a leap year
    static const int Start[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    return Start[month - 1] + day - 1;
}

// A clock trigger that can fire: its weekdays, and the date conditions a day must pass.
struct Candidate {
    size_t trigger;
    unsigned weekdays = 0x7f;
    std::vector<const qvConditionObject*> dates;
};

struct Slot {
    int second; // of the day
    size_t candidate;
};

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
    std::vector<Candidate> candidates;
    std::vector<Slot> slots;
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const qvTriggerView& view = views.triggers[i];
        const qvTriggerObject& t = *view.trigger.record;
        if (t.m_Type != TRIGGER_CLOCK || !qvWhyClockNeverFires(t).empty())
            continue;
        Candidate candidate;
        candidate.trigger = i;
        unsigned hours = 0xffffff;
        bool never = false;
        for (const auto& placed : view.conditions) {
            const qvConditionObject& c = *placed.record;
            if (!qvWhyNeverHolds(c).empty()) {
                never = true;
                break;
            }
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
                break;
            default:
                break;
            }
        }
        if (never || (candidate.weekdays & 0x7f) == 0 || hours == 0)
            continue;
        const size_t index = candidates.size();
        const int within = t.m_Minutes * 60 + t.m_Seconds;
        for (int hour = 0; hour < 24; ++hour)
            if ((hours & (1u << hour)) && (t.m_EveryHour || hour == t.m_Hours))
                slots.push_back({hour * 3600 + within, index});
        candidates.push_back(std::move(candidate));
    }
    std::stable_sort(slots.begin(), slots.end(),
                     [](const Slot& a, const Slot& b) { return a.second < b.second; });
    if (slots.empty())
        return;

    // For each day of the year, once it first comes up, which triggers its date allows:
    // a range of many years works each day of the year out once, one day at a time.
    std::vector<std::vector<char>> datesAllow(366);
    std::vector<char> today(candidates.size());
    const long long first = qvDaysFromCivil(from.year, from.month, from.day);
    for (long long day = first; day < first + days; ++day) {
        qvFiring firing;
        qvCivilFromDays(day, firing.moment.year, firing.moment.month, firing.moment.day);
        firing.weekday = static_cast<int>(day >= -4 ? (day + 4) % 7 : (day + 5) % 7 + 6);
        std::vector<char>& allow =
            datesAllow[static_cast<size_t>(YearDayIndex(firing.moment.month, firing.moment.day))];
        if (allow.empty()) {
            allow.resize(candidates.size());
            for (size_t c = 0; c < candidates.size(); ++c) {
                bool all = true;
                for (const qvConditionObject* condition : candidates[c].dates)
                    all = all && qvDateHolds(*condition, firing.moment.month, firing.moment.day);
                allow[c] = all;
            }
        }
        const unsigned weekday = 1u << firing.weekday;
        for (size_t c = 0; c < candidates.size(); ++c)
            today[c] = (candidates[c].weekdays & weekday) && allow[c];
        for (const Slot& slot : slots) {
            const Candidate& candidate = candidates[slot.candidate];
            if (!today[slot.candidate])
                continue;
            firing.moment.hour = slot.second / 3600;
            firing.moment.minute = slot.second / 60 % 60;
            firing.moment.second = slot.second % 60;
            firing.trigger = candidate.trigger;
            handler(firing);
        }
    }
}

std::vector<qvFiring> qvSchedule(const qvTriggerViews& views, const qvMoment& from, int days) {
    std::vector<qvFiring> firings;
    qvForEachFiring(views, from, days, [&firings](const qvFiring& firing) { firings.push_back(firing); });
    return firings;
}
