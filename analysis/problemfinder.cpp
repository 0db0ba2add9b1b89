#include "analysis/problemfinder.h"

#include "analysis/readings.h"
#include "analysis/timeline.h"
#include "model/tablehelpers.h"
#include "model/triggerdocument.h"
#include "triggerfile/configfile.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

wxString Quoted(const wxString& text) {
    return L"\"" + text + L"\"";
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

// Bytes that tell a trigger's event, or a condition's meaning, apart from every other:
// the fields that count, each number in as few bytes as it needs, seven bits a byte with
// the last byte's high bit clear (texts after their length). Nearly every number is
// small: a trigger's key fits in the string itself, and a large file's keys take no room
// of their own.
void AppendKey(std::string& key, int value) {
    // Small negative numbers are small too.
    uint32_t bits = (static_cast<uint32_t>(value) << 1) ^ (value < 0 ? ~uint32_t(0) : uint32_t(0));
    while (bits >= 0x80) {
        key += static_cast<char>((bits & 0x7f) | 0x80);
        bits >>= 7;
    }
    key += static_cast<char>(bits);
}

void AppendKey(std::string& key, const wxString& text) {
    AppendKey(key, static_cast<int>(text.length()));
    key.append(reinterpret_cast<const char*>(text.wc_str()), text.length() * sizeof(wchar_t));
}

void EventKey(const qvTriggerObject& t, std::string& key) {
    key.clear();
    AppendKey(key, t.m_Type);
    switch (t.m_Type) {
    case TRIGGER_CONTACT_CLOSE:
    case TRIGGER_CONTACT_OPEN:
        AppendKey(key, t.m_Contact);
        break;
    case TRIGGER_CLOCK:
        AppendKey(key, t.m_EveryHour ? -1 : t.m_Hours);
        AppendKey(key, t.m_Minutes);
        AppendKey(key, t.m_Seconds);
        break;
    case TRIGGER_MIDI_NOTE_ON:
    case TRIGGER_MIDI_NOTE_OFF:
    case TRIGGER_MIDI_PROGRAM:
    case TRIGGER_MIDI_CONTROL:
        AppendKey(key, t.m_MidiNumber);
        break;
    case TRIGGER_DMX_ON:
    case TRIGGER_DMX_OFF:
        AppendKey(key, t.m_DmxChannel);
        break;
    case TRIGGER_PANEL_BUTTON:
        AppendKey(key, t.m_Button);
        break;
    case TRIGGER_CUSTOM:
        AppendKey(key, t.m_CustomTrigger);
        AppendKey(key, t.m_CustomParameters);
        break;
    default:
        break;
    }
}

void ConditionKey(const qvConditionObject& c, std::string& key) {
    key.clear();
    AppendKey(key, c.m_Type);
    switch (c.m_Type) {
    case CONDITION_CONTACT_CLOSED:
    case CONDITION_CONTACT_OPEN:
        AppendKey(key, c.m_Contact);
        break;
    case CONDITION_WEEKDAY:
        AppendKey(key, c.m_Weekdays);
        break;
    case CONDITION_HOUR:
        AppendKey(key, c.m_StartHour);
        break;
    case CONDITION_HOUR_RANGE:
        AppendKey(key, c.m_StartHour);
        AppendKey(key, c.m_EndHour);
        break;
    case CONDITION_DATE:
    case CONDITION_DATE_RANGE: {
        auto date = [&](const qvConditionObject::m_DateInfo& d) {
            AppendKey(key, c.m_EveryMonth ? -1 : d.m_Month);
            AppendKey(key, c.m_EveryDay ? -1 : d.m_Day);
        };
        date(c.m_StartDate);
        if (c.m_Type == CONDITION_DATE_RANGE)
            date(c.m_EndDate);
        break;
    }
    case CONDITION_DMX_ON:
    case CONDITION_DMX_OFF:
        AppendKey(key, c.m_DmxChannel);
        break;
    default:
        break;
    }
}

// Month names as people write them, for the hint after a word that is not a month.
const wchar_t* const EnglishMonths[] = {L"January",   L"February", L"March",    L"April",
                                        L"May",       L"June",     L"July",     L"August",
                                        L"September", L"October",  L"November", L"December"};
const wchar_t* const EnglishMonthStarts[] = {L"jan", L"feb", L"mar", L"apr", L"may", L"jun", L"jul",
                                             L"aug", L"sep", L"oct", L"nov", L"dec", nullptr};

wxString MonthHint(const wxString& word) {
    const wxString start = word.Left(3).Lower();
    int month = qvConditionObject::ContainsFromList(start, EnglishMonthStarts);
    if (month < 0 || start.length() < 3)
        month = start.length() == 3
                    ? qvConditionObject::ContainsFromList(start, qvConditionObject::MonthIdentifier)
                    : -1;
    if (month < 0)
        return wxString();
    return Concat(L" (", EnglishMonths[month], L" is \"", qvConditionObject::MonthIdentifier[month], L"\")");
}

// A letter of a word in a date, the same in every locale: ASCII letters and what lies
// beyond Latin-1's symbols ("Déc" is one word).
bool IsLetter(wint_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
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

// A record's saved text in UTF-8 as a save writes it, with its line end.
void Utf8(const wxString& text, std::string& out) {
    out.clear();
    qvAppendUtf8(out, text);
    out += "\r\n";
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

private:
    qvConfigFile m_Reader;
};

// The first trigger of each event key. The keys lie side by side in one text and are
// found by their hashes in an open table at most half full: a large file's hundred
// thousand keys cost no allocation each, and a lookup one random access instead of a
// node's chain.
class EventTable {
public:
    explicit EventTable(size_t triggers) {
        size_t slots = 16;
        while (slots < 2 * triggers)
            slots *= 2;
        m_Slots.resize(slots);
    }

    // The first trigger with `key`, or NoTrigger when `trigger` is the first.
    size_t FirstWith(std::string_view key, size_t trigger) {
        const uint64_t hash = std::hash<std::string_view>()(key);
        for (size_t i = static_cast<size_t>(hash);; ++i) {
            Slot& slot = m_Slots[i & (m_Slots.size() - 1)];
            if (slot.trigger == NoTrigger) {
                slot = {hash, m_Keys.size(), key.size(), trigger};
                m_Keys.append(key);
                if (2 * ++m_Used > m_Slots.size())
                    Grow();
                return NoTrigger;
            }
            if (slot.hash == hash && std::string_view(m_Keys).substr(slot.offset, slot.length) == key)
                return slot.trigger;
        }
    }

    static constexpr size_t NoTrigger = ~size_t(0);

private:
    struct Slot {
        uint64_t hash = 0;
        size_t offset = 0;
        size_t length = 0;
        size_t trigger = NoTrigger;
    };

    void Grow() {
        std::vector<Slot> old(2 * m_Slots.size());
        old.swap(m_Slots);
        for (const Slot& slot : old) {
            if (slot.trigger == NoTrigger)
                continue;
            size_t i = static_cast<size_t>(slot.hash);
            while (m_Slots[i & (m_Slots.size() - 1)].trigger != NoTrigger)
                ++i;
            m_Slots[i & (m_Slots.size() - 1)] = slot;
        }
    }

    std::string m_Keys;
    std::vector<Slot> m_Slots; // a power of two
    size_t m_Used = 0;
};

// What the same-event rule tells of the first trigger with an event: its place, and its
// title when it has no line.
struct FirstTrigger {
    int file = 0;
    int line = 0;
    wxString title;
};

FirstTrigger FirstOf(const qvTriggerView& view) {
    const qvRecordPlace& place = view.trigger.place;
    return {place.file, place.line, place.line <= 0 ? view.trigger.record->GetTitle() : wxString()};
}

// The conflict rule (docs/semantics.md, "Triggers that cancel each other").

// A playback's state as written: a held state is one whatever it was held from.
struct LeftState {
    qvPlaybackMode mode = qvPlaybackMode::Stopped;
    int show = 0;
    bool operator==(const LeftState& other) const { return mode == other.mode && show == other.show; }
    bool operator!=(const LeftState& other) const { return !(*this == other); }
};

constexpr uint32_t AllHours = (1u << 24) - 1;
constexpr size_t LeapYearDays = 366;
using DaySet = std::array<uint64_t, 6>; // bit i: day i of a leap year, 1 January first

const int MonthStarts[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// When and with which inputs a trigger can act: the hours, the days of the week (bit 0
// Sunday) and the days of a leap year its conditions allow, and the inputs they need
// besides the event's own, ascending (contacts, then DMX channels), each as
// (input << 1 | state).
struct ActingTimes {
    uint32_t hours = AllHours;
    uint32_t weekdays = 0x7f;
    DaySet days{};
    std::vector<int> inputs;
};

// An input's place in ActingTimes::inputs; contacts and channels out of range never hold.
int InputCode(bool dmx, int number, bool closedOrOn) {
    return ((dmx ? 1024 : 0) + number) * 2 + (closedOrOn ? 1 : 0);
}

// Whether two triggers of one event can act at one moment with one state of the inputs.
bool ActTogether(const ActingTimes& a, const ActingTimes& b) {
    if (!(a.hours & b.hours) || !(a.weekdays & b.weekdays))
        return false;
    bool day = false;
    for (size_t k = 0; k < a.days.size(); ++k)
        day = day || (a.days[k] & b.days[k]) != 0;
    if (!day)
        return false;
    size_t i = 0;
    size_t j = 0;
    while (i < a.inputs.size() && j < b.inputs.size()) {
        const int x = a.inputs[i] >> 1;
        const int y = b.inputs[j] >> 1;
        if (x == y && a.inputs[i] != b.inputs[j])
            return false;
        i += x <= y;
        j += y <= x;
    }
    return true;
}

// The bytes that tell ActingTimes apart: triggers with the same are counted together.
void TimesKey(const ActingTimes& times, std::string& key) {
    key.assign(reinterpret_cast<const char*>(&times.hours), sizeof times.hours);
    key.append(reinterpret_cast<const char*>(&times.weekdays), sizeof times.weekdays);
    key.append(reinterpret_cast<const char*>(times.days.data()), sizeof times.days);
    for (const int input : times.inputs)
        AppendKey(key, input);
}

// What the conflict rule keeps of a trigger that can act and sets a playback.
struct ConflictTrigger {
    std::string event;                           // its event, clock times by minute and second
    ActingTimes times;                           // when it can act
    std::vector<std::pair<int, LeftState>> sets; // the playbacks it sets, ascending, and how it leaves them
    wxString name;                               // as a warning of a later trigger names it
    int file = 0;
    int line = 0;
};

// A later trigger's conflict on one playback: the nearest earlier trigger, when both
// act, and how many more earlier ones conflict.
struct FoundConflict {
    int playback = 0;
    LeftState earlierState;
    LeftState state;
    wxString name; // the earlier trigger's
    int file = 0;
    int line = 0;
    size_t others = 0;
    ActingTimes earlierTimes;
};

// The triggers seen so far, by event and playback. Triggers that act at the same times
// with the same inputs are counted together, so a trigger costs as many comparisons as
// there are such sets of times among the earlier triggers of its event setting the
// playback, however many triggers share them.
class ConflictIndex {
public:
    // What of `view` the rule looks at; false where the trigger takes no part (it sets no
    // playback). The caller knows whether it can act.
    bool Summarize(const qvTriggerView& view, ConflictTrigger& out) {
        const qvTriggerObject& t = *view.trigger.record;
        out.sets.clear();
        for (const auto& placed : view.actions) {
            const qvActionObject& a = *placed.record;
            const bool sets = a.m_Type == ACTION_LOAD || a.m_Type == ACTION_START ||
                              a.m_Type == ACTION_LOOP || a.m_Type == ACTION_STOP;
            if (sets &&
                std::none_of(out.sets.begin(), out.sets.end(),
                             [&a](const std::pair<int, LeftState>& s) { return s.first == a.m_Playback; }))
                out.sets.emplace_back(a.m_Playback, LeftState());
        }
        if (out.sets.empty())
            return false;
        std::sort(out.sets.begin(), out.sets.end(),
                  [](const std::pair<int, LeftState>& x, const std::pair<int, LeftState>& y) {
                      return x.first < y.first;
                  });
        for (auto& set : out.sets) {
            // A load, start, loop or stop leaves one state whatever came before it.
            qvPlaybackState state;
            for (const auto& placed : view.actions)
                if (placed.record->m_Playback == set.first)
                    qvApplyAction(state, *placed.record);
            set.second = {state.mode, state.mode == qvPlaybackMode::Stopped ? 0 : state.show};
        }

        out.event.clear();
        if (t.m_Type == TRIGGER_CLOCK) {
            AppendKey(out.event, t.m_Type);
            AppendKey(out.event, t.m_Minutes);
            AppendKey(out.event, t.m_Seconds);
        } else {
            EventKey(t, out.event);
        }
        ActingTimes& times = out.times;
        times = ActingTimes();
        if (t.m_Type == TRIGGER_CLOCK && !t.m_EveryHour)
            times.hours = 1u << t.m_Hours; // in range: the trigger can act
        std::fill(times.days.begin(), times.days.end(), ~uint64_t(0));
        times.days.back() &= (uint64_t(1) << (LeapYearDays - 5 * 64)) - 1;
        const bool contactEvent = t.m_Type == TRIGGER_CONTACT_CLOSE || t.m_Type == TRIGGER_CONTACT_OPEN;
        const bool dmxEvent = t.m_Type == TRIGGER_DMX_ON || t.m_Type == TRIGGER_DMX_OFF;
        for (const auto& placed : view.conditions) {
            const qvConditionObject& c = *placed.record;
            switch (c.m_Type) {
            case CONDITION_CONTACT_CLOSED:
            case CONDITION_CONTACT_OPEN:
                if (!contactEvent || c.m_Contact != t.m_Contact)
                    times.inputs.push_back(
                        InputCode(false, c.m_Contact, c.m_Type == CONDITION_CONTACT_CLOSED));
                break;
            case CONDITION_DMX_ON:
            case CONDITION_DMX_OFF:
                if (!dmxEvent || c.m_DmxChannel != t.m_DmxChannel)
                    times.inputs.push_back(InputCode(true, c.m_DmxChannel, c.m_Type == CONDITION_DMX_ON));
                break;
            case CONDITION_WEEKDAY:
                times.weekdays &= static_cast<uint32_t>(c.m_Weekdays) & 0x7f;
                break;
            case CONDITION_HOUR:
            case CONDITION_HOUR_RANGE:
                times.hours &= qvHoursOf(c);
                break;
            case CONDITION_DATE:
            case CONDITION_DATE_RANGE: {
                const DaySet& days = DaysOf(c);
                for (size_t k = 0; k < days.size(); ++k)
                    times.days[k] &= days[k];
                break;
            }
            default:
                break;
            }
        }
        std::sort(times.inputs.begin(), times.inputs.end());
        times.inputs.erase(std::unique(times.inputs.begin(), times.inputs.end()), times.inputs.end());
        out.name = t.GetName();
        out.file = view.trigger.place.file;
        out.line = view.trigger.place.line;
        return true;
    }

    // The conflicts of the next trigger in file order with those added before it, by
    // playback ascending; then it is added.
    void Add(const ConflictTrigger& t, std::vector<FoundConflict>& found) {
        found.clear();
        TimesKey(t.times, m_TimesKey);
        const size_t order = m_Order++;
        for (const auto& set : t.sets) {
            m_GroupKey = t.event;
            AppendKey(m_GroupKey, set.first);
            Group& group = m_Groups[m_GroupKey];
            const Latest* nearest = nullptr;
            const Class* nearestClass = nullptr;
            size_t count = 0;
            // Where every earlier trigger leaves the playback as this one does, none conflicts.
            const size_t sameInGroup = CountOf(group.counts, set.second);
            for (size_t k = 0; sameInGroup < group.total && k < group.classes.size(); ++k) {
                const Class& c = group.classes[k];
                const size_t same = CountOf(c.counts, set.second);
                if (same == c.total || !ActTogether(c.times, t.times))
                    continue;
                count += c.total - same;
                const Latest& latest = c.last.state != set.second ? c.last : c.other;
                if (!nearest || latest.order > nearest->order) {
                    nearest = &latest;
                    nearestClass = &c;
                }
            }
            if (nearest) {
                found.emplace_back();
                FoundConflict& conflict = found.back();
                conflict.playback = set.first;
                conflict.earlierState = nearest->state;
                conflict.state = set.second;
                conflict.name = nearest->name;
                conflict.file = nearest->file;
                conflict.line = nearest->line;
                conflict.others = count - 1;
                conflict.earlierTimes = nearestClass->times;
            }
        }
        // Added after every playback's look: a trigger never conflicts with itself.
        for (const auto& set : t.sets) {
            m_GroupKey = t.event;
            AppendKey(m_GroupKey, set.first);
            Group& group = m_Groups[m_GroupKey];
            const auto known = group.byTimes.try_emplace(m_TimesKey, group.classes.size());
            if (known.second) {
                group.classes.emplace_back();
                group.classes.back().times = t.times;
            }
            group.classes[known.first->second].Add(Latest{order, set.second, t.name, t.file, t.line});
            ++group.total;
            AddCount(group.counts, set.second);
        }
    }

private:
    using Counts = std::vector<std::pair<LeftState, size_t>>; // by state; few: a list is quickest
    static size_t CountOf(const Counts& counts, const LeftState& state) {
        for (const auto& count : counts)
            if (count.first == state)
                return count.second;
        return 0;
    }
    static void AddCount(Counts& counts, const LeftState& state) {
        for (auto& count : counts)
            if (count.first == state) {
                ++count.second;
                return;
            }
        counts.emplace_back(state, 1);
    }

    struct Latest {
        size_t order = 0;
        LeftState state;
        wxString name;
        int file = 0;
        int line = 0;
    };
    // Triggers of one event and playback that act at the same times with the same inputs.
    struct Class {
        ActingTimes times;
        size_t total = 0;
        Counts counts;
        Latest last;  // the last trigger
        Latest other; // the last whose state is not last's; valid where the counts have two states

        void Add(Latest trigger) {
            ++total;
            AddCount(counts, trigger.state);
            if (total > 1 && last.state != trigger.state)
                std::swap(other, last);
            std::swap(last, trigger);
        }
    };
    struct Group {
        size_t total = 0;
        Counts counts; // of all its triggers
        std::vector<Class> classes;
        std::unordered_map<std::string, size_t> byTimes;
    };

    // The days of a leap year on which a date condition holds; read once for each
    // condition's meaning.
    const DaySet& DaysOf(const qvConditionObject& c) {
        ConditionKey(c, m_ConditionKey);
        const auto known = m_Days.try_emplace(m_ConditionKey);
        DaySet& days = known.first->second;
        if (known.second)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= qvDaysInMonth(2000, month); ++day)
                    if (qvHoldsOnDay(c, 2000, month, day)) {
                        const size_t index = static_cast<size_t>(MonthStarts[month - 1] + day - 1);
                        days[index / 64] |= uint64_t(1) << (index % 64);
                    }
        return days;
    }

    std::unordered_map<std::string, Group> m_Groups;
    std::unordered_map<std::string, DaySet> m_Days;
    size_t m_Order = 0;
    std::string m_GroupKey; // room kept from trigger to trigger
    std::string m_TimesKey;
    std::string m_ConditionKey;
};

const wchar_t* const WeekdayNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                       L"Thursday", L"Friday", L"Saturday"};

// The first set bit of `bits` at or above 0; `bits` is not 0.
int FirstBit(uint64_t bits) {
    int bit = 0;
    while (!(bits & 1)) {
        bits >>= 1;
        ++bit;
    }
    return bit;
}

// `t`'s conflict warning; `file` is the file of `t`'s line.
wxString ConflictText(const qvTriggerObject& t, const ActingTimes& times, int file,
                      const FoundConflict& found, const std::vector<wxString>& files) {
    const ActingTimes& other = found.earlierTimes;
    const uint32_t hours = times.hours & other.hours;
    const uint32_t weekdays = times.weekdays & other.weekdays;
    DaySet days{};
    bool everyDay = true;
    for (size_t k = 0; k < days.size(); ++k) {
        days[k] = times.days[k] & other.days[k];
        const uint64_t all =
            k + 1 < days.size() ? ~uint64_t(0) : (uint64_t(1) << (LeapYearDays - 5 * 64)) - 1;
        everyDay = everyDay && days[k] == all;
    }

    wxString moment;
    if (weekdays != 0x7f || !everyDay)
        moment = L"on";
    if (weekdays != 0x7f) {
        int weekday = 1; // Monday first
        while (!(weekdays & (1u << weekday)))
            weekday = (weekday + 1) % 7;
        Append(moment, L' ', WeekdayNames[weekday]);
    }
    if (!everyDay) {
        size_t k = 0;
        while (!days[k])
            ++k;
        const int index = static_cast<int>(k * 64) + FirstBit(days[k]);
        int month = 0;
        while (MonthStarts[month + 1] <= index)
            ++month;
        Append(moment, L' ', index - MonthStarts[month] + 1, L' ', EnglishMonths[month]);
    }
    const bool clock = t.m_Type == TRIGGER_CLOCK;
    if (clock || hours != AllHours) {
        if (!moment.empty())
            moment += L' ';
        Append(moment, L"at ", FirstBit(hours), L':');
        const int minutes = clock ? t.m_Minutes : 0;
        if (minutes < 10)
            moment += L'0';
        Append(moment, minutes);
        if (clock && t.m_Seconds != 0)
            Append(moment, t.m_Seconds < 10 ? L":0" : L":", t.m_Seconds);
    }

    std::vector<wxString> inputs;
    if (t.m_Type == TRIGGER_CONTACT_CLOSE || t.m_Type == TRIGGER_CONTACT_OPEN)
        inputs.push_back(
            Concat(L"contact ", t.m_Contact, t.m_Type == TRIGGER_CONTACT_CLOSE ? L" closing" : L" opening"));
    if (t.m_Type == TRIGGER_DMX_ON || t.m_Type == TRIGGER_DMX_OFF)
        inputs.push_back(Concat(L"DMX channel ", t.m_DmxChannel,
                                t.m_Type == TRIGGER_DMX_ON ? L" switching on" : L" switching off"));
    std::vector<int> named;
    std::set_union(times.inputs.begin(), times.inputs.end(), other.inputs.begin(), other.inputs.end(),
                   std::back_inserter(named));
    for (const int code : named) {
        const int input = code >> 1;
        const bool on = code & 1;
        if (input >= 1024)
            inputs.push_back(Concat(L"DMX channel ", input - 1024, on ? L" on" : L" off"));
        else
            inputs.push_back(Concat(L"contact ", input, on ? L" closed" : L" open"));
    }

    const wxString& name = found.name;
    wxString text;
    text.reserve(160 + 2 * name.length());
    Append(text, L"trigger conflicts with \"", name, L'"');
    if (found.line > 0) {
        Append(text, L" (line ", found.line);
        if (found.file != file && found.file >= 0 && static_cast<size_t>(found.file) < files.size())
            Append(text, L" of ", files[static_cast<size_t>(found.file)]);
        text += L')';
    }
    if (found.others > 0)
        Append(text, L" and ", static_cast<int>(found.others),
               found.others == 1 ? L" other trigger" : L" other triggers");
    Append(text, L" on playback ", found.playback, L": ");
    text += moment;
    if (!inputs.empty()) {
        if (!moment.empty())
            text += L' ';
        text += L"with ";
        for (size_t i = 0; i < inputs.size(); ++i) {
            if (i > 0)
                text += i + 1 == inputs.size() ? L" and " : L", ";
            text += inputs[i];
        }
    }
    if (!moment.empty() || !inputs.empty())
        text += L", ";
    qvPlaybackState earlier;
    earlier.mode = found.earlierState.mode;
    earlier.show = found.earlierState.show;
    qvPlaybackState later;
    later.mode = found.state.mode;
    later.show = found.state.show;
    Append(text, L'"', name, L"\" leaves it ", qvPlaybackStateText(earlier), L" and this trigger leaves it ",
           qvPlaybackStateText(later));
    return text;
}

// A saved text read back: the record of the kind it was saved as (null when the first
// line with a key is not one), and the number of lines with a key. The kind is part of
// the text ("trigger = ...").
struct ReadBack {
    std::unique_ptr<qvObject> record;
    int keys = 0;
    bool done = false;
};

wxString SameEventText(const qvKeptProblem& problem, const std::vector<wxString>& files) {
    static const wxString none;
    const wxString& title = problem.text ? *problem.text : none;
    // Made in one piece: a large file can have a hundred thousand of these.
    wxString text;
    text.reserve(120 + title.length());
    text += L"trigger has the same event and conditions as the trigger ";
    // The editor's own records have no line: the earlier one is named by its title.
    if (problem.number <= 0) {
        Append(text, L'"', title, L'"');
    } else {
        Append(text, L"on line ", problem.number);
        if (problem.otherFile != problem.file && static_cast<size_t>(problem.otherFile) < files.size())
            Append(text, L" of ", files[static_cast<size_t>(problem.otherFile)]);
    }
    text += L": both act, in file order";
    return text;
}

// The text of `problem`'s finding: made from its numbers, or the one it keeps.
wxString TextOf(const qvKeptProblem& problem, const std::vector<wxString>& files) {
    switch (problem.kind) {
    case qvFinding::NoActions:
        return L"trigger has no actions";
    case qvFinding::LineTooLong:
        return Concat(L"saved line is ", problem.number, L" characters long; reading cuts it after ",
                      qvConfigFile::LineLength);
    case qvFinding::SameEvent:
        return SameEventText(problem, files);
    default:
        return problem.text ? *problem.text : wxString();
    }
}

const wxString& FileOf(const qvKeptProblem& problem, const std::vector<wxString>& files) {
    static const wxString none;
    return problem.file >= 0 && static_cast<size_t>(problem.file) < files.size()
               ? files[static_cast<size_t>(problem.file)]
               : none;
}

// `problem`'s finding into `finding`, with `text` (swapped in, not copied).
void SetFinding(const qvKeptProblem& problem, const std::vector<wxString>& files, wxString& text,
                qvFinding& finding) {
    qvSetFinding(finding, problem.kind, FileOf(problem, files), problem.line, 1, text);
}

// The problems the finder noted, made findings of as check prints them; `kept` are
// used up.
void MakeProblems(std::vector<qvKeptProblem>& kept, const std::vector<wxString>& files,
                  std::vector<qvProblem>& problems) {
    problems.clear();
    for (qvKeptProblem& problem : kept) {
        qvRoomForOneMore(problems, [](qvProblem& a, qvProblem& b) {
            std::swap(a.record, b.record);
            qvSwapFindings(a.finding, b.finding);
        });
        problems.emplace_back();
        problems.back().record = problem.record;
        // A text the problem keeps is taken rather than copied: the problem goes.
        wxString text;
        if (problem.text && problem.kind != qvFinding::SameEvent)
            text.swap(*problem.text);
        else
            TextOf(problem, files).swap(text);
        SetFinding(problem, files, text, problems.back().finding);
    }
}

} // namespace

