#include "analysis/timeline.h"

#include "analysis/schedule.h"
#include "analysis/showtext.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

bool operator==(const qvPlaybackState& a, const qvPlaybackState& b) {
    return a.mode == b.mode && a.show == b.show &&
           (a.mode != qvPlaybackMode::Held || a.heldLooping == b.heldLooping);
}

wxString qvPlaybackStateText(const qvPlaybackState& state) {
    switch (state.mode) {
    case qvPlaybackMode::Loaded:
        return wxString::Format(L"loaded show %d", state.show);
    case qvPlaybackMode::Running:
        return wxString::Format(L"running show %d", state.show);
    case qvPlaybackMode::Looping:
        return wxString::Format(L"looping show %d", state.show);
    case qvPlaybackMode::Held:
        return wxString::Format(L"held show %d", state.show);
    default:
        return L"stopped";
    }
}

bool qvPlayDifferently(const qvPlaybackState& a, const qvPlaybackState& b) {
    if (a.Plays() != b.Plays())
        return true;
    return a.Plays() && (a.mode != b.mode || a.show != b.show);
}

namespace {

// An action by its type and show.
bool Apply(qvPlaybackState& state, int type, int show) {
    const qvPlaybackMode mode = state.mode;
    switch (type) {
    case ACTION_LOAD:
    case ACTION_START:
    case ACTION_LOOP:
        state.mode = type == ACTION_LOAD    ? qvPlaybackMode::Loaded
                     : type == ACTION_START ? qvPlaybackMode::Running
                                            : qvPlaybackMode::Looping;
        state.show = show;
        state.heldLooping = false;
        return true;
    case ACTION_STOP:
        state = qvPlaybackState();
        return true;
    case ACTION_HOLD:
        if (!state.Plays())
            return false;
        state.heldLooping = mode == qvPlaybackMode::Looping;
        state.mode = qvPlaybackMode::Held;
        return true;
    case ACTION_RESTART:
        if (mode == qvPlaybackMode::Stopped)
            return false;
        state.mode = mode == qvPlaybackMode::Looping || (mode == qvPlaybackMode::Held && state.heldLooping)
                         ? qvPlaybackMode::Looping
                         : qvPlaybackMode::Running;
        state.heldLooping = false;
        return true;
    case ACTION_CONTINUE:
        if (mode != qvPlaybackMode::Held)
            return false;
        state.mode = state.heldLooping ? qvPlaybackMode::Looping : qvPlaybackMode::Running;
        state.heldLooping = false;
        return true;
    default:
        return false;
    }
}

} // namespace

bool qvApplyAction(qvPlaybackState& state, const qvActionObject& action) {
    return Apply(state, action.m_Type, action.m_Show);
}

namespace {

const long long DaySeconds = 86400;
// The scheduled state starts this many days before the span: the calendar's 400-year
// cycle, in which every clock trigger that can fire does, on every day it can.
const int CycleDays = 146097;

// Actions that leave a playback in the same state whatever it was before.
bool Sets(int type) {
    return type == ACTION_LOAD || type == ACTION_START || type == ACTION_LOOP || type == ACTION_STOP;
}

std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

bool ActsOn(const qvTriggerView& view, int playback) {
    for (const auto& action : view.actions)
        if (action.record->m_Playback == playback)
            return true;
    return false;
}

const unsigned AllHours = (1u << 24) - 1;

// The power-on state of one playback in each hour of a day. Hour and date conditions
// decide; contact and DMX conditions are taken to hold.
class PowerOnDay {
public:
    // `among`: the power-on triggers that can act and act on the playback, in file order.
    PowerOnDay(const qvTriggerViews& views, int playback, const std::vector<size_t>& among) {
        std::vector<const qvConditionObject*> days;
        for (const size_t i : among) {
            const qvTriggerView& view = views.triggers[i];
            Trigger trigger{i, AllHours, 0, 0, 0};
            days.clear();
            for (const auto& placed : view.conditions) {
                const qvConditionObject& condition = *placed.record;
                if (qvIsInputCondition(condition))
                    continue;
                // Each condition read once: its hours here, its days as a pattern.
                trigger.hours &= qvHoursOf(condition);
                days.push_back(&condition);
            }
            if (trigger.hours == 0)
                continue;
            trigger.pattern = m_Days.Add(days);
            trigger.firstStep = static_cast<uint32_t>(m_Steps.size());
            for (const auto& action : view.actions)
                if (action.record->m_Playback == playback)
                    m_Steps.emplace_back(action.record->m_Type, action.record->m_Show);
            trigger.endStep = static_cast<uint32_t>(m_Steps.size());
            if (trigger.hours != AllHours)
                m_Step = 1;
            else if (!days.empty() && m_Step == 0)
                m_Step = 24;
            m_Triggers.push_back(trigger);
        }
        m_Days.Finish();
    }

