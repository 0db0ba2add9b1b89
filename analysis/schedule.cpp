/*
 * Works out on which days and at what times clock triggers fire, and in the same form the
 * stretches of hours in which the other triggers are armed. A plan turns each trigger it takes
 * into a candidate with daily time slots, sorted by second, and a day pattern shared with
 * candidates of equal days. Once the plan is finished, setting a day combines one row of bits for
 * the date with one for the weekday, which yields the patterns that hold. A kept plan follows
 * edits by replacing the changed stretch, and the index stores a whole span of days for access by
 * position.
 */
#include "analysis/schedule.h"

#include <algorithm>

namespace {

// 0 Sunday to 6 Saturday of a day counted from 1970-01-01, a Thursday.
int WeekdayOf(long long day) {
    // The same reckoning as qvWeekday, straight from the day count, without a trip through year,
    // month and day. Day -1 gives 3, a Wednesday.
    return static_cast<int>(day >= -4 ? (day + 4) % 7 : (day + 5) % 7 + 6);
}

const int YearDays = 366;
// 366 days fill five words and 366 - 320 = 46 bits of a sixth. Bits past 31 December stay clear,
// so equal patterns are equal word for word.
const uint64_t LastWordOfYear = (uint64_t(1) << (YearDays - 5 * 64)) - 1;

// A date condition's values, those it looks at, as one key; false when one lies outside
// 0-31 (then it is worked out on its own).
bool DateKey(const qvConditionObject& c, uint64_t& key) {
    // Parts the condition does not look at stay 0, so two conditions that read alike get the same
    // key whatever their unused fields hold.
    int values[4] = {0, 0, 0, 0}; // start month and day, end month and day
    const bool range = c.m_Type == CONDITION_DATE_RANGE;
    if (!c.m_EveryMonth) {
        values[0] = c.m_StartDate.m_Month;
        values[2] = range ? c.m_EndDate.m_Month : 0;
    }
    if (!c.m_EveryDay) {
        values[1] = c.m_StartDate.m_Day;
        values[3] = range ? c.m_EndDate.m_Day : 0;
    }
    // Three flag bits keep apart a single date and a range, and a value of 0 from a part not
    // looked at.
    key = (range ? 4u : 0u) | (c.m_EveryMonth ? 2u : 0u) | (c.m_EveryDay ? 1u : 0u);
    for (const int value : values) {
        // Each value has 5 bits; a larger or negative one would spill into its neighbours and give
        // two different conditions one key.
        if (value < 0 || value > 31)
            return false;
        // A single 24 December becomes 11, 24, 0, 0 after flags of 0, so 11 * 32768 + 24 * 1024 =
        // 385024. A key never needs more than 23 bits.
        key = key << 5 | static_cast<uint64_t>(value);
    }
    return true;
}

} // namespace

// Positions are those of a leap year in any year: 1 March is 60 even when there is no 29 February,
// and position 59 is then simply not asked for.
int qvDayPatterns::YearDay(int month, int day) {
    static const int Start[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    return Start[month - 1] + day - 1;
}

bool qvDayPatterns::Pattern::operator==(const Pattern& other) const {
    return weekdays == other.weekdays && std::equal(yearDays, yearDays + 6, other.yearDays);
}

// Covers the same seven words that operator== compares, so equal patterns hash alike. A field
// added to one must be added to the other.
size_t qvDayPatterns::PatternHash::operator()(const Pattern& pattern) const {
    uint64_t hash = pattern.weekdays;
    for (const uint64_t word : pattern.yearDays)
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
    // Multiplying carries differences upwards; the shift brings some of them back to the low bits.
    return static_cast<size_t>(hash ^ (hash >> 29));
}

// Works out a date condition's days once and keeps them, so many triggers with the same date cost
// one walk through the year.
const qvDayPatterns::Pattern& qvDayPatterns::DatesOf(const qvConditionObject& condition) {
    uint64_t key = 0;
    const bool shared = DateKey(condition, key);
    if (shared) {
        const auto found = m_Dates.find(key);
        if (found != m_Dates.end())
            return found->second;
    }
    Pattern dates;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= qvDaysInMonth(2000, month); ++day)
            if (qvDateHolds(condition, month, day)) {
                const int at = YearDay(month, day);
                // The upper part of the position picks the word and the lower six bits the place
                // in it: 6 March is 65, so word 1, bit 1.
                dates.yearDays[at >> 6] |= uint64_t(1) << (at & 63);
            }
    // Out of range values are never shared: their key is taken by no other.
    return m_Dates[shared ? key : ~uint64_t(0) - m_Dates.size()] = dates;
}