// What the finder keeps from records to records, and from call to call when asked to:
// texts read back and lines whose words were read. Both are keyed by the text itself,
// so nothing in them goes stale when records change.
struct qvProblemFinder::Memory {
    // What the conflict rule found of a trigger on one playback: the nearest earlier
    // trigger it conflicts with and how many more.
    struct Found {
        const void* nearest = nullptr; // its slot; null where the trigger conflicts with none
        uint64_t nearestStamp = 0;
        LeftState earlierState;
        uint32_t others = 0;
        bool operator==(const Found& o) const {
            return nearest == o.nearest && (!nearest || (nearestStamp == o.nearestStamp &&
                                                         earlierState == o.earlierState && others == o.others));
        }
    };
    // One trigger as the last call saw it, kept while its stamp stays where it was: its
    // own problems (told before the same-event rule), then its records' (after it); what
    // the same-event and conflict rules compare of it, and what they found last.
    struct Slot {
        uint64_t stamp = 0;
        uint64_t label = 0; // larger for every later trigger: their order without positions
        std::vector<qvKeptProblem> problems;
        uint32_t before = 0;  // how many of the problems are the trigger's own
        uint32_t records = 0; // the trigger's, itself included
        uint32_t key = 0;     // its event key's group
        std::unique_ptr<qvKeptProblem> sameEvent;
        uint64_t sameAs = 0;                       // the stamp of the trigger it names
        std::unique_ptr<ConflictTrigger> conflict; // null where it takes no part in the conflict rule
        uint32_t times = 0;                        // its acting times' id, with a conflict part
        std::unique_ptr<std::vector<qvKeptProblem>> conflicts; // null for none, as nearly always
        bool sameStale = true;     // its same-event warning is to be looked at again
        bool conflictStale = true; // its conflict warnings are to be made again
    };
    // The triggers of one event key, and of one event and playback, in the document's order.
    struct KeyGroup {
        std::vector<Slot*> members;
        const Slot* first = nullptr; // as the warnings name it now
        bool dirty = false;
        uint64_t call = 0;   // the call that found where its first trigger stands
        size_t position = 0; // and that place
    };
    // What the conflict rule looks at of each member is kept beside it: a group of a large
    // file's event has tens of thousands of triggers, looked at again after each edit of one.
    struct ConflictGroup {
        struct Member {
            Slot* slot;
            uint32_t set;    // which of its sets (conflict->sets)
            uint32_t times;  // the slot's
            LeftState state; // how it leaves the playback
            Found found;     // what the rule found of it
        };
        std::vector<Member> members;
        bool dirty = false;
    };

