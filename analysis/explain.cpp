#include "analysis/explain.h"

#include "analysis/readings.h"
#include "model/tablehelpers.h"

#include <map>
#include <vector>

const wchar_t* const qvExplainTexts[] = {
    L"{1}: {2}.",        // the sentence: when, then what
    L"Never acts: {1}.", // why, as check says it
    L", ",               // between the parts of when
    L" ",                // between weekdays and hours, and before one day
    L", ",               // in lists
    L" and ",            // before a list's last item
    L"at power-on",
    L"when contact {1} closes",
    L"when contact {1} opens",
    L"every {1} at {2}", // "day" or weekdays, time
    L"at {1}",           // a daily time on one day of the year or month
    L"at {1} past every hour",
    L"at the start of every hour",
    L"at a clock time that never comes ({1})",
    L"when MIDI note {1} is played",
    L"when MIDI note {1} is released",
    L"when MIDI program {1} is chosen",
    L"when MIDI controller {1} changes",
    L"when DMX channel {1} switches on",
    L"when DMX channel {1} switches off",
    L"when panel button {1} is pressed",
    L"when panel button {1}, not one of the panel's 16 buttons, is pressed",
    L"when custom event \"{1}\" happens",
    L"when custom event \"{1}\" happens with parameters \"{2}\"",
    L"when an event of unknown kind {1} happens",
    L"day",
    L"1 minute",
    L"{1} minutes",
    L"1 second",
    L"{1} seconds",
    L"{1} and {2}", // minutes and seconds past the hour
    L"contact {1} is closed",
    L"contact {1} is open",
    L"DMX channel {1} is on",
    L"DMX channel {1} is off",
    L"every day",
    L"at any hour",
    L"from {1} to {2}", // hours: 9:00, 16:59
    L"{1} to {2}",      // weekdays
    L"on {1}",          // a date
    L"from {1} to {2}", // dates
    L"{1} {2}",         // day, month
    L"{1} (in leap years)",
    L"in {1}",          // a month
    L"from {1} to {2}", // months
    L"on the {1}",      // a day of every month
    L"from the {1} to the {2}",
    L"{1} of every month",
    L"{1}st",
    L"{1}nd",
    L"{1}rd",
    L"{1}th",
    L"never holds: {1}",
    L"if {1}",
    L"load show {1} on playback {2}",
    L"start show {1} on playback {2}",
    L"loop show {1} on playback {2}",
    L"stop playback {1}",
    L"hold playback {1}",
    L"restart playback {1}",
    L"continue playback {1}",
    L"do an action of unknown kind {1} on playback {2}",
    L"do nothing (the trigger has no actions)",
    L"Sunday",
    L"Monday",
    L"Tuesday",
    L"Wednesday",
    L"Thursday",
    L"Friday",
    L"Saturday",
    L"January",
    L"February",
    L"March",
    L"April",
    L"May",
    L"June",
    L"July",
    L"August",
    L"September",
    L"October",
    L"November",
    L"December",
    nullptr};

static_assert(sizeof(qvExplainTexts) / sizeof(qvExplainTexts[0]) == qvExplainTextCount + 1,
              "a text for each qvExplainText");

namespace {

constexpr unsigned AllWeekdays = 0x7f;
constexpr unsigned AllHours = 0xffffff;
constexpr int YearDays = 366; // a leap year's: every month and day there is
constexpr int LeapDay = 59;   // 29 February's position in them

wxString Text(int id) {
    return qvExplainTexts[id];
}

// The text `id` with {1} and {2} filled in, in one pass: what is filled in is not read
// again (a custom text may hold braces).
wxString Fill(int id, const wxString& one, const wxString& two = wxString()) {
    wxString text;
    for (const wchar_t* t = qvExplainTexts[id]; *t; ++t) {
        if (t[0] == L'{' && (t[1] == L'1' || t[1] == L'2') && t[2] == L'}') {
            text += t[1] == L'1' ? one : two;
            t += 2;
        } else {
            text += *t;
        }
    }
    return text;
}

wxString Number(int value) {
    return Concat(value);
}

// "a", "a and b", "a, b and c".
wxString List(const std::vector<wxString>& items) {
    wxString text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += Text(i + 1 == items.size() ? qvExplainListAnd : qvExplainListComma);
        text += items[i];
    }
    return text;
}

// A run of set positions, from `first` to `last`; last < first where it goes on past the
// end at the start.
struct Run {
    int first;
    int last;
};

