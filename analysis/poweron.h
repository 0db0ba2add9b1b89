#pragma once

#include "analysis/timeline.h"
#include "analysis/triggerview.h"
#include "model/triggerdocument.h"

#include <wx/string.h>

#include <vector>

// Power-on triggers made from the schedule (docs/semantics.md, "Power-on triggers made
// from the schedule"): the set that makes the power-on state play what the scheduled
// state plays, at every moment of every year, as far as weekday, hour and date conditions
// can say it, with what they cannot say.

// Days of the year a remainder falls on: its weekdays, and the days of the year as a date
// condition says them (none: every day of the year).
struct qvPowerOnDays {
    unsigned weekdays = 0x7f; // bit 1 << weekday, 0 Sunday
    bool allYear = true;
    qvConditionObject date; // CONDITION_DATE or CONDITION_DATE_RANGE, where not all year

    bool Holds(int weekday, int month, int day) const; // month 1-12
};

// A stretch of the day, on some days, in which the generated triggers (and the power-on
// triggers kept with them) leave a playback otherwise than the schedule has it.
struct qvPowerOnRemainder {
    int playback = 0;
    qvPowerOnDays days;
    int from = 0;                 // second of the day
    int to = 0;                   // the second after its last, at most 86400
    bool someYears = false;       // only in some of the years in which these days fall so
    bool everyHour = false;       // the schedule changes what it plays within every hour of every day
    qvPlaybackState powerOn;      // what power-on leaves
    qvPlaybackState scheduled;    // what the schedule has at the stretch's start
    size_t trigger = qvNoTrigger; // where it is told: the clock trigger that set the scheduled
                                  // state, else a power-on trigger kept that acts on the playback
    wxString text;
};

struct qvPowerOnResult {
    qvTriggerList triggers;       // the generated power-on triggers, in the order they go in the file
    std::vector<size_t> replaced; // the power-on triggers whose conditions are only weekday, hour and date
    std::vector<size_t> kept;     // those with a contact or DMX condition, left as they are
    size_t insertAt = 0;          // where the generated go: the first replaced one's place, else 0
    std::vector<qvPowerOnRemainder> remainders; // by playback, then time of day
};

// Works the set out over the calendar's whole 400-year cycle. Triggers that never fire
// (qvNeverFires) do not act. Time: the clock triggers acting on each playback over the
// (at most 7 x 366) kinds of day they make, plus two cycles of days looked up one by one.
qvPowerOnResult qvMakePowerOnTriggers(const qvTriggerViews& views);

// The file's triggers (copies) with the replaced ones left out and the generated ones at
// result.insertAt: as File, Save would write them once the set is applied.
qvTriggerList qvApplyPowerOnTriggers(const qvTriggerViews& views, const qvPowerOnResult& result);

// "power-on trigger is kept as it is: what it does depends on inputs no schedule knows"
wxString qvKeptPowerOnText();