// Joins the conditions into one pattern, a day having to pass all of them, and returns its number.
// Equal patterns get the same number while the lookup is kept, so a thousand triggers for Mondays
// are tested once per day.
uint32_t qvDayPatterns::Add(const std::vector<const qvConditionObject*>& conditions) {
    Pattern pattern;
    // Starts with all days allowed, which is also the result when there are no conditions.
    pattern.weekdays = 0x7f;
    std::fill(pattern.yearDays, pattern.yearDays + 5, ~uint64_t(0));
    pattern.yearDays[5] = LastWordOfYear;
    for (const qvConditionObject* c : conditions) {
        if (c->m_Type == CONDITION_WEEKDAY) {
            pattern.weekdays &= static_cast<unsigned>(c->m_Weekdays) & 0x7f;
        } else if (c->m_Type == CONDITION_DATE || c->m_Type == CONDITION_DATE_RANGE) {
            const Pattern& dates = DatesOf(*c);
            for (int w = 0; w < 6; ++w)
                pattern.yearDays[w] &= dates.yearDays[w];
        }
    }
    // The number offered is the next free one; emplace ignores it when the pattern is already
    // there, and the older number is returned.
    const auto added = m_Ids.emplace(pattern, static_cast<uint32_t>(m_Patterns.size()));
    if (added.second) {
        m_Patterns.push_back(pattern);
        // A plan that follows edits asks days in between: the new pattern is ready at once.
        if (m_Finished) {
            // Rows are m_Words wide, so the 65th pattern changes the place of every row and the
            // tables are laid out anew. Below that, the new pattern's bits fit into the rows there
            // are.
            if ((m_Patterns.size() + 63) / 64 != m_Words)
                Finish(m_More);
            else
                Enter(m_Patterns.size() - 1);
        }
    }
    return added.first->second;
}

// Turns the pattern round: from the days it holds on to the patterns each day has. With two words
// a row, pattern 70 on 1 March sets bit 6 of word 60 * 2 + 1 = 121.
void qvDayPatterns::Enter(size_t p) {
    const uint64_t bit = uint64_t(1) << (p & 63);
    for (int at = 0; at < YearDays; ++at)
        if ((m_Patterns[p].yearDays[at >> 6] >> (at & 63)) & 1u)
            m_ByYearDay[static_cast<size_t>(at) * m_Words + p / 64] |= bit;
    for (int weekday = 0; weekday < 7; ++weekday)
        if ((m_Patterns[p].weekdays >> weekday) & 1u)
            m_ByWeekday[static_cast<size_t>(weekday) * m_Words + p / 64] |= bit;
}

// Builds the rows SetDay reads and so must run before it. Can be run again, as Add does when the
// rows grow wider.
void qvDayPatterns::Finish(bool more) {
    m_Finished = true;
    m_More = more;
    // Rounds up: 64 patterns take one word and 65 take two.
    m_Words = (m_Patterns.size() + 63) / 64;
    m_ByYearDay.assign(YearDays * m_Words, 0);
    m_ByWeekday.assign(7 * m_Words, 0);
    m_Today.assign(m_Words, 0);
    for (size_t p = 0; p < m_Patterns.size(); ++p)
        Enter(p);
    // The lookups serve Add and DatesOf alone, so a plan that takes no more triggers gives them
    // up.
    if (!more) {
        m_Ids = {};
        m_Dates = {};
    }
}