// The runs of the set positions, in the order of their first positions; with `wrap` a run
// to the end and one from the start are one, which goes past the end.
std::vector<Run> RunsOf(const std::vector<bool>& set, bool wrap) {
    std::vector<Run> runs;
    const int count = static_cast<int>(set.size());
    for (int i = 0; i < count; ++i) {
        if (!set[static_cast<size_t>(i)])
            continue;
        int last = i;
        while (last + 1 < count && set[static_cast<size_t>(last + 1)])
            ++last;
        runs.push_back({i, last});
        i = last;
    }
    if (wrap && runs.size() > 1 && runs.front().first == 0 && runs.back().last == count - 1) {
        runs.back().last = runs.front().last;
        runs.erase(runs.begin());
    }
    return runs;
}

int RunLength(const Run& run, int count) {
    return (run.last - run.first + count) % count + 1;
}

wxString WeekdayName(int day) { // 0 Sunday
    return Text(qvExplainSunday + day);
}

wxString MonthName(int month) { // 0 January
    return Text(qvExplainJanuary + month);
}

// "Monday to Friday", "Saturday and Sunday", "Monday, Wednesday and Friday", "Friday to
// Monday": Monday first, three days or more in a row as a range.
wxString WeekdaysText(unsigned weekdays) {
    std::vector<bool> set(7);
    for (int i = 0; i < 7; ++i)
        set[static_cast<size_t>(i)] = (weekdays >> ((i + 1) % 7)) & 1u;
    auto day = [](int position) { return WeekdayName((position + 1) % 7); };
    std::vector<wxString> items;
    for (const Run& run : RunsOf(set, true)) {
        const int length = RunLength(run, 7);
        if (length >= 3)
            items.push_back(Fill(qvExplainWeekdays, day(run.first), day(run.last)));
        else
            for (int k = 0; k < length; ++k)
                items.push_back(day((run.first + k) % 7));
    }
    return List(items);
}

// "from 9:00 to 16:59": each run to the end of its last hour. Without `wrap` a run over
// midnight is two, for where weekday or date conditions judge the day each hour is in.
wxString HoursText(unsigned hours, bool wrap) {
    std::vector<bool> set(24);
    for (int h = 0; h < 24; ++h)
        set[static_cast<size_t>(h)] = (hours >> h) & 1u;
    std::vector<wxString> items;
    for (const Run& run : RunsOf(set, wrap))
        items.push_back(Fill(qvExplainHours, Concat(run.first, L":00"), Concat(run.last, L":59")));
    return List(items);
}

// "9:00", "19:30:15": the hour as it is, minutes and seconds with two digits, the seconds
// only where they are not 0.
wxString ClockTime(int hours, int minutes, int seconds) {
    wxString text = Concat(hours, L':');
    if (minutes < 10)
        text += L'0';
    AppendPart(text, minutes);
    if (seconds != 0) {
        text += L':';
        if (seconds < 10)
            text += L'0';
        AppendPart(text, seconds);
    }
    return text;
}

wxString Ordinal(int day) {
    const int id = day % 100 >= 11 && day % 100 <= 13 ? qvExplainOrdinalTh
                   : day % 10 == 1                    ? qvExplainOrdinalSt
                   : day % 10 == 2                    ? qvExplainOrdinalNd
                   : day % 10 == 3                    ? qvExplainOrdinalRd
                                                      : qvExplainOrdinalTh;
    return Fill(id, Number(day));
}

// The days of a leap year, in calendar order, on which all the date conditions hold
// (their values known to be in range).
std::vector<bool> DaysOf(const std::vector<const qvConditionObject*>& dates) {
    std::vector<bool> days;
    days.reserve(YearDays);
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= qvDaysInMonth(2000, month); ++day) {
            bool all = true;
            for (const qvConditionObject* c : dates)
                all = all && qvDateHolds(*c, month, day);
            days.push_back(all);
        }
    return days;
}

struct DatesText {
    wxString text;
    bool oneDay = false; // a single date, or a single day of every month
};