    bool kept = false; // the slots are of the last call
    uint64_t calls = 0;
    uint64_t lines = 0;
    std::vector<std::unique_ptr<Slot>> slots; // by position
    std::vector<uint64_t> stamps;             // of the last call
    size_t records = 0;                       // of all the slots
    std::unordered_map<std::string, uint32_t> keyIds;
    std::vector<KeyGroup> keyGroups;
    std::unordered_map<std::string, uint32_t> conflictIds;
    std::vector<ConflictGroup> conflictGroups;
    std::unordered_map<std::string, uint32_t> timesIds;
    std::vector<uint32_t> dirtyKeys, dirtyConflicts;
    std::vector<uint32_t> classOf; // by times id, while a conflict group is looked at
    std::vector<std::unique_ptr<Slot>> detached, middle; // room while a call changes the slots
    std::vector<Slot*> stale; // outside the changed stretch, whose warnings are to be looked at again
    std::vector<const qvKeptProblem*> nextList; // room for the next answer
    std::vector<uint32_t> nextBegins;
    qvProblemFinder::Change change;
    std::vector<uint32_t> begins;
    std::vector<const qvKeptProblem*> list; // the last call's answer
    std::vector<wxString> files;            // and the files its problems name
    std::unordered_map<std::string, ReadBack> readBack;
    std::unordered_map<std::wstring, std::vector<wxString>> words; // kind and line: what is not understood
    RecordReader reader;