// A pattern holds when both its dates and its weekdays do, hence the AND of the two rows; 64
// patterns are settled in one step.
void qvDayPatterns::SetDay(long long day) {
    int year, month, date;
    qvCivilFromDays(day, year, month, date);
    const uint64_t* byYearDay = m_ByYearDay.data() + static_cast<size_t>(YearDay(month, date)) * m_Words;
    const uint64_t* byWeekday = m_ByWeekday.data() + static_cast<size_t>(WeekdayOf(day)) * m_Words;
    for (size_t w = 0; w < m_Words; ++w)
        m_Today[w] = byYearDay[w] & byWeekday[w];
}

// For each position in the year, the weekdays on which at least one chosen pattern holds. Without
// a choice all patterns count, and a position none of them covers stays 0.
std::vector<unsigned char> qvDayPatterns::WeekdaysByYearDay(const std::vector<char>* patterns) const {
    std::vector<unsigned char> weekdays(YearDays, 0);
    for (size_t p = 0; p < m_Patterns.size(); ++p)
        if (!patterns || (*patterns)[p])
            for (int at = 0; at < YearDays; ++at)
                if ((m_Patterns[p].yearDays[at >> 6] >> (at & 63)) & 1u)
                    weekdays[static_cast<size_t>(at)] |= static_cast<unsigned char>(m_Patterns[p].weekdays);
    return weekdays;
}

qvFiringPlan::qvFiringPlan(const qvTriggerViews& views, bool armed,
                           const std::function<bool(size_t)>& which) {
    // Clock triggers go to a firing plan and all others to an armed one. The never-fires test
    // comes last since it may search the year.
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const qvTriggerView& view = views.triggers[i];
        // What never fires is never listed nor armed, whatever the reason (check's never-fires).
        if ((view.trigger.record->m_Type == TRIGGER_CLOCK) != armed && (!which || which(i)) &&
            !qvNeverFires(view))
            Add(view, i, armed);
    }
    Finish();
}

// The caller's list is taken as it is, without asking whether a trigger can fire. For a plan that
// follows edits it must be ascending, as Follow searches the candidates by trigger number.
qvFiringPlan::qvFiringPlan(const qvTriggerViews& views, bool armed, const std::vector<size_t>& among,
                           bool follows) {
    for (const size_t i : among)
        if ((views.triggers[i].trigger.record->m_Type == TRIGGER_CLOCK) != armed)
            Add(views.triggers[i], i, armed);
    Finish(follows);
}

