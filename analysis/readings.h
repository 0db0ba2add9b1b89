#pragma once

#include "analysis/triggerview.h"
#include "model/actionobject.h"
#include "model/conditionobject.h"
#include "model/triggerobject.h"

#include <wx/string.h>

#include <map>

// The meaning of the records (docs/semantics.md): when a condition holds, when a clock
// trigger fires. Everything that tells when a file acts goes through these functions.

// A moment of local wall-clock time; a day is a calendar day, daylight saving is not
// looked at.
struct qvMoment {
    int year = 2000;
    int month = 1; // 1-12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Proleptic Gregorian calendar arithmetic, free of time zones.
bool qvIsLeapYear(int year);
int qvDaysInMonth(int year, int month); // month 1-12
bool qvIsValidDate(int year, int month, int day);
// Days since 1970-01-01, and back.
long long qvDaysFromCivil(int year, int month, int day);
void qvCivilFromDays(long long days, int& year, int& month, int& day);
// 0 Sunday to 6 Saturday, as qvConditionObject::DayIdentifier counts.
int qvWeekday(int year, int month, int day);

// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS", strictly (a date that does not exist is refused).
bool qvParseDate(const wxString& text, qvMoment& date);
bool qvParseMoment(const wxString& text, qvMoment& moment);

// What the wizards offer; a value outside makes a condition never hold and a clock
// trigger never fire.
struct qvValueRange {
    int min;
    int max;
    bool Contains(int value) const { return value >= min && value <= max; }
};
constexpr qvValueRange qvContactRange{1, 4};
constexpr qvValueRange qvMidiRange{0, 127};
constexpr qvValueRange qvDmxRange{1, 512};
constexpr qvValueRange qvHourRange{0, 23};
constexpr qvValueRange qvMinuteRange{0, 59};
constexpr qvValueRange qvShowRange{1, 99};
constexpr qvValueRange qvPlaybackRange{1, 4};
constexpr qvValueRange qvDayRange{1, 31};
constexpr qvValueRange qvMonthRange{0, 11};  // positions in MonthIdentifier
constexpr qvValueRange qvButtonRange{0, 15}; // positions in Qm370FileIdentifier

// Contact and DMX conditions depend on inputs no date tells; the others on the moment.
bool qvIsInputCondition(const qvConditionObject& condition);

// Why a condition holds at no moment ("hour 25 is outside 0-23"); empty when it can hold.
wxString qvWhyNeverHolds(const qvConditionObject& condition);

// A weekday, hour or date condition on a day or in an hour. Only the parts the condition
// looks at count: a weekday condition holds in every hour, an hour condition on every
// day. Never true for a condition that never holds, nor for an input condition.
bool qvHoldsOnDay(const qvConditionObject& condition, int year, int month, int day);
bool qvHoldsInHour(const qvConditionObject& condition, int hour);
// The hours in which it holds, as qvHoldsInHour says: bit h for hour h, 0-23.
unsigned qvHoursOf(const qvConditionObject& condition);
bool qvHoldsAt(const qvConditionObject& condition, const qvMoment& moment);
// The date reading alone (month 1-12), for a date condition whose values are known to be
// in range (qvWhyNeverHolds is empty): what the schedule asks for every day of the year.
bool qvDateHolds(const qvConditionObject& condition, int month, int day);
// Whether such a date condition holds on every day of every year: then it limits nothing.
bool qvDateAlwaysHolds(const qvConditionObject& condition);

// Why a clock trigger's time never comes ("minute 75 is outside 0-59"); empty when it
// does, and for other triggers.
wxString qvWhyClockNeverFires(const qvTriggerObject& trigger);
// Why the trigger can act at no moment, whatever its inputs ("contact 2 must be both closed
// and open"): check's never-fires reason, and what leaves the trigger out of the schedule,
// the armed stretches, the playbacks' states and lets a simulation block it. Empty when it
// can act. `whyNever`, where the caller has them, are its conditions' qvWhyNeverHolds.
wxString qvWhyNeverFires(const qvTriggerView& view, const std::vector<wxString>* whyNever = nullptr);
inline bool qvNeverFires(const qvTriggerView& view) {
    return !qvWhyNeverFires(view).empty();
}
// A clock trigger fires at the moment: daily at its hour, minute and second, every hour at
// its minute and second.
bool qvClockFiresAt(const qvTriggerObject& trigger, const qvMoment& moment);

// The known states of the inputs; an input not in it is unknown.
class qvInputStates {
public:
    void SetContact(int contact, bool closed) { m_Contacts[contact] = closed; }
    void SetDmx(int channel, bool on) { m_Dmx[channel] = on; }
    // 1 closed (on), 0 open (off), -1 unknown.
    int Contact(int contact) const;
    int Dmx(int channel) const;

private:
    std::map<int, bool> m_Contacts;
    std::map<int, bool> m_Dmx;
};

enum class qvTruth { Fails, Holds, Unknown };

// A condition at a moment with the given inputs.
qvTruth qvEvaluate(const qvConditionObject& condition, const qvMoment& moment, const qvInputStates& inputs);
