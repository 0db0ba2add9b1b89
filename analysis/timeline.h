#pragma once

#include "analysis/problemfinder.h"
#include "analysis/readings.h"
#include "analysis/triggerview.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What each playback is doing over a span of days, as the clock triggers leave it and as
// the power-on triggers would leave it after a power cut (docs/semantics.md, "Playbacks").
// The tool's timeline, the editor's Playbacks view and the power-cut rule all read it here.

enum class qvPlaybackMode { Stopped, Loaded, Running, Looping, Held };

struct qvPlaybackState {
    qvPlaybackMode mode = qvPlaybackMode::Stopped;
    int show = 0;             // every mode but Stopped
    bool heldLooping = false; // Held: it was looping when it was held

    // Running or looping: what a visitor sees.
    bool Plays() const { return mode == qvPlaybackMode::Running || mode == qvPlaybackMode::Looping; }
};

// The same mode and show; held states also the same state they were held from.
bool operator==(const qvPlaybackState& a, const qvPlaybackState& b);
inline bool operator!=(const qvPlaybackState& a, const qvPlaybackState& b) {
    return !(a == b);
}

// "stopped", "loaded show S", "running show S", "looping show S" or "held show S".
wxString qvPlaybackStateText(const qvPlaybackState& state);

// The two do not play the same thing: one plays and the other does not, they play
// different shows, or one runs and the other loops.
bool qvPlayDifferently(const qvPlaybackState& a, const qvPlaybackState& b);

// Applies one action to the state of its playback. False where the action leaves the
// state as it is (a hold of a playback that does not play, a restart of a stopped one, a
// continue of one not held): then it is not the action that set the state.
bool qvApplyAction(qvPlaybackState& state, const qvActionObject& action);

// No trigger set the state: nothing has acted on the playback.
constexpr size_t qvNoTrigger = static_cast<size_t>(-1);

// One moment of a playback's timeline, with what holds from then on.
struct qvTimelineEntry {
    qvMoment moment;
    int weekday; // 0 Sunday to 6 Saturday
    qvPlaybackState scheduled;
    size_t scheduledBy = qvNoTrigger; // the clock trigger that set it, a position in qvTriggerViews::triggers
    qvPlaybackState powerOn;
    size_t powerOnBy = qvNoTrigger; // the power-on trigger that set it

    bool Differs() const { return qvPlayDifferently(scheduled, powerOn); }
};

struct qvPlaybackTimeline {
    int playback;
    std::vector<qvTimelineEntry> entries;
};

// The playbacks that an action of a clock or power-on trigger names, ascending, each once;
// a trigger that never fires (qvNeverFires) names none.
std::vector<int> qvTimelinePlaybacks(const qvTriggerViews& views);

// One playback's timeline from the start of day `from` (its time is not looked at) for
// `days` days: an entry at 00:00:00 of `from`, then one at every later moment of the span
// where the scheduled state, the trigger that set it, the power-on state or the trigger
// that set that changes; several changes at one moment give one entry. The scheduled
// state comes from the firings of the 400 years (146,097 days) before `from` on
// (qvForEachFiring), so the first entry already says what the schedule has left; those
// before the day of the last one that loads, starts, loops or stops the playback change
// nothing, and are not looked at. Triggers that never fire do not act. As long as
// `handler` returns true. Time: linear in (days + the days back to that firing) x the
// clock triggers acting on the playback, plus days x 24 x the power-on triggers acting on it.
void qvForEachTimelineEntry(const qvTriggerViews& views, int playback, const qvMoment& from, int days,
                            const std::function<bool(const qvTimelineEntry&)>& handler);

// Every playback's timeline, in the order of qvTimelinePlaybacks.
std::vector<qvPlaybackTimeline> qvTimeline(const qvTriggerViews& views, const qvMoment& from, int days);

// One entry as `triggertool timeline` prints it, UTF-8, with its line feed:
// "  YYYY-MM-DD Ddd HH:MM:SS  SCHEDULED (TITLE)  power-on: POWERON (TITLE)[  differs]\n".
std::string qvTimelineLine(const qvTriggerViews& views, const qvTimelineEntry& entry);

// The whole timeline as `triggertool timeline` prints it: for each playback "playback
// P\n" and its entries' lines. With `emit`, what gathers in `out` is handed to it now and
// then (a false answer stops), so that a long timeline is never held whole.
void qvWriteTimeline(const qvTriggerViews& views, const qvMoment& from, int days, std::string& out,
                     const std::function<bool(std::string&)>& emit = {});

// The first stretch of a span in which a power cut leaves a playback in another state
// than the schedule has it.
struct qvPowerCut {
    int playback;
    qvTimelineEntry entry; // where the stretch starts
    qvMoment until;        // where it ends: the next entry that does not differ, or the span's end
    size_t trigger;        // where it is told: the clock trigger that set the scheduled state, else the
                           // power-on trigger that set the other
};

// Each playback's first such stretch in the span, in the order of qvTimelinePlaybacks.
std::vector<qvPowerCut> qvFindPowerCuts(const qvTriggerViews& views, const qvMoment& from, int days);

// "after a power cut from 17:30 to 18:00 on 2026-12-16, power-on leaves playback 1
// looping show 2 though the schedule has it stopped"
wxString qvPowerCutText(const qvPowerCut& cut);

// The power-cut rule's warnings for the span, as check prints them, each at its trigger's
// line, in the order of qvFindPowerCuts.
std::vector<qvProblem> qvPowerCutProblems(const qvTriggerViews& views, const qvMoment& from, int days);

// What every playback's timeline is worked out from, kept from one reading of a document
// to the next (one stamp a trigger, as qvRecordPlaces has them): the clock and power-on
// triggers that can act with their actions, and each playback's plan of the clock triggers
// acting on it. After an edit only the triggers whose stamps changed are looked at again,
// and a timeline or the power-cut warnings cost the days they span rather than the file.
class qvKeptTimeline {
public:
    qvKeptTimeline();
    ~qvKeptTimeline();
    qvKeptTimeline(const qvKeptTimeline&) = delete;
    qvKeptTimeline& operator=(const qvKeptTimeline&) = delete;

    // Brings it up to date with `views`; without stamps (or not one a trigger) it is made afresh.
    void Update(const qvTriggerViews& views, const std::vector<uint64_t>* stamps);
    // What qvTimelinePlaybacks, qvForEachTimelineEntry and qvPowerCutProblems give, for the
    // views of the last Update.
    const std::vector<int>& GetPlaybacks() const;
    void ForEachEntry(const qvTriggerViews& views, int playback, const qvMoment& from, int days,
                      const std::function<bool(const qvTimelineEntry&)>& handler);
    std::vector<qvProblem> PowerCutProblems(const qvTriggerViews& views, const qvMoment& from, int days);
    // How many triggers the last Update looked at.
    size_t GetLookedAt() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};
