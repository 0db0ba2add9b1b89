#pragma once

#include "analysis/problemlist.h"
#include "analysis/schedule.h"
#include "analysis/simulation.h"
#include "analysis/timeline.h"
#include "analysis/triggerview.h"
#include "model/triggercheck.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The show plan (docs/semantics.md, "The show plan"): what an installer hands a venue on
// paper. Every trigger in plain words, the problems as check lists them, the Week and
// Playbacks pictures of a span and the commissioning checklist: each input the file
// reacts to, when to try it and what must happen, as the simulation says it. Made once
// here as data; the text and CSV writers are below, the pages and HTML in
// analysis/planpages.h, the pictures in analysis/planpictures.h.

// The file a plan is of, as it is on disk, so that a printed plan can be matched with the
// file on the controller.
struct qvPlanFile {
    wxString path;        // full path
    bool found = false;   // the file could be read: the fields below are known
    qvMoment saved;       // when it was last written, local time
    uint64_t size = 0;    // bytes
    wxString checksum;    // the first 12 hex digits of the SHA-256 of its bytes (what sha256sum prints first)
    bool unsaved = false; // the editor holds edits the file does not have yet
};
// Reads the file at `path` (a regular file only) for its time, size and checksum.
qvPlanFile qvPlanFileOf(const wxString& path);
// The SHA-256 of `size` bytes, as 64 lower-case hex digits.
std::string qvSha256Hex(const void* bytes, size_t size);

struct qvPlanRequest {
    qvMoment from; // the span's first day (its time is not looked at)
    int days = 7;
    qvMoment printed; // the date and time the plan is made
};

// A trigger as the plan lists it.
struct qvPlanTrigger {
    int line = 0;                     // of its record; 0 for a trigger made since the file was read
    wxString file;                    // the file it was read from where that is not the main file
    wxString title;                   // as the editor shows it
    wxString sentence;                // qvExplainTrigger
    std::vector<wxString> conditions; // titles, in file order
    std::vector<wxString> actions;
};

// One trigger that acts in a check, and what it does.
struct qvPlanAction {
    int playback;
    wxString title;    // the action's title
    wxString sentence; // qvExplainAction
};
struct qvPlanFiring {
    size_t trigger; // position in the views
    std::vector<qvPlanAction> actions;
};

// One row of the commissioning checklist: an input (or the clock at a moment), when to
// try it, the inputs to set first, and what must happen: what qvSimulate says for the
// event at that moment with those inputs (`triggertool simulate FILE --at MOMENT EVENT
// --input STATE...` gives the same).
struct qvPlanCheck {
    enum Section { Input, Clock };
    Section section = Input;
    qvEvent event;
    wxString eventWord; // simulate's EVENT: "close:1", "button:up", "clock"
    wxString what;      // in plain words: "contact 1 closes", "clock at 19:30:00"
    qvMoment moment;    // simulate's --at
    int weekday = 0;
    // An input's row holds for any time of the moment's hour (conditions change at the turn
    // of an hour); a clock row is for its moment alone.
    bool wholeHour = true;
    std::vector<wxString> stateWords; // simulate's --input words: "open:2"
    std::vector<wxString> states;     // in plain words: "contact 2 open"
    std::vector<qvPlanFiring> fired;  // the triggers that fire there, in file order
    size_t blocked = 0;               // the triggers of the event that are blocked there
    // On an input's first row: its triggers that can act but are armed at no moment of the span.
    std::vector<size_t> notArmed;
};

// A trigger that can never act, listed once at the end of the checklist.
struct qvPlanNeverActs {
    size_t trigger;
    wxString why; // qvWhyNeverFires
};

// What the Week and Playbacks pictures show (analysis/planpictures.h draws them).
struct qvPlanPictures {
    qvMoment first;          // the span's first day
    int weekDays = 7;        // the days of the week picture (fewer at the last date)
    qvScheduleIndex firings; // of the week
    qvArmedIndex armed;      // of the week
    bool weekOverLimit = false;
    int days = 7; // of the Playbacks lanes: the span
    std::vector<qvPlaybackTimeline> lanes;
    bool lanesOverLimit = false; // more changes than the limit: no lanes
};

struct qvShowPlan {
    qvPlanFile file;
    qvPlanRequest request;
    std::vector<qvPlanTrigger> triggers; // every trigger, in file order
    std::vector<qvFinding> problems;     // as check lists them
    std::vector<qvPlanCheck> checks;     // the inputs' rows, then the first day's clock rows
    std::vector<qvPlanNeverActs> neverActs;
    qvPlanPictures pictures;
};

// Told how far the work is (0 to 1) now and then; false cancels it.
using qvPlanProgress = std::function<bool(double done)>;

// The limits the schedule window has: a week of more firings or armed stretches, or a
// span with more changes of the playbacks' states, gives no picture but a message.
struct qvPlanLimits {
    size_t firings = 1000000;
    size_t changes = 100000;
};

// The plan of the file `views` were read from, for the span of `request`, with the
// problems check lists for it (the tool's check list; the editor's problem list with
// qvPlanProblemsOf). False, with `plan` left empty, when `progress` cancelled the work.
bool qvMakeShowPlan(const qvTriggerViews& views, const qvPlanFile& file, const qvPlanRequest& request,
                    std::vector<qvFinding> problems, qvShowPlan& plan, const qvPlanProgress& progress = {},
                    const qvPlanLimits& limits = {});

