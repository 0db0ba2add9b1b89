/*
 * Parses the words for events and input states, and works out what an event would do at a given
 * moment. A word becomes a qvEvent or a change to qvInputStates; qvSimulate then picks the
 * triggers the event starts, evaluates their conditions against the moment and the inputs, and
 * sorts each into fires, may fire or blocked. The table of event kinds and qvEventWord go the
 * other way, from a kind and its values back to a word that the parser reads. Parsers return false
 * on a bad word, leave their result untouched and explain why if asked.
 */
#include "analysis/simulation.h"

#include <climits>
#include <set>

namespace {

// A whole number of digits only, within int.
bool ParseNumber(const wxString& text, int& number) {
    // Ten digits are enough for the largest int and keep the sum below well within long long.
    // Longer texts are refused even if they only have leading zeros.
    if (text.empty() || text.length() > 10)
        return false;
    long long value = 0;
    for (const wxUniChar c : text) {
        // Signs, spaces and digits of other scripts are refused too.
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (static_cast<int>(c.GetValue()) - '0');
    }
    // 2147483647 passes, 2147483648 does not. `number` is written only after this check, so a
    // refused text leaves it alone.
    if (value > INT_MAX)
        return false;
    number = static_cast<int>(value);
    return true;
}

// Returns false so that a caller can set the reason and leave in one statement; `why` may be null.
bool Fail(wxString* why, const wxString& text) {
    if (why)
        *why = text;
    return false;
}

} // namespace

bool qvParseEvent(const wxString& word, qvEvent& event, wxString* why) {
    // Filled in here and copied to `event` only on success. For "poweron" it is handed over just
    // as it was built, so that word depends on the defaults of qvEvent.
    qvEvent parsed;
    if (word == "poweron") {
        event = parsed;
        return true;
    }
    if (word == "clock") {
        parsed.type = TRIGGER_CLOCK;
        event = parsed;
        return true;
    }
    // Only the first colon splits the word, so the rest may hold further colons, which custom
    // events need.
    const int colon = word.Find(':');
    const wxString name = colon == wxNOT_FOUND ? word : word.Left(static_cast<size_t>(colon));
    const wxString rest = colon == wxNOT_FOUND ? wxString() : word.Mid(static_cast<size_t>(colon) + 1);
    if (colon != wxNOT_FOUND && name == "custom") {
        parsed.type = TRIGGER_CUSTOM;
        // "custom:go:a:b" gives text "go" and parameters "a:b". "custom:go" leaves
        // `withParameters` false and so matches a trigger whatever its parameters, while
        // "custom:go:" asks for empty ones.
        const int second = rest.Find(':');
        parsed.text = second == wxNOT_FOUND ? rest : rest.Left(static_cast<size_t>(second));
        if (second != wxNOT_FOUND) {
            parsed.parameters = rest.Mid(static_cast<size_t>(second) + 1);
            parsed.withParameters = true;
        }
        event = parsed;
        return true;
    }
    if (colon != wxNOT_FOUND && name == "button") {
        // The table ends with a null pointer, and a button's number is its position there, not the
        // number its word may show.
        for (int i = 0; qvTriggerObject::Qm370FileIdentifier[i]; ++i)
            if (rest == qvTriggerObject::Qm370FileIdentifier[i]) {
                parsed.type = TRIGGER_PANEL_BUTTON;
                parsed.number = i;
                event = parsed;
                return true;
            }
        return Fail(why, "unknown button \"" + rest + "\" (1-12, up, down, out or store)");
    }
    static const int Numbered[] = {TRIGGER_CONTACT_CLOSE, TRIGGER_CONTACT_OPEN, TRIGGER_MIDI_NOTE_ON,
                                   TRIGGER_MIDI_NOTE_OFF, TRIGGER_MIDI_PROGRAM, TRIGGER_MIDI_CONTROL,
                                   TRIGGER_DMX_ON,        TRIGGER_DMX_OFF};
    // The words come from the file identifiers, indexed by trigger type, so the type constants and
    // that table must stay in step.
    for (const int type : Numbered) {
        if (name != qvTriggerObject::TriggerFileIdentifier[type])
            continue;
        // A known name without a usable number, such as "close" or "close:x", ends here with its
        // own message instead of falling through to "unknown event".
        if (colon == wxNOT_FOUND || !ParseNumber(rest, parsed.number))
            return Fail(why, "event \"" + word + "\" needs a number: " + name + ":N");
        parsed.type = type;
        event = parsed;
        return true;
    }
    return Fail(why, "unknown event \"" + word + "\"");
}

