#include "analysis/problemfinder.h"

#include "analysis/readings.h"
#include "model/tablehelpers.h"
#include "triggerfile/configfile.h"

#include <algorithm>
#include <map>
#include <cwctype>
#include <string>
#include <unordered_map>

namespace {

// Position of a day in a leap year, which has every month and day there is.
int YearDayIndex(int month, int day) { // month 1-12
    static const int Start[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    return Start[month - 1] + day - 1;
}

// For each day of the year, the weekdays it falls on in the calendar's 400-year cycle:
// a weekday and a date condition have a day in common when one of these has it.
const unsigned char* WeekdaysOfYearDays() {
    static const auto table = [] {
        std::vector<unsigned char> weekdays(366, 0);
        const long long first = qvDaysFromCivil(2000, 1, 1);
        for (long long day = first; day < first + 146097; ++day) {
            int y, m, d;
            qvCivilFromDays(day, y, m, d);
            weekdays[YearDayIndex(m, d)] |= static_cast<unsigned char>(1 << ((day + 4) % 7));
        }
        return weekdays;
    }();
    return table.data();
}

wxString Quoted(const wxString& text) { return L"\"" + text + L"\""; }

wxString ClockText(const qvTriggerObject& t) {
    wxString text;
    Append(text, t.m_Hours, L':');
    if (t.m_Minutes >= 0 && t.m_Minutes < 10)
        text += L'0';
    Append(text, t.m_Minutes, L':');
    if (t.m_Seconds >= 0 && t.m_Seconds < 10)
        text += L'0';
    AppendPart(text, t.m_Seconds);
    return text;
}

// The fields a record's meaning and name consist of: two records with the same are the
// same record. Fields the record's kind does not use are left out (reading leaves them
// at their defaults).
bool SameRecord(const qvTriggerObject& a, const qvTriggerObject& b) {
    if (a.m_Type != b.m_Type || a.m_Name != b.m_Name)
        return false;
    switch (a.m_Type) {
    case TRIGGER_CONTACT_CLOSE:
    case TRIGGER_CONTACT_OPEN:
        return a.m_Contact == b.m_Contact;
    case TRIGGER_CLOCK:
        return a.m_EveryHour == b.m_EveryHour && (a.m_EveryHour || a.m_Hours == b.m_Hours) &&
               a.m_Minutes == b.m_Minutes && a.m_Seconds == b.m_Seconds;
    case TRIGGER_MIDI_NOTE_ON:
    case TRIGGER_MIDI_NOTE_OFF:
    case TRIGGER_MIDI_PROGRAM:
    case TRIGGER_MIDI_CONTROL:
        return a.m_MidiNumber == b.m_MidiNumber;
    case TRIGGER_DMX_ON:
    case TRIGGER_DMX_OFF:
        return a.m_DmxChannel == b.m_DmxChannel;
    case TRIGGER_PANEL_BUTTON:
        return a.m_Button == b.m_Button;
    case TRIGGER_CUSTOM:
        return a.m_CustomTrigger == b.m_CustomTrigger && a.m_CustomParameters == b.m_CustomParameters;
    default:
        return true;
    }
}

bool SameDates(const qvConditionObject& a, const qvConditionObject& b, bool range) {
    if (a.m_EveryMonth != b.m_EveryMonth || a.m_EveryDay != b.m_EveryDay)
        return false;
    auto same = [&a](const qvConditionObject::m_DateInfo& x, const qvConditionObject::m_DateInfo& y) {
        return (a.m_EveryMonth || x.m_Month == y.m_Month) && (a.m_EveryDay || x.m_Day == y.m_Day);
    };
    return same(a.m_StartDate, b.m_StartDate) && (!range || same(a.m_EndDate, b.m_EndDate));
}

bool SameMeaning(const qvConditionObject& a, const qvConditionObject& b) {
    if (a.m_Type != b.m_Type)
        return false;
    switch (a.m_Type) {
    case CONDITION_CONTACT_CLOSED:
    case CONDITION_CONTACT_OPEN:
        return a.m_Contact == b.m_Contact;
    case CONDITION_WEEKDAY:
        return a.m_Weekdays == b.m_Weekdays;
    case CONDITION_HOUR:
        return a.m_StartHour == b.m_StartHour;
    case CONDITION_HOUR_RANGE:
        return a.m_StartHour == b.m_StartHour && a.m_EndHour == b.m_EndHour;
    case CONDITION_DATE:
        return SameDates(a, b, false);
    case CONDITION_DATE_RANGE:
        return SameDates(a, b, true);
    case CONDITION_DMX_ON:
    case CONDITION_DMX_OFF:
        return a.m_DmxChannel == b.m_DmxChannel;
    default:
        return true;
    }
}

bool SameRecord(const qvConditionObject& a, const qvConditionObject& b) {
    return a.m_Name == b.m_Name && SameMeaning(a, b);
}

bool SameRecord(const qvActionObject& a, const qvActionObject& b) {
    const bool show = a.m_Type == ACTION_LOAD || a.m_Type == ACTION_START || a.m_Type == ACTION_LOOP;
    return a.m_Type == b.m_Type && a.m_Name == b.m_Name && a.m_Playback == b.m_Playback &&
           (!show || a.m_Show == b.m_Show);
}

// A text that tells a trigger's event, or a condition's meaning, apart from every other.
wxString EventKey(const qvTriggerObject& t) {
    wxString key = Concat(t.m_Type, L'|');
    switch (t.m_Type) {
    case TRIGGER_CONTACT_CLOSE:
    case TRIGGER_CONTACT_OPEN:
        AppendPart(key, t.m_Contact);
        break;
    case TRIGGER_CLOCK:
        Append(key, t.m_EveryHour ? 1 : 0, L'|', t.m_EveryHour ? 0 : t.m_Hours, L'|', t.m_Minutes, L'|',
               t.m_Seconds);
        break;
    case TRIGGER_MIDI_NOTE_ON:
    case TRIGGER_MIDI_NOTE_OFF:
    case TRIGGER_MIDI_PROGRAM:
    case TRIGGER_MIDI_CONTROL:
        AppendPart(key, t.m_MidiNumber);
        break;
    case TRIGGER_DMX_ON:
    case TRIGGER_DMX_OFF:
        AppendPart(key, t.m_DmxChannel);
        break;
    case TRIGGER_PANEL_BUTTON:
        AppendPart(key, t.m_Button);
        break;
    case TRIGGER_CUSTOM:
        Append(key, static_cast<int>(t.m_CustomTrigger.length()), L'|', t.m_CustomTrigger, L'|',
               t.m_CustomParameters);
        break;
    default:
        break;
    }
    return key;
}

wxString ConditionKey(const qvConditionObject& c) {
    wxString key = Concat(c.m_Type, L'|');
    switch (c.m_Type) {
    case CONDITION_CONTACT_CLOSED:
    case CONDITION_CONTACT_OPEN:
        AppendPart(key, c.m_Contact);
        break;
    case CONDITION_WEEKDAY:
        AppendPart(key, c.m_Weekdays);
        break;
    case CONDITION_HOUR:
        AppendPart(key, c.m_StartHour);
        break;
    case CONDITION_HOUR_RANGE:
        Append(key, c.m_StartHour, L'|', c.m_EndHour);
        break;
    case CONDITION_DATE:
    case CONDITION_DATE_RANGE: {
        auto date = [&](const qvConditionObject::m_DateInfo& d) {
            Append(key, L'|', c.m_EveryMonth ? -1 : d.m_Month, L'|', c.m_EveryDay ? -1 : d.m_Day);
        };
        date(c.m_StartDate);
        if (c.m_Type == CONDITION_DATE_RANGE)
            date(c.m_EndDate);
        break;
    }
    case CONDITION_DMX_ON:
    case CONDITION_DMX_OFF:
        AppendPart(key, c.m_DmxChannel);
        break;
    default:
        break;
    }
    return key;
}

// Month names as people write them, for the hint after a word that is not a month.
const wchar_t* const EnglishMonths[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                        L"July",    L"August",   L"September", L"October", L"November", L"December"};
const wchar_t* const EnglishMonthStarts[] = {L"jan", L"feb", L"mar", L"apr", L"may", L"jun",
                                             L"jul", L"aug", L"sep", L"oct", L"nov", L"dec", nullptr};

wxString MonthHint(const wxString& word) {
    const wxString start = word.Left(3).Lower();
    int month = qvConditionObject::ContainsFromList(start, EnglishMonthStarts);
    if (month < 0 || start.length() < 3)
        month = start.length() == 3 ? qvConditionObject::ContainsFromList(start, qvConditionObject::MonthIdentifier)
                                    : -1;
    if (month < 0)
        return wxString();
    return Concat(L" (", EnglishMonths[month], L" is \"", qvConditionObject::MonthIdentifier[month], L"\")");
}

// "7h30:0", "30:0", "7h30", "30": what ReadClock reads whole.
bool IsClockText(const wxString& text) {
    size_t i = 0;
    while (i < text.length() && std::iswspace(static_cast<wint_t>(text[i].GetValue())))
        ++i;
    auto digits = [&]() {
        const size_t start = i;
        while (i < text.length() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > start;
    };
    if (!digits())
        return false;
    if (i < text.length() && text[i] == 'h') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < text.length() && text[i] == ':') {
        ++i;
        digits();
    }
    return i == text.length();
}

// Reads record texts back with the same reader a file goes through, from memory.
class RecordReader {
public:
    RecordReader() : m_Reader(wxString(), CONFIG_KEY_VALUES) {}

    // Reads `text` and stands on its first line with a key; false when it has none. `keys`
    // gets the number of lines with a key.
    bool Read(const std::string& text, int& keys) {
        m_Reader.ReadText(text);
        keys = 0;
        if (!m_Reader.ProcessNextLine())
            return false;
        keys = 1;
        return true;
    }
    // The other lines with a key after the one Read() stands on.
    int CountRest() {
        int count = 0;
        while (m_Reader.ProcessNextLine())
            ++count;
        return count;
    }
    qvConfigFile& Reader() { return m_Reader; }
    std::string& Buffer() { return m_Buffer; }

private:
    qvConfigFile m_Reader;
    std::string m_Buffer;
};

class Finder {
public:
    explicit Finder(const qvTriggerViews& views) : m_Views(views) {}

    std::vector<qvProblem> Run() {
        for (size_t i = 0; i < m_Views.triggers.size(); ++i)
            Trigger(m_Views.triggers[i]);
        return std::move(m_Problems);
    }

private:
    void Add(const qvObject* record, const qvRecordPlace& place, qvFinding::Kind kind, const wxString& text) {
        const wxString file = place.file >= 0 && static_cast<size_t>(place.file) < m_Views.files.size()
                                  ? m_Views.files[static_cast<size_t>(place.file)]
                                  : wxString();
        m_Problems.push_back({record, qvFinding{kind, file, place.line, 1, text, qvFindingRule(kind)}});
    }

    void Trigger(const qvTriggerView& view) {
        const qvTriggerObject& t = *view.trigger.record;
        const qvRecordPlace& place = view.trigger.place;
        const wxString saved = t.WriteLine();
        NotUnderstood(&t, place, saved, "trigger");
        TriggerOutOfRange(t, place);
        Saved(t, place, saved);

        // The conditions' own problems are told at them; the trigger's after its own.
        std::vector<wxString> whyNever(view.conditions.size());
        for (size_t i = 0; i < view.conditions.size(); ++i)
            whyNever[i] = qvWhyNeverHolds(*view.conditions[i].record);
        const wxString never = WhyNeverFires(view, whyNever);
        if (!never.empty())
            Add(&t, place, qvFinding::NeverFires, "trigger never fires: " + never);
        if (view.actions.empty())
            Add(&t, place, qvFinding::NoActions, "trigger has no actions");
        SameEvent(view);

        for (size_t i = 0; i < view.conditions.size(); ++i) {
            const qvConditionObject& c = *view.conditions[i].record;
            const qvRecordPlace& at = view.conditions[i].place;
            const wxString text = c.WriteLine();
            NotUnderstood(&c, at, text, "condition");
            if (!whyNever[i].empty())
                Add(&c, at, qvFinding::NeverHolds, "condition never holds: " + whyNever[i]);
            Saved(c, at, text);
        }
        for (const auto& placed : view.actions) {
            const qvActionObject& a = *placed.record;
            const wxString text = a.WriteLine();
            NotUnderstood(&a, placed.place, text, "action");
            if (a.m_Type < ACTION_LOAD || a.m_Type > ACTION_CONTINUE)
                Add(&a, placed.place, qvFinding::OutOfRange, Concat(L"action kind ", a.m_Type, L" is not known"));
            if (!qvPlaybackRange.Contains(a.m_Playback))
                Add(&a, placed.place, qvFinding::OutOfRange,
                    Concat(L"playback ", a.m_Playback, L" is outside 1-4"));
            if ((a.m_Type == ACTION_LOAD || a.m_Type == ACTION_START || a.m_Type == ACTION_LOOP) &&
                !qvShowRange.Contains(a.m_Show))
                Add(&a, placed.place, qvFinding::OutOfRange, Concat(L"show ", a.m_Show, L" is outside 1-99"));
            Saved(a, placed.place, text);
        }
    }

    void TriggerOutOfRange(const qvTriggerObject& t, const qvRecordPlace& place) {
        auto outside = [&](const wchar_t* what, int value, const qvValueRange& range) {
            if (!range.Contains(value))
                Add(&t, place, qvFinding::OutOfRange,
                    Concat(what, L' ', value, L" is outside ", range.min, L'-', range.max));
        };
        switch (t.m_Type) {
        case TRIGGER_CONTACT_CLOSE:
        case TRIGGER_CONTACT_OPEN:
            outside(L"contact", t.m_Contact, qvContactRange);
            break;
        case TRIGGER_MIDI_NOTE_ON:
        case TRIGGER_MIDI_NOTE_OFF:
        case TRIGGER_MIDI_PROGRAM:
        case TRIGGER_MIDI_CONTROL:
            outside(L"MIDI number", t.m_MidiNumber, qvMidiRange);
            break;
        case TRIGGER_DMX_ON:
        case TRIGGER_DMX_OFF:
            outside(L"DMX channel", t.m_DmxChannel, qvDmxRange);
            break;
        case TRIGGER_PANEL_BUTTON:
            if (!qvButtonRange.Contains(t.m_Button))
                Add(&t, place, qvFinding::OutOfRange,
                    Concat(L"panel button ", t.m_Button, L" is not one of the panel's 16 buttons"));
            break;
        case TRIGGER_POWER_ON:
        case TRIGGER_CLOCK: // a clock time outside its ranges never fires: said there
        case TRIGGER_CUSTOM:
            break;
        default:
            Add(&t, place, qvFinding::OutOfRange, Concat(L"trigger kind ", t.m_Type, L" is not known"));
            break;
        }
    }

    wxString WhyNeverFires(const qvTriggerView& view, const std::vector<wxString>& whyNever) {
        const qvTriggerObject& t = *view.trigger.record;
        wxString why = qvWhyClockNeverFires(t);
        if (!why.empty())
            return "its clock time never comes: " + why;
        for (size_t i = 0; i < view.conditions.size(); ++i)
            if (!whyNever[i].empty())
                return "its condition " + Quoted(view.conditions[i].record->GetTitle()) + " never holds";

        // Inputs: what the event sets, then what each condition needs.
        std::map<int, bool> contacts; // closed
        std::map<int, bool> dmx;      // on
        if (t.m_Type == TRIGGER_CONTACT_CLOSE || t.m_Type == TRIGGER_CONTACT_OPEN)
            contacts[t.m_Contact] = t.m_Type == TRIGGER_CONTACT_CLOSE;
        if (t.m_Type == TRIGGER_DMX_ON || t.m_Type == TRIGGER_DMX_OFF)
            dmx[t.m_DmxChannel] = t.m_Type == TRIGGER_DMX_ON;
        const bool fromEventContact = !contacts.empty();
        const bool fromEventDmx = !dmx.empty();
        unsigned hours = 0xffffff;
        unsigned weekdays = 0x7f;
        int weekdayConditions = 0;
        std::vector<const qvConditionObject*> dates;
        for (const auto& placed : view.conditions) {
            const qvConditionObject& c = *placed.record;
            switch (c.m_Type) {
            case CONDITION_CONTACT_CLOSED:
            case CONDITION_CONTACT_OPEN: {
                const bool closed = c.m_Type == CONDITION_CONTACT_CLOSED;
                const auto known = contacts.emplace(c.m_Contact, closed);
                if (known.first->second != closed) {
                    if (fromEventContact && c.m_Contact == t.m_Contact)
                        return Concat(L"its event ", t.m_Type == TRIGGER_CONTACT_CLOSE ? L"closes" : L"opens",
                                      L" contact ", c.m_Contact, L" and its condition ", Quoted(c.GetTitle()),
                                      L" needs it ", closed ? L"closed" : L"open");
                    return Concat(L"contact ", c.m_Contact, L" must be both closed and open");
                }
                break;
            }
            case CONDITION_DMX_ON:
            case CONDITION_DMX_OFF: {
                const bool on = c.m_Type == CONDITION_DMX_ON;
                const auto known = dmx.emplace(c.m_DmxChannel, on);
                if (known.first->second != on) {
                    if (fromEventDmx && c.m_DmxChannel == t.m_DmxChannel)
                        return Concat(L"its event switches DMX channel ", c.m_DmxChannel,
                                      t.m_Type == TRIGGER_DMX_ON ? L" on" : L" off", L" and its condition ",
                                      Quoted(c.GetTitle()), L" needs it ", on ? L"on" : L"off");
                    return Concat(L"DMX channel ", c.m_DmxChannel, L" must be both on and off");
                }
                break;
            }
            case CONDITION_HOUR:
            case CONDITION_HOUR_RANGE: {
                unsigned mask = 0;
                for (int hour = 0; hour < 24; ++hour)
                    if (qvHoldsInHour(c, hour))
                        mask |= 1u << hour;
                hours &= mask;
                break;
            }
            case CONDITION_WEEKDAY:
                weekdays &= static_cast<unsigned>(c.m_Weekdays) & 0x7f;
                ++weekdayConditions;
                break;
            case CONDITION_DATE:
            case CONDITION_DATE_RANGE:
                dates.push_back(&c);
                break;
            default:
                break;
            }
        }
        if (hours == 0)
            return "its hour conditions have no hour in common";
        if (t.m_Type == TRIGGER_CLOCK && !t.m_EveryHour && !(hours & (1u << t.m_Hours)))
            return "its clock time " + ClockText(t) + " lies outside its hour conditions";
        if (weekdays == 0)
            return "its weekday conditions have no day in common";
        if (dates.size() > 1 || (!dates.empty() && weekdayConditions > 0)) {
            const unsigned char* weekdaysOf = WeekdaysOfYearDays();
            bool anyDate = false;
            bool anyDay = false;
            for (int month = 1; month <= 12 && !anyDay; ++month)
                for (int day = 1; day <= qvDaysInMonth(2000, month) && !anyDay; ++day) {
                    bool all = true;
                    for (const qvConditionObject* c : dates)
                        all = all && qvHoldsOnDay(*c, 2000, month, day);
                    if (!all)
                        continue;
                    anyDate = true;
                    anyDay = (weekdaysOf[YearDayIndex(month, day)] & weekdays) != 0;
                }
            if (!anyDate)
                return "its date conditions have no day in common";
            if (!anyDay)
                return "its weekday and date conditions leave no day in any year";
        }
        return wxString();
    }

    // A trigger with the event and the conditions (as a set, names aside) of an earlier one.
    void SameEvent(const qvTriggerView& view) {
        std::vector<wxString> conditions;
        conditions.reserve(view.conditions.size());
        for (const auto& placed : view.conditions)
            conditions.push_back(ConditionKey(*placed.record));
        std::sort(conditions.begin(), conditions.end());
        conditions.erase(std::unique(conditions.begin(), conditions.end()), conditions.end());
        wxString key = EventKey(*view.trigger.record);
        for (const wxString& condition : conditions)
            key += L'#' + condition;
        const auto found = m_Events.emplace(key.ToStdWstring(), &view);
        if (found.second)
            return;
        const qvRecordPlace& earlier = found.first->second->trigger.place;
        const qvRecordPlace& place = view.trigger.place;
        // The editor's own records have no line: the earlier one is named by its title.
        wxString which = Quoted(found.first->second->trigger.record->GetTitle());
        if (earlier.line > 0) {
            which = Concat(L"on line ", earlier.line);
            if (earlier.file != place.file && static_cast<size_t>(earlier.file) < m_Views.files.size())
                which += " of " + m_Views.files[static_cast<size_t>(earlier.file)];
        }
        Add(view.trigger.record, place, qvFinding::SameEvent,
            "trigger has the same event and conditions as the trigger " + which + ": both act, in file order");
    }

    // line-too-long and not-read-back: the saved text, and that text read back.
    template <class Record> void Saved(const Record& record, const qvRecordPlace& place, const wxString& saved) {
        size_t start = 0;
        while (start <= saved.length()) {
            size_t end = saved.find(L"\r\n", start);
            if (end == wxString::npos)
                end = saved.length();
            const size_t length = end - start;
            if (length > static_cast<size_t>(qvConfigFile::LineLength))
                Add(&record, place, qvFinding::LineTooLong,
                    Concat(L"saved line is ", static_cast<int>(length), L" characters long; reading cuts it after ",
                           qvConfigFile::LineLength));
            start = end + 2;
        }
        std::string& bytes = m_Reader.Buffer();
        bytes.clear();
        {
            qvTriggerFileWriter writer(bytes);
            AddTo(writer, record);
        }
        int keys = 0;
        std::unique_ptr<Record> read;
        if (m_Reader.Read(bytes, keys)) {
            if (KeyOf(record) == m_Reader.Reader().GetKey())
                read = std::make_unique<Record>(&m_Reader.Reader());
            keys += m_Reader.CountRest();
        }
        if (read && keys == 1 && SameRecord(record, *read))
            return;
        wxString as;
        if (!read)
            as = "no record";
        else if (keys > 1)
            as = Concat(keys, L" records");
        else
            as = Quoted(read->GetTitle());
        Add(&record, place, qvFinding::NotReadBack,
            "saved as " + Quoted(saved) + ", the record reads back as " + as);
    }

    static void AddTo(qvTriggerFileWriter& writer, const qvTriggerObject& record) { writer.AddTrigger(record); }
    static void AddTo(qvTriggerFileWriter& writer, const qvConditionObject& record) { writer.AddCondition(record); }
    static void AddTo(qvTriggerFileWriter& writer, const qvActionObject& record) { writer.AddAction(record); }
    static wxString KeyOf(const qvTriggerObject&) { return "trigger"; }
    static wxString KeyOf(const qvConditionObject&) { return "condition"; }
    static wxString KeyOf(const qvActionObject&) { return "action"; }

    // not-understood: the record's line as read, read again to see its words. A word that
    // reading replaces by a default is never in the saved line, so a line saved as it was
    // read has none.
    void NotUnderstood(const qvObject* record, const qvRecordPlace& place, const wxString& saved, const char* key) {
        if (place.text.empty())
            return;
        const int lineEnd = saved.Find("\r\n");
        const wxString recordLine = lineEnd == wxNOT_FOUND ? saved : saved.Mid(static_cast<size_t>(lineEnd) + 2);
        if (recordLine == place.text)
            return;
        const wxScopedCharBuffer utf8 = place.text.utf8_str();
        int keys = 0;
        if (!m_Reader.Read(std::string(utf8.data(), utf8.length()), keys))
            return;
        qvConfigFile& reader = m_Reader.Reader();
        if (!reader.GetKey() || wxString(reader.GetKey()) != key)
            return;
        auto word = [&reader](int index) {
            const wchar_t* text = reader.GetString(index);
            return wxString(text ? text : L"");
        };
        auto number = [&](int index, const wchar_t* what) {
            if (reader.GetType(index) == ITEM_STRING && !word(index).empty())
                Add(record, place, qvFinding::NotUnderstood,
                    Quoted(word(index)) + " is not a number: the " + what + " is read as 0");
        };
        const wxString kind(key);
        if (kind == "trigger") {
            const qvTriggerObject& t = *static_cast<const qvTriggerObject*>(record);
            switch (reader.GetStringIndex(qvTriggerObject::TriggerFileIdentifier, 0)) {
            case TRIGGER_CONTACT_CLOSE:
            case TRIGGER_CONTACT_OPEN:
                number(1, L"contact");
                break;
            case TRIGGER_CLOCK:
                if (!word(1).empty() && !IsClockText(word(1)))
                    Add(record, place, qvFinding::NotUnderstood,
                        "clock time " + Quoted(word(1)) + " is read as " + t.GetDefaultName());
                break;
            case TRIGGER_MIDI_NOTE_ON:
            case TRIGGER_MIDI_NOTE_OFF:
            case TRIGGER_MIDI_PROGRAM:
            case TRIGGER_MIDI_CONTROL:
                number(1, L"MIDI number");
                break;
            case TRIGGER_DMX_ON:
            case TRIGGER_DMX_OFF:
                number(1, L"DMX channel");
                break;
            case TRIGGER_PANEL_BUTTON:
                if (reader.GetStringIndex(qvTriggerObject::Qm370FileIdentifier, 1) == -1)
                    Add(record, place, qvFinding::NotUnderstood,
                        "unknown button " + Quoted(word(1)) + " is read as " + qvTriggerObject::Qm370FileIdentifier[0]);
                break;
            default:
                break;
            }
        } else if (kind == "condition") {
            const int type = reader.GetStringIndex(qvConditionObject::ConditionIdentifier, 0);
            switch (type) {
            case CONDITION_CONTACT_CLOSED:
            case CONDITION_CONTACT_OPEN:
                number(1, L"contact");
                break;
            case CONDITION_DMX_ON:
            case CONDITION_DMX_OFF:
                number(1, L"DMX channel");
                break;
            case CONDITION_WEEKDAY:
                for (int i = 1; i < reader.GetItemCount(); ++i)
                    if (!word(i).empty() && reader.GetStringIndex(qvConditionObject::DayIdentifier, i) == -1)
                        Add(record, place, qvFinding::NotUnderstood, "unknown day " + Quoted(word(i)) + " is dropped");
                break;
            case CONDITION_HOUR:
                number(1, L"hour");
                if (reader.GetItemCount() == 3)
                    number(2, L"hour");
                break;
            case CONDITION_DATE: {
                const bool range = reader.GetItemCount() == 3;
                DateWords(record, place, word(1), range);
                if (range)
                    DateWords(record, place, word(2), range);
                break;
            }
            case -2: // no word at all
                break;
            default: // an unknown word, or a placeholder of the table
                Add(record, place, qvFinding::NotUnderstood,
                    "unknown condition " + Quoted(word(0)) + " is read as " + qvConditionObject().GetDefaultName());
                break;
            }
        } else {
            const int keyword = reader.GetType(0) == ITEM_NUMBER ? 1 : 0;
            const int type = reader.GetStringIndex(qvActionObject::ActionFileIdentifier, keyword);
            if (type == -1)
                Add(record, place, qvFinding::NotUnderstood,
                    "unknown action " + Quoted(word(keyword)) + " is read as " + qvActionObject::ActionTypeNames[0]);
            else if (type == ACTION_LOAD || type == ACTION_START || type == ACTION_LOOP)
                number(keyword + 1, L"show");
        }
    }

    // The words of a date's text: its letters must hold a month, its digits are one day.
    void DateWords(const qvObject* record, const qvRecordPlace& place, const wxString& text, bool range) {
        const bool hasMonth = qvConditionObject::ContainsFromList(text, qvConditionObject::MonthIdentifier) >= 0;
        int digitRuns = 0;
        size_t i = 0;
        while (i < text.length()) {
            const wint_t c = static_cast<wint_t>(text[i].GetValue());
            if (c >= '0' && c <= '9') {
                ++digitRuns;
                while (i < text.length() && text[i] >= '0' && text[i] <= '9')
                    ++i;
                continue;
            }
            if (!std::iswalpha(c)) {
                ++i;
                continue;
            }
            const size_t start = i;
            while (i < text.length() && std::iswalpha(static_cast<wint_t>(text[i].GetValue())))
                ++i;
            const wxString w = text.Mid(start, i - start);
            if (qvConditionObject::ContainsFromList(w, qvConditionObject::MonthIdentifier) >= 0)
                continue;
            if (hasMonth)
                Add(record, place, qvFinding::NotUnderstood, Quoted(w) + " is not a month: it is ignored");
            else
                Add(record, place, qvFinding::NotUnderstood,
                    Quoted(w) + " is not a month" + MonthHint(w) + ": the " + (range ? "range" : "date") +
                        " holds in every month");
        }
        if (digitRuns > 1)
            Add(record, place, qvFinding::NotUnderstood,
                Concat(L"the digits of ", Quoted(text), L" are read as one day, ",
                       qvConditionObject::ContainsNumber(text)));
    }

    const qvTriggerViews& m_Views;
    std::vector<qvProblem> m_Problems;
    std::unordered_map<std::wstring, const qvTriggerView*> m_Events;
    RecordReader m_Reader;
};

} // namespace

std::vector<qvProblem> qvFindProblems(const qvTriggerViews& views) { return Finder(views).Run(); }