// check's list as the editor's problems panel holds it (`list`, updated for `views`), with
// the power-cut warnings of the plan's span in place of the panel's week.
std::vector<qvFinding> qvPlanProblemsOf(const qvProblemList& list, const qvTriggerViews& views,
                                        const qvMoment& from, int days);

// The checklist alone (what qvMakeShowPlan puts into plan.checks and plan.neverActs).
std::vector<qvPlanCheck> qvPlanChecklist(const qvTriggerViews& views, const qvMoment& from, int days,
                                         std::vector<qvPlanNeverActs>* neverActs = nullptr,
                                         const qvPlanProgress& progress = {});

// What must happen in a check: the actions of the triggers that fire, by playback
// (ascending; in firing order within one), joined by "; ", or "nothing should happen".
wxString qvPlanExpected(const qvPlanCheck& check);
// "Commissioning checklist (N checks)".
wxString qvPlanChecklistHeading(size_t checks);
// "2027-06-07 Mon 09:00-09:59" for an input's row, "2027-06-07 Mon 19:30:00" for a clock row.
wxString qvPlanWhen(const qvPlanCheck& check);
// "line 7", "line 3 of other.txt", or "new" for a trigger made since the file was read.
wxString qvPlanLine(const qvPlanTrigger& trigger);
// "Stage door (Contact 1 close), line 7; ..." for the triggers that fire.
wxString qvPlanFiredBy(const qvShowPlan& plan, const qvPlanCheck& check);
// "2027-06-07 Mon to 2027-06-13 Sun (7 days)".
wxString qvPlanSpanText(const qvPlanRequest& request);

// The plan as text for a terminal and for diffs, UTF-8 with line feeds: the header, the
// triggers, the problems, the checklist with a box to tick per row.
std::string qvPlanText(const qvShowPlan& plan);
// The checklist as CSV (RFC 4180: CR LF, fields quoted where they need it): a heading row,
// then one row per check.
std::string qvPlanCsv(const qvShowPlan& plan);
// One CSV field as RFC 4180 writes it.
std::string qvCsvField(const wxString& text);

// Every English text of the plan, in one table so that it can be translated ("{1}" and
// "{2}" stand for what is filled in). Machine output (triggertool) uses them as they are.
enum qvPlanTextId {
    qvPlanTitle, // "Show plan: {1}"
    qvPlanFileLabel,
    qvPlanSavedLabel,
    qvPlanSizeLabel,
    qvPlanChecksumLabel,
    qvPlanSpanLabel,
    qvPlanPrintedLabel,
    qvPlanNotFound,
    qvPlanUnsaved,
    qvPlanBytes,
    qvPlanChecksumNote,
    qvPlanSpan, // "{1} to {2}"
    qvPlanDays, // "({1} days)"
    qvPlanOneDay,
    qvPlanTriggers, // "Triggers ({1})"
    qvPlanConditions,
    qvPlanActions,
    qvPlanNone,
    qvPlanLineOf,     // "line {1}"
    qvPlanLineOfFile, // "line {1} of {2}"
    qvPlanNew,
    qvPlanWeek,
    qvPlanPlaybacks,
    qvPlanProblems, // "Problems ({1})"
    qvPlanNoProblems,
    qvPlanChecklistTitle, // "Commissioning checklist ({1} checks)"
    qvPlanChecklistNote,
    qvPlanInputs,
    qvPlanClockOn, // "Clock firings on {1}"
    qvPlanNoClock,
    qvPlanAt,
    qvPlanSet,
    qvPlanExpect,
    qvPlanFiredByLabel,
    qvPlanNothingToSet,
    qvPlanNothing,  // "nothing should happen"
    qvPlanNotArmed, // "not armed in this span: {1}"
    qvPlanNeverActsTitle,
    qvPlanNeverActsRow, // "never acts: {1}, {2}: {3}"
    qvPlanWhatPowerOn,
    qvPlanWhatClose,
    qvPlanWhatOpen,
    qvPlanWhatClock,
    qvPlanWhatNoteOn,
    qvPlanWhatNoteOff,
    qvPlanWhatProgram,
    qvPlanWhatControl,
    qvPlanWhatDmxOn,
    qvPlanWhatDmxOff,
    qvPlanWhatButton,
    qvPlanWhatCustom,
    qvPlanWhatCustomWith,
    qvPlanStateClosed,
    qvPlanStateOpen,
    qvPlanStateDmxOn,
    qvPlanStateDmxOff,
    qvPlanWholeHour, // "{1}-{2}"
    qvPlanCsvNumber,
    qvPlanCsvSection,
    qvPlanCsvInput,
    qvPlanCsvEvent,
    qvPlanCsvMoment,
    qvPlanCsvUntil,
    qvPlanCsvStates,
    qvPlanCsvStateWords,
    qvPlanCsvExpected,
    qvPlanCsvFiredBy,
    qvPlanCsvDone,
    qvPlanSectionInput,
    qvPlanSectionClock,
    qvPlanPageNumber, // "page {1} of {2}"
    qvPlanPicturesNote,
    qvPlanWeekOverLimit,
    qvPlanLanesOverLimit,
    qvPlanChecklistTitleOne,
    qvPlanTextCount
};
extern const wchar_t* const qvPlanTexts[];
// The text `id` with {1}, {2} and {3} filled in, in one pass (what is filled in is not read again).
wxString qvPlanFill(int id, const wxString& one = wxString(), const wxString& two = wxString(),
                    const wxString& three = wxString());
