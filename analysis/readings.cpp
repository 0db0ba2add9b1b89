/*
 * Gives condition and trigger records their meaning in time: calendar arithmetic and strict date
 * parsing come first, then the reading of one condition, then the hunt for contradictions inside a
 * whole trigger. The day, hour and evaluation readings pass through ValuesInRange, so a value out
 * of range reads as not holding; qvDateHolds and qvDateAlwaysHolds skip that gate and rely on
 * values checked beforehand. The functions that explain a failure return a text, and an empty one
 * means no obstacle was found. Conditions are compared as bit masks of hours and weekdays and as
 * positions in a leap year.
 */
#include "analysis/readings.h"

#include "model/tablehelpers.h"

#include <map>
#include <vector>

namespace {

// Position of a day in a leap year, which has every month and day there is.
int YearDayIndex(int month, int day) { // month 1-12
    // Days before each month with a 29-day February: 1 March gives 60 + 1 - 1 = 60, and 31
    // December gives 335 + 31 - 1 = 365, the last of 366 positions.
    static const int Start[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    return Start[month - 1] + day - 1;
}

// For each day of the year, the weekdays it falls on in the calendar's 400-year cycle:
// a weekday and a date condition have a day in common when one of these has it.
const unsigned char* WeekdaysOfYearDays() {
    // The lambda runs once, on the first call. The static vector is not changed after that, so the
    // pointer handed out stays valid for later callers.
    static const auto table = [] {
        std::vector<unsigned char> weekdays(366, 0);
        // The weekday is worked out once and then stepped along day by day. 400 years are 146097
        // days, exactly 20871 weeks, so these years stand for any other 400 in a row.
        int weekday = qvWeekday(2000, 1, 1);
        for (int year = 2000; year < 2400; ++year)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= qvDaysInMonth(year, month); ++day) {
                    // Bit w stands for weekday w, 0 being Sunday. Position 59, 29 February, is
                    // touched in leap years alone, because the inner loop ends at the month's real
                    // length.
                    weekdays[static_cast<size_t>(YearDayIndex(month, day))] |=
                        static_cast<unsigned char>(1 << weekday);
                    weekday = (weekday + 1) % 7;
                }
        return weekdays;
    }();
    return table.data();
}

wxString Quoted(const wxString& text) {
    return L"\"" + text + L"\"";
}

// Minutes and seconds from 0 to 9 get a zero put in before them; the hour goes in without one.
wxString ClockText(const qvTriggerObject& t) {
    wxString text;
    Append(text, t.m_Hours, L':');
    if (t.m_Minutes >= 0 && t.m_Minutes < 10)
        text += L'0';
    Append(text, t.m_Minutes, L':');
    if (t.m_Seconds >= 0 && t.m_Seconds < 10)
        text += L'0';
    AppendPart(text, t.m_Seconds);
    return text;
}

wxString Outside(const wchar_t* what, int value, const qvValueRange& range) {
    return Concat(what, L' ', value, L" is outside ", range.min, L'-', range.max);
}

// Inclusive, wrapping past the end when start > end.
bool Between(int value, int start, int end) {
    // From 22 to 3, the values 23 and 2 pass and 12 does not. Equal ends accept that one value,
    // and a start just one past the end, such as 5 to 4, accepts everything.
    return start <= end ? start <= value && value <= end : value >= start || value <= end;
}

// Input conditions and unknown kinds are not time kinds; the day and hour readings use this to
// refuse them.
bool IsTimeKind(int type) {
    return type == CONDITION_WEEKDAY || type == CONDITION_HOUR || type == CONDITION_HOUR_RANGE ||
           type == CONDITION_DATE || type == CONDITION_DATE_RANGE;
}

// The (month, day) reading of date conditions, month 0-11; values already checked.
bool DateHolds(const qvConditionObject& c, int month, int day) {
    if (c.m_Type == CONDITION_DATE)
        return (c.m_EveryMonth || c.m_StartDate.m_Month == month) &&
               (c.m_EveryDay || c.m_StartDate.m_Day == day);
    if (c.m_EveryMonth && c.m_EveryDay)
        return true;
    // With every month set, the range runs inside each month by itself: 28 to 3 holds on days 28
    // to 31 and again on 1 to 3.
    if (c.m_EveryMonth)
        return Between(day, c.m_StartDate.m_Day, c.m_EndDate.m_Day);
    if (c.m_EveryDay)
        return Between(month, c.m_StartDate.m_Month, c.m_EndDate.m_Month);
    // Days stay below 32, so month * 32 + day sorts dates in calendar order. For 20 December to 10
    // January the ends are 11 * 32 + 20 = 372 and 10; 5 January gives 5, which passes through the
    // wrap in Between.
    return Between(month * 32 + day, c.m_StartDate.m_Month * 32 + c.m_StartDate.m_Day,
                   c.m_EndDate.m_Month * 32 + c.m_EndDate.m_Day);
}

// A part covered by an "every" flag is not looked at, so whatever its field holds cannot cause a
// reason. Months are stored from 0 and shown from 1: a stored 12 reads "month 13".
wxString WhyDateValuesOutside(const qvConditionObject& c, const qvConditionObject::m_DateInfo& date) {
    if (!c.m_EveryMonth && !qvMonthRange.Contains(date.m_Month))
        return Concat(L"month ", date.m_Month + 1, L" is outside January-December");
    if (!c.m_EveryDay && !qvDayRange.Contains(date.m_Day))
        return Outside(L"day", date.m_Day, qvDayRange);
    return wxString();
}

// Whether any day of a leap year (which has every month and day there is) passes.
bool AnyDayOfTheYear(const qvConditionObject& c) {
    // Looks at up to 366 days and stops at the first that passes. DateHolds counts months from 0,
    // hence month - 1.
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= qvDaysInMonth(2000, month); ++day)
            if (DateHolds(c, month - 1, day))
                return true;
    return false;
}

