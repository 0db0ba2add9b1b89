#pragma once

#include "analysis/schedule.h"
#include "analysis/simulation.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

// The texts of the agenda and of a simulation, as triggertool prints them and the editor's
// schedule and simulate windows show them: made here only, so that they cannot differ.
// Whole texts are UTF-8 bytes, as the tool writes them; the pieces are wxString.

// "2027-12-30 Thu" and "18:00:00".
std::string qvDayText(const qvMoment& moment, int weekday);
std::string qvTimeText(const qvMoment& moment);

// Condition titles joined by "; ".
wxString qvConditionTitles(const std::vector<const qvConditionObject*>& conditions);
// What a clock trigger's firing also needs: its contact and DMX conditions, joined.
wxString qvIfText(const qvTriggerView& view);
// The titles of the trigger's actions; none gives none.
std::vector<wxString> qvActionTitles(const qvTriggerView& view);
// The lines under a trigger that acts: "    TITLE\n" for each action, or "    (no actions)\n".
wxString qvActionLines(const qvTriggerView& view);

// The agenda from the start of day `from` for `days` days (qvForEachFiring): for each
// firing "DAY TIME  TITLE[  if CONDITIONS]\n" and its action lines. With `emit`, what
// gathers in `out` is handed to it now and then, so that a long agenda is never held whole.
void qvWriteAgenda(const qvTriggerViews& views, const qvMoment& from, int days, std::string& out,
                   const std::function<bool(std::string&)>& emit = {});
// The same agenda for the firings of an index, and its size in bytes, known before it is
// written (a caller can refuse a text too long to hold).
void qvWriteAgenda(const qvTriggerViews& views, const qvScheduleIndex& index, std::string& out,
                   const std::function<bool(std::string&)>& emit = {});
size_t qvAgendaSize(const qvTriggerViews& views, const qvScheduleIndex& index);

// "fires", "may fire" or "blocked".
wxString qvOutcomeWord(qvOutcome outcome);
// Why it may fire or is blocked ("if CONDITIONS", "by CONDITIONS", "never fires: REASON");
// empty when it fires.
wxString qvOutcomeReason(const qvSimulatedTrigger& simulated);
// One simulated trigger: "fires: TITLE\n" with its action lines, "may fire: TITLE (if
// ...)\n" with its action lines, or "blocked: TITLE (by ...)\n" ("(never fires: ...)").
wxString qvSimulatedText(const qvTriggerViews& views, const qvSimulatedTrigger& simulated);
// A whole simulation, "nothing fires\n" when the event starts no trigger.
std::string qvSimulationText(const qvTriggerViews& views, const std::vector<qvSimulatedTrigger>& result);