// Makes one candidate of a trigger: its slots, its trigger number, its day pattern and its slot
// count. Finish has to come after the last one, as slots are merely appended here.
void qvFiringPlan::Add(const qvTriggerView& view, size_t i, bool armed) {
    const qvTriggerObject& t = *view.trigger.record;
    // The member vector is used again for each trigger, which saves allocating one every time; it
    // is cleared before use.
    std::vector<const qvConditionObject*>& days = m_Conditions; // the weekday and date conditions
    unsigned weekdays = 0x7f;
    unsigned hours = 0xffffff;
    bool datesLimit = false;
    days.clear();
    for (const auto& placed : view.conditions) {
        const qvConditionObject& c = *placed.record;
        switch (c.m_Type) {
        case CONDITION_WEEKDAY:
            weekdays &= static_cast<unsigned>(c.m_Weekdays);
            days.push_back(&c);
            break;
        case CONDITION_HOUR:
        case CONDITION_HOUR_RANGE:
            hours &= qvHoursOf(c);
            break;
        case CONDITION_DATE:
        case CONDITION_DATE_RANGE:
            days.push_back(&c);
            // Whether a date limits anything matters only for the armed test below, so firing
            // plans skip the question.
            datesLimit = datesLimit || (armed && !qvDateAlwaysHolds(c));
            break;
        default:
            break;
        }
    }
    // A trigger armed at every moment would be a band over the whole schedule: it says nothing.
    if (armed && (weekdays & 0x7f) == 0x7f && hours == 0xffffff && !datesLimit)
        return;
    // A candidate's number is its place in m_Triggers, so it has to be taken before the push
    // further down.
    const uint32_t candidate = static_cast<uint32_t>(m_Triggers.size());
    const size_t before = m_Times.size();
    if (armed) {
        // Makes one slot for each unbroken run of hours. A condition from 22 to 3 gives two, 0 to
        // 3 and 22 to 23, since a slot stays within its day.
        for (int hour = 0; hour < 24; ++hour) {
            if (!(hours & (1u << hour)) || (hour > 0 && (hours & (1u << (hour - 1)))))
                continue;
            int last = hour;
            while (last < 23 && (hours & (1u << (last + 1))))
                ++last;
            // Starts on the full hour; last is the final hour included, not the one after it.
            m_Times.push_back({hour * 3600, last, candidate});
        }
    } else {
        // Seconds into the hour: 15 minutes and 30 seconds give 930, so a daily 7:15:30 lands at 7
        // * 3600 + 930 = 26130.
        const int within = t.m_Minutes * 60 + t.m_Seconds;
        // With every hour set, each hour the conditions leave gets a slot; otherwise at most the
        // trigger's own does.
        for (int hour = 0; hour < 24; ++hour)
            if ((hours & (1u << hour)) && (t.m_EveryHour || hour == t.m_Hours))
                m_Times.push_back({hour * 3600 + within, hour, candidate});
    }
    // These three arrays run in step, one entry per candidate, and slots refer to that position.
    // The slot count is what this call added to m_Times.
    m_Triggers.push_back(static_cast<uint32_t>(i));
    m_Patterns.push_back(m_Days.Add(days));
    m_CandidateSlots.push_back(static_cast<uint32_t>(m_Times.size() - before));
}

// Puts the slots into firing order and sums them up by pattern. With more set, what Follow and
// later calls of Add need is kept.
void qvFiringPlan::Finish(bool more) {
    m_Days.Finish(more);
    m_Conditions = {};
    // Stable, so triggers firing in the same second keep their candidate order. Follow merges by
    // that same order of second, then candidate.
    std::stable_sort(m_Times.begin(), m_Times.end(),
                     [](const Time& a, const Time& b) { return a.second < b.second; });
    // Slots per pattern, so that SetDay can count a day's firings without visiting the slots.
    m_SlotsOf.assign(m_Days.size(), 0);
    for (size_t c = 0; c < m_Triggers.size(); ++c)
        m_SlotsOf[m_Patterns[c]] += m_CandidateSlots[c];
    // Follow takes a removed candidate's slots off its pattern again and needs the count of each;
    // other plans drop them.
    if (more)
        m_SlotsOfCandidate.swap(m_CandidateSlots);
    m_CandidateSlots = {};
    m_Pattern.clear();
    m_Pattern.reserve(m_Times.size());
    // Gives each slot its pattern directly, in the order of m_Times, so it has to be filled after
    // the sort.
    for (const Time& time : m_Times)
        m_Pattern.push_back(m_Patterns[time.candidate]);
}

namespace {

// Whether a plan of clock triggers (or of armed ones) takes the trigger: what never fires
// is never listed nor armed, whatever the reason (check's never-fires).
bool Takes(const qvTriggerView& view, bool armed, const std::function<bool(const qvTriggerView&)>& accept) {
    return (view.trigger.record->m_Type == TRIGGER_CLOCK) != armed && (!accept || accept(view)) &&
           !qvNeverFires(view);
}

// Replaces the part from begin up to end by another, which may be longer, shorter or empty.
template <class T>
void Splice(std::vector<T>& v, size_t begin, size_t end, const std::vector<T>& with) {
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(begin), v.begin() + static_cast<std::ptrdiff_t>(end));
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(begin), with.begin(), with.end());
}

} // namespace

