/*
 * Holds one trigger: reads it from a config line, writes it back as text and words it for display.
 * The type selects which of the other fields count; the rest keep the values from SetDefaults(),
 * which each constructor runs first. Reading and writing share the word tables here, with the
 * position in a table as the stored number. What WriteLine() writes must therefore stay in step
 * with what the reading constructor and ReadClock() accept.
 */
#include "model/triggerobject.h"

#include "model/tablehelpers.h"
#include "triggerfile/configfile.h"

#include <climits>
#include <cwctype>

// The wxWidgets macro lets the class be created at run time through its default constructor, which
// must therefore stay.
wxIMPLEMENT_DYNAMIC_CLASS(qvTriggerObject, wxObject);

namespace {

// The integer at the start of a text as wxAtoi reads it (leading white space, an
// optional sign, digits; 0 when there are none), saturating at the int range.
int LeadingInt(const wxString& text) {
    auto it = text.begin();
    while (it != text.end() && std::iswspace(static_cast<wint_t>((*it).GetValue())))
        ++it;
    bool negative = false;
    if (it != text.end() && (*it == '+' || *it == '-')) {
        negative = *it == '-';
        ++it;
    }
    long long value = 0;
    // The cap is one above INT_MAX so that INT_MIN can still be reached after the sign is applied.
    // It also keeps the product far inside long long however many digits follow: "99999999999"
    // stops at 2147483648 and is returned as 2147483647.
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it)
        value = std::min<long long>(value * 10 + ((*it).GetValue() - '0'), 1LL + INT_MAX);
    if (negative)
        return static_cast<int>(std::max<long long>(-value, INT_MIN));
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

} // namespace

const wchar_t* const qvTriggerObject::TriggerTypeNames[] = {
    L"Power On",      L"Contact Close", L"Contact Open", L"Clock",  L"Midi Note On", L"Midi Note Off",
    L"Midi Program",  L"Midi Control",  L"DMX On",       L"DMX Off", L"QM370RV",     L"Custom",
    nullptr};

// The reading constructor stores a word's position as m_Type and WriteLine() looks the word up by
// it, so the order must match the TRIGGER_ constants. The names above have one entry more,
// "Custom", which has no word of its own in a file.
const wchar_t* const qvTriggerObject::TriggerFileIdentifier[] = {
    L"poweron",      L"close",   L"open",    L"clock",   L"midi_note_on", L"midi_note_off",
    L"midi_program", L"midi_control", L"dmx_on", L"dmx_off", L"qm370_rv", nullptr};

// m_Button is the position here, counted from 0: the word "1" is stored as 0, "12" as 11 and
// "store" as 15. The button names below need the same order.
const wchar_t* const qvTriggerObject::Qm370FileIdentifier[] = {
    L"1",  L"2",  L"3",  L"4",  L"5",    L"6",      L"7",   L"8",
    L"9",  L"10", L"11", L"12", L"up",   L"down",   L"out", L"store",
    nullptr};

const wchar_t* const qvTriggerObject::Qm370ButtonNames[] = {
    L"1",  L"2",  L"3",  L"4",  L"5",  L"6",    L"7",   L"8",
    L"9",  L"10", L"11", L"12", L"Up", L"Down", L"Out", L"Store",
    nullptr};

qvTriggerObject::qvTriggerObject() { SetDefaults(); }

qvTriggerObject::qvTriggerObject(const qvTriggerObject* other) {
    SetDefaults();
    // A null `other` gives a trigger with the defaults. The fields are copied one by one, so a new
    // field must be added here or copies lose it.
    if (other) {
        m_Type = other->m_Type;
        m_Name = other->m_Name;
        m_Contact = other->m_Contact;
        m_EveryHour = other->m_EveryHour;
        m_Hours = other->m_Hours;
        m_Minutes = other->m_Minutes;
        m_Seconds = other->m_Seconds;
        m_MidiNumber = other->m_MidiNumber;
        m_DmxChannel = other->m_DmxChannel;
        m_Button = other->m_Button;
        m_CustomTrigger = other->m_CustomTrigger;
        m_CustomParameters = other->m_CustomParameters;
    }
}