// Days of the year as people say them: whole months ("in December", "from November to
// February"), the same days of every month ("on the 24th of every month", "from the 25th
// to the 5th of every month"), else dates ("on 24 December", "from 2 January to 23
// December", "on 29 February (in leap years)"). Ranges go on past the month's or the
// year's end where they do.
DatesText DatesTextOf(const std::vector<bool>& days) {
    std::vector<bool> months(12);
    std::vector<bool> pattern(31); // the days of the month on which it holds in some month
    bool wholeMonths = true;
    int start = 0;
    for (int m = 0; m < 12; ++m) {
        const int length = qvDaysInMonth(2000, m + 1);
        int count = 0;
        for (int d = 0; d < length; ++d)
            if (days[static_cast<size_t>(start + d)]) {
                ++count;
                pattern[static_cast<size_t>(d)] = true;
            }
        wholeMonths = wholeMonths && (count == 0 || count == length);
        months[static_cast<size_t>(m)] = count > 0;
        start += length;
    }
    DatesText result;
    std::vector<wxString> items;
    if (wholeMonths) {
        for (const Run& run : RunsOf(months, true))
            items.push_back(run.first == run.last
                                ? Fill(qvExplainMonthIn, MonthName(run.first))
                                : Fill(qvExplainMonthsFrom, MonthName(run.first), MonthName(run.last)));
        result.text = List(items);
        return result;
    }
    bool everyMonth = true;
    start = 0;
    for (int m = 0; m < 12; ++m) {
        const int length = qvDaysInMonth(2000, m + 1);
        for (int d = 0; d < length; ++d)
            everyMonth =
                everyMonth && days[static_cast<size_t>(start + d)] == pattern[static_cast<size_t>(d)];
        start += length;
    }
    if (everyMonth) {
        const std::vector<Run> runs = RunsOf(pattern, true);
        for (const Run& run : runs)
            items.push_back(run.first == run.last ? Fill(qvExplainMonthDayOn, Ordinal(run.first + 1))
                                                  : Fill(qvExplainMonthDaysFrom, Ordinal(run.first + 1),
                                                         Ordinal(run.last + 1)));
        result.text = Fill(qvExplainOfEveryMonth, List(items));
        result.oneDay = runs.size() == 1 && runs.front().first == runs.front().last;
        return result;
    }
    auto date = [](int index) {
        int month = 1;
        while (index >= qvDaysInMonth(2000, month)) {
            index -= qvDaysInMonth(2000, month);
            ++month;
        }
        return Fill(qvExplainDayOfMonth, Number(index + 1), MonthName(month - 1));
    };
    const std::vector<Run> runs = RunsOf(days, true);
    for (const Run& run : runs) {
        if (run.first != run.last)
            items.push_back(Fill(qvExplainDatesFrom, date(run.first), date(run.last)));
        else if (run.first == LeapDay)
            items.push_back(Fill(qvExplainLeapDay, Fill(qvExplainDateOn, date(run.first))));
        else
            items.push_back(Fill(qvExplainDateOn, date(run.first)));
    }
    result.text = List(items);
    result.oneDay = runs.size() == 1 && runs.front().first == runs.front().last;
    return result;
}

wxString InputText(bool contact, int number, bool closedOrOn) {
    const int id = contact ? (closedOrOn ? qvExplainContactClosed : qvExplainContactOpen)
                           : (closedOrOn ? qvExplainDmxOn : qvExplainDmxOff);
    return Fill(id, Number(number));
}