    // The day, as days since 1970-01-01.
    void SetDay(long long day) {
        m_Days.SetDay(day);
        // Days mostly allow what the day before did: the hours are worked out again only when not.
        if (m_Known && m_Days.Today() == m_Allowed)
            return;
        m_Allowed = m_Days.Today();
        m_Known = true;
        for (int hour = 0; hour < 24; ++hour) {
            if (hour > 0 && !ChangesAt(hour)) {
                m_State[hour] = m_State[hour - 1];
                m_By[hour] = m_By[hour - 1];
                continue;
            }
            m_State[hour] = qvPlaybackState();
            m_By[hour] = qvNoTrigger;
            for (const Trigger& trigger : m_Triggers) {
                if (!m_Days.Allows(trigger.pattern) || !(trigger.hours & (1u << hour)))
                    continue;
                bool set = false;
                for (uint32_t i = trigger.firstStep; i < trigger.endStep; ++i)
                    set = Apply(m_State[hour], m_Steps[i].first, m_Steps[i].second) || set;
                if (set)
                    m_By[hour] = trigger.index;
            }
        }
    }

    // Which turns of the hour can change the state: 1 each, 24 only midnight's, 0 none.
    int Step() const { return m_Step; }
    const qvPlaybackState& State(int hour) const { return m_State[hour]; }
    size_t By(int hour) const { return m_By[hour]; }

private:
    struct Trigger {
        size_t index;
        unsigned hours; // in which its conditions can hold
        uint32_t pattern;
        uint32_t firstStep, endStep; // its actions on the playback in m_Steps
    };

    // Whether a trigger the day allows starts or stops holding at the hour.
    bool ChangesAt(int hour) const {
        for (const Trigger& trigger : m_Triggers)
            if (m_Days.Allows(trigger.pattern) &&
                (((trigger.hours >> hour) ^ (trigger.hours >> (hour - 1))) & 1u))
                return true;
        return false;
    }

    qvDayPatterns m_Days;
    std::vector<Trigger> m_Triggers;          // in file order
    std::vector<std::pair<int, int>> m_Steps; // type and show
    std::vector<uint64_t> m_Allowed;
    bool m_Known = false;
    int m_Step = 0;
    qvPlaybackState m_State[24];
    size_t m_By[24] = {};
};

// What an entry shows: a change of anything else gives no line of its own.
bool SameShown(const qvTimelineEntry& a, const qvTimelineEntry& b) {
    auto same = [](const qvPlaybackState& x, const qvPlaybackState& y) {
        return x.mode == y.mode && x.show == y.show;
    };
    return same(a.scheduled, b.scheduled) && a.scheduledBy == b.scheduledBy && same(a.powerOn, b.powerOn) &&
           a.powerOnBy == b.powerOnBy;
}

// The trigger titles of the lines, made once per trigger (and no room made for those of
// triggers never named: one line of a large file costs its own titles only).
class Titles {
public:
    explicit Titles(const qvTriggerViews& views) : m_Views(views) {}