// Replaces the candidates of triggers first to oldEnd, counted in the old list, by those of first
// to newEnd in the new one; the rest is only renumbered. The plan must have been finished with
// more set, as the slot counts and pattern lookup are used here.
void qvFiringPlan::Follow(const qvTriggerViews& views, size_t first, size_t oldEnd, size_t newEnd, bool armed,
                          const std::function<bool(const qvTriggerView&)>& accept) {
    // The candidates of the stretch before and now: candidates are in file order.
    const size_t begin = static_cast<size_t>(std::lower_bound(m_Triggers.begin(), m_Triggers.end(), first) -
                                             m_Triggers.begin());
    const size_t end = static_cast<size_t>(std::lower_bound(m_Triggers.begin(), m_Triggers.end(), oldEnd) -
                                           m_Triggers.begin());
    // Has to happen before the arrays are changed, while the old candidates still stand at begin
    // to end. A pattern may drop to 0 slots and stays in the table.
    for (size_t c = begin; c < end; ++c)
        m_SlotsOf[m_Patterns[c]] -= m_SlotsOfCandidate[c];
    // The stretch's candidates as Add makes them, in room of their own (counted from 0).
    std::vector<Time> times;
    std::vector<uint32_t> triggers, slots, patterns;
    // Add appends to the members and numbers from their size, so they are emptied for the moment
    // and swapped back afterwards. m_Days stays in place: new candidates share its patterns.
    m_Times.swap(times);
    m_Triggers.swap(triggers);
    m_Patterns.swap(patterns);
    m_CandidateSlots.clear();
    for (size_t i = first; i < newEnd; ++i)
        if (Takes(views.triggers[i], armed, accept))
            Add(views.triggers[i], i, armed);
    m_Times.swap(times);
    m_Triggers.swap(triggers);
    m_Patterns.swap(patterns);
    slots.swap(m_CandidateSlots);
    m_Conditions = {};
    const size_t added = triggers.size();
    // Add may have brought new patterns; they need a counter before the new slots are added to it.
    m_SlotsOf.resize(m_Days.size(), 0);
    for (size_t k = 0; k < added; ++k)
        m_SlotsOf[patterns[k]] += slots[k];
    Splice(m_Triggers, begin, end, triggers);
    Splice(m_Patterns, begin, end, patterns);
    Splice(m_SlotsOfCandidate, begin, end, slots);
    // Signed, since a stretch can shrink: with one trigger deleted, those behind it move by -1.
    const long shift = static_cast<long>(newEnd) - static_cast<long>(oldEnd);
    for (size_t c = begin + added; c < m_Triggers.size(); ++c)
        m_Triggers[c] = static_cast<uint32_t>(static_cast<long>(m_Triggers[c]) + shift);

    // The clock times stay in firing order (by second, then candidate): those of the stretch
    // go, the others' candidates move, the new ones go in among them.
    std::stable_sort(times.begin(), times.end(), [](const Time& a, const Time& b) { return a.second < b.second; });
    // Numbered from 0 so far; begin is where the stretch's candidates now stand.
    for (Time& time : times)
        time.candidate += static_cast<uint32_t>(begin);
    // Counts candidates, not triggers, so it can differ from shift: an added trigger that the plan
    // does not take moves the triggers behind it but no candidate.
    const long moved = static_cast<long>(added) - static_cast<long>(end - begin);
    std::vector<Time> merged;
    merged.reserve(m_Times.size() + times.size());
    size_t next = 0;
    auto before = [](const Time& a, const Time& b) {
        return a.second != b.second ? a.second < b.second : a.candidate < b.candidate;
    };
    // Each slot is copied and renumbered before it is compared, so both sides use the new numbers.
    // Renumbering leaves the order of the remaining slots as it was, and one pass is enough.
    for (Time time : m_Times) {
        if (time.candidate >= begin && time.candidate < end)
            continue;
        if (time.candidate >= end)
            time.candidate = static_cast<uint32_t>(static_cast<long>(time.candidate) + moved);
        for (; next < times.size() && before(times[next], time); ++next)
            merged.push_back(times[next]);
        merged.push_back(time);
    }
    merged.insert(merged.end(), times.begin() + static_cast<std::ptrdiff_t>(next), times.end());
    m_Times.swap(merged);
    // The slots have moved, so their patterns are looked up again for the whole plan.
    m_Pattern.clear();
    m_Pattern.reserve(m_Times.size());
    for (const Time& time : m_Times)
        m_Pattern.push_back(m_Patterns[time.candidate]);
    // The count belonged to the old slots; SetDay has to be called again for a new one.
    m_Firings = 0;
}

