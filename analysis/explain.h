#pragma once

#include "analysis/triggerview.h"
#include "model/object.h"

#include <wx/string.h>

// A trigger in plain words (docs/semantics.md, "A trigger in plain words"): one sentence
// made from the readings that check, agenda and simulate use, never from the records'
// titles. "When contact 1 closes, Monday to Friday from 9:00 to 16:59: start show 3 on
// playback 3." A trigger that can act at no moment gets why, as check words it: "Never
// acts: contact 2 must be both closed and open."
wxString qvExplainTrigger(const qvTriggerView& view);

// One record's part of such a sentence, in lower case as it stands there, read on its own
// (not with the trigger's other records): the event ("when contact 1 closes", "every day
// at 9:00"), a condition ("Monday to Friday", "from 22:00 to 2:59", "contact 2 is open",
// "never holds: hour 25 is outside 0-23"), an action ("start show 3 on playback 3").
wxString qvExplainEvent(const qvTriggerObject& trigger);
wxString qvExplainCondition(const qvConditionObject& condition);
wxString qvExplainAction(const qvActionObject& action);
// The same for a record of any of the three kinds; empty for a group object or null.
wxString qvExplainRecord(const qvObject* record);

// Every English text the sentences are made of, in one table so that they can be
// translated: "{1}" and "{2}" stand for what is filled in. Machine output (triggertool)
// uses them as they are.
enum qvExplainText {
    qvExplainSentence, // "{1}: {2}."
    qvExplainNeverActs,
    qvExplainClauseJoin,
    qvExplainWordJoin,
    qvExplainListComma,
    qvExplainListAnd,
    qvExplainEventPowerOn,
    qvExplainEventContactClose,
    qvExplainEventContactOpen,
    qvExplainEventEveryAt,
    qvExplainEventAt,
    qvExplainEventEveryHourAt,
    qvExplainEventHourStart,
    qvExplainEventClockNever,
    qvExplainEventMidiNoteOn,
    qvExplainEventMidiNoteOff,
    qvExplainEventMidiProgram,
    qvExplainEventMidiControl,
    qvExplainEventDmxOn,
    qvExplainEventDmxOff,
    qvExplainEventButton,
    qvExplainEventButtonUnknown,
    qvExplainEventCustom,
    qvExplainEventCustomWith,
    qvExplainEventUnknown,
    qvExplainDay,
    qvExplainMinute,
    qvExplainMinutes,
    qvExplainSecond,
    qvExplainSeconds,
    qvExplainMinutesAndSeconds,
    qvExplainContactClosed,
    qvExplainContactOpen,
    qvExplainDmxOn,
    qvExplainDmxOff,
    qvExplainEveryDay,
    qvExplainAnyHour,
    qvExplainHours,
    qvExplainWeekdays,
    qvExplainDateOn,
    qvExplainDatesFrom,
    qvExplainDayOfMonth,
    qvExplainLeapDay,
    qvExplainMonthIn,
    qvExplainMonthsFrom,
    qvExplainMonthDayOn,
    qvExplainMonthDaysFrom,
    qvExplainOfEveryMonth,
    qvExplainOrdinalSt,
    qvExplainOrdinalNd,
    qvExplainOrdinalRd,
    qvExplainOrdinalTh,
    qvExplainNeverHolds,
    qvExplainIf,
    qvExplainLoad,
    qvExplainStart,
    qvExplainLoop,
    qvExplainStop,
    qvExplainHold,
    qvExplainRestart,
    qvExplainContinue,
    qvExplainActionUnknown,
    qvExplainNoActions,
    qvExplainSunday,                        // to Saturday, as qvConditionObject::DayIdentifier counts
    qvExplainJanuary = qvExplainSunday + 7, // to December
    qvExplainTextCount = qvExplainJanuary + 12
};
extern const wchar_t* const qvExplainTexts[];