    // "STATE" or "STATE (TITLE)".
    void AppendState(std::string& out, const qvPlaybackState& state, size_t trigger) {
        out += Utf8(qvPlaybackStateText(state));
        if (trigger >= m_Views.triggers.size())
            return;
        std::string& text = m_Texts[trigger];
        if (text.empty())
            text = " (" + Utf8(m_Views.triggers[trigger].trigger.record->GetTitle()) + ")";
        out += text;
    }

    void AppendLine(std::string& out, const qvTimelineEntry& entry) {
        out += "  ";
        out += qvDayText(entry.moment, entry.weekday);
        out += ' ';
        out += qvTimeText(entry.moment);
        out += "  ";
        AppendState(out, entry.scheduled, entry.scheduledBy);
        out += "  power-on: ";
        AppendState(out, entry.powerOn, entry.powerOnBy);
        if (entry.Differs())
            out += "  differs";
        out += '\n';
    }

private:
    const qvTriggerViews& m_Views;
    std::unordered_map<size_t, std::string> m_Texts;
};

const size_t EmitSize = 64 * 1024;

// "17:30", with the seconds only where there are some.
wxString ShortTime(const qvMoment& moment) {
    return moment.second == 0
               ? wxString::Format(L"%02d:%02d", moment.hour, moment.minute)
               : wxString::Format(L"%02d:%02d:%02d", moment.hour, moment.minute, moment.second);
}

wxString DateText(const qvMoment& moment) {
    return wxString::Format(L"%04d-%02d-%02d", moment.year, moment.month, moment.day);
}

} // namespace

namespace {

// The clock and power-on triggers that can act, in file order (with `playback`, only those
// acting on it), with the playbacks each names and its actions kept beside it: one look at
// each record of the file, which every playback's timeline then starts from.
struct Timed {
    struct Trigger {
        size_t index;
        bool clock;
        uint32_t firstPlayback, endPlayback; // in playbacks
        uint32_t firstAction, endAction;     // in actions
    };
    struct Action {
        int playback;
        int type;
        int show;
    };
    std::vector<Trigger> triggers;
    std::vector<int> playbacks;
    std::vector<Action> actions;

    bool ActsOn(const Trigger& trigger, int playback) const {
        return std::find(playbacks.begin() + trigger.firstPlayback, playbacks.begin() + trigger.endPlayback,
                         playback) != playbacks.begin() + trigger.endPlayback;
    }
    // Trigger `i` when it is a clock or power-on trigger that can act.
    void Add(const qvTriggerView& view, size_t i, const int* playback = nullptr) {
        const int type = view.trigger.record->m_Type;
        if ((type != TRIGGER_CLOCK && type != TRIGGER_POWER_ON) || view.actions.empty() ||
            (playback && !::ActsOn(view, *playback)) || qvNeverFires(view))
            return;
        const uint32_t first = static_cast<uint32_t>(playbacks.size());
        const uint32_t firstAction = static_cast<uint32_t>(actions.size());
        for (const auto& action : view.actions) {
            if (std::find(playbacks.begin() + first, playbacks.end(), action.record->m_Playback) == playbacks.end())
                playbacks.push_back(action.record->m_Playback);
            actions.push_back({action.record->m_Playback, action.record->m_Type, action.record->m_Show});
        }
        triggers.push_back({i, type == TRIGGER_CLOCK, first, static_cast<uint32_t>(playbacks.size()), firstAction,
                            static_cast<uint32_t>(actions.size())});
    }
};

Timed TimedTriggers(const qvTriggerViews& views, const int* playback = nullptr) {
    Timed timed;
    for (size_t i = 0; i < views.triggers.size(); ++i)
        timed.Add(views.triggers[i], i, playback);
    return timed;
}

std::vector<int> PlaybacksOf(const Timed& timed) {
    std::set<int> playbacks(timed.playbacks.begin(), timed.playbacks.end());
    return std::vector<int>(playbacks.begin(), playbacks.end());
}

// `kept`, where given, is the plan of the clock triggers of `timed` acting on the playback.
void ForEachEntry(const qvTriggerViews& views, const Timed& timed, int playback, const qvMoment& from,
                  int days, const std::function<bool(const qvTimelineEntry&)>& handler,
                  qvFiringPlan* kept = nullptr);

} // namespace