// The event; a daily clock trigger's with the weekdays it fires on (empty: all), or as a
// time alone where it fires on one day of the year or month.
wxString EventText(const qvTriggerObject& t, const wxString& weekdays, bool oneDay) {
    switch (t.m_Type) {
    case TRIGGER_POWER_ON:
        return Text(qvExplainEventPowerOn);
    case TRIGGER_CONTACT_CLOSE:
        return Fill(qvExplainEventContactClose, Number(t.m_Contact));
    case TRIGGER_CONTACT_OPEN:
        return Fill(qvExplainEventContactOpen, Number(t.m_Contact));
    case TRIGGER_CLOCK: {
        const wxString never = qvWhyClockNeverFires(t);
        if (!never.empty())
            return Fill(qvExplainEventClockNever, never);
        if (!t.m_EveryHour) {
            const wxString time = ClockTime(t.m_Hours, t.m_Minutes, t.m_Seconds);
            if (oneDay && weekdays.empty())
                return Fill(qvExplainEventAt, time);
            return Fill(qvExplainEventEveryAt, weekdays.empty() ? Text(qvExplainDay) : weekdays, time);
        }
        if (t.m_Minutes == 0 && t.m_Seconds == 0)
            return Text(qvExplainEventHourStart);
        const wxString minutes =
            t.m_Minutes == 1 ? Text(qvExplainMinute) : Fill(qvExplainMinutes, Number(t.m_Minutes));
        const wxString seconds =
            t.m_Seconds == 1 ? Text(qvExplainSecond) : Fill(qvExplainSeconds, Number(t.m_Seconds));
        return Fill(qvExplainEventEveryHourAt, t.m_Minutes == 0 ? seconds
                                               : t.m_Seconds == 0
                                                   ? minutes
                                                   : Fill(qvExplainMinutesAndSeconds, minutes, seconds));
    }
    case TRIGGER_MIDI_NOTE_ON:
        return Fill(qvExplainEventMidiNoteOn, Number(t.m_MidiNumber));
    case TRIGGER_MIDI_NOTE_OFF:
        return Fill(qvExplainEventMidiNoteOff, Number(t.m_MidiNumber));
    case TRIGGER_MIDI_PROGRAM:
        return Fill(qvExplainEventMidiProgram, Number(t.m_MidiNumber));
    case TRIGGER_MIDI_CONTROL:
        return Fill(qvExplainEventMidiControl, Number(t.m_MidiNumber));
    case TRIGGER_DMX_ON:
        return Fill(qvExplainEventDmxOn, Number(t.m_DmxChannel));
    case TRIGGER_DMX_OFF:
        return Fill(qvExplainEventDmxOff, Number(t.m_DmxChannel));
    case TRIGGER_PANEL_BUTTON:
        // Outside the table, numbered as check numbers it.
        return qvButtonRange.Contains(t.m_Button)
                   ? Fill(qvExplainEventButton, qvTriggerObject::Qm370ButtonNames[t.m_Button])
                   : Fill(qvExplainEventButtonUnknown, Number(t.m_Button));
    case TRIGGER_CUSTOM:
        return t.m_CustomParameters.empty()
                   ? Fill(qvExplainEventCustom, t.m_CustomTrigger)
                   : Fill(qvExplainEventCustomWith, t.m_CustomTrigger, t.m_CustomParameters);
    default:
        return Fill(qvExplainEventUnknown, Number(t.m_Type));
    }
}

// The first letter of a sentence; the texts begin with ASCII, and the output must not
// depend on the locale.
wxString Capitalized(wxString text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<wchar_t>(text[0].GetValue() - 'a' + 'A');
    return text;
}

} // namespace

wxString qvExplainEvent(const qvTriggerObject& trigger) {
    return EventText(trigger, wxString(), false);
}

wxString qvExplainCondition(const qvConditionObject& c) {
    const wxString never = qvWhyNeverHolds(c);
    if (!never.empty())
        return Fill(qvExplainNeverHolds, never);
    switch (c.m_Type) {
    case CONDITION_CONTACT_CLOSED:
    case CONDITION_CONTACT_OPEN:
        return InputText(true, c.m_Contact, c.m_Type == CONDITION_CONTACT_CLOSED);
    case CONDITION_DMX_ON:
    case CONDITION_DMX_OFF:
        return InputText(false, c.m_DmxChannel, c.m_Type == CONDITION_DMX_ON);
    case CONDITION_WEEKDAY: {
        const unsigned weekdays = static_cast<unsigned>(c.m_Weekdays) & AllWeekdays;
        return weekdays == AllWeekdays ? Text(qvExplainEveryDay) : WeekdaysText(weekdays);
    }
    case CONDITION_HOUR:
    case CONDITION_HOUR_RANGE: {
        const unsigned hours = qvHoursOf(c);
        return hours == AllHours ? Text(qvExplainAnyHour) : HoursText(hours, true);
    }
    default: // a date; the other kinds never hold
        return qvDateAlwaysHolds(c) ? Text(qvExplainEveryDay) : DatesTextOf(DaysOf({&c})).text;
    }
}

wxString qvExplainAction(const qvActionObject& a) {
    const wxString show = Number(a.m_Show);
    const wxString playback = Number(a.m_Playback);
    switch (a.m_Type) {
    case ACTION_LOAD:
        return Fill(qvExplainLoad, show, playback);
    case ACTION_START:
        return Fill(qvExplainStart, show, playback);
    case ACTION_LOOP:
        return Fill(qvExplainLoop, show, playback);
    case ACTION_STOP:
        return Fill(qvExplainStop, playback);
    case ACTION_HOLD:
        return Fill(qvExplainHold, playback);
    case ACTION_RESTART:
        return Fill(qvExplainRestart, playback);
    case ACTION_CONTINUE:
        return Fill(qvExplainContinue, playback);
    default:
        return Fill(qvExplainActionUnknown, Number(a.m_Type), playback);
    }
}