qvTriggerObject::qvTriggerObject(qvConfigFile* file) {
    SetDefaults();
    // The comment the reader saw last becomes the name; this is the counterpart of the "// " line
    // that WriteLine() puts before the record.
    if (const wchar_t* comment = file->GetLastComment())
        m_Name = comment;
    const int type = file->GetStringIndex(TriggerFileIdentifier, 0);
    // A first word outside the table is not an error: the word and the value after it are kept as
    // text, so that a save can write them again. The null checks cover a line that lacks either.
    if (type < 0) {
        const wchar_t* trigger = file->GetString(0);
        const wchar_t* parameters = file->GetString(1);
        m_Type = TRIGGER_CUSTOM;
        m_CustomTrigger = trigger ? trigger : L"";
        m_CustomParameters = parameters ? parameters : L"";
        return;
    }
    m_Type = type;
    switch (type) {
    case TRIGGER_CONTACT_CLOSE:
    case TRIGGER_CONTACT_OPEN:
        m_Contact = file->GetValue(1);
        break;
    case TRIGGER_CLOCK: {
        const wchar_t* text = file->GetString(1);
        // Without a time the empty text is read as every hour at 0 minutes 0 seconds.
        ReadClock(text ? text : L"");
        break;
    }
    case TRIGGER_MIDI_NOTE_ON:
    case TRIGGER_MIDI_NOTE_OFF:
    case TRIGGER_MIDI_PROGRAM:
    case TRIGGER_MIDI_CONTROL:
        m_MidiNumber = file->GetValue(1);
        break;
    case TRIGGER_DMX_ON:
    case TRIGGER_DMX_OFF:
        m_DmxChannel = file->GetValue(1);
        break;
    case TRIGGER_PANEL_BUTTON:
        // An unknown button word gives a negative index, which becomes 0, the button "1", so that
        // m_Button is a valid table position.
        m_Button = std::max(0, file->GetStringIndex(Qm370FileIdentifier, 1));
        break;
    default:
        break;
    }
}

// "7h30:0" is 7:30:00 once a day, "5:10" every hour at 5 minutes 10 seconds.
void qvTriggerObject::ReadClock(wxString text) {
    // Relies on SetDefaults() having run: hours and seconds that the text leaves out are not
    // assigned here. "7h30" thus gets 0 seconds, and "5:10" leaves the hours at 12, unused while
    // m_EveryHour is set.
    m_EveryHour = true;
    const int h = text.Find(L'h');
    if (h != wxNOT_FOUND) {
        m_Hours = LeadingInt(text.Left(h));
        m_EveryHour = false;
        // The hours are cut off before the colon is looked for, so "7h30:0" goes on as "30:0" and
        // the minutes start at the front. The numbers are not checked against a clock's range.
        text = text.Mid(h + 1);
    }
    const int colon = text.Find(L':');
    m_Minutes = LeadingInt(colon == wxNOT_FOUND ? text : text.Left(colon));
    if (colon != wxNOT_FOUND) {
        const wxString seconds = text.Mid(colon + 1);
        if (!seconds.empty())
            m_Seconds = LeadingInt(seconds);
    }
}

void qvTriggerObject::SetDefaults() {
    m_Type = TRIGGER_POWER_ON;
    m_Name.clear();
    // Contacts and DMX channels start at 1, while m_Button is a table position and starts at 0.
    m_Contact = 1;
    m_MidiNumber = 0;
    m_DmxChannel = 1;
    m_EveryHour = false;
    m_Hours = 12;
    m_Minutes = 0;
    m_Seconds = 0;
    m_Button = 0;
}