    void Clear() {
        kept = false;
        slots.clear();
        stamps.clear();
        records = 0;
        keyIds.clear();
        keyGroups.clear();
        conflictIds.clear();
        conflictGroups.clear();
        timesIds.clear();
        dirtyKeys.clear();
        dirtyConflicts.clear();
        classOf.clear();
        stale.clear();
        list.clear();
        begins.clear();
    }
};

namespace {

class Finder {
public:
    // `kept`: for RunKept, which has no use for a table of every trigger's event.
    Finder(const qvTriggerViews& views, qvProblemFinder::Memory& memory, bool kept = false)
        : m_Views(views), m_Memory(memory), m_Events(kept ? 0 : views.triggers.size()),
          m_ReadBack(memory.readBack), m_Words(memory.words), m_Reader(memory.reader) {}

    std::vector<qvProblem> Run() {
        // Room for a problem a trigger at once.
        m_Problems.reserve(m_Views.triggers.size());
        for (size_t i = 0; i < m_Views.triggers.size(); ++i) {
            const qvTriggerView& view = m_Views.triggers[i];
            TriggerOwn(view);
            EventKeyOf(view, m_Key);
            const size_t earlier = m_Events.FirstWith(m_Key, i);
            if (earlier != NoTrigger)
                SameEvent(view, FirstOf(m_Views.triggers[earlier]));
            Conflicts(view);
            TriggerRecords(view);
        }
        std::vector<qvProblem> problems;
        problems.reserve(m_Problems.size());
        MakeProblems(m_Problems, m_Views.files, problems);
        return problems;
    }

    // The next trigger of a file read trigger by trigger: its problems into `problems`,
    // and only what the same-event rule needs of it is kept. `saved` are its records'
    // saved texts in the view's order, or null.
    void RunNext(const qvTriggerView& view, const std::vector<wxString>* saved,
                 std::vector<qvProblem>& problems) {
        m_Saved =
            saved && saved->size() == 1 + view.conditions.size() + view.actions.size() ? saved : nullptr;
        TriggerOwn(view);
        EventKeyOf(view, m_Key);
        const size_t earlier = m_Events.FirstWith(m_Key, m_Firsts.size());
        if (earlier != NoTrigger)
            SameEvent(view, m_Firsts[earlier]);
        else
            m_Firsts.push_back(FirstOf(view));
        Conflicts(view);
        TriggerRecords(view);
        m_Saved = nullptr;
        MakeProblems(m_Problems, m_Views.files, problems);
        m_Problems.clear();
    }

    // The not-understood words of one record read from `line`, which no file holds.
    void LineWords(const qvObject& record, const wxString& line) {
        qvRecordPlace place;
        place.file = -1;
        place.text = line;
        switch (qvClassInfoEnum::GetEnum(&record)) {
        case qvItemTrigger:
            NotUnderstood(&record, place, static_cast<const qvTriggerObject&>(record).WriteLine(),
                          L"trigger");
            break;
        case qvItemCondition:
            NotUnderstood(&record, place, static_cast<const qvConditionObject&>(record).WriteLine(),
                          L"condition");
            break;
        case qvItemAction:
            NotUnderstood(&record, place, static_cast<const qvActionObject&>(record).WriteLine(), L"action");
            break;
        default:
            break;
        }
    }
    std::vector<qvKeptProblem> TakeProblems() { return std::move(m_Problems); }