std::vector<int> qvTimelinePlaybacks(const qvTriggerViews& views) {
    return PlaybacksOf(TimedTriggers(views));
}

void qvForEachTimelineEntry(const qvTriggerViews& views, int playback, const qvMoment& from, int days,
                            const std::function<bool(const qvTimelineEntry&)>& handler) {
    ForEachEntry(views, TimedTriggers(views, &playback), playback, from, days, handler);
}

namespace {

void ForEachEntry(const qvTriggerViews& views, const Timed& timed, int playback, const qvMoment& from,
                  int days, const std::function<bool(const qvTimelineEntry&)>& handler, qvFiringPlan* kept) {
    if (days <= 0)
        return;
    // The schedule of the clock triggers that act on the playback alone: the others leave
    // it as it is, and a file's other playbacks then cost nothing here.
    std::vector<size_t> clocks, powerOns;
    for (const Timed::Trigger& trigger : timed.triggers)
        if (timed.ActsOn(trigger, playback) && (!kept || !trigger.clock))
            (trigger.clock ? clocks : powerOns).push_back(trigger.index);
    std::unique_ptr<qvFiringPlan> made;
    if (!kept)
        made = std::make_unique<qvFiringPlan>(views, false, clocks);
    qvFiringPlan& plan = kept ? *kept : *made;
    // Each candidate's actions on the playback, by type and show, and whether one leaves
    // the same state whatever came before; then the same for each clock time of the day,
    // in firing order, so that a day's firings read what they need side by side. Both the
    // candidates and the timed triggers are in file order: one walk finds each one's actions.
    std::vector<std::pair<int, int>> steps;
    std::vector<size_t> firstStep; // of each candidate, and the end
    std::vector<char> sets;        // by candidate
    size_t t = 0;
    for (size_t c = 0; c < plan.Candidates(); ++c) {
        firstStep.push_back(steps.size());
        sets.push_back(false);
        const size_t trigger = plan.TriggerOfCandidate(c);
        while (t < timed.triggers.size() && timed.triggers[t].index < trigger)
            ++t;
        if (t == timed.triggers.size() || timed.triggers[t].index != trigger)
            continue; // every candidate is a timed trigger
        for (uint32_t a = timed.triggers[t].firstAction; a < timed.triggers[t].endAction; ++a)
            if (timed.actions[a].playback == playback) {
                steps.emplace_back(timed.actions[a].type, timed.actions[a].show);
                sets.back() = sets.back() || Sets(timed.actions[a].type);
            }
    }
    firstStep.push_back(steps.size());
    struct SlotSteps {
        int second;
        uint32_t first, end; // in slotSteps
        size_t trigger;
    };
    std::vector<SlotSteps> slots;
    std::vector<std::pair<int, int>> slotSteps;
    slots.reserve(plan.size());
    for (size_t slot = 0; slot < plan.size(); ++slot) {
        const size_t c = plan.CandidateOf(slot);
        const uint32_t begin = static_cast<uint32_t>(slotSteps.size());
        slotSteps.insert(slotSteps.end(), steps.begin() + static_cast<std::ptrdiff_t>(firstStep[c]),
                         steps.begin() + static_cast<std::ptrdiff_t>(firstStep[c + 1]));
        slots.push_back(
            {plan.SecondOf(slot), begin, static_cast<uint32_t>(slotSteps.size()), plan.TriggerOf(slot)});
    }
    steps = {};
    PowerOnDay powerOn(views, playback, powerOns);

    const long long first = qvDaysFromCivil(from.year, from.month, from.day);
    const long long end = days * DaySeconds;
    qvPlaybackState scheduled;
    size_t scheduledBy = qvNoTrigger;
    qvTimelineEntry last;
    bool any = false;   // an entry was given
    bool going = true;  // the handler wants more
    long long day = -1; // of the span, whose date `date` holds and powerOn knows
    qvMoment date;
    long long pending = -1; // the moment whose firings were applied, and that is not yet told
    long long nextHour = 0; // the first turn of the hour of the span not yet told
    const long long hours = days * 24LL;
    // A playback without power-on triggers has no reason for a line at the turn of an hour.
    const int step = powerOn.Step();
    auto turnAfter = [&](long long hour) {
        return step == 0 ? hours : std::min(hours, (hour / step + 1) * step);
    };

    // Everything at the moment `at` (seconds from the span's start) has happened.
    auto finish = [&](long long at) {
        if (at / DaySeconds != day) {
            day = at / DaySeconds;
            qvCivilFromDays(first + day, date.year, date.month, date.day);
            powerOn.SetDay(first + day);
        }
        if (at == nextHour * 3600)
            nextHour = turnAfter(nextHour);
        const int second = static_cast<int>(at % DaySeconds);
        qvTimelineEntry entry;
        entry.scheduled = scheduled;
        entry.scheduledBy = scheduledBy;
        entry.powerOn = powerOn.State(second / 3600);
        entry.powerOnBy = powerOn.By(second / 3600);
        if (any && SameShown(entry, last))
            return true;
        entry.moment = date;
        entry.moment.hour = second / 3600;
        entry.moment.minute = second / 60 % 60;
        entry.moment.second = second % 60;
        entry.weekday = qvWeekday(date.year, date.month, date.day);
        any = true;
        last = entry;
        going = handler(entry);
        return going;
    };
    // The turns of the hour before `at`, where the power-on state may change.
    auto hoursBefore = [&](long long at) {
        while (nextHour < hours && nextHour * 3600 < at)
            if (!finish(nextHour * 3600))
                return false;
        return true;
    };

    // Of the cycle before the span only the days from its last firing that loads, starts,
    // loops or stops the playback count: that firing leaves the same state whatever came
    // before it. Without one the playback stays stopped (holds, restarts and continues
    // change nothing there), and no day before the span counts.
    long long leadIn = first;
    if (std::any_of(sets.begin(), sets.end(), [](char set) { return set != 0; }))
        plan.LastFiringDay(first, CycleDays, &sets, leadIn);
    for (long long d = leadIn; d < first + days && going; ++d) {
        if (plan.SetDay(d) == 0)
            continue;
        const long long dayStart = (d - first) * DaySeconds;
        plan.ForEachFiring([&](size_t index) {
            if (!going)
                return;
            const SlotSteps& slot = slots[index];
            const long long at = dayStart + slot.second;
            if (at >= 0 && at != pending) {
                if ((pending >= 0 && !finish(pending)) || !hoursBefore(at)) {
                    going = false;
                    return;
                }
                pending = at;
            }
            bool set = false;
            for (uint32_t i = slot.first; i < slot.end; ++i)
                set = Apply(scheduled, slotSteps[i].first, slotSteps[i].second) || set;
            if (set)
                scheduledBy = slot.trigger;
        });
    }
    if (!going || (pending >= 0 && !finish(pending)))
        return;
    hoursBefore(end);
}

} // namespace