// The values a condition looks at are all within what the wizards offer. Cheap: a range
// that holds on no day needs no test here, since it then holds on no day tested.
bool ValuesInRange(const qvConditionObject& c) {
    // Same rule as WhyDateValuesOutside, but without building a text, since this runs for each day
    // or hour asked.
    auto date = [&c](const qvConditionObject::m_DateInfo& d) {
        return (c.m_EveryMonth || qvMonthRange.Contains(d.m_Month)) &&
               (c.m_EveryDay || qvDayRange.Contains(d.m_Day));
    };
    // Must refuse the same values as qvWhyNeverHolds, or a condition could be reported as possible
    // and still never hold. An unknown kind falls to the default and is refused.
    switch (c.m_Type) {
    case CONDITION_CONTACT_CLOSED:
    case CONDITION_CONTACT_OPEN:
        return qvContactRange.Contains(c.m_Contact);
    case CONDITION_DMX_ON:
    case CONDITION_DMX_OFF:
        return qvDmxRange.Contains(c.m_DmxChannel);
    case CONDITION_WEEKDAY:
        // The seven low bits are the weekdays; a mask with bits above them alone counts as no day
        // at all.
        return (c.m_Weekdays & 0x7f) != 0;
    case CONDITION_HOUR:
        return qvHourRange.Contains(c.m_StartHour);
    case CONDITION_HOUR_RANGE:
        return qvHourRange.Contains(c.m_StartHour) && qvHourRange.Contains(c.m_EndHour);
    case CONDITION_DATE:
        return date(c.m_StartDate);
    case CONDITION_DATE_RANGE:
        return date(c.m_StartDate) && date(c.m_EndDate);
    default:
        return false;
    }
}

// Reads exactly count characters and gives -1 at the first that is not 0 to 9, so signs and blanks
// are refused too. The caller checks the text's length beforehand. "07" goes 0, then 0 * 10 + 7 =
// 7.
int DigitsAt(const wxString& text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (static_cast<int>(c.GetValue()) - '0');
    }
    return value;
}

} // namespace