// Brings the plan in line with the views. A stamp stands for a trigger's content: equal stamps at
// the matching place are taken to mean nothing changed there. The plan returned is the kept one,
// which a later update alters.
qvFiringPlan& qvKeptPlan::Update(const qvTriggerViews& views, const std::vector<uint64_t>* stamps) {
    const size_t count = views.triggers.size();
    // Without stamps, or with a number of them that does not fit, nothing can be compared; the
    // plan is then made from scratch, and so is the next one.
    const bool stamped = stamps && stamps->size() == count;
    // Patterns no candidate has any more are kept: past a few times the candidates' the
    // plan is made again.
    if (!stamped || !m_Known || m_Plan.m_Days.size() > 2 * m_Plan.Candidates() + 64) {
        // With 100 candidates, the pattern limit is passed above 2 * 100 + 64 = 264. The fresh
        // plan drops patterns left behind by earlier edits.
        m_Plan = qvFiringPlan();
        for (size_t i = 0; i < count; ++i)
            if (Takes(views.triggers[i], m_Armed, m_Accept))
                m_Plan.Add(views.triggers[i], i, m_Armed);
        m_Plan.Finish(true);
        m_Known = stamped;
        if (stamped)
            m_Stamps = *stamps;
        else
            m_Stamps.clear();
        m_LookedAt = count;
        return m_Plan;
    }
    // Finds what the lists share at the front and at the back. Old stamps 1, 2, 3, 4 and new ones
    // 1, 9, 4 share one on each side, so old triggers 1 up to 3 are replaced by new 1 up to 2.
    const size_t before = m_Stamps.size();
    size_t first = 0;
    while (first < before && first < count && m_Stamps[first] == (*stamps)[first])
        ++first;
    size_t after = 0;
    // Limited to what the front left over, so that repeated stamps are not counted twice: 5, 5
    // becoming 5, 5, 5 gives a front of 2, a back of 0 and one new trigger.
    while (after < before - first && after < count - first &&
           m_Stamps[before - 1 - after] == (*stamps)[count - 1 - after])
        ++after;
    m_LookedAt = count - after - first;
    // With no difference the plan stays untouched, including the day it is set to.
    if (first < before - after || first < count - after) {
        m_Plan.Follow(views, first, before - after, count - after, m_Armed, m_Accept);
        m_Stamps = *stamps;
    }
    return m_Plan;
}

// Selects the day and returns its number of slots; 0 lets callers skip the day altogether.
size_t qvFiringPlan::SetDay(long long day) {
    m_Days.SetDay(day);
    m_Firings = 0;
    const std::vector<uint64_t>& today = m_Days.Today();
    // Goes through the set bits alone: bits & (bits - 1) clears the lowest, whose place the
    // trailing zeros give. That count is undefined for 0, which ends the loop first.
    for (size_t w = 0; w < today.size(); ++w)
        for (uint64_t bits = today[w]; bits != 0; bits &= bits - 1)
            m_Firings += m_SlotsOf[w * 64 + static_cast<size_t>(__builtin_ctzll(bits))];
    return m_Firings;
}