    // A trigger whose stamp was where it is seen before gives its problems again from the
    // memory, at the lines its records have now where they may have moved; the same-event
    // and conflict rules, which look at other triggers, look again only at the triggers of
    // the event keys, and of the events and playbacks, that the changed stretch had or has.
    // The list points into the memory.
    void RunKept(const std::vector<uint64_t>& stamps, uint64_t lines) {
        using Memory = qvProblemFinder::Memory;
        Memory& memory = m_Memory;
        if (!memory.kept)
            memory.Clear();
        ++memory.calls;
        const size_t count = m_Views.triggers.size();
        const size_t before = memory.slots.size();
        // Places that may have moved (a save), or that come without a version: every kept
        // problem takes its line again, and every warning naming another trigger is made again.
        const bool moved = memory.slots.empty() || lines == 0 || lines != memory.lines;
        memory.kept = true;
        memory.lines = lines;
        size_t first = 0;
        while (first < before && first < count && memory.stamps[first] == stamps[first])
            ++first;
        size_t after = 0;
        while (after < before - first && after < count - first &&
               memory.stamps[before - 1 - after] == stamps[count - 1 - after])
            ++after;
        const size_t oldEnd = before - after;
        const size_t newEnd = count - after;
        qvProblemFinder::Change& change = memory.change;
        change.whole = moved;
        change.first = first;
        change.oldEnd = oldEnd;
        change.newEnd = newEnd;
        change.others.clear();

        // The stretch's triggers leave their groups; those whose stamp comes again are
        // used again (a trigger moved), the others are found anew.
        std::vector<std::unique_ptr<Memory::Slot>>& detached = memory.detached;
        detached.clear();
        for (size_t i = first; i < oldEnd; ++i) {
            Leave(*memory.slots[i]);
            detached.push_back(std::move(memory.slots[i]));
        }
        std::unordered_map<uint64_t, size_t> byStamp; // for a long stretch
        if (detached.size() > 16)
            for (size_t i = detached.size(); i-- > 0;)
                byStamp[detached[i]->stamp] = i;
        std::vector<std::unique_ptr<Memory::Slot>>& middle = memory.middle;
        middle.clear();
        for (size_t i = first; i < newEnd; ++i) {
            std::unique_ptr<Memory::Slot> slot;
            size_t found = detached.size();
            if (detached.size() > 16) {
                const auto at = byStamp.find(stamps[i]);
                if (at != byStamp.end())
                    found = at->second;
            } else {
                for (size_t k = 0; found == detached.size() && k < detached.size(); ++k)
                    if (detached[k] && detached[k]->stamp == stamps[i])
                        found = k;
            }
            const qvTriggerView& view = m_Views.triggers[i];
            if (found < detached.size() && detached[found]) {
                slot = std::move(detached[found]);
                TakePlaces(view, *slot);
            } else {
                slot = Make(view);
                memory.records += slot->records;
            }
            slot->stamp = stamps[i];
            slot->sameStale = slot->conflictStale = true;
            middle.push_back(std::move(slot));
        }
        for (const auto& gone : detached)
            if (gone)
                memory.records -= gone->records;
        detached.clear();

        // The stretch goes in, its triggers labelled between their neighbours.
        memory.slots.erase(memory.slots.begin() + static_cast<std::ptrdiff_t>(first),
                           memory.slots.begin() + static_cast<std::ptrdiff_t>(oldEnd));
        memory.slots.insert(memory.slots.begin() + static_cast<std::ptrdiff_t>(first),
                            std::make_move_iterator(middle.begin()), std::make_move_iterator(middle.end()));
        memory.stamps.assign(stamps.begin(), stamps.end());
        const uint64_t Step = uint64_t(1) << 32;
        const uint64_t low = first > 0 ? memory.slots[first - 1]->label : 0;
        const size_t added = newEnd - first;
        if (added > 0) {
            uint64_t step = 0;
            if (newEnd < count)
                step = (memory.slots[newEnd]->label - low) / (added + 1);
            else if (low < (uint64_t(1) << 62))
                step = Step;
            if (step == 0) { // no room left between them: every trigger is labelled again
                for (size_t i = 0; i < count; ++i)
                    memory.slots[i]->label = (i + 1) * Step;
            } else {
                for (size_t k = 0; k < added; ++k)
                    memory.slots[first + k]->label = low + (k + 1) * step;
            }
        }
        for (size_t i = first; i < newEnd; ++i)
            Join(*memory.slots[i]);

        if (moved)
            for (size_t i = 0; i < count; ++i) {
                Memory::Slot& slot = *memory.slots[i];
                if (i < first || i >= newEnd)
                    TakePlaces(m_Views.triggers[i], slot);
                slot.sameStale = slot.conflictStale = true;
            }
        // Where a group's first trigger is another now, each of its warnings names another.
        for (const uint32_t id : memory.dirtyKeys) {
            Memory::KeyGroup& group = memory.keyGroups[id];
            group.dirty = false;
            const Memory::Slot* front = group.members.empty() ? nullptr : group.members.front();
            if (front != group.first)
                for (Memory::Slot* member : group.members)
                    MarkStale(*member, member->sameStale);
            group.first = front;
        }
        memory.dirtyKeys.clear();
        for (const uint32_t id : memory.dirtyConflicts) {
            memory.conflictGroups[id].dirty = false;
            FindGroupConflicts(memory.conflictGroups[id]);
        }
        memory.dirtyConflicts.clear();

        std::vector<const qvKeptProblem*>& list = memory.list;
        std::vector<uint32_t>& begins = memory.begins;
        auto walk = [&](std::vector<const qvKeptProblem*>& to, const Memory::Slot& slot) {
            for (size_t k = 0; k < slot.before; ++k)
                to.push_back(&slot.problems[k]);
            if (slot.sameEvent)
                to.push_back(slot.sameEvent.get());
            if (slot.conflicts)
                for (const qvKeptProblem& problem : *slot.conflicts)
                    to.push_back(&problem);
            for (size_t k = slot.before; k < slot.problems.size(); ++k)
                to.push_back(&slot.problems[k]);
        };
        if (moved || begins.size() != before + 1) {
            memory.stale.clear();
            list.clear();
            begins.clear();
            begins.reserve(count + 1);
            for (size_t i = 0; i < count; ++i) {
                Memory::Slot& slot = *memory.slots[i];
                begins.push_back(static_cast<uint32_t>(list.size()));
                if (slot.sameStale || slot.conflictStale)
                    Restate(m_Views.triggers[i], slot);
                walk(list, slot);
            }
            begins.push_back(static_cast<uint32_t>(list.size()));
            return;
        }
        // The others whose warnings may be others now, found by their labels; those whose
        // warnings are others are walked again, the rest of the answer before is taken.
        std::vector<uint32_t>& others = change.others;
        for (Memory::Slot* slot : memory.stale) {
            const size_t i = PositionOf(*slot);
            if (i == count || memory.slots[i].get() != slot || (i >= first && i < newEnd))
                continue;
            if (Restate(m_Views.triggers[i], *slot))
                others.push_back(static_cast<uint32_t>(i));
        }
        memory.stale.clear();
        std::sort(others.begin(), others.end());
        others.erase(std::unique(others.begin(), others.end()), others.end());
        std::vector<const qvKeptProblem*>& next = memory.nextList;
        std::vector<uint32_t>& nextBegins = memory.nextBegins;
        next.clear();
        nextBegins.clear();
        next.reserve(list.size() + 64);
        nextBegins.reserve(count + 1);
        const long shift = static_cast<long>(newEnd) - static_cast<long>(oldEnd);
        // Triggers from `from` to `to` (now, on one side of the stretch) as the answer before had them.
        auto keep = [&](size_t from, size_t to) {
            if (from >= to)
                return;
            const size_t was = from < first ? from : static_cast<size_t>(static_cast<long>(from) - shift);
            const uint32_t begin = begins[was];
            const long moved = static_cast<long>(next.size()) - static_cast<long>(begin);
            for (size_t k = 0; k < to - from; ++k)
                nextBegins.push_back(static_cast<uint32_t>(static_cast<long>(begins[was + k]) + moved));
            next.insert(next.end(), list.begin() + begin, list.begin() + begins[was + (to - from)]);
        };
        auto fresh = [&](size_t i) {
            nextBegins.push_back(static_cast<uint32_t>(next.size()));
            Memory::Slot& slot = *memory.slots[i];
            if (slot.sameStale || slot.conflictStale)
                Restate(m_Views.triggers[i], slot);
            walk(next, slot);
        };
        size_t at = 0;
        size_t other = 0;
        // Up to `end`, outside the stretch: the others walked, the rest kept.
        auto upTo = [&](size_t end) {
            while (at < end) {
                const size_t stop = other < others.size() ? std::min<size_t>(others[other], end) : end;
                keep(at, stop);
                at = stop;
                if (at < end) {
                    fresh(at++);
                    ++other;
                }
            }
        };
        upTo(first);
        for (; at < newEnd; ++at)
            fresh(at);
        upTo(count);
        nextBegins.push_back(static_cast<uint32_t>(next.size()));
        list.swap(next);
        begins.swap(nextBegins);
    }

    // Where a slot stands now, found by its label among the slots in order.
    size_t PositionOf(const qvProblemFinder::Memory::Slot& slot) const {
        const auto& slots = m_Memory.slots;
        return static_cast<size_t>(
            std::lower_bound(slots.begin(), slots.end(), slot.label,
                             [](const std::unique_ptr<qvProblemFinder::Memory::Slot>& s, uint64_t label) {
                                 return s->label < label;
                             }) -
            slots.begin());
    }

    // A slot outside the stretch whose warnings are to be looked at again.
    void MarkStale(qvProblemFinder::Memory::Slot& slot, bool& flag) {
        if (!slot.sameStale && !slot.conflictStale)
            m_Memory.stale.push_back(&slot);
        flag = true;
    }

private:
    // A trigger looked at for the first time: its own and its records' problems, and what
    // the same-event and conflict rules compare of it.
    std::unique_ptr<qvProblemFinder::Memory::Slot> Make(const qvTriggerView& view) {
        using Memory = qvProblemFinder::Memory;
        auto slot = std::make_unique<Memory::Slot>();
        TriggerOwn(view);
        slot->before = static_cast<uint32_t>(m_Problems.size());
        auto conflict = std::make_unique<ConflictTrigger>();
        if (m_CanAct && m_ConflictIndex.Summarize(view, *conflict))
            slot->conflict = std::move(conflict);
        TriggerRecords(view);
        if (!m_Problems.empty()) {
            m_Problems.shrink_to_fit(); // kept long: no room beyond the problems
            slot->problems = std::move(m_Problems);
            m_Problems.clear();
        }
        EventKeyOf(view, m_Key);
        slot->key = IdOf(m_Memory.keyIds, m_Key, m_Memory.keyGroups);
        slot->records = static_cast<uint32_t>(1 + view.conditions.size() + view.actions.size());
        if (slot->conflict) {
            const ConflictTrigger& t = *slot->conflict;
            TimesKey(t.times, m_Key);
            const auto times = m_Memory.timesIds.try_emplace(m_Key, static_cast<uint32_t>(m_Memory.timesIds.size()));
            slot->times = times.first->second;
        }
        return slot;
    }

    template <class Group>
    static uint32_t IdOf(std::unordered_map<std::string, uint32_t>& ids, const std::string& key,
                         std::vector<Group>& groups) {
        const auto known = ids.try_emplace(key, static_cast<uint32_t>(groups.size()));
        if (known.second)
            groups.emplace_back();
        return known.first->second;
    }

    // Kept problems and what other triggers' warnings name take the lines the trigger's
    // records have now.
    static void TakePlaces(const qvTriggerView& view, qvProblemFinder::Memory::Slot& slot) {
        MoveToPlaces(view, slot.problems);
        if (slot.conflict) {
            slot.conflict->file = view.trigger.place.file;
            slot.conflict->line = view.trigger.place.line;
        }
    }

    static bool Earlier(const qvProblemFinder::Memory::Slot* a, const qvProblemFinder::Memory::Slot* b) {
        return a->label < b->label;
    }

    // The group of the event and playback of set `j` of a trigger's conflict part; made
    // where asked and new, else ~0 where there is none.
    uint32_t ConflictGroupOf(const ConflictTrigger& t, size_t j, bool make) {
        m_Key = t.event;
        AppendKey(m_Key, t.sets[j].first);
        if (make)
            return IdOf(m_Memory.conflictIds, m_Key, m_Memory.conflictGroups);
        const auto known = m_Memory.conflictIds.find(m_Key);
        return known == m_Memory.conflictIds.end() ? ~uint32_t(0) : known->second;
    }
    using Member = qvProblemFinder::Memory::ConflictGroup::Member;
    static std::vector<Member>::iterator MemberAt(std::vector<Member>& members, uint64_t label) {
        return std::lower_bound(members.begin(), members.end(), label,
                                [](const Member& m, uint64_t l) { return m.slot->label < l; });
    }

    // The slot into or out of the groups of its event key and its events and playbacks.
    void Join(qvProblemFinder::Memory::Slot& slot) {
        using Memory = qvProblemFinder::Memory;
        Memory::KeyGroup& group = m_Memory.keyGroups[slot.key];
        group.members.insert(std::lower_bound(group.members.begin(), group.members.end(), &slot, Earlier),
                             &slot);
        Dirty(group, slot.key, m_Memory.dirtyKeys);
        for (uint32_t j = 0; slot.conflict && j < slot.conflict->sets.size(); ++j) {
            const uint32_t id = ConflictGroupOf(*slot.conflict, j, true);
            Memory::ConflictGroup& conflicts = m_Memory.conflictGroups[id];
            conflicts.members.insert(MemberAt(conflicts.members, slot.label),
                                     Member{&slot, j, slot.times, slot.conflict->sets[j].second, {}});
            Dirty(conflicts, id, m_Memory.dirtyConflicts);
        }
    }
    void Leave(qvProblemFinder::Memory::Slot& slot) {
        using Memory = qvProblemFinder::Memory;
        Memory::KeyGroup& group = m_Memory.keyGroups[slot.key];
        const auto at = std::lower_bound(group.members.begin(), group.members.end(), &slot, Earlier);
        if (at != group.members.end() && *at == &slot)
            group.members.erase(at);
        Dirty(group, slot.key, m_Memory.dirtyKeys);
        for (uint32_t j = 0; slot.conflict && j < slot.conflict->sets.size(); ++j) {
            const uint32_t id = ConflictGroupOf(*slot.conflict, j, false);
            if (id == ~uint32_t(0))
                continue;
            Memory::ConflictGroup& conflicts = m_Memory.conflictGroups[id];
            const auto in = MemberAt(conflicts.members, slot.label);
            if (in != conflicts.members.end() && in->slot == &slot)
                conflicts.members.erase(in);
            Dirty(conflicts, id, m_Memory.dirtyConflicts);
        }
    }
    template <class Group> static void Dirty(Group& group, uint32_t id, std::vector<uint32_t>& dirty) {
        if (!group.dirty)
            dirty.push_back(id);
        group.dirty = true;
    }