const std::vector<qvEventKind>& qvEventKinds() {
    // Built once on first use, so the returned reference stays valid. The words must be ones
    // qvParseEvent accepts; {0, 0} goes with the kinds that take no number.
    static const std::vector<qvEventKind> Kinds = {
        {TRIGGER_POWER_ON, "poweron", qvEventNeeds::Nothing, {0, 0}},
        {TRIGGER_CONTACT_CLOSE, "close", qvEventNeeds::Number, qvContactRange},
        {TRIGGER_CONTACT_OPEN, "open", qvEventNeeds::Number, qvContactRange},
        {TRIGGER_CLOCK, "clock", qvEventNeeds::Nothing, {0, 0}},
        {TRIGGER_MIDI_NOTE_ON, "midi_note_on", qvEventNeeds::Number, qvMidiRange},
        {TRIGGER_MIDI_NOTE_OFF, "midi_note_off", qvEventNeeds::Number, qvMidiRange},
        {TRIGGER_MIDI_PROGRAM, "midi_program", qvEventNeeds::Number, qvMidiRange},
        {TRIGGER_MIDI_CONTROL, "midi_control", qvEventNeeds::Number, qvMidiRange},
        {TRIGGER_DMX_ON, "dmx_on", qvEventNeeds::Number, qvDmxRange},
        {TRIGGER_DMX_OFF, "dmx_off", qvEventNeeds::Number, qvDmxRange},
        {TRIGGER_PANEL_BUTTON, "button", qvEventNeeds::Button, qvButtonRange},
        {TRIGGER_CUSTOM, "custom", qvEventNeeds::Text, {0, 0}},
    };
    return Kinds;
}

wxString qvEventWord(const qvEventKind& kind, int number, const wxString& text, const wxString& parameters) {
    wxString word = kind.word;
    switch (kind.needs) {
    case qvEventNeeds::Number:
        word << ":" << number;
        break;
    case qvEventNeeds::Button:
        // The range check keeps the lookup inside the table; a number outside it gives "button:"
        // with nothing after the colon.
        word << ":" << (qvButtonRange.Contains(number) ? qvTriggerObject::Qm370FileIdentifier[number] : L"");
        break;
    case qvEventNeeds::Text:
        word << ":" << text;
        // Empty parameters drop the second colon, so the word reads back as an event that does not
        // look at parameters.
        if (!parameters.empty())
            word << ":" << parameters;
        break;
    default:
        break;
    }
    return word;
}

std::vector<wxString> qvButtonWords() {
    std::vector<wxString> words;
    for (int i = 0; qvTriggerObject::Qm370FileIdentifier[i]; ++i)
        words.emplace_back(qvTriggerObject::Qm370FileIdentifier[i]);
    return words;
}

qvNamedInputs qvInputsNamed(const qvTriggerViews& views) {
    // Sets drop duplicates and sort: conditions on contacts 3, 1 and 3 give 1, 3. Numbers out of
    // range are passed over.
    std::set<int> contacts;
    std::set<int> channels;
    for (const qvTriggerView& view : views.triggers)
        for (const auto& placed : view.conditions) {
            const qvConditionObject& c = *placed.record;
            if ((c.m_Type == CONDITION_CONTACT_CLOSED || c.m_Type == CONDITION_CONTACT_OPEN) &&
                qvContactRange.Contains(c.m_Contact))
                contacts.insert(c.m_Contact);
            else if ((c.m_Type == CONDITION_DMX_ON || c.m_Type == CONDITION_DMX_OFF) &&
                     qvDmxRange.Contains(c.m_DmxChannel))
                channels.insert(c.m_DmxChannel);
        }
    return {{contacts.begin(), contacts.end()}, {channels.begin(), channels.end()}};
}

bool qvParseInputState(const wxString& word, qvInputStates& inputs, wxString* why) {
    const int colon = word.Find(':');
    int number = 0;
    const wxString name = colon == wxNOT_FOUND ? word : word.Left(static_cast<size_t>(colon));
    const bool known = name == "closed" || name == "open" || name == "dmx_on" || name == "dmx_off";
    // The tests run in this order so that the text after the colon is parsed only when there is a
    // colon. The states change only after all of them pass.
    if (!known || colon == wxNOT_FOUND || !ParseNumber(word.Mid(static_cast<size_t>(colon) + 1), number))
        return Fail(why, "unknown input state \"" + word + "\" (closed:N, open:N, dmx_on:N or dmx_off:N)");
    if (name == "closed" || name == "open")
        inputs.SetContact(number, name == "closed");
    else
        inputs.SetDmx(number, name == "dmx_on");
    return true;
}