bool qvFiringPlan::LastFiringDay(long long before, long long days, const std::vector<char>* candidates,
                                 long long& day) const {
    // Only the patterns of the candidates asked for, and of those that fire at some time.
    std::vector<char> patterns(m_Days.size(), 0);
    // A candidate can have no slot at all when its hours leave none; its days must not count as
    // firing days.
    std::vector<char> hasTimes(m_Triggers.size(), 0);
    for (const Time& time : m_Times)
        hasTimes[time.candidate] = 1;
    for (size_t c = 0; c < m_Triggers.size(); ++c)
        if (hasTimes[c] && (!candidates || (*candidates)[c]))
            patterns[m_Patterns[c]] = 1;
    const std::vector<unsigned char> weekdays = m_Days.WeekdaysByYearDay(&patterns);
    // No chosen pattern covers a day in any year, so the walk back could not find one.
    if (std::all_of(weekdays.begin(), weekdays.end(), [](unsigned char w) { return w == 0; }))
        return false;
    // Back a day at a time through the calendar: each day asks one byte of the year's table.
    int year, month, date;
    // Begins on the day before the given one, which is itself not looked at, and goes back at most
    // the given number of days.
    long long d = before - 1;
    qvCivilFromDays(d, year, month, date);
    int weekday = WeekdayOf(d);
    for (long long n = 0; n < days; ++n, --d) {
        // One bit for the weekday at this date's position. Nothing here sets the plan's day, so
        // the method can be const.
        if ((weekdays[static_cast<size_t>(qvDayPatterns::YearDay(month, date))] >> weekday) & 1u) {
            day = d;
            return true;
        }
        weekday = weekday == 0 ? 6 : weekday - 1;
        // Before the first of a month comes the last of the previous one. The year has to step
        // back before the month's length is asked, which decides between 28 and 29 February.
        if (--date == 0) {
            if (--month == 0) {
                month = 12;
                --year;
            }
            date = qvDaysInMonth(year, month);
        }
    }
    return false;
}

// The pointers are those of the view's own records, in the view's order, and last no longer than
// they do.
std::vector<const qvConditionObject*> qvInputConditions(const qvTriggerView& view) {
    std::vector<const qvConditionObject*> inputs;
    for (const auto& placed : view.conditions)
        if (qvIsInputCondition(*placed.record))
            inputs.push_back(placed.record);
    return inputs;
}

void qvForEachFiring(const qvTriggerViews& views, const qvMoment& from, int days,
                     const std::function<void(const qvFiring&)>& handler) {
    // The same walk with a handler that never asks to stop.
    qvForEachFiringWhile(views, from, days, [&handler](const qvFiring& firing) {
        handler(firing);
        return true;
    });
}

void qvForEachFiringWhile(const qvTriggerViews& views, const qvMoment& from, int days,
                          const std::function<bool(const qvFiring&)>& handler) {
    qvFiringPlan plan(views, false);
    if (plan.empty())
        return;
    // Whole days are listed: the hour, minute and second of the starting moment are not looked at.
    const long long first = qvDaysFromCivil(from.year, from.month, from.day);
    for (long long day = first; day < first + days; ++day) {
        if (plan.SetDay(day) == 0)
            continue;
        qvFiring firing;
        qvCivilFromDays(day, firing.moment.year, firing.moment.month, firing.moment.day);
        firing.weekday = WeekdayOf(day);
        // A handler's refusal makes the rest of this day's slots return at once, and the check
        // after them ends the days. The handler is not called again.
        bool going = true;
        plan.ForEachFiring([&](size_t slot) {
            if (!going)
                return;
            // 26130 seconds become 7 hours, 435 % 60 = 15 minutes and 30 seconds.
            const int second = plan.SecondOf(slot);
            firing.moment.hour = second / 3600;
            firing.moment.minute = second / 60 % 60;
            firing.moment.second = second % 60;
            firing.trigger = plan.TriggerOf(slot);
            going = handler(firing);
        });
        if (!going)
            return;
    }
}

// Finds the latest firing day before the given one, which does not count itself. The result is
// written on success alone, at midnight.
bool qvLastFiringDay(const qvTriggerViews& views, const qvMoment& before, int days,
                     const std::function<bool(size_t)>& which, qvMoment& day) {
    const qvFiringPlan plan(views, false, which);
    long long found = 0;
    if (!plan.LastFiringDay(qvDaysFromCivil(before.year, before.month, before.day), days, nullptr, found))
        return false;
    day = qvMoment();
    qvCivilFromDays(found, day.year, day.month, day.day);
    return true;
}