    // The conflict rule over one event and playback, its triggers in file order, as
    // ConflictIndex::Add finds it; where a trigger's finding is another than before, its
    // warnings are to be made again.
    struct Latest {
        size_t order = 0; // in its group, which is in file order
        LeftState state;
        const qvProblemFinder::Memory::Slot* slot = nullptr;
    };
    // Triggers of one event and playback that act at the same times with the same inputs.
    struct Class {
        const ActingTimes* times;
        size_t total = 0;
        std::vector<std::pair<LeftState, size_t>> counts;
        Latest last;  // the last trigger
        Latest other; // the last whose state is not last's; valid where the counts have two states
    };
    void FindGroupConflicts(qvProblemFinder::Memory::ConflictGroup& group) {
        using Memory = qvProblemFinder::Memory;
        auto countOf = [](const std::vector<std::pair<LeftState, size_t>>& counts, const LeftState& state) {
            for (const auto& c : counts)
                if (c.first == state)
                    return c.second;
            return size_t(0);
        };
        auto addCount = [](std::vector<std::pair<LeftState, size_t>>& counts, const LeftState& state) {
            for (auto& c : counts)
                if (c.first == state) {
                    ++c.second;
                    return;
                }
            counts.emplace_back(state, 1);
        };
        std::vector<Class>& classes = m_Classes;
        classes.clear();
        std::vector<std::pair<LeftState, size_t>> groupCounts;
        size_t total = 0;
        std::vector<uint32_t>& classOf = m_Memory.classOf;
        if (classOf.size() < m_Memory.timesIds.size())
            classOf.resize(m_Memory.timesIds.size(), ~uint32_t(0));
        for (size_t order = 0; order < group.members.size(); ++order) {
            Member& member = group.members[order];
            const LeftState state = member.state;
            Memory::Found found;
            const size_t sameInGroup = countOf(groupCounts, state);
            const Latest* nearest = nullptr;
            size_t conflicting = 0;
            // Where every earlier trigger leaves the playback as this one does, none conflicts.
            for (size_t k = 0; sameInGroup < total && k < classes.size(); ++k) {
                const Class& c = classes[k];
                const size_t same = countOf(c.counts, state);
                if (same == c.total || !ActTogether(*c.times, member.slot->conflict->times))
                    continue;
                conflicting += c.total - same;
                const Latest& latest = c.last.state != state ? c.last : c.other;
                if (!nearest || latest.order > nearest->order)
                    nearest = &latest;
            }
            if (nearest)
                found = {nearest->slot, nearest->slot->stamp, nearest->state, static_cast<uint32_t>(conflicting - 1)};
            if (!(found == member.found)) {
                member.found = found;
                MarkStale(*member.slot, member.slot->conflictStale);
            }
            uint32_t& index = classOf[member.times];
            if (index == ~uint32_t(0)) {
                index = static_cast<uint32_t>(classes.size());
                classes.push_back(Class{&member.slot->conflict->times, 0, {}, {}, {}});
            }
            Class& c = classes[index];
            Latest latest{order, state, member.slot};
            ++c.total;
            addCount(c.counts, state);
            if (c.total > 1 && c.last.state != latest.state)
                std::swap(c.other, c.last);
            std::swap(c.last, latest);
            ++total;
            addCount(groupCounts, state);
        }
        for (const Member& member : group.members)
            classOf[member.times] = ~uint32_t(0);
    }

    // The trigger's same-event and conflict warnings as its groups have them now; true
    // where they are other than the ones it had.
    bool Restate(const qvTriggerView& view, qvProblemFinder::Memory::Slot& slot) {
        using Memory = qvProblemFinder::Memory;
        bool other = false;
        m_Group = -1;
        m_Index = 0;
        if (slot.sameStale) {
            slot.sameStale = false;
            Memory::KeyGroup& group = m_Memory.keyGroups[slot.key];
            const Memory::Slot* front = group.members.front();
            if (front == &slot) {
                other = slot.sameEvent != nullptr;
                slot.sameEvent.reset();
            } else {
                if (group.call != m_Memory.calls) { // once a call for a group's many triggers
                    group.call = m_Memory.calls;
                    group.position = PositionOf(*front);
                }
                const FirstTrigger earlier = FirstOf(m_Views.triggers[group.position]);
                // Its text names the earlier trigger's line, or its title where it has none.
                if (!slot.sameEvent || slot.sameAs != front->stamp || slot.sameEvent->number != earlier.line ||
                    slot.sameEvent->otherFile != earlier.file || slot.sameEvent->line != view.trigger.place.line ||
                    slot.sameEvent->file != view.trigger.place.file) {
                    SameEvent(view, earlier);
                    slot.sameEvent = std::make_unique<qvKeptProblem>(std::move(m_Problems.front()));
                    m_Problems.clear();
                    slot.sameAs = front->stamp;
                    other = true;
                }
            }
        }
        if (slot.conflictStale) {
            slot.conflictStale = false;
            other = other || slot.conflicts;
            slot.conflicts.reset();
            if (slot.conflict) {
                const ConflictTrigger& t = *slot.conflict;
                for (size_t j = 0; j < t.sets.size(); ++j) {
                    const uint32_t id = ConflictGroupOf(t, j, false);
                    if (id == ~uint32_t(0))
                        continue;
                    std::vector<Member>& members = m_Memory.conflictGroups[id].members;
                    const auto member = MemberAt(members, slot.label);
                    if (member == members.end() || member->slot != &slot || !member->found.nearest)
                        continue;
                    const Memory::Found& found = member->found;
                    const ConflictTrigger& earlier = *static_cast<const Memory::Slot*>(found.nearest)->conflict;
                    FoundConflict conflict;
                    conflict.playback = t.sets[j].first;
                    conflict.earlierState = found.earlierState;
                    conflict.state = member->state;
                    conflict.name = earlier.name;
                    conflict.file = earlier.file;
                    conflict.line = earlier.line;
                    conflict.others = found.others;
                    conflict.earlierTimes = earlier.times;
                    Add(view.trigger.record, view.trigger.place, qvFinding::Conflict,
                        ConflictText(*view.trigger.record, t.times, view.trigger.place.file, conflict,
                                     m_Views.files));
                }
                if (!m_Problems.empty()) {
                    slot.conflicts = std::make_unique<std::vector<qvKeptProblem>>(std::move(m_Problems));
                    m_Problems.clear();
                    other = true;
                }
            }
        }
        return other;
    }

    // Kept problems take their records' places as the trigger has them now.
    static void MoveToPlaces(const qvTriggerView& view, std::vector<qvKeptProblem>& problems) {
        for (qvKeptProblem& problem : problems) {
            const qvRecordPlace* place = nullptr;
            if (problem.group < 0)
                place = problem.record == view.trigger.record ? &view.trigger.place : nullptr;
            else if (problem.group == 0)
                place = problem.index < view.conditions.size() && problem.record == view.conditions[problem.index].record
                            ? &view.conditions[problem.index].place
                            : nullptr;
            else
                place = problem.index < view.actions.size() && problem.record == view.actions[problem.index].record
                            ? &view.actions[problem.index].place
                            : nullptr;
            if (place) {
                problem.file = place->file;
                problem.line = place->line;
            }
        }
    }

    // A problem whose text its kind and numbers make.
    qvKeptProblem& Add(const qvObject* record, const qvRecordPlace& place, qvFinding::Kind kind) {
        m_Problems.emplace_back();
        qvKeptProblem& problem = m_Problems.back();
        problem.record = record;
        problem.kind = kind;
        problem.file = place.file;
        problem.line = place.line;
        problem.group = m_Group;
        problem.index = m_Index;
        return problem;
    }
    // `text` is swapped in, not copied.
    void Add(const qvObject* record, const qvRecordPlace& place, qvFinding::Kind kind, wxString text) {
        qvKeptProblem& problem = Add(record, place, kind);
        problem.text = std::make_unique<wxString>();
        problem.text->swap(text);
    }

    // The trigger's own problems, which come before the same-event rule's.
    void TriggerOwn(const qvTriggerView& view) {
        m_Group = -1;
        m_Index = 0;
        const qvTriggerObject& t = *view.trigger.record;
        const qvRecordPlace& place = view.trigger.place;
        const wxString& saved = SavedText(0, t);
        NotUnderstood(&t, place, saved, L"trigger");
        TriggerOutOfRange(t, place);
        Saved(t, place, saved);

        // The conditions' own problems are told at them; the trigger's after its own.
        std::vector<wxString>& whyNever = m_WhyNever;
        whyNever.assign(view.conditions.size(), wxString());
        for (size_t i = 0; i < view.conditions.size(); ++i)
            whyNever[i] = qvWhyNeverHolds(*view.conditions[i].record);
        const wxString never = qvWhyNeverFires(view, &whyNever);
        m_CanAct = never.empty();
        if (!never.empty())
            Add(&t, place, qvFinding::NeverFires, L"trigger never fires: " + never);
        if (view.actions.empty())
            Add(&t, place, qvFinding::NoActions);
    }