std::vector<qvPlaybackTimeline> qvTimeline(const qvTriggerViews& views, const qvMoment& from, int days) {
    std::vector<qvPlaybackTimeline> timelines;
    const Timed timed = TimedTriggers(views);
    for (const int playback : PlaybacksOf(timed)) {
        timelines.push_back({playback, {}});
        std::vector<qvTimelineEntry>& entries = timelines.back().entries;
        ForEachEntry(views, timed, playback, from, days, [&entries](const qvTimelineEntry& entry) {
            entries.push_back(entry);
            return true;
        });
    }
    return timelines;
}

std::string qvTimelineLine(const qvTriggerViews& views, const qvTimelineEntry& entry) {
    std::string line;
    Titles(views).AppendLine(line, entry);
    return line;
}

void qvWriteTimeline(const qvTriggerViews& views, const qvMoment& from, int days, std::string& out,
                     const std::function<bool(std::string&)>& emit) {
    Titles titles(views);
    const Timed timed = TimedTriggers(views);
    for (const int playback : PlaybacksOf(timed)) {
        out += "playback " + std::to_string(playback) + "\n";
        bool going = true;
        ForEachEntry(views, timed, playback, from, days, [&](const qvTimelineEntry& entry) {
            titles.AppendLine(out, entry);
            going = !emit || out.size() < EmitSize || emit(out);
            return going;
        });
        if (!going)
            return;
    }
}