// 2000 is a leap year through the 400 rule, 1900 is not, and 2024 is through the 4 rule.
bool qvIsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1-12 has 0 days, which makes qvIsValidDate refuse it for whatever day is given,
// without a month test of its own.
int qvDaysInMonth(int year, int month) {
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && qvIsLeapYear(year) ? 29 : Days[month - 1];
}

bool qvIsValidDate(int year, int month, int day) {
    return day >= 1 && day <= qvDaysInMonth(year, month);
}

// The civil-date algorithms of H. Hinnant (public domain).
long long qvDaysFromCivil(int year, int month, int day) {
    // January and February count to the year before, so the shifted year starts in March and a
    // leap day comes last in it, where it moves no other month.
    const long long y = static_cast<long long>(year) - (month <= 2);
    // Integer division rounds towards zero; taking 399 off a negative year first makes it round
    // down, so yoe stays within 0-399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // March becomes 0 and February 11, and (153 * m + 2) / 5 counts the days before that month:
    // April, 1, gives 155 / 5 = 31.
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant moves the zero to 1970-01-01. That date has y 1969, era 4, yoe 369 and doy 306,
    // so doe is 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void qvCivilFromDays(long long days, int& year, int& month, int& day) {
    days += 719468;
    // Rounds down for days before the first era, as qvDaysFromCivil does for years, so doe stays
    // within 0-146096.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; dividing 146096 directly would give 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the March start: January and February belong to the next calendar year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

int qvWeekday(int year, int month, int day) {
    const long long days = qvDaysFromCivil(year, month, day);
    // Day 0 was a Thursday, hence + 4. The remainder of a negative number is negative in C++, so
    // earlier days take the second form: day -5 gives 0 + 6, Saturday, and day -11 gives -6 + 6,
    // Sunday.
    return static_cast<int>(days >= -4 ? (days + 4) % 7 : (days + 5) % 7 + 6);
}

// The date is written on success alone, with its time set to midnight; a refused text leaves the
// caller's value as it was.
bool qvParseDate(const wxString& text, qvMoment& date) {
    if (text.length() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const int year = DigitsAt(text, 0, 4);
    const int month = DigitsAt(text, 5, 2);
    const int day = DigitsAt(text, 8, 2);
    // DigitsAt's -1 for a non-digit is caught here, and year < 1 also refuses "0000".
    if (year < 1 || month < 0 || day < 0 || !qvIsValidDate(year, month, day))
        return false;
    date = qvMoment{year, month, day, 0, 0, 0};
    return true;
}

// Works on a local copy, so a good date followed by a bad time does not leave the caller's moment
// half changed.
bool qvParseMoment(const wxString& text, qvMoment& moment) {
    qvMoment parsed;
    if (text.length() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
        !qvParseDate(text.Left(10), parsed))
        return false;
    parsed.hour = DigitsAt(text, 11, 2);
    parsed.minute = DigitsAt(text, 14, 2);
    parsed.second = DigitsAt(text, 17, 2);
    // A -1 from DigitsAt lies outside these ranges, so it needs no test of its own. Seconds share
    // the minutes' 0-59, which refuses a leap second of 60.
    if (!qvHourRange.Contains(parsed.hour) || !qvMinuteRange.Contains(parsed.minute) ||
        !qvMinuteRange.Contains(parsed.second))
        return false;
    moment = parsed;
    return true;
}

bool qvIsInputCondition(const qvConditionObject& condition) {
    switch (condition.m_Type) {
    case CONDITION_CONTACT_CLOSED:
    case CONDITION_CONTACT_OPEN:
    case CONDITION_DMX_ON:
    case CONDITION_DMX_OFF:
        return true;
    default:
        return false;
    }
}

// Reports the first obstacle found. It goes further than ValuesInRange for dates: a range whose
// values are all allowed can still cover no day that exists.
wxString qvWhyNeverHolds(const qvConditionObject& c) {
    switch (c.m_Type) {
    case CONDITION_CONTACT_CLOSED:
    case CONDITION_CONTACT_OPEN:
        return qvContactRange.Contains(c.m_Contact) ? wxString()
                                                    : Outside(L"contact", c.m_Contact, qvContactRange);
    case CONDITION_DMX_ON:
    case CONDITION_DMX_OFF:
        return qvDmxRange.Contains(c.m_DmxChannel) ? wxString()
                                                   : Outside(L"DMX channel", c.m_DmxChannel, qvDmxRange);
    case CONDITION_WEEKDAY:
        return (c.m_Weekdays & 0x7f) ? wxString() : wxString(L"no day of the week is set");
    case CONDITION_HOUR:
        return qvHourRange.Contains(c.m_StartHour) ? wxString()
                                                   : Outside(L"hour", c.m_StartHour, qvHourRange);
    case CONDITION_HOUR_RANGE:
        if (!qvHourRange.Contains(c.m_StartHour))
            return Outside(L"hour", c.m_StartHour, qvHourRange);
        return qvHourRange.Contains(c.m_EndHour) ? wxString() : Outside(L"hour", c.m_EndHour, qvHourRange);
    case CONDITION_DATE: {
        wxString why = WhyDateValuesOutside(c, c.m_StartDate);
        if (why.empty() && !c.m_EveryMonth &&
            c.m_StartDate.m_Day > qvDaysInMonth(2000, c.m_StartDate.m_Month + 1))
            why = Concat(L"day ", c.m_StartDate.m_Day, L" does not exist in ",
                         TableEntry(qvConditionObject::MonthTypeNames, c.m_StartDate.m_Month));
        return why;
    }
    case CONDITION_DATE_RANGE: {
        wxString why = WhyDateValuesOutside(c, c.m_StartDate);
        if (why.empty())
            why = WhyDateValuesOutside(c, c.m_EndDate);
        // A range holds on its start when that day exists; only then need the year be searched.
        const bool startExists = c.m_EveryMonth || c.m_EveryDay ||
                                 c.m_StartDate.m_Day <= qvDaysInMonth(2000, c.m_StartDate.m_Month + 1);
        // 30 February to 31 February finds no day and gets the reason, while 30 February to 1
        // March still holds on 1 March. The search is reached only when the start day does not
        // exist.
        if (why.empty() && !startExists && !AnyDayOfTheYear(c))
            why = L"no day of the year lies in the range";
        return why;
    }
    default:
        return Concat(L"condition kind ", c.m_Type, L" is not known");
    }
}

bool qvHoldsOnDay(const qvConditionObject& c, int year, int month, int day) {
    // The kind is tested apart from the values because a contact or DMX condition can have values
    // in range and must still not hold here.
    if (!IsTimeKind(c.m_Type) || !ValuesInRange(c))
        return false;
    switch (c.m_Type) {
    case CONDITION_WEEKDAY:
        return (c.m_Weekdays & (1 << qvWeekday(year, month, day))) != 0;
    case CONDITION_DATE:
    case CONDITION_DATE_RANGE:
        return DateHolds(c, month - 1, day);
    default:
        return true; // an hour condition holds on every day, in its hours
    }
}

bool qvHoldsInHour(const qvConditionObject& c, int hour) {
    if (!IsTimeKind(c.m_Type) || !ValuesInRange(c))
        return false;
    switch (c.m_Type) {
    case CONDITION_HOUR:
        return hour == c.m_StartHour;
    case CONDITION_HOUR_RANGE:
        // An hour range includes its last hour in full: 22 to 3 holds from 22:00 until 3:59.
        return Between(hour, c.m_StartHour, c.m_EndHour);
    default:
        return true;
    }
}

// A range from 22 to 3 gives bits 22, 23 and 0 to 3. A condition that cannot hold gives 0, and a
// usable weekday or date condition gives all 24 bits.
unsigned qvHoursOf(const qvConditionObject& c) {
    unsigned hours = 0;
    for (int hour = 0; hour < 24; ++hour)
        if (qvHoldsInHour(c, hour))
            hours |= 1u << hour;
    return hours;
}

// Turns month 1-12 into the 0-11 that DateHolds compares with. The values are not tested here.
bool qvDateHolds(const qvConditionObject& c, int month, int day) {
    return DateHolds(c, month - 1, day);
}

bool qvDateAlwaysHolds(const qvConditionObject& c) {
    if (c.m_EveryMonth && c.m_EveryDay)
        return true;
    if (c.m_Type != CONDITION_DATE_RANGE)
        return false; // one date, or one day of every month, or one month
    // The days a range leaves out follow its end, in the year's (or month's) cycle: it
    // holds on all when it holds on the first day after its end.
    const qvConditionObject::m_DateInfo& end = c.m_EndDate;
    // Day 31 is followed by day 1, hence % 31 + 1. A range of 5 to 4 is asked about day 5 and
    // covers all. The month passed is not looked at.
    if (c.m_EveryMonth)
        return DateHolds(c, 0, end.m_Day % 31 + 1);
    // December, 11, wraps to January, 0; here the day passed is the one not looked at.
    if (c.m_EveryDay)
        return DateHolds(c, (end.m_Month + 1) % 12, 1);
    // February ends on the 29th here. For 1 March to 28 February the next day is 29 February,
    // which the range leaves out, so it does not hold on every day.
    if (end.m_Day < qvDaysInMonth(2000, end.m_Month + 1))
        return DateHolds(c, end.m_Month, end.m_Day + 1);
    return DateHolds(c, (end.m_Month + 1) % 12, 1);
}

// Each half answers true for the part a condition does not look at, so a weekday condition is
// decided by the day and an hour condition by the hour. Minutes and seconds play no part.
bool qvHoldsAt(const qvConditionObject& c, const qvMoment& moment) {
    return qvHoldsOnDay(c, moment.year, moment.month, moment.day) && qvHoldsInHour(c, moment.hour);
}

wxString qvWhyClockNeverFires(const qvTriggerObject& trigger) {
    if (trigger.m_Type != TRIGGER_CLOCK)
        return wxString();
    // With every hour set the stored hour has no effect, so it is not checked.
    if (!trigger.m_EveryHour && !qvHourRange.Contains(trigger.m_Hours))
        return Outside(L"hour", trigger.m_Hours, qvHourRange);
    if (!qvMinuteRange.Contains(trigger.m_Minutes))
        return Outside(L"minute", trigger.m_Minutes, qvMinuteRange);
    if (!qvMinuteRange.Contains(trigger.m_Seconds))
        return Outside(L"second", trigger.m_Seconds, qvMinuteRange);
    return wxString();
}

// Goes from cheap to costly: the clock time, each condition alone, then the conditions against
// each other. The first reason ends the search, so later steps may count on what the earlier ones
// checked.
wxString qvWhyNeverFires(const qvTriggerView& view, const std::vector<wxString>* whyNever) {
    const qvTriggerObject& t = *view.trigger.record;
    wxString why = qvWhyClockNeverFires(t);
    if (!why.empty())
        return L"its clock time never comes: " + why;
    // A caller's whyNever must have one entry per condition in the view's order, as it is indexed
    // along with them; it saves working the reasons out again.
    for (size_t i = 0; i < view.conditions.size(); ++i)
        if (whyNever ? !(*whyNever)[i].empty() : !qvWhyNeverHolds(*view.conditions[i].record).empty())
            return L"its condition " + Quoted(view.conditions[i].record->GetTitle()) + L" never holds";

    // Inputs: what the event sets, then what each condition needs.
    std::map<int, bool> contacts; // closed
    std::map<int, bool> dmx;      // on
    if (t.m_Type == TRIGGER_CONTACT_CLOSE || t.m_Type == TRIGGER_CONTACT_OPEN)
        contacts[t.m_Contact] = t.m_Type == TRIGGER_CONTACT_CLOSE;
    if (t.m_Type == TRIGGER_DMX_ON || t.m_Type == TRIGGER_DMX_OFF)
        dmx[t.m_DmxChannel] = t.m_Type == TRIGGER_DMX_ON;
    // Taken before the conditions add entries of their own, so it tells whether the event itself
    // set the contact.
    const bool fromEventContact = !contacts.empty();
    const bool fromEventDmx = !dmx.empty();
    // One bit for each of 24 hours, and below for each of 7 weekdays. All start set, and each
    // condition clears what it does not allow.
    unsigned hours = 0xffffff;
    unsigned weekdays = 0x7f;
    int weekdayConditions = 0;
    std::vector<const qvConditionObject*> dates;
    for (const auto& placed : view.conditions) {
        const qvConditionObject& c = *placed.record;
        switch (c.m_Type) {
        case CONDITION_CONTACT_CLOSED:
        case CONDITION_CONTACT_OPEN: {
            const bool closed = c.m_Type == CONDITION_CONTACT_CLOSED;
            // emplace leaves an existing entry alone, so known holds the first demand made on this
            // contact. The event's state went in before the loop and therefore wins; a different
            // one afterwards is a contradiction.
            const auto known = contacts.emplace(c.m_Contact, closed);
            if (known.first->second != closed) {
                // The clash is put down to the event only when it concerns the event's own
                // contact; otherwise two conditions contradict each other.
                if (fromEventContact && c.m_Contact == t.m_Contact)
                    return Concat(L"its event ", t.m_Type == TRIGGER_CONTACT_CLOSE ? L"closes" : L"opens",
                                  L" contact ", c.m_Contact, L" and its condition ", Quoted(c.GetTitle()),
                                  L" needs it ", closed ? L"closed" : L"open");
                return Concat(L"contact ", c.m_Contact, L" must be both closed and open");
            }
            break;
        }
        case CONDITION_DMX_ON:
        case CONDITION_DMX_OFF: {
            const bool on = c.m_Type == CONDITION_DMX_ON;
            // Same as for contacts: the first demand on a channel stays, and a differing one ends
            // the search.
            const auto known = dmx.emplace(c.m_DmxChannel, on);
            if (known.first->second != on) {
                if (fromEventDmx && c.m_DmxChannel == t.m_DmxChannel)
                    return Concat(L"its event switches DMX channel ", c.m_DmxChannel,
                                  t.m_Type == TRIGGER_DMX_ON ? L" on" : L" off", L" and its condition ",
                                  Quoted(c.GetTitle()), L" needs it ", on ? L"on" : L"off");
                return Concat(L"DMX channel ", c.m_DmxChannel, L" must be both on and off");
            }
            break;
        }
        case CONDITION_HOUR:
        case CONDITION_HOUR_RANGE:
            hours &= qvHoursOf(c);
            break;
        case CONDITION_WEEKDAY:
            weekdays &= static_cast<unsigned>(c.m_Weekdays) & 0x7f;
            ++weekdayConditions;
            break;
        case CONDITION_DATE:
        case CONDITION_DATE_RANGE:
            dates.push_back(&c);
            break;
        default:
            break;
        }
    }
    if (hours == 0)
        return L"its hour conditions have no hour in common";
    // The shift relies on qvWhyClockNeverFires having found the hour within 0-23. With every hour
    // set, one common hour is enough, which the test before has shown.
    if (t.m_Type == TRIGGER_CLOCK && !t.m_EveryHour && !(hours & (1u << t.m_Hours)))
        return L"its clock time " + ClockText(t) + L" lies outside its hour conditions";
    if (weekdays == 0)
        return L"its weekday conditions have no day in common";
    // A single date condition without a weekday condition was already shown to hold on some day,
    // so the search is needed only for combinations.
    if (dates.size() > 1 || (!dates.empty() && weekdayConditions > 0)) {
        const unsigned char* weekdaysOf = WeekdaysOfYearDays();
        bool anyDate = false;
        bool anyDay = false;
        // anyDate stays set once a day passes all date conditions, but anyDay is overwritten by
        // each such day. The loops below therefore stop trying as soon as anyDay is true.
        auto tryDay = [&](int month, int day) {
            bool all = true;
            // The year given here does not matter: dates holds date conditions alone, and those
            // read month and day. 2000 has 29 February as well.
            for (const qvConditionObject* c : dates)
                all = all && qvHoldsOnDay(*c, 2000, month, day);
            if (!all)
                return;
            anyDate = true;
            anyDay = (weekdaysOf[YearDayIndex(month, day)] & weekdays) != 0;
        };
        // A date condition usually holds on its own first day: that is tried first,
        // then the whole year.
        for (const qvConditionObject* c : dates)
            if (!anyDay && !c->m_EveryMonth && !c->m_EveryDay &&
                qvIsValidDate(2000, c->m_StartDate.m_Month + 1, c->m_StartDate.m_Day))
                tryDay(c->m_StartDate.m_Month + 1, c->m_StartDate.m_Day);
        for (int month = 1; month <= 12 && !anyDay; ++month)
            for (int day = 1; day <= qvDaysInMonth(2000, month) && !anyDay; ++day)
                tryDay(month, day);
        // Told apart from the next case so that the text blames the dates alone when they already
        // exclude each other.
        if (!anyDate)
            return L"its date conditions have no day in common";
        if (!anyDay)
            return L"its weekday and date conditions leave no day in any year";
    }
    return wxString();
}

// True for one second of the day, or of each hour. Only the clock time is read, so the trigger's
// conditions must be asked separately.
bool qvClockFiresAt(const qvTriggerObject& trigger, const qvMoment& moment) {
    return trigger.m_Type == TRIGGER_CLOCK && qvWhyClockNeverFires(trigger).empty() &&
           (trigger.m_EveryHour || trigger.m_Hours == moment.hour) && trigger.m_Minutes == moment.minute &&
           trigger.m_Seconds == moment.second;
}

// The -1 keeps an input nobody has set apart from one known to be open.
int qvInputStates::Contact(int contact) const {
    const auto found = m_Contacts.find(contact);
    return found == m_Contacts.end() ? -1 : found->second;
}

int qvInputStates::Dmx(int channel) const {
    const auto found = m_Dmx.find(channel);
    return found == m_Dmx.end() ? -1 : found->second;
}

// Values out of range come first: such a condition fails even when its input is unknown, since no
// state could make it hold.
qvTruth qvEvaluate(const qvConditionObject& c, const qvMoment& moment, const qvInputStates& inputs) {
    if (!ValuesInRange(c))
        return qvTruth::Fails;
    int state;
    bool wanted;
    switch (c.m_Type) {
    case CONDITION_CONTACT_CLOSED:
    case CONDITION_CONTACT_OPEN:
        state = inputs.Contact(c.m_Contact);
        wanted = c.m_Type == CONDITION_CONTACT_CLOSED;
        break;
    case CONDITION_DMX_ON:
    case CONDITION_DMX_OFF:
        state = inputs.Dmx(c.m_DmxChannel);
        wanted = c.m_Type == CONDITION_DMX_ON;
        break;
    // Only time kinds get here, as ValuesInRange has already refused unknown ones.
    default:
        return qvHoldsAt(c, moment) ? qvTruth::Holds : qvTruth::Fails;
    }
    // Must come before the comparison: -1 is not 1, so an unknown contact would otherwise satisfy
    // a condition that wants it open.
    if (state < 0)
        return qvTruth::Unknown;
    return (state == 1) == wanted ? qvTruth::Holds : qvTruth::Fails;
}