    // Its conditions' and actions' problems, after the same-event rule's; the reasons
    // conditions never hold are those TriggerOwn found.
    void TriggerRecords(const qvTriggerView& view) {
        const std::vector<wxString>& whyNever = m_WhyNever;
        for (size_t i = 0; i < view.conditions.size(); ++i) {
            m_Group = 0;
            m_Index = static_cast<uint32_t>(i);
            const qvConditionObject& c = *view.conditions[i].record;
            const qvRecordPlace& at = view.conditions[i].place;
            const wxString& text = SavedText(1 + i, c);
            NotUnderstood(&c, at, text, L"condition");
            if (!whyNever[i].empty())
                Add(&c, at, qvFinding::NeverHolds, L"condition never holds: " + whyNever[i]);
            Saved(c, at, text);
        }
        for (size_t i = 0; i < view.actions.size(); ++i) {
            m_Group = 1;
            m_Index = static_cast<uint32_t>(i);
            const auto& placed = view.actions[i];
            const qvActionObject& a = *placed.record;
            const wxString& text = SavedText(1 + view.conditions.size() + i, a);
            NotUnderstood(&a, placed.place, text, L"action");
            if (a.m_Type < ACTION_LOAD || a.m_Type > ACTION_CONTINUE)
                Add(&a, placed.place, qvFinding::OutOfRange,
                    Concat(L"action kind ", a.m_Type, L" is not known"));
            if (!qvPlaybackRange.Contains(a.m_Playback))
                Add(&a, placed.place, qvFinding::OutOfRange,
                    Concat(L"playback ", a.m_Playback, L" is outside 1-4"));
            if ((a.m_Type == ACTION_LOAD || a.m_Type == ACTION_START || a.m_Type == ACTION_LOOP) &&
                !qvShowRange.Contains(a.m_Show))
                Add(&a, placed.place, qvFinding::OutOfRange, Concat(L"show ", a.m_Show, L" is outside 1-99"));
            Saved(a, placed.place, text);
        }
    }

    // The saved text of the trigger's record `index` (in the view's order): the one the
    // caller gave, or made here. Good until the next call.
    template <class Record> const wxString& SavedText(size_t index, const Record& record) {
        if (m_Saved)
            return (*m_Saved)[index];
        wxString text = record.WriteLine();
        m_SavedText.swap(text); // the toolkit's strings have no move
        return m_SavedText;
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

    // A trigger with the event and the conditions (as a set, names aside) of an earlier one.
    void EventKeyOf(const qvTriggerView& view, std::string& key) {
        std::vector<std::string>& conditions = m_ConditionKeys; // their room is kept between triggers
        if (conditions.size() < view.conditions.size())
            conditions.resize(view.conditions.size());
        for (size_t i = 0; i < view.conditions.size(); ++i)
            ConditionKey(*view.conditions[i].record, conditions[i]);
        const auto end = conditions.begin() + static_cast<std::ptrdiff_t>(view.conditions.size());
        std::sort(conditions.begin(), end);
        EventKey(*view.trigger.record, key);
        for (auto it = conditions.begin(); it != end; ++it)
            if (it == conditions.begin() || *it != *(it - 1))
                key += *it; // each starts with its kind, and each of its numbers ends itself
    }

    static constexpr size_t NoTrigger = EventTable::NoTrigger;

    void SameEvent(const qvTriggerView& view, const FirstTrigger& earlier) {
        qvKeptProblem& problem = Add(view.trigger.record, view.trigger.place, qvFinding::SameEvent);
        problem.number = earlier.line;
        problem.otherFile = earlier.file;
        if (earlier.line <= 0)
            problem.text = std::make_unique<wxString>(earlier.title);
    }

    // conflict: a trigger that can act, with the earlier ones of its event.
    void Conflicts(const qvTriggerView& view) {
        if (m_CanAct && m_ConflictIndex.Summarize(view, m_ConflictTrigger))
            FindConflicts(view, m_ConflictTrigger);
    }

    void FindConflicts(const qvTriggerView& view, const ConflictTrigger& trigger) {
        m_ConflictIndex.Add(trigger, m_Found);
        for (const FoundConflict& found : m_Found)
            Add(view.trigger.record, view.trigger.place, qvFinding::Conflict,
                ConflictText(*view.trigger.record, trigger.times, view.trigger.place.file, found,
                             m_Views.files));
    }

    // Characters of text[start, end), as reading counts them: where wchar_t is UTF-16
    // (Windows), a character beyond U+FFFF is two units but one character.
    static size_t CharacterCount(const wxString& text, size_t start, size_t end) {
        size_t count = end - start;
        if constexpr (sizeof(wchar_t) == 2) {
            const wchar_t* units = text.wc_str();
            for (size_t i = start; i < end; ++i)
                count -= units[i] >= 0xdc00 && units[i] <= 0xdfff;
        }
        return count;
    }

    // line-too-long and not-read-back: the saved text, and that text read back.
    template <class Record>
    void Saved(const Record& record, const qvRecordPlace& place, const wxString& saved) {
        size_t start = 0;
        while (start <= saved.length()) {
            size_t end = saved.find(L"\r\n", start);
            if (end == wxString::npos)
                end = saved.length();
            const size_t length = CharacterCount(saved, start, end);
            if (length > static_cast<size_t>(qvConfigFile::LineLength))
                Add(&record, place, qvFinding::LineTooLong).number = static_cast<int>(length);
            start = end + 2;
        }
        std::string& bytes = m_Bytes;
        Utf8(saved, bytes);
        // Many unnamed records save the same text ("action = 1, stop"): each such text is
        // read once. A named record's text is nearly always its own: it is read at once.
        ReadBack fresh;
        ReadBack* back = &fresh;
        if (record.m_Name.empty()) {
            const auto cached = m_ReadBack.find(bytes);
            if (cached != m_ReadBack.end())
                back = &cached->second;
            else
                back = &m_ReadBack.emplace(bytes, ReadBack{}).first->second;
        }
        if (!back->done) {
            back->done = true;
            if (m_Reader.Read(bytes, back->keys)) {
                if (std::wcscmp(KeyOf(record), m_Reader.Reader().GetKey()) == 0)
                    back->record = std::make_unique<Record>(&m_Reader.Reader());
                back->keys += m_Reader.CountRest();
            }
        }
        const Record* read = static_cast<const Record*>(back->record.get());
        const int keys = back->keys;
        if (read && keys == 1 && SameRecord(record, *read))
            return;
        wxString as;
        if (!read)
            as = L"no record";
        else if (keys > 1)
            as = Concat(keys, L" records");
        else
            as = Quoted(read->GetTitle());
        Add(&record, place, qvFinding::NotReadBack,
            L"saved as " + Quoted(saved) + L", the record reads back as " + as);
    }

    static const wchar_t* KeyOf(const qvTriggerObject&) { return L"trigger"; }
    static const wchar_t* KeyOf(const qvConditionObject&) { return L"condition"; }
    static const wchar_t* KeyOf(const qvActionObject&) { return L"action"; }

    // not-understood: the record's line as read, read again to see its words. A word that
    // reading replaces by a default is never in the saved line, so a line saved as it was
    // read has none.
    void NotUnderstood(const qvObject* record, const qvRecordPlace& place, const wxString& saved,
                       const wchar_t* key) {
        if (place.text.empty())
            return;
        const int lineEnd = saved.Find(L"\r\n");
        const wxString recordLine =
            lineEnd == wxNOT_FOUND ? saved : saved.Mid(static_cast<size_t>(lineEnd) + 2);
        if (recordLine == place.text)
            return;
        // Lines written alike the same way (a list of days in another order) are read once.
        std::wstring line(key);
        line += L'\n';
        line += place.text.ToStdWstring();
        const auto cached = m_Words.find(line);
        if (cached != m_Words.end()) {
            for (const wxString& text : cached->second)
                Add(record, place, qvFinding::NotUnderstood, text);
            return;
        }
        const size_t before = m_Problems.size();
        WordsOf(record, place, key);
        std::vector<wxString>& texts = m_Words[line];
        for (size_t i = before; i < m_Problems.size(); ++i)
            texts.push_back(*m_Problems[i].text);
    }

    void WordsOf(const qvObject* record, const qvRecordPlace& place, const wchar_t* key) {
        const wxScopedCharBuffer utf8 = place.text.utf8_str();
        int keys = 0;
        if (!m_Reader.Read(std::string(utf8.data(), utf8.length()), keys))
            return;
        qvConfigFile& reader = m_Reader.Reader();
        if (!reader.GetKey() || std::wcscmp(reader.GetKey(), key) != 0)
            return;
        auto word = [&reader](int index) {
            const wchar_t* text = reader.GetString(index);
            return wxString(text ? text : L"");
        };
        auto number = [&](int index, const wchar_t* what) {
            if (reader.GetType(index) == ITEM_STRING && !word(index).empty())
                Add(record, place, qvFinding::NotUnderstood,
                    Quoted(word(index)) + L" is not a number: the " + what + L" is read as 0");
        };
        const wxString kind(key);
        if (kind == L"trigger") {
            const qvTriggerObject& t = *static_cast<const qvTriggerObject*>(record);
            switch (reader.GetStringIndex(qvTriggerObject::TriggerFileIdentifier, 0)) {
            case TRIGGER_CONTACT_CLOSE:
            case TRIGGER_CONTACT_OPEN:
                number(1, L"contact");
                break;
            case TRIGGER_CLOCK:
                if (!word(1).empty() && !IsClockText(word(1)))
                    Add(record, place, qvFinding::NotUnderstood,
                        L"clock time " + Quoted(word(1)) + L" is read as " + t.GetDefaultName());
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
                        L"unknown button " + Quoted(word(1)) + L" is read as " +
                            qvTriggerObject::Qm370FileIdentifier[0]);
                break;
            default:
                break;
            }
        } else if (kind == L"condition") {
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
                        Add(record, place, qvFinding::NotUnderstood,
                            L"unknown day " + Quoted(word(i)) + L" is dropped");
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
                    L"unknown condition " + Quoted(word(0)) + L" is read as " +
                        qvConditionObject().GetDefaultName());
                break;
            }
        } else {
            const int keyword = reader.GetType(0) == ITEM_NUMBER ? 1 : 0;
            const int type = reader.GetStringIndex(qvActionObject::ActionFileIdentifier, keyword);
            if (type == -1)
                Add(record, place, qvFinding::NotUnderstood,
                    L"unknown action " + Quoted(word(keyword)) + L" is read as " +
                        qvActionObject::ActionTypeNames[0]);
            else if (type == ACTION_LOAD || type == ACTION_START || type == ACTION_LOOP)
                number(keyword + 1, L"show");
        }
    }

    // The words of a date's text: its letters must hold a month, its digits are one day.
    void DateWords(const qvObject* record, const qvRecordPlace& place, const wxString& text, bool range) {
        const bool hasMonth =
            qvConditionObject::ContainsFromList(text, qvConditionObject::MonthIdentifier) >= 0;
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
            if (!IsLetter(c)) {
                ++i;
                continue;
            }
            const size_t start = i;
            while (i < text.length() && IsLetter(static_cast<wint_t>(text[i].GetValue())))
                ++i;
            const wxString w = text.Mid(start, i - start);
            if (qvConditionObject::ContainsFromList(w, qvConditionObject::MonthIdentifier) >= 0)
                continue;
            if (hasMonth)
                Add(record, place, qvFinding::NotUnderstood, Quoted(w) + L" is not a month: it is ignored");
            else
                Add(record, place, qvFinding::NotUnderstood,
                    Quoted(w) + L" is not a month" + MonthHint(w) + L": the " + (range ? L"range" : L"date") +
                        L" holds in every month");
        }
        if (digitRuns > 1)
            Add(record, place, qvFinding::NotUnderstood,
                Concat(L"the digits of ", Quoted(text), L" are read as one day, ",
                       qvConditionObject::ContainsNumber(text)));
    }

    const qvTriggerViews& m_Views;
    qvProblemFinder::Memory& m_Memory;
    std::vector<qvKeptProblem> m_Problems;
    std::vector<wxString> m_WhyNever; // of the trigger's conditions, from TriggerOwn to TriggerRecords
    const std::vector<wxString>* m_Saved = nullptr; // the records' saved texts, where given
    wxString m_SavedText;                           // one made here
    EventTable m_Events;
    ConflictIndex m_ConflictIndex;
    ConflictTrigger m_ConflictTrigger; // the trigger being looked at; its room is kept
    std::vector<FoundConflict> m_Found;
    bool m_CanAct = false;              // of the trigger TriggerOwn looked at last
    int32_t m_Group = -1;               // the place in its trigger of the record being looked at
    uint32_t m_Index = 0;
    std::vector<FirstTrigger> m_Firsts; // RunNext's triggers that were the first of their event
    std::string m_Key;                  // the key of the trigger being looked at; its room is kept
    std::vector<std::string> m_ConditionKeys;
    std::unordered_map<std::string, ReadBack>& m_ReadBack;
    std::string m_Bytes; // the text being read back; its room is kept from record to record
    std::unordered_map<std::wstring, std::vector<wxString>>& m_Words;
    RecordReader& m_Reader;
    std::vector<Class> m_Classes; // room for FindGroupConflicts
};

} // namespace