std::vector<qvFiring> qvSchedule(const qvTriggerViews& views, const qvMoment& from, int days) {
    std::vector<qvFiring> firings;
    qvForEachFiring(views, from, days, [&firings](const qvFiring& firing) { firings.push_back(firing); });
    return firings;
}

qvScheduleIndex::qvScheduleIndex(const qvTriggerViews& views, const qvMoment& from, int days, size_t limit)
    : qvScheduleIndex(views, from, days, limit, false) {}

// A negative number of days becomes 0, as the count is later used as a size.
qvScheduleIndex::qvScheduleIndex(const qvTriggerViews& views, const qvMoment& from, int days, size_t limit,
                                 bool armed)
    : m_First(qvDaysFromCivil(from.year, from.month, from.day)), m_Days(std::max(days, 0)) {
    qvFiringPlan plan(views, armed);
    Make(plan, limit);
}

// Works on the caller's plan and moves its set day. The slots are copied in Make, so the index
// does not refer to the plan afterwards.
qvScheduleIndex::qvScheduleIndex(qvFiringPlan& plan, const qvMoment& from, int days, size_t limit)
    : m_First(qvDaysFromCivil(from.year, from.month, from.day)), m_Days(std::max(days, 0)) {
    Make(plan, limit);
}

// Fills the index in two passes over the days. After an empty plan or a passed limit, it holds no
// firings.
void qvScheduleIndex::Make(qvFiringPlan& plan, size_t limit) {
    if (plan.empty())
        return;
    // Counted first, a day at a time: a span past the limit stops as soon as it passes,
    // and the firings get exactly the room they need.
    size_t total = 0;
    for (int day = 0; day < m_Days; ++day) {
        const size_t today = plan.SetDay(m_First + day);
        // total never exceeds limit, so the subtraction cannot wrap below 0, while total + today
        // might overflow.
        if (today > limit - total) {
            m_OverLimit = true;
            return;
        }
        total += today;
    }
    m_Times.reserve(plan.size());
    // Times are stored once per slot; a firing is then just a slot number, however many days it
    // comes back on.
    for (size_t slot = 0; slot < plan.size(); ++slot)
        m_Times.push_back({plan.SecondOf(slot), plan.LastHourOf(slot), static_cast<uint32_t>(plan.TriggerOf(slot))});
    m_Slot.reserve(total);
    m_DayBegin.reserve(static_cast<size_t>(m_Days) + 1);
    for (int day = 0; day < m_Days; ++day) {
        m_DayBegin.push_back(m_Slot.size());
        plan.SetDay(m_First + day);
        plan.ForEachFiring([this](size_t slot) { m_Slot.push_back(static_cast<uint32_t>(slot)); });
    }
    // One entry past the last day, so each day ends where the next begins. Days with 2, 0 and 3
    // firings give 0, 2, 2, 5.
    m_DayBegin.push_back(m_Slot.size());
}

size_t qvScheduleIndex::DayBegin(int day) const {
    // Without firings there are no day starts: every day starts and ends at 0.
    if (m_DayBegin.empty() || day < 0)
        return 0;
    // A day past the span is held to the last entry, the total, and so reads as empty.
    return m_DayBegin[std::min(static_cast<size_t>(day), m_DayBegin.size() - 1)];
}

// With day starts 0, 2, 2, 5, firing 2 belongs to the third day: the first start above 2 is at
// place 3, less 1 is 2. The index must be below the number of firings.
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

// Puts the firing together on request; the day is found by binary search. In an armed index the
// moment is the start of the stretch.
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

// The plan handed in has to be made for armed triggers, as nothing here checks which sort it is.
qvArmedIndex::qvArmedIndex(qvFiringPlan& plan, const qvMoment& from, int days, size_t limit)
    : qvScheduleIndex(plan, from, days, limit) {}

// The last hour is included to its end: 22 and 23 give "armed 22:00-23:59" before the title.
wxString qvArmedText(const wxString& title, int firstHour, int lastHour) {
    return wxString::Format("armed %02d:00-%02d:59: %s", firstHour, lastHour, title);
}
