#pragma once

#include "analysis/readings.h"
#include "analysis/triggerview.h"

#include <functional>
#include <vector>

// One firing of a clock trigger.
struct qvFiring {
    qvMoment moment;
    int weekday;    // 0 Sunday to 6 Saturday
    size_t trigger; // position in qvTriggerViews::triggers
};

// Every firing of a clock trigger from the start of the day `from` (its time is not
// looked at) for `days` days, in time order, triggers at the same moment in file order.
// A trigger is listed where its weekday, hour and date conditions hold and none of its
// conditions never holds; contact and DMX conditions are not looked at (see
// qvInputConditions). Every-hour triggers fire in each hour their conditions allow.
// Time: linear in days x clock triggers.
void qvForEachFiring(const qvTriggerViews& views, const qvMoment& from, int days,
                     const std::function<void(const qvFiring&)>& handler);
std::vector<qvFiring> qvSchedule(const qvTriggerViews& views, const qvMoment& from, int days);

// A trigger's contact and DMX conditions, in file order: what its firing also needs.
std::vector<const qvConditionObject*> qvInputConditions(const qvTriggerView& view);