namespace {

// The playbacks' first power-cut stretches; `planOf` gives the kept plan of a playback, or null.
std::vector<qvPowerCut> FindPowerCuts(const qvTriggerViews& views, const Timed& timed,
                                      const std::vector<int>& playbacks, const qvMoment& from, int days,
                                      const std::function<qvFiringPlan*(int)>& planOf) {
    std::vector<qvPowerCut> cuts;
    if (days <= 0)
        return cuts;
    qvMoment spanEnd;
    qvCivilFromDays(qvDaysFromCivil(from.year, from.month, from.day) + days, spanEnd.year, spanEnd.month,
                    spanEnd.day);
    for (const int playback : playbacks) {
        qvPowerCut cut{playback, {}, spanEnd, qvNoTrigger};
        bool found = false;
        ForEachEntry(
            views, timed, playback, from, days,
            [&](const qvTimelineEntry& entry) {
                if (!found) {
                    found = entry.Differs();
                    cut.entry = entry;
                    return true;
                }
                if (entry.Differs())
                    return true;
                cut.until = entry.moment;
                return false;
            },
            planOf ? planOf(playback) : nullptr);
        if (!found)
            continue;
        // Two states differ only where one plays, and only a trigger makes a playback play.
        cut.trigger = cut.entry.scheduledBy != qvNoTrigger ? cut.entry.scheduledBy : cut.entry.powerOnBy;
        cuts.push_back(cut);
    }
    return cuts;
}

std::vector<qvProblem> PowerCutProblems(const qvTriggerViews& views, const std::vector<qvPowerCut>& cuts) {
    std::vector<qvProblem> problems;
    for (const qvPowerCut& cut : cuts) {
        if (cut.trigger >= views.triggers.size())
            continue;
        const qvPlaced<qvTriggerObject>& trigger = views.triggers[cut.trigger].trigger;
        const size_t file = static_cast<size_t>(std::max(trigger.place.file, 0));
        wxString text = qvPowerCutText(cut);
        problems.emplace_back();
        problems.back().record = trigger.record;
        qvSetFinding(problems.back().finding, qvFinding::PowerCut,
                     file < views.files.size() ? views.files[file] : wxString(), trigger.place.line, 1, text);
    }
    return problems;
}

} // namespace

std::vector<qvPowerCut> qvFindPowerCuts(const qvTriggerViews& views, const qvMoment& from, int days) {
    const Timed timed = TimedTriggers(views);
    return FindPowerCuts(views, timed, PlaybacksOf(timed), from, days, {});
}

wxString qvPowerCutText(const qvPowerCut& cut) {
    const qvMoment& start = cut.entry.moment;
    const bool oneDay =
        start.year == cut.until.year && start.month == cut.until.month && start.day == cut.until.day;
    wxString text = L"after a power cut from " + ShortTime(start);
    if (oneDay)
        text << L" to " << ShortTime(cut.until) << L" on " << DateText(start);
    else
        text << L" on " << DateText(start) << L" to " << ShortTime(cut.until) << L" on "
             << DateText(cut.until);
    text << L", power-on leaves playback " << cut.playback << L" " << qvPlaybackStateText(cut.entry.powerOn)
         << L" though the schedule has it " << qvPlaybackStateText(cut.entry.scheduled);
    return text;
}

