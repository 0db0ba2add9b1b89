#pragma once

#include "analysis/readings.h"
#include "analysis/triggerview.h"

#include <vector>

// An event that starts triggers.
struct qvEvent {
    int type = TRIGGER_POWER_ON; // a qvTriggerType; TRIGGER_CLOCK: the moment's own time
    int number = 0;              // contact, MIDI number, DMX channel, or button position
    wxString text;               // a custom trigger's text
    wxString parameters;         // and its parameters, when withParameters
    bool withParameters = false;
};

// "poweron", "clock", "close:N", "open:N", "midi_note_on:N", "midi_note_off:N",
// "midi_program:N", "midi_control:N", "dmx_on:N", "dmx_off:N", "button:ID" (ID as the
// file writes it), "custom:TEXT" or "custom:TEXT:PARAMS". False, with why, otherwise.
bool qvParseEvent(const wxString& word, qvEvent& event, wxString* why = nullptr);
// What an event kind needs besides its name.
enum class qvEventNeeds { Nothing, Number, Button, Text };

struct qvEventKind {
    int type;         // the qvTriggerType it starts
    const char* word; // as qvParseEvent reads it: "poweron", "close", ..., "button", "custom"
    qvEventNeeds needs;
    qvValueRange range; // of the number, for qvEventNeeds::Number
};

// Every kind qvParseEvent reads, in the order of the trigger types.
const std::vector<qvEventKind>& qvEventKinds();
// The word qvParseEvent reads for `kind` with a number, a button position or a custom
// text and parameters (empty parameters: any): "close:3", "button:up", "custom:TEXT",
// "custom:TEXT:PARAMS". What it does not need is left out.
wxString qvEventWord(const qvEventKind& kind, int number, const wxString& text = wxString(),
                     const wxString& parameters = wxString());
// The panel buttons as events name them ("1" to "12", "up", "down", "out", "store"), by position.
std::vector<wxString> qvButtonWords();

// The inputs that conditions of the views name and that can be in a state (contacts and
// DMX channels within the wizards' ranges): what a simulation can be told. Ascending, each once.
struct qvNamedInputs {
    std::vector<int> contacts;
    std::vector<int> dmxChannels;
};
qvNamedInputs qvInputsNamed(const qvTriggerViews& views);

// "closed:N", "open:N", "dmx_on:N" or "dmx_off:N" into `inputs`.
bool qvParseInputState(const wxString& word, qvInputStates& inputs, wxString* why = nullptr);

// The input an event sets itself, which qvSimulate takes over the given states (close:3:
// contact 3 is closed): false for an event that sets none.
struct qvEventInput {
    bool contact; // a contact, or a DMX channel
    int number;
    bool closedOrOn;
};
bool qvInputOfEvent(const qvEvent& event, qvEventInput& input);

// The trigger's event is `event` (a clock trigger: it fires at the moment).
bool qvEventStarts(const qvEvent& event, const qvTriggerObject& trigger, const qvMoment& moment);

enum class qvOutcome { Fires, MayFire, Blocked };

struct qvSimulatedTrigger {
    size_t trigger; // position in qvTriggerViews::triggers
    qvOutcome outcome;
    // MayFire: the conditions whose inputs are unknown; Blocked: those that fail. File order.
    std::vector<const qvConditionObject*> conditions;
    // Blocked though no condition fails: why the trigger never fires (qvWhyNeverFires).
    wxString neverFires;
};

// Each trigger the event starts at the moment, in file order, with what its conditions
// say. The event sets its own input (close:3: contact 3 is closed) over `inputs`. A
// trigger that never fires is blocked: by the conditions that fail, or where none does
// (contact 2 both closed and open, its state not given), by why it never fires.
std::vector<qvSimulatedTrigger> qvSimulate(const qvTriggerViews& views, const qvEvent& event,
                                           const qvMoment& moment, const qvInputStates& inputs);