// Gives the record without a line end after it, which the file writer adds; with a name the result
// is two lines. Only the value that belongs to the type is written, so the other fields are lost
// in a save and load.
wxString qvTriggerObject::WriteLine() const {
    wxString line;
    line.reserve(RecordTextReserve);
    // An unnamed trigger gets no comment line, so its default name is not saved and does not come
    // back as a name of its own.
    if (!m_Name.empty())
        Append(line, L"// ", m_Name, L"\r\n");
    line += L"trigger = ";
    switch (m_Type) {
    case TRIGGER_POWER_ON:
        line += L"poweron";
        break;
    case TRIGGER_CONTACT_CLOSE:
        Append(line, L"close, ", m_Contact);
        break;
    case TRIGGER_CONTACT_OPEN:
        Append(line, L"open, ", m_Contact);
        break;
    case TRIGGER_CLOCK:
        // The "h" alone tells the two forms apart when read back, so the hours must be left out
        // here: 5 and 10 give "5:10", while 7, 30 and 0 give "7h30:0".
        if (m_EveryHour)
            Append(line, L"clock, \"", m_Minutes, L':', m_Seconds, L'"');
        else
            Append(line, L"clock, \"", m_Hours, L'h', m_Minutes, L':', m_Seconds, L'"');
        break;
    case TRIGGER_MIDI_NOTE_ON:
    case TRIGGER_MIDI_NOTE_OFF:
    case TRIGGER_MIDI_PROGRAM:
    case TRIGGER_MIDI_CONTROL:
        // Uses the type as a position in the table, which suits these types because each has a
        // word there; TRIGGER_CUSTOM has none and writes its own text below.
        Append(line, TriggerFileIdentifier[m_Type], L", ", m_MidiNumber);
        break;
    case TRIGGER_DMX_ON:
    case TRIGGER_DMX_OFF:
        Append(line, TriggerFileIdentifier[m_Type], L", ", m_DmxChannel);
        break;
    case TRIGGER_PANEL_BUTTON:
        Append(line, L"qm370_rv, ", TableEntry(Qm370FileIdentifier, m_Button));
        break;
    case TRIGGER_CUSTOM:
        Append(line, m_CustomTrigger, L",  ", m_CustomParameters);
        break;
    default:
        break;
    }
    return line;
}

// Made from the fields at each call, so it follows a change of type or value at once.
wxString qvTriggerObject::GetDefaultName() const {
    switch (m_Type) {
    case TRIGGER_POWER_ON:
        return L"Power on";
    case TRIGGER_CONTACT_CLOSE:
        return Concat(L"Contact ", m_Contact, L" close");
    case TRIGGER_CONTACT_OPEN:
        return Concat(L"Contact ", m_Contact, L" open");
    case TRIGGER_CLOCK:
        if (m_EveryHour)
            return Concat(L"Every hour at ", m_Minutes, L':', m_Seconds, L" (m:s)");
        return Concat(L"At ", m_Hours, L':', m_Minutes, L':', m_Seconds, L" (h:m:s)");
    case TRIGGER_MIDI_NOTE_ON:
        return Concat(L"Midi note ", m_MidiNumber, L" on");
    case TRIGGER_MIDI_NOTE_OFF:
        return Concat(L"Midi note ", m_MidiNumber, L" off");
    case TRIGGER_MIDI_PROGRAM:
        return Concat(L"Midi program ", m_MidiNumber);
    case TRIGGER_MIDI_CONTROL:
        return Concat(L"Midi control ", m_MidiNumber);
    case TRIGGER_DMX_ON:
        return Concat(L"DMX channel ", m_DmxChannel, L" on");
    case TRIGGER_DMX_OFF:
        return Concat(L"DMX channel ", m_DmxChannel, L" off");
    case TRIGGER_PANEL_BUTTON:
        return Concat(L"QM370RV button '", TableEntry(Qm370ButtonNames, m_Button), L"'");
    case TRIGGER_CUSTOM:
        return Concat(m_CustomTrigger, L", ", m_CustomParameters);
    default:
        return wxString();
    }
}

wxString qvTriggerObject::GetName() const { return m_Name.empty() ? GetDefaultName() : m_Name; }

wxString qvTriggerObject::GetTitle() const {
    // A trigger named "Doors" on contact 3 is shown as "Doors (Contact 3 close)"; without a name
    // the description stands alone instead of appearing twice.
    return m_Name.empty() ? GetDefaultName() : Concat(m_Name, L" (", GetDefaultName(), L")");
}