wxString qvExplainRecord(const qvObject* record) {
    if (!record)
        return wxString();
    switch (qvClassInfoEnum::GetEnum(record)) {
    case qvItemTrigger:
        return qvExplainEvent(static_cast<const qvTriggerObject&>(*record));
    case qvItemCondition:
        return qvExplainCondition(static_cast<const qvConditionObject&>(*record));
    case qvItemAction:
        return qvExplainAction(static_cast<const qvActionObject&>(*record));
    default:
        return wxString();
    }
}

wxString qvExplainTrigger(const qvTriggerView& view) {
    const wxString never = qvWhyNeverFires(view);
    if (!never.empty())
        return Fill(qvExplainNeverActs, never);
    const qvTriggerObject& t = *view.trigger.record;

    // Conditions of one kind are read together, as they must all hold; what limits
    // nothing is left out.
    unsigned weekdays = AllWeekdays;
    unsigned hours = AllHours;
    std::vector<const qvConditionObject*> dates;
    std::map<int, bool> contacts; // closed
    std::map<int, bool> dmx;      // on
    for (const auto& placed : view.conditions) {
        const qvConditionObject& c = *placed.record;
        switch (c.m_Type) {
        case CONDITION_CONTACT_CLOSED:
        case CONDITION_CONTACT_OPEN:
            contacts[c.m_Contact] = c.m_Type == CONDITION_CONTACT_CLOSED;
            break;
        case CONDITION_DMX_ON:
        case CONDITION_DMX_OFF:
            dmx[c.m_DmxChannel] = c.m_Type == CONDITION_DMX_ON;
            break;
        case CONDITION_WEEKDAY:
            weekdays &= static_cast<unsigned>(c.m_Weekdays) & AllWeekdays;
            break;
        case CONDITION_HOUR:
        case CONDITION_HOUR_RANGE:
            hours &= qvHoursOf(c);
            break;
        case CONDITION_DATE:
        case CONDITION_DATE_RANGE:
            if (!qvDateAlwaysHolds(c))
                dates.push_back(&c);
            break;
        default: // never holds, and then the trigger never acts
            break;
        }
    }
    // The event sets its own input; a condition that needs it otherwise never lets it act.
    if (t.m_Type == TRIGGER_CONTACT_CLOSE || t.m_Type == TRIGGER_CONTACT_OPEN)
        contacts.erase(t.m_Contact);
    if (t.m_Type == TRIGGER_DMX_ON || t.m_Type == TRIGGER_DMX_OFF)
        dmx.erase(t.m_DmxChannel);

    const DatesText datesText = dates.empty() ? DatesText() : DatesTextOf(DaysOf(dates));
    const bool weekdaysLimit = weekdays != AllWeekdays;
    const wxString weekdaysText = weekdaysLimit ? WeekdaysText(weekdays) : wxString();
    // A daily clock trigger fires in its own hour, which its hour conditions then allow.
    const bool daily = t.m_Type == TRIGGER_CLOCK && !t.m_EveryHour;
    wxString when = EventText(t, daily ? weekdaysText : wxString(), datesText.oneDay);
    wxString limits = daily ? wxString() : weekdaysText;
    if (!daily && hours != AllHours) {
        if (!limits.empty())
            limits += Text(qvExplainWordJoin);
        limits += HoursText(hours, !weekdaysLimit && dates.empty());
    }
    if (!limits.empty())
        when += Text(qvExplainClauseJoin) + limits;
    if (!dates.empty())
        when += Text(daily && !weekdaysLimit && datesText.oneDay ? qvExplainWordJoin : qvExplainClauseJoin) +
                datesText.text;

    std::vector<wxString> inputs;
    for (const auto& contact : contacts)
        inputs.push_back(InputText(true, contact.first, contact.second));
    for (const auto& channel : dmx)
        inputs.push_back(InputText(false, channel.first, channel.second));
    if (!inputs.empty())
        when += Text(qvExplainClauseJoin) + Fill(qvExplainIf, List(inputs));

    std::vector<wxString> actions;
    for (const auto& placed : view.actions)
        actions.push_back(qvExplainAction(*placed.record));
    return Capitalized(
        Fill(qvExplainSentence, when, actions.empty() ? Text(qvExplainNoActions) : List(actions)));
}