std::vector<qvProblem> qvPowerCutProblems(const qvTriggerViews& views, const qvMoment& from, int days) {
    return PowerCutProblems(views, qvFindPowerCuts(views, from, days));
}

struct qvKeptTimeline::State {
    bool known = false; // of `stamps`
    std::vector<uint64_t> stamps;
    Timed timed;
    std::vector<int> playbacks;
    std::map<int, qvFiringPlan> plans; // of each playback's clock triggers
    size_t lookedAt = 0;

    qvFiringPlan PlanOf(const qvTriggerViews& views, int playback) const {
        std::vector<size_t> clocks;
        for (const Timed::Trigger& trigger : timed.triggers)
            if (trigger.clock && timed.ActsOn(trigger, playback))
                clocks.push_back(trigger.index);
        return qvFiringPlan(views, false, clocks, true);
    }
};

qvKeptTimeline::qvKeptTimeline() : m_State(std::make_unique<State>()) {}

qvKeptTimeline::~qvKeptTimeline() = default;

void qvKeptTimeline::Update(const qvTriggerViews& views, const std::vector<uint64_t>* stamps) {
    State& state = *m_State;
    const size_t count = views.triggers.size();
    const bool stamped = stamps && stamps->size() == count;
    if (!stamped || !state.known) {
        state.timed = TimedTriggers(views);
        state.playbacks = PlaybacksOf(state.timed);
        state.plans.clear();
        for (const int playback : state.playbacks)
            state.plans.emplace(playback, state.PlanOf(views, playback));
        state.known = stamped;
        if (stamped)
            state.stamps = *stamps;
        else
            state.stamps.clear();
        state.lookedAt = count;
        return;
    }
    const size_t before = state.stamps.size();
    size_t first = 0;
    while (first < before && first < count && state.stamps[first] == (*stamps)[first])
        ++first;
    size_t after = 0;
    while (after < before - first && after < count - first &&
           state.stamps[before - 1 - after] == (*stamps)[count - 1 - after])
        ++after;
    const size_t oldEnd = before - after;
    const size_t newEnd = count - after;
    state.lookedAt = newEnd - first;
    if (first == oldEnd && first == newEnd)
        return;
    state.stamps = *stamps;

    // The timed triggers of the stretch are looked at again; those after it move.
    Timed& timed = state.timed;
    auto at = [&timed](size_t position) {
        return static_cast<size_t>(
            std::lower_bound(timed.triggers.begin(), timed.triggers.end(), position,
                             [](const Timed::Trigger& t, size_t p) { return t.index < p; }) -
            timed.triggers.begin());
    };
    const size_t begin = at(first);
    const size_t end = at(oldEnd);
    Timed stretch;
    for (size_t i = first; i < newEnd; ++i)
        stretch.Add(views.triggers[i], i);
    const bool changed = end > begin || !stretch.triggers.empty();
    const uint32_t playbacksBegin =
        begin < timed.triggers.size() ? timed.triggers[begin].firstPlayback : static_cast<uint32_t>(timed.playbacks.size());
    const uint32_t playbacksEnd =
        end < timed.triggers.size() ? timed.triggers[end].firstPlayback : static_cast<uint32_t>(timed.playbacks.size());
    const uint32_t actionsBegin =
        begin < timed.triggers.size() ? timed.triggers[begin].firstAction : static_cast<uint32_t>(timed.actions.size());
    const uint32_t actionsEnd =
        end < timed.triggers.size() ? timed.triggers[end].firstAction : static_cast<uint32_t>(timed.actions.size());
    for (Timed::Trigger& trigger : stretch.triggers) {
        trigger.firstPlayback += playbacksBegin;
        trigger.endPlayback += playbacksBegin;
        trigger.firstAction += actionsBegin;
        trigger.endAction += actionsBegin;
    }
    const long shift = static_cast<long>(newEnd) - static_cast<long>(oldEnd);
    const long playbacksShift =
        static_cast<long>(stretch.playbacks.size()) - static_cast<long>(playbacksEnd - playbacksBegin);
    const long actionsShift =
        static_cast<long>(stretch.actions.size()) - static_cast<long>(actionsEnd - actionsBegin);
    for (size_t k = end; k < timed.triggers.size(); ++k) {
        Timed::Trigger& trigger = timed.triggers[k];
        trigger.index = static_cast<size_t>(static_cast<long>(trigger.index) + shift);
        trigger.firstPlayback = static_cast<uint32_t>(trigger.firstPlayback + playbacksShift);
        trigger.endPlayback = static_cast<uint32_t>(trigger.endPlayback + playbacksShift);
        trigger.firstAction = static_cast<uint32_t>(trigger.firstAction + actionsShift);
        trigger.endAction = static_cast<uint32_t>(trigger.endAction + actionsShift);
    }
    timed.triggers.erase(timed.triggers.begin() + static_cast<std::ptrdiff_t>(begin),
                         timed.triggers.begin() + static_cast<std::ptrdiff_t>(end));
    timed.triggers.insert(timed.triggers.begin() + static_cast<std::ptrdiff_t>(begin), stretch.triggers.begin(),
                          stretch.triggers.end());
    timed.playbacks.erase(timed.playbacks.begin() + playbacksBegin, timed.playbacks.begin() + playbacksEnd);
    timed.playbacks.insert(timed.playbacks.begin() + playbacksBegin, stretch.playbacks.begin(),
                           stretch.playbacks.end());
    timed.actions.erase(timed.actions.begin() + actionsBegin, timed.actions.begin() + actionsEnd);
    timed.actions.insert(timed.actions.begin() + actionsBegin, stretch.actions.begin(), stretch.actions.end());
    if (changed)
        state.playbacks = PlaybacksOf(timed);

    // Each playback's plan follows the stretch; a playback named now for the first time gets one.
    for (auto plan = state.plans.begin(); plan != state.plans.end();)
        if (!std::binary_search(state.playbacks.begin(), state.playbacks.end(), plan->first))
            plan = state.plans.erase(plan);
        else
            ++plan;
    for (const int playback : state.playbacks) {
        const auto plan = state.plans.find(playback);
        if (plan == state.plans.end()) {
            state.plans.emplace(playback, state.PlanOf(views, playback));
            continue;
        }
        plan->second.Follow(views, first, oldEnd, newEnd, false,
                            [playback](const qvTriggerView& view) { return ActsOn(view, playback); });
    }
}

const std::vector<int>& qvKeptTimeline::GetPlaybacks() const { return m_State->playbacks; }

size_t qvKeptTimeline::GetLookedAt() const { return m_State->lookedAt; }

void qvKeptTimeline::ForEachEntry(const qvTriggerViews& views, int playback, const qvMoment& from, int days,
                                  const std::function<bool(const qvTimelineEntry&)>& handler) {
    const auto plan = m_State->plans.find(playback);
    ::ForEachEntry(views, m_State->timed, playback, from, days, handler,
                   plan == m_State->plans.end() ? nullptr : &plan->second);
}

std::vector<qvProblem> qvKeptTimeline::PowerCutProblems(const qvTriggerViews& views, const qvMoment& from,
                                                        int days) {
    return ::PowerCutProblems(views, FindPowerCuts(views, m_State->timed, m_State->playbacks, from, days,
                                                   [this](int playback) -> qvFiringPlan* {
                                                       const auto plan = m_State->plans.find(playback);
                                                       return plan == m_State->plans.end() ? nullptr
                                                                                            : &plan->second;
                                                   }));
}
