#include "analysis/poweron.h"

#include "analysis/readings.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace {

const int YearDays = 366; // the days of a leap year, which has every month and day there is
const int HourSeconds = 3600;
const int DaySeconds = 86400;
const int CycleDays = 146097; // the calendar's 400 years
const unsigned AllWeekdays = 0x7f;
const int Cells = 7 * YearDays * 24;

using Dates = std::bitset<YearDays>;

const int MonthStart[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

int MonthOfIndex(int index) { // 1-12
    int month = 1;
    while (MonthStart[month] <= index)
        ++month;
    return month;
}

int DayOfIndex(int index) {
    return index - MonthStart[MonthOfIndex(index) - 1] + 1;
}

int IndexOf(int month, int day) {
    return MonthStart[month - 1] + day - 1;
}

int CellOf(int weekday, int date, int hour) {
    return (weekday * YearDays + date) * 24 + hour;
}

// What a generated trigger does to a playback: no action (-1), or one that sets it.
struct Value {
    int type = -1;
    int show = 0;

    bool None() const { return type < 0; }
    bool Plays() const { return type == ACTION_START || type == ACTION_LOOP; }
    bool operator==(const Value& other) const { return type == other.type && show == other.show; }
    bool operator!=(const Value& other) const { return !(*this == other); }
    bool operator<(const Value& other) const {
        return type != other.type ? type < other.type : show < other.show;
    }
};

// What restores a scheduled state: nothing for stopped, a load for a loaded show and for a
// held one (a held show is ready and plays nothing; power-on cannot hold), a start or a loop
// for one that plays.
Value ValueOf(const qvPlaybackState& state) {
    switch (state.mode) {
    case qvPlaybackMode::Loaded:
    case qvPlaybackMode::Held:
        return {ACTION_LOAD, state.show};
    case qvPlaybackMode::Running:
        return {ACTION_START, state.show};
    case qvPlaybackMode::Looping:
        return {ACTION_LOOP, state.show};
    default:
        return {};
    }
}

// What plays, for the "differ" sense: loads and stops play nothing.
Value ClassOf(const Value& value) {
    return value.Plays() ? value : Value();
}

qvPlaybackState Apply(qvPlaybackState state, const Value& value) {
    if (value.None())
        return state;
    qvActionObject action;
    action.m_Type = value.type;
    action.m_Show = value.show;
    qvApplyAction(state, action);
    return state;
}

// When a trigger's weekday, hour and date conditions hold; contact and DMX conditions are
// taken to hold, as for the power-on state.
struct TimeMask {
    unsigned weekdays = AllWeekdays;
    unsigned hours = (1u << 24) - 1;
    Dates dates;

    explicit TimeMask(const qvTriggerView& view) {
        dates.set();
        for (const auto& placed : view.conditions) {
            const qvConditionObject& c = *placed.record;
            switch (c.m_Type) {
            case CONDITION_WEEKDAY:
                weekdays &= static_cast<unsigned>(c.m_Weekdays);
                break;
            case CONDITION_HOUR:
            case CONDITION_HOUR_RANGE:
                hours &= qvHoursOf(c);
                break;
            case CONDITION_DATE:
            case CONDITION_DATE_RANGE:
                for (int date = 0; date < YearDays; ++date)
                    if (dates[static_cast<size_t>(date)] &&
                        !qvDateHolds(c, MonthOfIndex(date), DayOfIndex(date)))
                        dates.reset(static_cast<size_t>(date));
                break;
            default:
                break;
            }
        }
    }
    bool OnDay(int weekday, int date) const {
        return ((weekdays >> weekday) & 1u) && dates[static_cast<size_t>(date)];
    }
    bool Holds(int weekday, int date, int hour) const {
        return OnDay(weekday, date) && ((hours >> hour) & 1u);
    }
};

bool ActsOn(const qvTriggerView& view, int playback) {
    for (const auto& action : view.actions)
        if (action.record->m_Playback == playback)
            return true;
    return false;
}

bool HasInputCondition(const qvTriggerView& view) {
    for (const auto& placed : view.conditions)
        if (qvIsInputCondition(*placed.record))
            return true;
    return false;
}

// A power-on trigger that acts, with when it holds.
struct PowerOn {
    const qvTriggerView* view;
    size_t index; // in the views it came from
    TimeMask mask;
};

// The state a list of power-on triggers leaves a playback in, from `state`, where they hold.
qvPlaybackState ApplyPowerOns(qvPlaybackState state, const std::vector<const PowerOn*>& triggers,
                              int playback, int weekday, int date, int hour) {
    for (const PowerOn* trigger : triggers)
        if (trigger->mask.Holds(weekday, date, hour))
            for (const auto& action : trigger->view->actions)
                if (action.record->m_Playback == playback)
                    qvApplyAction(state, *action.record);
    return state;
}

// The schedule's clock triggers on one playback, over the calendar's cycle: for each
// weekday, day of the year and hour, what the scheduled state does within that hour in
// every year in which the day falls so.
class ScheduledHours {
public:
    // A state as the schedule reaches it: the state itself (as an id of Pure()) and the trigger that set it.
    struct Piece {
        int offset; // second within the hour
        int pure;
    };
    struct Profile {
        std::vector<Piece> pieces; // the first at offset 0
        std::vector<size_t> setters;
    };
    struct Seen {
        int profile;
        int count; // days of the cycle
    };

    ScheduledHours(const qvTriggerViews& views, int playback);

    // The hour's profiles, with the days of the cycle that have each.
    const std::vector<Seen>& At(int cell) const { return m_Cells[static_cast<size_t>(cell)]; }
    // The day's whole courses (the profiles of its 24 hours together), with their days of the cycle.
    const std::vector<Seen>& DaysAt(int weekday, int date) const {
        return m_Days[static_cast<size_t>(weekday * YearDays + date)];
    }
    int ProfileOfDay(int result, int hour) const {
        return m_Results[static_cast<size_t>(result)].profiles[hour];
    }
    const Profile& ProfileOf(int id) const { return m_Profiles[static_cast<size_t>(id)]; }
    const qvPlaybackState& Pure(int id) const { return m_Pure[static_cast<size_t>(id)]; }
    bool HasClocks() const { return !m_Clocks.empty(); }
    size_t FirstClock() const { return m_Clocks.empty() ? qvNoTrigger : m_Clocks.front().index; }

private:
    struct Clock {
        size_t index;
        unsigned weekdays;
        Dates dates;
        std::vector<int> seconds;               // of the day, ascending
        std::vector<std::pair<int, int>> steps; // its actions on the playback: type, show
        uint64_t hash[2];
    };
    struct DayResult {
        int out;
        int profiles[24];
    };

    int PureId(const qvPlaybackState& state);
    int StateId(int pure, size_t setter);
    int ProfileId(Profile&& profile);
    int Simulate(int kind, int state);

    std::vector<Clock> m_Clocks;
    std::vector<qvPlaybackState> m_Pure;
    std::map<std::tuple<int, int, bool>, int> m_PureIds;
    std::vector<std::pair<int, size_t>> m_States; // pure, setter
    std::map<std::pair<int, size_t>, int> m_StateIds;
    std::vector<Profile> m_Profiles;
    std::map<std::vector<std::pair<int, int>>, int> m_ProfileIds;
    std::vector<int> m_KindOf;      // of each weekday and day of the year
    std::vector<int> m_KindExample; // a weekday and day of the year of each kind
    std::vector<DayResult> m_Results;
    std::unordered_map<uint64_t, int> m_Memo; // kind and incoming state -> result
    std::vector<std::vector<Seen>> m_Cells;
    std::vector<std::vector<Seen>> m_Days; // of each weekday and day of the year: its day results
};

uint64_t Mix(uint64_t x) { // splitmix64
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

ScheduledHours::ScheduledHours(const qvTriggerViews& views, int playback)
    : m_Cells(static_cast<size_t>(Cells)), m_Days(static_cast<size_t>(7 * YearDays)) {
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const qvTriggerView& view = views.triggers[i];
        const qvTriggerObject& t = *view.trigger.record;
        if (t.m_Type != TRIGGER_CLOCK || !ActsOn(view, playback) || qvNeverFires(view))
            continue;
        const TimeMask mask(view);
        Clock clock{i, mask.weekdays & AllWeekdays, mask.dates, {}, {}, {Mix(2 * i), Mix(2 * i + 1)}};
        const int within = t.m_Minutes * 60 + t.m_Seconds;
        for (int hour = 0; hour < 24; ++hour)
            if (((mask.hours >> hour) & 1u) && (t.m_EveryHour || hour == t.m_Hours))
                clock.seconds.push_back(hour * HourSeconds + within);
        for (const auto& action : view.actions)
            if (action.record->m_Playback == playback)
                clock.steps.emplace_back(action.record->m_Type, action.record->m_Show);
        if (!clock.seconds.empty())
            m_Clocks.push_back(std::move(clock));
    }
    PureId(qvPlaybackState());
    // Days that let the same clock triggers fire are one kind, told apart by a 128-bit
    // hash of the set: the sets themselves could be large, and are made again when needed.
    m_KindOf.assign(static_cast<size_t>(7 * YearDays), 0);
    std::map<std::tuple<uint64_t, uint64_t, size_t>, int> kinds;
    for (int date = 0; date < YearDays; ++date)
        for (int weekday = 0; weekday < 7; ++weekday) {
            uint64_t h0 = 0, h1 = 0;
            size_t count = 0;
            for (const Clock& clock : m_Clocks)
                if (((clock.weekdays >> weekday) & 1u) && clock.dates[static_cast<size_t>(date)]) {
                    h0 += clock.hash[0];
                    h1 += clock.hash[1];
                    ++count;
                }
            const auto found = kinds.emplace(std::make_tuple(h0, h1, count), static_cast<int>(kinds.size()));
            if (found.second)
                m_KindExample.push_back(weekday * YearDays + date);
            m_KindOf[static_cast<size_t>(weekday * YearDays + date)] = found.first->second;
        }

    // Two cycles from stopped: in the first every clock trigger that can fire does, so the
    // second sees the state the schedule has, whatever came before it.
    int year = 2000, month = 1, day = 1;
    int weekday = qvWeekday(year, month, day);
    int state = StateId(0, qvNoTrigger);
    for (int d = 0; d < 2 * CycleDays; ++d) {
        const int date = IndexOf(month, day);
        const int result = Simulate(m_KindOf[static_cast<size_t>(weekday * YearDays + date)], state);
        if (d >= CycleDays) {
            std::vector<Seen>& days = m_Days[static_cast<size_t>(weekday * YearDays + date)];
            auto it = std::find_if(days.begin(), days.end(),
                                   [result](const Seen& s) { return s.profile == result; });
            if (it == days.end())
                days.push_back({result, 1});
            else
                ++it->count;
            for (int hour = 0; hour < 24; ++hour) {
                std::vector<Seen>& seen = m_Cells[static_cast<size_t>(CellOf(weekday, date, hour))];
                const int profile = m_Results[static_cast<size_t>(result)].profiles[hour];
                auto it = std::find_if(seen.begin(), seen.end(),
                                       [profile](const Seen& s) { return s.profile == profile; });
                if (it == seen.end())
                    seen.push_back({profile, 1});
                else
                    ++it->count;
            }
        }
        state = m_Results[static_cast<size_t>(result)].out;
        weekday = (weekday + 1) % 7;
        if (day < qvDaysInMonth(year, month)) {
            ++day;
        } else {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
}

int ScheduledHours::PureId(const qvPlaybackState& state) {
    const auto key = std::make_tuple(static_cast<int>(state.mode), state.show,
                                     state.mode == qvPlaybackMode::Held && state.heldLooping);
    const auto found = m_PureIds.emplace(key, static_cast<int>(m_Pure.size()));
    if (found.second)
        m_Pure.push_back(state);
    return found.first->second;
}

int ScheduledHours::StateId(int pure, size_t setter) {
    const auto found = m_StateIds.emplace(std::make_pair(pure, setter), static_cast<int>(m_States.size()));
    if (found.second)
        m_States.emplace_back(pure, setter);
    return found.first->second;
}

int ScheduledHours::ProfileId(Profile&& profile) {
    std::vector<std::pair<int, int>> key;
    key.reserve(profile.pieces.size());
    for (const Piece& piece : profile.pieces)
        key.emplace_back(piece.offset, piece.pure);
    const auto found = m_ProfileIds.emplace(std::move(key), static_cast<int>(m_Profiles.size()));
    if (found.second)
        m_Profiles.push_back(std::move(profile));
    return found.first->second;
}

int ScheduledHours::Simulate(int kind, int state) {
    const uint64_t key = (static_cast<uint64_t>(kind) << 32) | static_cast<uint32_t>(state);
    const auto memo = m_Memo.find(key);
    if (memo != m_Memo.end())
        return memo->second;
    const int example = m_KindExample[static_cast<size_t>(kind)];
    const int weekday = example / YearDays;
    const int date = example % YearDays;
    std::vector<std::pair<int, size_t>> firings; // second of the day, clock; in time, then file order
    for (size_t c = 0; c < m_Clocks.size(); ++c)
        if (((m_Clocks[c].weekdays >> weekday) & 1u) && m_Clocks[c].dates[static_cast<size_t>(date)])
            for (const int second : m_Clocks[c].seconds)
                firings.emplace_back(second, c);
    std::sort(firings.begin(), firings.end());

    qvPlaybackState current = m_Pure[static_cast<size_t>(m_States[static_cast<size_t>(state)].first)];
    size_t setter = m_States[static_cast<size_t>(state)].second;
    DayResult result{};
    size_t next = 0;
    qvActionObject action;
    // The firings of one moment; the state at a moment is the one after all of them.
    auto fireAt = [&](int second) {
        for (; next < firings.size() && firings[next].first == second; ++next) {
            const Clock& clock = m_Clocks[firings[next].second];
            bool set = false;
            for (const auto& step : clock.steps) {
                action.m_Type = step.first;
                action.m_Show = step.second;
                set = qvApplyAction(current, action) || set;
            }
            if (set)
                setter = clock.index;
        }
    };
    for (int hour = 0; hour < 24; ++hour) {
        const int start = hour * HourSeconds;
        fireAt(start);
        Profile profile;
        profile.pieces.push_back({0, PureId(current)});
        profile.setters.push_back(setter);
        while (next < firings.size() && firings[next].first < start + HourSeconds) {
            const int second = firings[next].first;
            fireAt(second);
            const int pure = PureId(current);
            if (pure != profile.pieces.back().pure) {
                profile.pieces.push_back({second - start, pure});
                profile.setters.push_back(setter);
            } else {
                profile.setters.back() =
                    profile.setters.back() == qvNoTrigger ? setter : profile.setters.back();
            }
        }
        result.profiles[hour] = ProfileId(std::move(profile));
    }
    result.out = StateId(PureId(current), setter);
    const int id = static_cast<int>(m_Results.size());
    m_Results.push_back(result);
    m_Memo.emplace(key, id);
    return id;
}

// How long each value holds in an hour (over every year the cell stands for), and how late.
struct Weight {
    long long seconds = 0;
    long long latest = 0; // the end of its last piece, counted per day
};

// The value the generated triggers give in an hour: the one that plays (or plays nothing)
// for the larger part of it, ties to the one that holds later; among what plays nothing, a
// loaded or held show where it holds longer than stopped does.
Value TargetOf(const ScheduledHours& hours, const std::vector<ScheduledHours::Seen>& seen) {
    std::map<Value, Weight> values;
    std::map<Value, Weight> classes;
    for (const ScheduledHours::Seen& s : seen) {
        const ScheduledHours::Profile& profile = hours.ProfileOf(s.profile);
        for (size_t i = 0; i < profile.pieces.size(); ++i) {
            const int end = i + 1 < profile.pieces.size() ? profile.pieces[i + 1].offset : HourSeconds;
            const Value value = ValueOf(hours.Pure(profile.pieces[i].pure));
            for (Weight* weight : {&values[value], &classes[ClassOf(value)]}) {
                weight->seconds += static_cast<long long>(end - profile.pieces[i].offset) * s.count;
                weight->latest = std::max(weight->latest, static_cast<long long>(end));
            }
        }
    }
    auto better = [](const std::pair<const Value, Weight>& a, const std::pair<const Value, Weight>& b) {
        if (a.second.seconds != b.second.seconds)
            return a.second.seconds > b.second.seconds;
        return a.second.latest > b.second.latest;
    };
    const Value* chosen = nullptr;
    const Weight* weight = nullptr;
    for (const auto& entry : classes)
        if (!chosen || better(entry, {*chosen, *weight})) {
            chosen = &entry.first;
            weight = &entry.second;
        }
    if (chosen->Plays())
        return *chosen;
    const Value* quiet = nullptr;
    for (const auto& entry : values)
        if (!entry.first.Plays() && (!quiet || better(entry, {*quiet, values[*quiet]})))
            quiet = &entry.first;
    return *quiet;
}

// A set of days of the year as one date condition says it.
struct DateTerm {
    enum Kind { All, Calendar, EveryMonth, EveryDay } kind = All;
    int start = 0; // Calendar: index of the day of the year; EveryMonth: day 1-31; EveryDay: month 1-12
    int end = 0;

    bool operator<(const DateTerm& other) const {
        return std::tie(kind, start, end) < std::tie(other.kind, other.start, other.end);
    }
    bool operator==(const DateTerm& other) const {
        return kind == other.kind && start == other.start && end == other.end;
    }
    int FirstDate() const {
        return kind == Calendar     ? start
               : kind == EveryMonth ? start - 1
               : kind == EveryDay   ? MonthStart[start - 1]
                                    : 0;
    }
};

// The runs of members of a circular range of `size` places (0 based), each as first and last.
std::vector<std::pair<int, int>> CircularRuns(const std::vector<char>& members) {
    const int size = static_cast<int>(members.size());
    std::vector<std::pair<int, int>> runs;
    int begin = -1;
    for (int i = 0; i < size; ++i)
        if (!members[static_cast<size_t>(i)]) {
            begin = i;
            break;
        }
    if (begin < 0) {
        runs.emplace_back(0, size - 1);
        return runs;
    }
    // From a place that is not a member, once around: no run is cut at the end.
    for (int k = 1; k <= size; ++k) {
        const int i = (begin + k) % size;
        if (!members[static_cast<size_t>(i)])
            continue;
        const int prev = (i + size - 1) % size;
        if (members[static_cast<size_t>(prev)] && k > 1)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

// The fewest date conditions (each a run of days of the year, of days of every month, or of
// months) that together give exactly `dates`; where one of each kind does it, the plain range.
std::vector<DateTerm> DateTermsOf(const Dates& dates) {
    if (dates.all())
        return {DateTerm{}};
    std::vector<DateTerm> best;
    auto calendar = [](const Dates& set, std::vector<DateTerm>& out) {
        std::vector<char> members(YearDays);
        for (int i = 0; i < YearDays; ++i)
            members[static_cast<size_t>(i)] = set[static_cast<size_t>(i)];
        if (set.none())
            return;
        for (const auto& run : CircularRuns(members))
            out.push_back({DateTerm::Calendar, run.first, run.second});
    };
    calendar(dates, best);
    // Days of every month wholly in the set, then the rest as ranges of days of the year.
    {
        std::vector<char> days(31, 1);
        for (int date = 0; date < YearDays; ++date)
            if (!dates[static_cast<size_t>(date)])
                days[static_cast<size_t>(DayOfIndex(date) - 1)] = 0;
        if (std::find(days.begin(), days.end(), 1) != days.end()) {
            std::vector<DateTerm> terms;
            for (const auto& run : CircularRuns(days))
                terms.push_back({DateTerm::EveryMonth, run.first + 1, run.second + 1});
            Dates rest = dates;
            for (int date = 0; date < YearDays; ++date)
                if (days[static_cast<size_t>(DayOfIndex(date) - 1)])
                    rest.reset(static_cast<size_t>(date));
            calendar(rest, terms);
            if (terms.size() < best.size())
                best = terms;
        }
    }
    {
        std::vector<char> months(12, 1);
        for (int date = 0; date < YearDays; ++date)
            if (!dates[static_cast<size_t>(date)])
                months[static_cast<size_t>(MonthOfIndex(date) - 1)] = 0;
        if (std::find(months.begin(), months.end(), 1) != months.end()) {
            std::vector<DateTerm> terms;
            for (const auto& run : CircularRuns(months))
                terms.push_back({DateTerm::EveryDay, run.first + 1, run.second + 1});
            Dates rest = dates;
            for (int date = 0; date < YearDays; ++date)
                if (months[static_cast<size_t>(MonthOfIndex(date) - 1)])
                    rest.reset(static_cast<size_t>(date));
            calendar(rest, terms);
            if (terms.size() < best.size())
                best = terms;
        }
    }
    return best;
}

void SetDateCondition(qvConditionObject& c, const DateTerm& term) {
    c.m_Type = term.start == term.end ? CONDITION_DATE : CONDITION_DATE_RANGE;
    c.m_EveryMonth = term.kind == DateTerm::EveryMonth;
    c.m_EveryDay = term.kind == DateTerm::EveryDay;
    // What reading the written words gives: a missing month reads as 1, a missing day as 1.
    auto set = [&term](qvConditionObject::m_DateInfo& date, int value) {
        if (term.kind == DateTerm::Calendar) {
            date.m_Month = MonthOfIndex(value) - 1;
            date.m_Day = DayOfIndex(value);
        } else if (term.kind == DateTerm::EveryMonth) {
            date.m_Month = 1;
            date.m_Day = value;
        } else {
            date.m_Month = value - 1;
            date.m_Day = 1;
        }
    };
    set(c.m_StartDate, term.start);
    set(c.m_EndDate, term.kind == DateTerm::Calendar || term.start != term.end ? term.end : term.start);
    if (c.m_Type == CONDITION_DATE)
        c.m_EndDate = qvConditionObject().m_EndDate;
}

const wchar_t* const WeekdayNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                       L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const MonthNames[] = {L"January",   L"February", L"March",    L"April",
                                     L"May",       L"June",     L"July",     L"August",
                                     L"September", L"October",  L"November", L"December"};

// "Monday to Friday", "Saturday and Sunday", "Monday, Wednesday and Friday", Monday first.
wxString WeekdaysText(unsigned weekdays) {
    std::vector<wxString> items;
    int k = 0;
    while (k < 7) {
        const int day = (k + 1) % 7; // Monday first
        if (!((weekdays >> day) & 1u)) {
            ++k;
            continue;
        }
        int last = k;
        while (last + 1 < 7 && ((weekdays >> ((last + 2) % 7)) & 1u))
            ++last;
        if (last - k >= 2) {
            items.push_back(wxString(WeekdayNames[day]) + L" to " + WeekdayNames[(last + 1) % 7]);
        } else {
            for (int j = k; j <= last; ++j)
                items.push_back(WeekdayNames[(j + 1) % 7]);
        }
        k = last + 1;
    }
    wxString text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? L" and " : L", ";
        text += items[i];
    }
    return text;
}

wxString DateText(int index) {
    return wxString::Format(L"%d %s", DayOfIndex(index), MonthNames[MonthOfIndex(index) - 1]);
}

// "2 January to 23 December", "29 February", "day 1 of every month", "June to August".
wxString DateTermText(const DateTerm& term) {
    switch (term.kind) {
    case DateTerm::Calendar:
        return term.start == term.end ? DateText(term.start)
                                      : DateText(term.start) + L" to " + DateText(term.end);
    case DateTerm::EveryMonth:
        return term.start == term.end
                   ? wxString::Format(L"day %d of every month", term.start)
                   : wxString::Format(L"days %d to %d of every month", term.start, term.end);
    case DateTerm::EveryDay:
        return term.start == term.end
                   ? wxString(MonthNames[term.start - 1])
                   : wxString(MonthNames[term.start - 1]) + L" to " + MonthNames[term.end - 1];
    default:
        return wxString();
    }
}

// "every day", "on Monday to Friday", "on 29 February", "on Saturday, June to August".
wxString DaysText(unsigned weekdays, const DateTerm& term) {
    if (weekdays == AllWeekdays)
        return term.kind == DateTerm::All ? wxString(L"every day") : L"on " + DateTermText(term);
    return L"on " + WeekdaysText(weekdays) +
           (term.kind == DateTerm::All ? wxString() : L", " + DateTermText(term));
}

wxString ClockText(int second, bool withSeconds) {
    return withSeconds ? wxString::Format(L"%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60)
                       : wxString::Format(L"%02d:%02d", second / 3600, second / 60 % 60);
}

// "17:30-17:59" (to its last minute), "17:30:15-17:45:29" (to its last second), "all day".
wxString StretchText(int from, int to) {
    if (from == 0 && to == DaySeconds)
        return L"all day";
    if (from % 60 == 0 && to % 60 == 0)
        return ClockText(from, false) + L"-" + ClockText(to - 60, false);
    return ClockText(from, from % 60 != 0 || to % 60 != 0) + L"-" + ClockText(to - 1, true);
}

// One rectangle of the cover: a value on some weekdays, in a run of hours, on some days.
struct Rectangle {
    unsigned weekdays;
    int firstHour;
    int lastHour; // before firstHour: the run goes past midnight
    DateTerm dates;

    bool operator<(const Rectangle& other) const {
        const int a = dates.FirstDate(), b = other.dates.FirstDate();
        if (a != b)
            return a < b;
        if (!(dates == other.dates))
            return dates < other.dates;
        if (firstHour != other.firstHour)
            return firstHour < other.firstHour;
        if (lastHour != other.lastHour)
            return lastHour < other.lastHour;
        // Sets with the earlier days of the week first, Monday first, as the names say them.
        auto order = [](unsigned w) {
            unsigned key = 0;
            for (int k = 0; k < 7; ++k)
                key |= ((w >> ((k + 1) % 7)) & 1u) << (6 - k);
            return key;
        };
        return order(weekdays) > order(other.weekdays);
    }
};

// Cells with the same value, grouped: by day, the runs of hours with their weekdays (a run
// from midnight and one to midnight of the same value on the same weekdays joined past
// midnight), then the days of each such group as date conditions. `valueAt` gives null
// where no action is wanted.
template <class Key, class Get> std::vector<std::pair<Key, Rectangle>> Cover(const Get& valueAt) {
    using Group = std::tuple<Key, unsigned, int, int>; // value, weekdays, first and last hour
    std::map<Group, Dates> groups;
    for (int date = 0; date < YearDays; ++date) {
        std::map<std::tuple<Key, int, int>, unsigned> runs;
        for (int weekday = 0; weekday < 7; ++weekday) {
            int hour = 0;
            while (hour < 24) {
                const Key* key = valueAt(weekday, date, hour);
                if (!key) {
                    ++hour;
                    continue;
                }
                int last = hour;
                while (last + 1 < 24 && valueAt(weekday, date, last + 1) &&
                       *valueAt(weekday, date, last + 1) == *key)
                    ++last;
                runs[std::make_tuple(*key, hour, last)] |= 1u << weekday;
                hour = last + 1;
            }
        }
        std::vector<Group> today;
        for (const auto& run : runs)
            today.emplace_back(std::get<0>(run.first), run.second, std::get<1>(run.first),
                               std::get<2>(run.first));
        std::vector<char> joined(today.size(), 0);
        for (size_t i = 0; i < today.size(); ++i) {
            if (joined[i] || std::get<2>(today[i]) != 0 || std::get<3>(today[i]) == 23)
                continue;
            for (size_t j = 0; j < today.size(); ++j)
                if (!joined[j] && std::get<2>(today[j]) != 0 && std::get<3>(today[j]) == 23 &&
                    std::get<0>(today[j]) == std::get<0>(today[i]) &&
                    std::get<1>(today[j]) == std::get<1>(today[i])) {
                    joined[i] = joined[j] = 1;
                    groups[Group(std::get<0>(today[i]), std::get<1>(today[i]), std::get<2>(today[j]),
                                 std::get<3>(today[i]))]
                        .set(static_cast<size_t>(date));
                    break;
                }
        }
        for (size_t i = 0; i < today.size(); ++i)
            if (!joined[i])
                groups[today[i]].set(static_cast<size_t>(date));
    }
    std::vector<std::pair<Key, Rectangle>> rectangles;
    for (const auto& group : groups)
        for (const DateTerm& term : DateTermsOf(group.second))
            rectangles.emplace_back(std::get<0>(group.first),
                                    Rectangle{std::get<1>(group.first), std::get<2>(group.first),
                                              std::get<3>(group.first), term});
    return rectangles;
}

wxString HoursText(int first, int last) {
    return first == last ? wxString::Format(L"%d h", first) : wxString::Format(L"%d-%d h", first, last);
}

bool AllHours(const Rectangle& r) {
    return r.firstHour == 0 && r.lastHour == 23;
}

qvTriggerEntry MakeTrigger(const Rectangle& r, const std::vector<std::pair<int, Value>>& actions) {
    qvTriggerEntry entry;
    entry.trigger = std::make_unique<qvTriggerObject>();
    entry.trigger->m_Type = TRIGGER_POWER_ON;
    wxString name =
        L"Power on: " + (r.weekdays == AllWeekdays ? wxString(L"every day") : WeekdaysText(r.weekdays));
    if (!AllHours(r))
        name += L" " + HoursText(r.firstHour, r.lastHour);
    if (r.dates.kind != DateTerm::All)
        name += L", " + DateTermText(r.dates);
    entry.trigger->m_Name = name;
    if (r.weekdays != AllWeekdays) {
        auto c = std::make_unique<qvConditionObject>();
        c->m_Type = CONDITION_WEEKDAY;
        c->m_Weekdays = static_cast<int>(r.weekdays);
        entry.conditions.push_back(std::move(c));
    }
    if (!AllHours(r)) {
        auto c = std::make_unique<qvConditionObject>();
        c->m_Type = r.firstHour == r.lastHour ? CONDITION_HOUR : CONDITION_HOUR_RANGE;
        c->m_StartHour = r.firstHour;
        if (r.firstHour != r.lastHour)
            c->m_EndHour = r.lastHour;
        entry.conditions.push_back(std::move(c));
    }
    if (r.dates.kind != DateTerm::All) {
        auto c = std::make_unique<qvConditionObject>();
        SetDateCondition(*c, r.dates);
        entry.conditions.push_back(std::move(c));
    }
    for (const auto& action : actions) {
        auto a = std::make_unique<qvActionObject>();
        a->m_Playback = action.first;
        a->m_Type = action.second.type;
        if (action.second.type != ACTION_STOP)
            a->m_Show = action.second.show;
        entry.actions.push_back(std::move(a));
    }
    return entry;
}

// A stretch that differs, as a key for grouping days.
struct Stretch {
    int from;
    int to;
    int powerOn; // pure ids of the playback's ScheduledHours, or of the extra list
    int scheduled;
    bool someYears;

    bool operator<(const Stretch& o) const {
        return std::tie(from, to, powerOn, scheduled, someYears) <
               std::tie(o.from, o.to, o.powerOn, o.scheduled, o.someYears);
    }
    bool operator==(const Stretch& o) const { return !(*this < o) && !(o < *this); }
};

} // namespace

bool qvPowerOnDays::Holds(int weekday, int month, int day) const {
    return ((weekdays >> weekday) & 1u) && (allYear || qvDateHolds(date, month, day));
}

wxString qvKeptPowerOnText() {
    return L"power-on trigger is kept as it is: what it does depends on inputs no schedule knows";
}

qvPowerOnResult qvMakePowerOnTriggers(const qvTriggerViews& views) {
    qvPowerOnResult result;
    bool placed = false;
    std::vector<PowerOn> before, after; // the power-on triggers kept that act, either side of the generated
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const qvTriggerView& view = views.triggers[i];
        if (view.trigger.record->m_Type != TRIGGER_POWER_ON)
            continue;
        if (!HasInputCondition(view)) {
            if (!placed)
                result.insertAt = i;
            placed = true;
            result.replaced.push_back(i);
            continue;
        }
        result.kept.push_back(i);
        if (!qvNeverFires(view))
            (placed ? after : before).push_back({&view, i, TimeMask(view)});
    }
    if (!placed)
        result.insertAt = 0;
    // With no place of their own the generated go at the top: every kept one comes after them.
    if (!placed) {
        for (PowerOn& p : before)
            after.push_back(p);
        before.clear();
    }

    std::set<int> playbacks;
    for (const qvTriggerView& view : views.triggers)
        if (view.trigger.record->m_Type == TRIGGER_CLOCK && !qvNeverFires(view))
            for (const auto& action : view.actions)
                playbacks.insert(action.record->m_Playback);
    for (const std::vector<PowerOn>* list : {&before, &after})
        for (const PowerOn& p : *list)
            for (const auto& action : p.view->actions)
                playbacks.insert(action.record->m_Playback);

    struct Lane {
        int playback;
        std::unique_ptr<ScheduledHours> hours;
        std::vector<Value> chosen; // per cell
        std::vector<const PowerOn*> before, after;
        bool everyHour = false;
    };
    std::vector<Lane> lanes;
    for (const int playback : playbacks) {
        Lane lane{playback, std::make_unique<ScheduledHours>(views, playback), {}, {}, {}, false};
        for (const PowerOn& p : before)
            if (ActsOn(*p.view, playback))
                lane.before.push_back(&p);
        for (const PowerOn& p : after)
            if (ActsOn(*p.view, playback))
                lane.after.push_back(&p);
        const ScheduledHours& hours = *lane.hours;
        lane.chosen.assign(static_cast<size_t>(Cells), Value());
        // A playback whose scheduled state changes what it plays within every hour of every
        // day: no hour condition can follow it anywhere, and it gets one answer.
        bool allChange = hours.HasClocks();
        for (int cell = 0; cell < Cells && allChange; ++cell) {
            bool changes = false;
            for (const ScheduledHours::Seen& s : hours.At(cell)) {
                const ScheduledHours::Profile& profile = hours.ProfileOf(s.profile);
                for (size_t i = 1; i < profile.pieces.size() && !changes; ++i)
                    changes = qvPlayDifferently(hours.Pure(profile.pieces[i].pure),
                                                hours.Pure(profile.pieces[i - 1].pure));
            }
            allChange = changes;
        }
        lane.everyHour = allChange;
        std::map<int, Value> single; // the target of a cell that sees one profile only
        for (int w = 0; w < 7; ++w)
            for (int date = 0; date < YearDays; ++date)
                for (int hour = 0; hour < 24; ++hour) {
                    const int cell = CellOf(w, date, hour);
                    if (lane.everyHour)
                        continue;
                    const std::vector<ScheduledHours::Seen>& seen = hours.At(cell);
                    Value target;
                    if (seen.size() == 1) {
                        const auto found = single.find(seen[0].profile);
                        if (found != single.end())
                            target = found->second;
                        else
                            target = single[seen[0].profile] = TargetOf(hours, seen);
                    } else {
                        target = TargetOf(hours, seen);
                    }
                    Value choice = target;
                    if (!target.None() && (!lane.before.empty() || !lane.after.empty())) {
                        // The kept triggers act too: where they spoil the target, no action may
                        // do. Nothing is stopped to undo them: what they do is the installer's.
                        const qvPlaybackState start =
                            ApplyPowerOns(qvPlaybackState(), lane.before, playback, w, date, hour);
                        auto fits = [&](const Value& v) {
                            const qvPlaybackState final =
                                ApplyPowerOns(Apply(start, v), lane.after, playback, w, date, hour);
                            return ClassOf(ValueOf(final)) == ClassOf(target);
                        };
                        if (!fits(target) && fits(Value()))
                            choice = Value();
                    }
                    lane.chosen[static_cast<size_t>(cell)] = choice;
                }
        lanes.push_back(std::move(lane));
    }

    // The cover of each playback, then one trigger for each set of conditions.
    std::map<Rectangle, std::vector<std::pair<int, Value>>> triggers;
    for (const Lane& lane : lanes) {
        std::set<Value> keys;
        for (const Value& v : lane.chosen)
            if (!v.None())
                keys.insert(v);
        if (keys.empty())
            continue;
        const auto rectangles = Cover<Value>([&lane](int w, int date, int hour) -> const Value* {
            const Value& v = lane.chosen[static_cast<size_t>(CellOf(w, date, hour))];
            return v.None() ? nullptr : &v;
        });
        for (const auto& r : rectangles)
            triggers[r.second].emplace_back(lane.playback, r.first);
    }
    for (const auto& trigger : triggers)
        result.triggers.push_back(MakeTrigger(trigger.first, trigger.second));

    // What the file then does, worked out from the records themselves, against the schedule.
    const qvTriggerViews made = qvViewsOf(result.triggers);
    std::vector<PowerOn> generated;
    for (size_t i = 0; i < made.triggers.size(); ++i)
        generated.push_back({&made.triggers[i], qvNoTrigger, TimeMask(made.triggers[i])});
    for (const Lane& lane : lanes) {
        const ScheduledHours& hours = *lane.hours;
        const size_t told = hours.HasClocks()      ? hours.FirstClock()
                            : !lane.before.empty() ? lane.before.front()->index
                            : !lane.after.empty()  ? lane.after.front()->index
                                                   : qvNoTrigger;
        if (lane.everyHour) {
            qvPowerOnRemainder r;
            r.playback = lane.playback;
            r.to = DaySeconds;
            r.everyHour = true;
            r.trigger = told;
            r.text = wxString::Format(L"all day every day: playback %d cannot be restored at power-on: the "
                                      L"schedule changes what it plays within every hour",
                                      lane.playback);
            result.remainders.push_back(r);
            continue;
        }
        std::vector<const PowerOn*> ours;
        for (const PowerOn& g : generated)
            if (ActsOn(*g.view, lane.playback))
                ours.push_back(&g);
        // Power-on states not reached by the schedule get ids after its own.
        std::vector<qvPlaybackState> extra;
        auto pureOf = [&](const qvPlaybackState& state) {
            for (size_t i = 0; i < extra.size(); ++i)
                if (extra[i] == state)
                    return static_cast<int>(i);
            extra.push_back(state);
            return static_cast<int>(extra.size() - 1);
        };
        std::map<Stretch, std::pair<std::vector<unsigned>, size_t>>
            found; // days (weekdays per date), told at
        for (int w = 0; w < 7; ++w)
            for (int date = 0; date < YearDays; ++date) {
                int occurrences = 0;
                for (const ScheduledHours::Seen& s : hours.DaysAt(w, date))
                    occurrences += s.count;
                qvPlaybackState powerOn[24];
                int powerOnId[24];
                for (int hour = 0; hour < 24; ++hour) {
                    powerOn[hour] =
                        ApplyPowerOns(qvPlaybackState(), lane.before, lane.playback, w, date, hour);
                    powerOn[hour] = ApplyPowerOns(powerOn[hour], ours, lane.playback, w, date, hour);
                    powerOn[hour] = ApplyPowerOns(powerOn[hour], lane.after, lane.playback, w, date, hour);
                    powerOnId[hour] = pureOf(powerOn[hour]);
                }
                // Each course of the day on its own, its stretches joined over the turns of
                // the hour; then the same stretch of several courses counted once, with the
                // days of the cycle that have it.
                std::map<std::tuple<int, int, int, int>, std::pair<int, size_t>> stretches;
                for (const ScheduledHours::Seen& day : hours.DaysAt(w, date)) {
                    std::vector<std::tuple<int, int, int, int, size_t>>
                        course; // from, to, power-on, scheduled, setter
                    for (int hour = 0; hour < 24; ++hour) {
                        const ScheduledHours::Profile& profile =
                            hours.ProfileOf(hours.ProfileOfDay(day.profile, hour));
                        for (size_t i = 0; i < profile.pieces.size(); ++i) {
                            const int pure = profile.pieces[i].pure;
                            if (!qvPlayDifferently(hours.Pure(pure), powerOn[hour]))
                                continue;
                            const int from = hour * HourSeconds + profile.pieces[i].offset;
                            const int to =
                                hour * HourSeconds +
                                (i + 1 < profile.pieces.size() ? profile.pieces[i + 1].offset : HourSeconds);
                            if (!course.empty() && std::get<1>(course.back()) == from &&
                                std::get<2>(course.back()) == powerOnId[hour] &&
                                std::get<3>(course.back()) == pure)
                                std::get<1>(course.back()) = to;
                            else
                                course.emplace_back(from, to, powerOnId[hour], pure, profile.setters[i]);
                        }
                    }
                    for (const auto& piece : course) {
                        auto& entry = stretches
                                          .emplace(std::make_tuple(std::get<0>(piece), std::get<1>(piece),
                                                                   std::get<2>(piece), std::get<3>(piece)),
                                                   std::make_pair(0, qvNoTrigger))
                                          .first->second;
                        entry.first += day.count;
                        if (entry.second == qvNoTrigger)
                            entry.second = std::get<4>(piece);
                    }
                }
                struct Piece {
                    Stretch stretch;
                    size_t setter;
                };
                std::vector<Piece> pieces;
                for (const auto& entry : stretches)
                    pieces.push_back(
                        {{std::get<0>(entry.first), std::get<1>(entry.first), std::get<2>(entry.first),
                          std::get<3>(entry.first), entry.second.first < occurrences},
                         entry.second.second != qvNoTrigger ? entry.second.second : told});
                for (const Piece& piece : pieces) {
                    auto& entry = found[piece.stretch];
                    if (entry.first.empty()) {
                        entry.first.assign(YearDays, 0);
                        entry.second = piece.setter;
                    }
                    entry.first[static_cast<size_t>(date)] |= 1u << w;
                }
            }
        std::vector<qvPowerOnRemainder> remainders;
        for (const auto& entry : found) {
            std::map<unsigned, Dates> byWeekdays;
            for (int date = 0; date < YearDays; ++date)
                if (entry.second.first[static_cast<size_t>(date)])
                    byWeekdays[entry.second.first[static_cast<size_t>(date)]].set(static_cast<size_t>(date));
            for (const auto& group : byWeekdays)
                for (const DateTerm& term : DateTermsOf(group.second)) {
                    const Stretch& s = entry.first;
                    qvPowerOnRemainder r;
                    r.playback = lane.playback;
                    r.days.weekdays = group.first;
                    r.days.allYear = term.kind == DateTerm::All;
                    if (!r.days.allYear)
                        SetDateCondition(r.days.date, term);
                    r.from = s.from;
                    r.to = s.to;
                    r.someYears = s.someYears;
                    r.powerOn = extra[static_cast<size_t>(s.powerOn)];
                    r.scheduled = hours.Pure(s.scheduled);
                    r.trigger = entry.second.second;
                    r.text = StretchText(s.from, s.to) + L" " + DaysText(group.first, term) +
                             (s.someYears ? L" in some years" : L"") +
                             wxString::Format(L": playback %d comes back ", lane.playback) +
                             qvPlaybackStateText(r.powerOn) + L" though the schedule has it " +
                             qvPlaybackStateText(r.scheduled);
                    remainders.push_back(r);
                }
        }
        std::stable_sort(remainders.begin(), remainders.end(),
                         [](const qvPowerOnRemainder& a, const qvPowerOnRemainder& b) {
                             return std::tie(a.from, a.to) < std::tie(b.from, b.to);
                         });
        result.remainders.insert(result.remainders.end(), remainders.begin(), remainders.end());
    }
    return result;
}

qvTriggerList qvApplyPowerOnTriggers(const qvTriggerViews& views, const qvPowerOnResult& result) {
    qvTriggerList list;
    auto copyOf = [](const qvTriggerView& view) {
        qvTriggerEntry entry;
        entry.trigger = std::make_unique<qvTriggerObject>(view.trigger.record);
        for (const auto& c : view.conditions)
            entry.conditions.push_back(std::make_unique<qvConditionObject>(c.record));
        for (const auto& a : view.actions)
            entry.actions.push_back(std::make_unique<qvActionObject>(a.record));
        return entry;
    };
    auto copyMade = [](const qvTriggerEntry& made) {
        qvTriggerEntry entry;
        entry.trigger = std::make_unique<qvTriggerObject>(made.trigger.get());
        for (const auto& c : made.conditions)
            entry.conditions.push_back(std::make_unique<qvConditionObject>(c.get()));
        for (const auto& a : made.actions)
            entry.actions.push_back(std::make_unique<qvActionObject>(a.get()));
        return entry;
    };
    const std::set<size_t> replaced(result.replaced.begin(), result.replaced.end());
    for (size_t i = 0; i <= views.triggers.size(); ++i) {
        if (i == result.insertAt)
            for (const qvTriggerEntry& made : result.triggers)
                list.push_back(copyMade(made));
        if (i < views.triggers.size() && !replaced.count(i))
            list.push_back(copyOf(views.triggers[i]));
    }
    return list;
}