bool qvInputOfEvent(const qvEvent& event, qvEventInput& input) {
    switch (event.type) {
    case TRIGGER_CONTACT_CLOSE:
    case TRIGGER_CONTACT_OPEN:
        // The fields are: whether it is a contact, its number, and whether it ends up closed or
        // on. Contact 2 opening gives {true, 2, false}.
        input = {true, event.number, event.type == TRIGGER_CONTACT_CLOSE};
        return true;
    case TRIGGER_DMX_ON:
    case TRIGGER_DMX_OFF:
        input = {false, event.number, event.type == TRIGGER_DMX_ON};
        return true;
    default:
        return false;
    }
}

bool qvEventStarts(const qvEvent& event, const qvTriggerObject& t, const qvMoment& moment) {
    // With the types equal, the switch can go by the trigger's type and read just the event fields
    // that belong to it.
    if (t.m_Type != event.type)
        return false;
    switch (t.m_Type) {
    case TRIGGER_CONTACT_CLOSE:
    case TRIGGER_CONTACT_OPEN:
        return t.m_Contact == event.number;
    case TRIGGER_CLOCK:
        // A clock event carries no time of its own; the simulated moment decides.
        return qvClockFiresAt(t, moment);
    case TRIGGER_MIDI_NOTE_ON:
    case TRIGGER_MIDI_NOTE_OFF:
    case TRIGGER_MIDI_PROGRAM:
    case TRIGGER_MIDI_CONTROL:
        return t.m_MidiNumber == event.number;
    case TRIGGER_DMX_ON:
    case TRIGGER_DMX_OFF:
        return t.m_DmxChannel == event.number;
    case TRIGGER_PANEL_BUTTON:
        return t.m_Button == event.number;
    case TRIGGER_CUSTOM:
        return t.m_CustomTrigger == event.text &&
               (!event.withParameters || t.m_CustomParameters == event.parameters);
    default:
        return true; // power on
    }
}

std::vector<qvSimulatedTrigger> qvSimulate(const qvTriggerViews& views, const qvEvent& event,
                                           const qvMoment& moment, const qvInputStates& given) {
    qvInputStates inputs = given;
    qvEventInput own;
    // The event's own input is set last and overrides the given state: when contact 2 closes,
    // contact 2 counts as closed even if the caller said open, so a condition that needs it open
    // fails.
    if (qvInputOfEvent(event, own)) {
        if (own.contact)
            inputs.SetContact(own.number, own.closedOrOn);
        else
            inputs.SetDmx(own.number, own.closedOrOn);
    }
    std::vector<qvSimulatedTrigger> result;
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const qvTriggerView& view = views.triggers[i];
        if (!qvEventStarts(event, *view.trigger.record, moment))
            continue;
        qvSimulatedTrigger simulated{i, qvOutcome::Fires, {}, {}};
        std::vector<const qvConditionObject*> unknown;
        // All conditions are evaluated, without stopping at the first failure, so that the result
        // can name each one that blocks. Undecided ones wait in `unknown`, as they matter only if
        // nothing fails.
        for (const auto& placed : view.conditions) {
            const qvTruth truth = qvEvaluate(*placed.record, moment, inputs);
            if (truth == qvTruth::Fails)
                simulated.conditions.push_back(placed.record);
            else if (truth == qvTruth::Unknown)
                unknown.push_back(placed.record);
        }
        // Asked only when no condition fails, so failing conditions take precedence as the reason.
        if (simulated.conditions.empty())
            simulated.neverFires = qvWhyNeverFires(view);
        // Blocked outranks MayFire: with one failing and one undecided condition, the trigger is
        // blocked and only the failing one is listed.
        if (!simulated.conditions.empty() || !simulated.neverFires.empty())
            simulated.outcome = qvOutcome::Blocked;
        else if (!unknown.empty()) {
            simulated.outcome = qvOutcome::MayFire;
            // Reached only with `conditions` empty, so nothing is lost by replacing it.
            simulated.conditions = std::move(unknown);
        }
        result.push_back(std::move(simulated));
    }
    return result;
}