std::vector<qvProblem> qvFindProblems(const qvTriggerViews& views) {
    qvProblemFinder::Memory memory;
    return Finder(views, memory).Run();
}

std::vector<wxString> qvNotUnderstoodWords(const std::vector<std::pair<const qvObject*, wxString>>& lines) {
    const qvTriggerViews none;
    qvProblemFinder::Memory memory; // one reader and one cache for all the lines
    Finder finder(none, memory);
    for (const auto& line : lines)
        finder.LineWords(*line.first, line.second);
    std::vector<wxString> words;
    for (const qvKeptProblem& problem : finder.TakeProblems())
        words.push_back(TextOf(problem, none.files));
    return words;
}

namespace {

size_t CountRecords(const qvTriggerViews& views) {
    size_t records = 0;
    for (const qvTriggerView& view : views.triggers)
        records += 1 + view.conditions.size() + view.actions.size();
    return records;
}

} // namespace

qvProblemFinder::qvProblemFinder() : m_Memory(std::make_unique<Memory>()) {}

qvProblemFinder::~qvProblemFinder() = default;

void qvProblemFinder::Forget(size_t records) {
    // What is kept grows with every text edited; past a few times the file's records it is
    // let go and found again.
    if (m_Memory->readBack.size() + m_Memory->words.size() > 3 * records + 4096) {
        m_Memory->readBack.clear();
        m_Memory->words.clear();
    }
}

std::vector<qvProblem> qvProblemFinder::Find(const qvTriggerViews& views) {
    Forget(CountRecords(views));
    return Finder(views, *m_Memory).Run();
}

const std::vector<const qvKeptProblem*>& qvProblemFinder::FindKept(const qvTriggerViews& views,
                                                                   const std::vector<uint64_t>& stamps,
                                                                   uint64_t lines) {
    Forget(m_Memory->records);
    m_Memory->files = views.files;
    // Kept groups of event keys no trigger has any more are let go now and then.
    if (m_Memory->keyGroups.size() + m_Memory->conflictGroups.size() > 4 * views.triggers.size() + 4096)
        m_Memory->Clear();
    if (stamps.size() != views.triggers.size()) { // not one stamp a trigger: nothing to go by
        m_Memory->Clear();
        std::vector<uint64_t> fresh(views.triggers.size());
        for (size_t i = 0; i < fresh.size(); ++i)
            fresh[i] = i;
        Finder(views, *m_Memory, true).RunKept(fresh, 0);
        m_Memory->kept = false; // those stamps are no trigger's: the next call starts again
        return m_Memory->list;
    }
    Finder(views, *m_Memory, true).RunKept(stamps, lines);
    return m_Memory->list;
}

const qvProblemFinder::Change& qvProblemFinder::GetChange() const { return m_Memory->change; }

const std::vector<uint32_t>& qvProblemFinder::GetBegins() const { return m_Memory->begins; }

struct qvProblemStream::State {
    explicit State(const std::vector<wxString>& files) : finder(views, memory) { views.files = files; }
    qvTriggerViews views; // the files alone
    qvProblemFinder::Memory memory;
    Finder finder;
    std::vector<qvProblem> problems; // the last trigger's
};

qvProblemStream::qvProblemStream(const std::vector<wxString>& files)
    : m_State(std::make_unique<State>(files)) {}

qvProblemStream::~qvProblemStream() = default;

std::vector<qvProblem>& qvProblemStream::Add(const qvTriggerView& view, const std::vector<wxString>& files,
                                             const std::vector<wxString>* saved) {
    std::vector<wxString>& known = m_State->views.files;
    for (size_t i = known.size(); i < files.size(); ++i)
        known.push_back(files[i]);
    m_State->finder.RunNext(view, saved, m_State->problems);
    return m_State->problems;
}

std::vector<qvListEntry> qvMergeFindings(const std::vector<const qvFinding*>& load,
                                         const std::vector<const qvFinding*>& problems,
                                         const std::vector<qvReadingOrder>& orders) {
    std::set<std::pair<wxString, int>> notUnderstood; // file and line
    for (const qvFinding* problem : problems)
        if (problem->kind == qvFinding::NotUnderstood)
            notUnderstood.emplace(problem->file, problem->line);
    return qvMergeFindings(load, problems.size(), orders, notUnderstood);
}

std::vector<qvListEntry> qvMergeFindings(const std::vector<const qvFinding*>& load, size_t problems,
                                         const std::vector<qvReadingOrder>& orders,
                                         const std::set<std::pair<wxString, int>>& notUnderstood) {
    std::vector<size_t> placed(problems);
    for (size_t i = 0; i < problems; ++i)
        placed[i] = i;
    auto at = [&orders](size_t problem) {
        return problem < orders.size() ? orders[problem] : qvReadingOrder();
    };
    std::vector<bool> replaced(load.size(), false);
    if (!notUnderstood.empty())
        for (size_t i = 0; i < load.size(); ++i)
            replaced[i] = load[i]->kind == qvFinding::Changed &&
                          notUnderstood.count(std::make_pair(load[i]->file, load[i]->line)) > 0;
    std::stable_sort(placed.begin(), placed.end(), [&at](size_t a, size_t b) {
        const qvReadingOrder x = at(a);
        const qvReadingOrder y = at(b);
        return x.findingsBefore != y.findingsBefore ? x.findingsBefore < y.findingsBefore : x.order < y.order;
    });
    std::vector<qvListEntry> merged;
    merged.reserve(load.size() + problems);
    size_t next = 0;
    for (size_t i = 0; i <= load.size(); ++i) {
        for (; next < placed.size() && at(placed[next]).findingsBefore <= i; ++next)
            merged.push_back({false, placed[next]});
        if (i < load.size() && !replaced[i])
            merged.push_back({true, i});
    }
    return merged;
}

qvFinding qvProblemFinder::FindingOf(const qvKeptProblem& problem) const {
    qvFinding finding;
    wxString text = TextOf(problem, m_Memory->files);
    SetFinding(problem, m_Memory->files, text, finding);
    return finding;
}

const wxString& qvProblemFinder::FileOf(const qvKeptProblem& problem) const {
    return ::FileOf(problem, m_Memory->files);
}
