/*
 * Turns a trigger file's views into a plan that can be printed or exported: its triggers in words,
 * pictures of the week and the playbacks, and a checklist of inputs to try. qvMakeShowPlan fills
 * the plan; qvPlanText and qvPlanCsv only format what it holds. The checklist is built by picking
 * hours and input states at which triggers can be tried and asking qvSimulate what happens there,
 * so expectations come from the simulation. A Span is shared by the steps: WalkTimelines must mark
 * its opening hours before Checklist chooses hours by them. Triggers are referred to by position,
 * the same in the views and in the plan.
 */
#include "analysis/showplan.h"

#include "analysis/explain.h"
#include "analysis/planpictures.h"
#include "analysis/showtext.h"
#include "model/fileidentity.h"
#include "triggerfile/readfile.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

// Indexed by qvPlanTextId, so the order here must be the enum's. The assertion below compares only
// the counts, with the closing null as the extra one, and does not notice two texts that are
// swapped. {1} to {3} are places for qvPlanFill.
const wchar_t* const qvPlanTexts[] = {
    L"Show plan: {1}",
    L"File",
    L"Saved",
    L"Size",
    L"SHA-256",
    L"Span",
    L"Printed",
    L"the file cannot be read",
    L"not saved: this plan shows the edits, which the file does not have yet",
    L"{1} bytes",
    L"{1} (the first digits sha256sum prints)",
    L"{1} to {2}",
    L"({1} days)",
    L"(1 day)",
    L"Triggers ({1})",
    L"Conditions",
    L"Actions",
    L"none",
    L"line {1}",
    L"line {1} of {2}",
    L"new",
    L"The week",
    L"The playbacks",
    L"Problems ({1})",
    L"No problems found.",
    L"Commissioning checklist ({1} checks)",
    L"Try each input at the time given, with the inputs set as given, and tick the box when what "
    L"must happen does.",
    L"Inputs",
    L"Clock firings on {1}",
    L"No clock trigger fires on that day.",
    L"at",
    L"set",
    L"expect",
    L"by",
    L"nothing",
    L"nothing should happen",
    L"not armed in this span: {1}",
    L"Never acts",
    L"{1}  {2}: {3}",
    L"power on",
    L"contact {1} closes",
    L"contact {1} opens",
    L"clock at {1}",
    L"MIDI note {1} is played",
    L"MIDI note {1} is released",
    L"MIDI program {1} is chosen",
    L"MIDI controller {1} changes",
    L"DMX channel {1} switches on",
    L"DMX channel {1} switches off",
    L"panel button {1} is pressed",
    L"custom event \"{1}\"",
    L"custom event \"{1}\" with parameters \"{2}\"",
    L"contact {1} closed",
    L"contact {1} open",
    L"DMX channel {1} on",
    L"DMX channel {1} off",
    L"{1}-{2}",
    L"check",
    L"section",
    L"input",
    L"event",
    L"at",
    L"until",
    L"set",
    L"input states",
    L"must happen",
    L"fired by",
    L"done",
    L"input",
    L"clock",
    L"page {1} of {2}",
    L"The week from the span's first day and the playbacks over the span, as the schedule window "
    L"draws them.",
    L"This week holds more firings or armed stretches than the schedule window shows.",
    L"This span holds more changes of the playbacks' states than the schedule window shows; choose a shorter "
    L"span.",
    L"Commissioning checklist (1 check)",
    nullptr};

static_assert(sizeof(qvPlanTexts) / sizeof(qvPlanTexts[0]) == qvPlanTextCount + 1,
              "a text for each qvPlanTextId");

wxString qvPlanFill(int id, const wxString& one, const wxString& two, const wxString& three) {
    wxString text;
    for (const wchar_t* t = qvPlanTexts[id]; *t; ++t) {
        // The tests run left to right and stop at the first that fails, so a brace at the end of
        // the text meets the closing null in t[1] and t[2] is not read.
        if (t[0] == L'{' && t[1] >= L'1' && t[1] <= L'3' && t[2] == L'}') {
            text += t[1] == L'1' ? one : t[1] == L'2' ? two : three;
            // Passes the digit and the closing brace's predecessor; the loop's own step passes the
            // third character.
            t += 2;
        } else {
            text += *t;
        }
    }
    return text;
}

namespace {

wxString Text(int id) {
    return qvPlanTexts[id];
}

wxString Number(long long value) {
    return wxString::Format("%lld", value);
}

// SHA-256 (FIPS 180-4), fed in pieces.
class Sha256 {
public:
    // Gathers bytes in m_Block and compresses it whenever 64 are there, so the pieces may have any
    // size. After 100 bytes one block is done and 36 wait; 30 more complete the second block with
    // 28 and leave 2.
    void Add(const unsigned char* data, size_t size) {
        m_Length += size;
        while (size > 0) {
            // m_Used is below 64 here, so at least one byte is taken and the loop always gets on.
            const size_t take = std::min(size, sizeof m_Block - m_Used);
            std::memcpy(m_Block + m_Used, data, take);
            m_Used += take;
            data += take;
            size -= take;
            if (m_Used == sizeof m_Block) {
                Compress(m_Block);
                m_Used = 0;
            }
        }
    }
    // Ends the message and returns 64 lowercase digits. The padding goes through Add into the
    // state, so the object can neither take more data nor give the digest a second time.
    std::string Hex() {
        // Taken before the padding, because Add counts the padding bytes into m_Length too.
        const uint64_t bits = m_Length * 8;
        const unsigned char one = 0x80, zero = 0;
        Add(&one, 1);
        // Zeros up to byte 56 leave room for the 8 bytes of length. A message of 3 bytes takes the
        // 0x80 and 52 zeros; one of 60 bytes is past 56 after the 0x80, so the zeros fill that
        // block and go on to byte 56 of the next.
        while (m_Used != 56)
            Add(&zero, 1);
        // The length in bits, highest byte first.
        unsigned char length[8];
        for (int i = 0; i < 8; ++i)
            length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
        // These 8 bytes complete the block, so Add compresses it and m_State is final when it is
        // read below.
        Add(length, 8);
        static const char Digits[] = "0123456789abcdef";
        std::string hex;
        for (const uint32_t word : m_State)
            for (int shift = 28; shift >= 0; shift -= 4)
                hex += Digits[(word >> shift) & 0xf];
        return hex;
    }

private:
    // n must be from 1 to 31: with 0 the left shift would be by the full 32 bits, which C++ leaves
    // undefined.
    static uint32_t Rotate(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    // Mixes one block of 64 bytes into m_State. The sums are meant to wrap at 32 bits, which
    // unsigned arithmetic guarantees; a signed or wider type would change the digest.
    void Compress(const unsigned char* block) {
        static const uint32_t K[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        // The first 16 words are the block's bytes, highest first, whatever the machine's byte
        // order. The casts come before the shifts because a byte would otherwise be promoted to a
        // signed int and shifted into its sign bit.
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
                   static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
        // The other 48 words each depend on words 2, 7, 15 and 16 places back, so they must be
        // made in ascending order.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3], e = m_State[4],
                 f = m_State[5], g = m_State[6], h = m_State[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 =
                h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
            const uint32_t t2 =
                (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The variables move down one place, from the last to the first, so that none is
            // overwritten before it has been passed on; t1 and t2 were worked out from the old
            // values.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The result is added to the state the block started from, not put in its place: that
        // chains the blocks.
        m_State[0] += a;
        m_State[1] += b;
        m_State[2] += c;
        m_State[3] += d;
        m_State[4] += e;
        m_State[5] += f;
        m_State[6] += g;
        m_State[7] += h;
    }

    // The starting state is set only here, so each message needs an object of its own.
    uint32_t m_State[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char m_Block[64] = {};
    // How many bytes of m_Block wait for the rest of their block: 0 to 63 between calls of Add.
    size_t m_Used = 0;
    // Bytes given to Add so far.
    uint64_t m_Length = 0;
};

} // namespace

// The digest of bytes already in memory. With size 0 the pointer is not read and the result is the
// digest of the empty message.
std::string qvSha256Hex(const void* bytes, size_t size) {
    Sha256 sha;
    sha.Add(static_cast<const unsigned char*>(bytes), size);
    return sha.Hex();
}

// Reads the file once to the end, hashing and counting the same bytes, so size and checksum belong
// together. `found` is set only after the last byte: where the file is missing, cannot be opened
// or fails partway, the result has just its path.
qvPlanFile qvPlanFileOf(const wxString& path) {
    qvPlanFile file;
    file.path = path;
    const qvFileIdentity identity = qvFileIdentity::Of(path);
    qvReadFile reader;
    if (!identity.exists || !reader.Open(path))
        return file;
    Sha256 sha;
    // Read in pieces of 64 KB, so the memory needed does not grow with the file.
    unsigned char buffer[64 * 1024];
    uint64_t size = 0;
    for (;;) {
        const std::ptrdiff_t got = reader.Read(buffer, sizeof buffer);
        // A failed read drops what was hashed so far rather than giving the checksum of part of a
        // file.
        if (got < 0)
            return file;
        if (got == 0)
            break;
        sha.Add(buffer, static_cast<size_t>(got));
        size += static_cast<uint64_t>(got);
    }
    file.found = true;
    file.size = size;
    // The first 12 of the 64 digits, enough to compare by eye with the full ones.
    file.checksum = sha.Hex().substr(0, 12);
    // wxDateTime shows the time in the local time zone, and its months count from 0, hence the
    // added 1.
    const wxDateTime saved(static_cast<time_t>(identity.modified));
    file.saved = qvMoment{saved.GetYear(),   static_cast<int>(saved.GetMonth()) + 1,
                          saved.GetDay(),    saved.GetHour(),
                          saved.GetMinute(), saved.GetSecond()};
    return file;
}

namespace {

// A contact or DMX channel in a state.
struct Input {
    // True for a contact, false for a DMX channel.
    bool contact;
    int number;
    // Contacts come before DMX channels, each in ascending number; contact 3 and channel 3 are
    // different keys. This is also the order in which a check lists its states.
    bool operator<(const Input& other) const {
        return contact != other.contact ? contact : number < other.number;
    }
};
using InputStates = std::map<Input, bool>;

// The states a trigger's contact and DMX conditions need, but for the event's own input,
// which the event sets (a trigger that can act never needs it otherwise).
InputStates NeedsOf(const qvTriggerView& view, const qvEvent& event) {
    qvEventInput own{};
    // `own` is looked at only where the event has an input.
    const bool hasOwn = qvInputOfEvent(event, own);
    InputStates needs;
    for (const auto& placed : view.conditions) {
        const qvConditionObject& c = *placed.record;
        Input input{};
        bool state = false;
        switch (c.m_Type) {
        case CONDITION_CONTACT_CLOSED:
        case CONDITION_CONTACT_OPEN:
            input = {true, c.m_Contact};
            state = c.m_Type == CONDITION_CONTACT_CLOSED;
            break;
        case CONDITION_DMX_ON:
        case CONDITION_DMX_OFF:
            input = {false, c.m_DmxChannel};
            state = c.m_Type == CONDITION_DMX_ON;
            break;
        // The conditions on time are left to Arming.
        default:
            continue;
        }
        if (hasOwn && own.contact == input.contact && own.number == input.number)
            continue;
        // Where two conditions name the same input, the state of the first is kept.
        needs.emplace(input, state);
    }
    return needs;
}

// Whether both sets can be set at once. An input that only one of them names is no conflict:
// {contact 1 closed} agrees with {contact 1 closed, contact 2 open} but not with {contact 1 open}.
// Callers merge the sets only after this, so their insert() adds inputs and never has to change a
// state.
bool Agrees(const InputStates& states, const InputStates& needs) {
    for (const auto& [input, state] : needs) {
        const auto found = states.find(input);
        if (found != states.end() && found->second != state)
            return false;
    }
    return true;
}

// When a trigger is armed: its weekday, hour and date conditions (docs/semantics.md, "When
// other triggers are armed").
struct Arming {
    // Pointers to the records of the view, which must outlive this.
    std::vector<const qvConditionObject*> time;
    // Bit h for the hour from h:00, 0 to 23. It starts with all 24 set, so a trigger without time
    // conditions is armed at any hour.
    unsigned hours = 0xffffff;

    // Sorts out the conditions once, so that days and hours can then be asked without the view.
    // Hours are what the conditions have in common: one that allows 9 to 17 and one that allows 12
    // to 20 leave 12 to 17, and two that share no hour leave 0.
    explicit Arming(const qvTriggerView& view) {
        for (const auto& placed : view.conditions)
            if (!qvIsInputCondition(*placed.record)) {
                time.push_back(placed.record);
                hours &= qvHoursOf(*placed.record);
            }
    }
    // Tells only of the day. The hour must be tested against `hours` as well, as ArmedIn and
    // PreferredHour do.
    bool OnDay(const qvMoment& day) const {
        for (const qvConditionObject* c : time)
            if (!qvHoldsOnDay(*c, day.year, day.month, day.day))
                return false;
        return true;
    }
};

// The span's days and hours, with the opening hours: those at whose start the schedule
// has a playback playing a show.
struct Span {
    qvMoment from;
    int days = 0;
    // One for each day of the span, so a day's date is worked out only once.
    std::vector<qvMoment> dates;
    // Hour 30 is 06:00 on the second day.
    std::vector<char> opening; // by hour of the span

    // `count` must not be negative, since it is cast to an unsigned size; the callers pass at
    // least 1.
    Span(const qvMoment& first, int count)
        : from(first), days(count), opening(static_cast<size_t>(count) * 24, 0) {
        // SecondOf counts from the start of the first day, so the time given with it must not
        // shift the span.
        from.hour = from.minute = from.second = 0;
        // Counting in day numbers carries over the ends of months and years.
        const long long day = qvDaysFromCivil(from.year, from.month, from.day);
        for (int d = 0; d < days; ++d) {
            qvMoment date;
            qvCivilFromDays(day + d, date.year, date.month, date.day);
            dates.push_back(date);
        }
    }
    long long FirstDay() const { return qvDaysFromCivil(from.year, from.month, from.day); }
    // `hour` must lie within the span, below days * 24. Hour 30 takes the date of day 1 and the
    // hour 6.
    qvMoment MomentOf(size_t hour) const {
        qvMoment moment = dates[hour / 24];
        moment.hour = static_cast<int>(hour % 24);
        return moment;
    }
    // Marks the hours from `begin` (seconds from the span's start) to `end` as open.
    void Open(long long begin, long long end) {
        const long long limit = static_cast<long long>(opening.size()) * 3600;
        // An hour counts when its start lies in the stretch, so `begin` is rounded up to a whole
        // hour. From 09:30 to 11:15 the hours 10 and 11 are marked, but not 9, at whose start
        // nothing played yet. A stretch that goes on past the span is cut at its end.
        for (long long hour = (begin + 3599) / 3600; hour * 3600 < std::min(end, limit); ++hour)
            opening[static_cast<size_t>(hour)] = 1;
    }
    // Seconds since 00:00:00 of the first day. A day always has 86400 of them here: changes of the
    // clock to and from summer time play no part.
    long long SecondOf(const qvMoment& m) const {
        return (qvDaysFromCivil(m.year, m.month, m.day) - FirstDay()) * 86400 + m.hour * 3600 +
               m.minute * 60 + m.second;
    }
    // The hour as counted from the span's start, or -1 when nothing plays at the start of any
    // hour.
    long long FirstOpening() const {
        for (size_t h = 0; h < opening.size(); ++h)
            if (opening[h])
                return static_cast<long long>(h);
        return -1;
    }
};

// Hours of the span count from 0, so -1 cannot be taken for one.
constexpr long long NoHour = -1;

// The hour of the span at which a trigger is best tried: the first opening hour in which
// it is armed, else the first hour in which it is armed.
long long PreferredHour(const Arming& arming, const Span& span) {
    // The first hour armed, kept in case no opening hour turns up.
    long long first = NoHour;
    // No hour satisfies the conditions together, so no day needs looking at.
    if (arming.hours == 0)
        return NoHour;
    for (int d = 0; d < span.days; ++d) {
        if (!arming.OnDay(span.dates[static_cast<size_t>(d)]))
            continue;
        for (int h = 0; h < 24; ++h) {
            if (!(arming.hours >> h & 1u))
                continue;
            const long long hour = d * 24LL + h;
            if (first == NoHour)
                first = hour;
            // An opening hour wins even over an earlier hour outside the opening. A trigger armed
            // from 6 to 20 in a show that opens at 9 is tried at 9; if nothing plays in the span
            // it is tried at 6.
            if (span.opening[static_cast<size_t>(hour)])
                return hour;
        }
    }
    // Still NoHour when the conditions hold on no day of the span.
    return first;
}

// `hour` counts from the span's start: 33 tests bit 9 of the hours and the date of the second day.
// The bit is tested first, as it costs less than the conditions of the day.
bool ArmedIn(const Arming& arming, const Span& span, long long hour) {
    return (arming.hours >> (hour % 24) & 1u) && arming.OnDay(span.dates[static_cast<size_t>(hour / 24)]);
}

// In file order, with the playback's number beside the texts because qvPlanExpected sorts by it.
std::vector<qvPlanAction> ActionsOf(const qvTriggerView& view) {
    std::vector<qvPlanAction> actions;
    for (const auto& placed : view.actions)
        actions.push_back(
            {placed.record->m_Playback, placed.record->GetTitle(), qvExplainAction(*placed.record)});
    return actions;
}

wxString StateText(const Input& input, bool state) {
    return qvPlanFill(input.contact ? (state ? qvPlanStateClosed : qvPlanStateOpen)
                                    : (state ? qvPlanStateDmxOn : qvPlanStateDmxOff),
                      Number(input.number));
}

// The state as a fixed word such as "closed:3" or "dmx_off:12", for the column that programs read;
// StateText gives the same state as a sentence from qvPlanTexts.
wxString StateWord(const Input& input, bool state) {
    return wxString(input.contact ? (state ? "closed:" : "open:") : (state ? "dmx_on:" : "dmx_off:")) +
           Number(input.number);
}

// The triggers of one event kind, as views of their own: an event starts no trigger of
// another kind, so the simulation says the same of them as of the whole file.
struct KindViews {
    qvTriggerViews views;
    // MakeCheck needs this to turn a position the simulation reports into one of the whole file.
    std::vector<size_t> positions; // of each in the whole file's views
};

// The row of `event` at `moment` with `states` set: what the simulation says there.
qvPlanCheck MakeCheck(const KindViews& kind, qvPlanCheck::Section section, const qvEvent& event,
                      const wxString& word, const wxString& what, const qvMoment& moment,
                      const InputStates& states) {
    // What fires is what the simulation says, not what the caller expected: the row can list
    // triggers the caller did not choose and lack one it did. Callers therefore read check.fired
    // to see which triggers the row has tried.
    qvPlanCheck check;
    check.section = section;
    check.event = event;
    check.eventWord = word;
    check.what = what;
    check.moment = moment;
    check.weekday = qvWeekday(moment.year, moment.month, moment.day);
    // Conditions on time hold or fail for an hour as a whole, so an input may be tried at any time
    // within it; a clock firing has its exact second.
    check.wholeHour = section == qvPlanCheck::Input;
    // Only the inputs in `states` are set; the rest stay as a new qvInputStates has them.
    qvInputStates inputs;
    for (const auto& [input, state] : states) {
        if (input.contact)
            inputs.SetContact(input.number, state);
        else
            inputs.SetDmx(input.number, state);
        check.stateWords.push_back(StateWord(input, state));
        check.states.push_back(StateText(input, state));
    }
    // A trigger with any outcome but Fires is only counted, as blocked.
    for (const qvSimulatedTrigger& simulated : qvSimulate(kind.views, event, moment, inputs)) {
        if (simulated.outcome == qvOutcome::Fires)
            check.fired.push_back(
                {kind.positions[simulated.trigger], ActionsOf(kind.views.triggers[simulated.trigger])});
        else
            ++check.blocked;
    }
    return check;
}

// One input the checklist tries: its event, and its partner (closing for opening, ...),
// whose first row gives the moment where this one has nothing to try.
struct Trial {
    qvEvent event;
    // Must not be empty: MakeCheck copies it to eventWord, and Checklist knows a row that is still
    // to be made by its empty eventWord.
    wxString word;
    wxString what;
    // The partner's position in the list of trials, -1 for an input that has none.
    int partner = -1;
};

// Lists each input once, however many triggers it starts. Sets give ascending numbers within a
// kind, while custom events keep the order of the file. Clock triggers get no trial here, as
// Checklist takes their times from the schedule.
std::vector<Trial> TrialsOf(const qvTriggerViews& views) {
    std::set<int> contacts, channels, notes, programs, controls, buttons;
    std::vector<std::pair<wxString, wxString>> customs; // text, parameters: in file order, each once
    std::set<std::pair<wxString, wxString>> seenCustom;
    std::set<wxString> customWithParameters; // texts some trigger gives parameters
    bool powerOn = false;
    for (const qvTriggerView& view : views.triggers) {
        const qvTriggerObject& t = *view.trigger.record;
        switch (t.m_Type) {
        case TRIGGER_POWER_ON:
            powerOn = true;
            break;
        case TRIGGER_CONTACT_CLOSE:
        case TRIGGER_CONTACT_OPEN:
            // A number out of range belongs to no real input, so it gets no row. The same holds
            // for the other kinds below.
            if (qvContactRange.Contains(t.m_Contact))
                contacts.insert(t.m_Contact);
            break;
        case TRIGGER_MIDI_NOTE_ON:
        // On and off go into one set, so a note used only for its on event has its release tried
        // too, where perhaps nothing should happen. Contacts and DMX channels work the same way.
        case TRIGGER_MIDI_NOTE_OFF:
            if (qvMidiRange.Contains(t.m_MidiNumber))
                notes.insert(t.m_MidiNumber);
            break;
        case TRIGGER_MIDI_PROGRAM:
            if (qvMidiRange.Contains(t.m_MidiNumber))
                programs.insert(t.m_MidiNumber);
            break;
        case TRIGGER_MIDI_CONTROL:
            if (qvMidiRange.Contains(t.m_MidiNumber))
                controls.insert(t.m_MidiNumber);
            break;
        case TRIGGER_DMX_ON:
        case TRIGGER_DMX_OFF:
            if (qvDmxRange.Contains(t.m_DmxChannel))
                channels.insert(t.m_DmxChannel);
            break;
        case TRIGGER_PANEL_BUTTON:
            if (qvButtonRange.Contains(t.m_Button))
                buttons.insert(t.m_Button);
            break;
        case TRIGGER_CUSTOM:
            // emplace tells whether the pair is new, which keeps `customs` free of repeats without
            // sorting it.
            if (seenCustom.emplace(t.m_CustomTrigger, t.m_CustomParameters).second)
                customs.emplace_back(t.m_CustomTrigger, t.m_CustomParameters);
            if (!t.m_CustomParameters.empty())
                customWithParameters.insert(t.m_CustomTrigger);
            break;
        default:
            break;
        }
    }
    // What qvInputsNamed finds joins the same sets, so an input that is also in a trigger's event
    // is still tried once.
    const qvNamedInputs named = qvInputsNamed(views);
    contacts.insert(named.contacts.begin(), named.contacts.end());
    channels.insert(named.dmxChannels.begin(), named.dmxChannels.end());

    std::vector<Trial> trials;
    auto add = [&trials](int type, int number, const wxString& word, int what) {
        Trial trial;
        trial.event.type = type;
        trial.event.number = number;
        trial.word = word;
        trial.what = qvPlanFill(what, Number(number));
        trials.push_back(trial);
    };
    // Each pair as one does it: closing then opening, on then off.
    auto pair = [&](int first, int second, const char* firstWord, const char* secondWord, int firstWhat,
                    int secondWhat, int number) {
        add(first, number, wxString(firstWord) + Number(number), firstWhat);
        add(second, number, wxString(secondWord) + Number(number), secondWhat);
        // Both are in the list by now: with 6 trials they are at 4 and 5, and each gets the
        // other's position.
        const int at = static_cast<int>(trials.size());
        trials[static_cast<size_t>(at - 2)].partner = at - 1;
        trials[static_cast<size_t>(at - 1)].partner = at - 2;
    };
    // The event stays as a new qvEvent is, and Checklist looks up its triggers by that type.
    if (powerOn) {
        Trial trial;
        trial.word = "poweron";
        trial.what = Text(qvPlanWhatPowerOn);
        trials.push_back(trial);
    }
    for (const int contact : contacts)
        pair(TRIGGER_CONTACT_CLOSE, TRIGGER_CONTACT_OPEN, "close:", "open:", qvPlanWhatClose, qvPlanWhatOpen,
             contact);
    for (const int channel : channels)
        pair(TRIGGER_DMX_ON, TRIGGER_DMX_OFF, "dmx_on:", "dmx_off:", qvPlanWhatDmxOn, qvPlanWhatDmxOff,
             channel);
    for (const int note : notes)
        pair(TRIGGER_MIDI_NOTE_ON, TRIGGER_MIDI_NOTE_OFF, "midi_note_on:", "midi_note_off:", qvPlanWhatNoteOn,
             qvPlanWhatNoteOff, note);
    for (const int program : programs)
        add(TRIGGER_MIDI_PROGRAM, program, "midi_program:" + Number(program), qvPlanWhatProgram);
    for (const int control : controls)
        add(TRIGGER_MIDI_CONTROL, control, "midi_control:" + Number(control), qvPlanWhatControl);
    for (const int button : buttons) {
        Trial trial;
        trial.event.type = TRIGGER_PANEL_BUTTON;
        trial.event.number = button;
        // The number passed qvButtonRange above, which is what lets it index the two tables.
        trial.word = wxString("button:") + qvTriggerObject::Qm370FileIdentifier[button];
        trial.what = qvPlanFill(qvPlanWhatButton, qvTriggerObject::Qm370ButtonNames[button]);
        trials.push_back(trial);
    }
    for (const auto& [text, parameters] : customs) {
        Trial trial;
        trial.event.type = TRIGGER_CUSTOM;
        trial.event.text = text;
        trial.event.parameters = parameters;
        trial.event.withParameters = true;
        // The event as simulate reads it: without parameters it starts every trigger of
        // the text, which is this one's only where no trigger of the text has any.
        trial.word = "custom:" + text;
        // With triggers for "go" and for "go" with parameters "2", the words are "custom:go:" and
        // "custom:go:2"; the closing colon says that the parameters are empty. With the first
        // trigger alone the word is just "custom:go".
        if (!parameters.empty())
            trial.word << ":" << parameters;
        else if (customWithParameters.count(text))
            trial.word << ":";
        trial.what = parameters.empty() ? qvPlanFill(qvPlanWhatCustom, text)
                                        : qvPlanFill(qvPlanWhatCustomWith, text, parameters);
        trials.push_back(trial);
    }
    return trials;
}

// The schedule's opening hours of the span, and with `lanes` the playbacks' timelines
// too, as long as they hold no more than `limit` changes.
void WalkTimelines(const qvTriggerViews& views, Span& span, std::vector<qvPlaybackTimeline>* lanes,
                   size_t limit, bool* over) {
    // Counts the changes of all playbacks together, since the limit is for the picture as a whole.
    // `over` may be null only when `lanes` is.
    size_t changes = 0;
    if (over)
        *over = false;
    const long long end = span.days * 86400LL;
    for (const int playback : qvTimelinePlaybacks(views)) {
        if (lanes)
            lanes->push_back({playback, {}});
        // The stretch since the last entry: where it began and whether a show plays in it. An
        // entry tells only what starts, so a stretch can be marked when the next entry ends it.
        long long start = 0;
        bool plays = false;
        qvForEachTimelineEntry(views, playback, span.from, span.days, [&](const qvTimelineEntry& entry) {
            const long long second = span.SecondOf(entry.moment);
            if (plays)
                span.Open(start, second);
            start = second;
            plays = entry.scheduled.Plays();
            // Past the limit the lanes stop growing but the walk goes on, because the opening
            // hours must be complete for the checklist.
            if (lanes && !*over) {
                // Exactly `limit` changes still fit: with a limit of 3, the fourth sets `over`.
                if (changes == limit)
                    *over = true;
                else {
                    ++changes;
                    lanes->back().entries.push_back(entry);
                }
            }
            return true;
        });
        // The last stretch has no entry to end it and lasts to the end of the span.
        if (plays)
            span.Open(start, end);
    }
    // Part of the lanes would look like the whole picture, so none are kept.
    if (lanes && *over)
        lanes->clear();
}

// Gives the rows of the inputs first, in the order of TrialsOf, then the clock's; qvPlanText
// relies on that order for its headings. When `progress` returns false the result is empty and
// `cancelled` true, though `neverActs` may already have entries.
std::vector<qvPlanCheck> Checklist(const qvTriggerViews& views, const Span& span,
                                   std::vector<qvPlanNeverActs>* neverActs, const qvPlanProgress& progress,
                                   bool& cancelled) {
    cancelled = false;
    std::vector<char> never(views.triggers.size(), 0);
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const wxString why = qvWhyNeverFires(views.triggers[i]);
        if (!why.empty()) {
            never[i] = 1;
            if (neverActs)
                neverActs->push_back({i, why});
        }
    }
    const long long firstOpening = span.FirstOpening();
    const std::vector<Trial> trials = TrialsOf(views);
    // The rows of each trial, kept apart until the end because a trial may take its moment from a
    // partner that comes later.
    std::vector<std::vector<qvPlanCheck>> rows(trials.size());
    std::map<int, std::vector<size_t>> byType; // the triggers of each event kind that can act, in file order
    std::map<int, KindViews> kinds;            // all triggers of each kind
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const int type = views.triggers[i].trigger.record->m_Type;
        if (!never[i])
            byType[type].push_back(i);
        // Triggers that never fire are left in here, so the simulation sees every trigger of the
        // kind; only byType, from which rows are planned, leaves them out.
        KindViews& kind = kinds[type];
        kind.views.triggers.push_back(views.triggers[i]);
        kind.positions.push_back(i);
    }
    // A place names its file by position in this list, so the smaller views need the same list.
    for (auto& [type, kind] : kinds)
        kind.views.files = views.files;
    for (size_t trial = 0; trial < trials.size(); ++trial) {
        // The inputs take the stretch from 0.2 to 0.8 of the progress: trial 5 of 10 reports 0.5.
        if (progress &&
            !progress(0.2 + 0.6 * static_cast<double>(trial) / static_cast<double>(trials.size()))) {
            cancelled = true;
            return {};
        }
        const Trial& t = trials[trial];
        // The triggers the input starts that can act, with when each is best tried.
        struct Candidate {
            size_t trigger;
            Arming arming;
            InputStates needs;
            long long preferred;
        };
        std::vector<Candidate> candidates;
        std::vector<size_t> notArmed;
        for (const size_t i : byType[t.event.type]) {
            const qvTriggerView& view = views.triggers[i];
            if (!qvEventStarts(t.event, *view.trigger.record, span.from))
                continue;
            Arming arming(view);
            const long long preferred = PreferredHour(arming, span);
            // A trigger whose time conditions never hold in the span cannot be tried; it is named
            // under the input's first row instead.
            if (preferred == NoHour)
                notArmed.push_back(i);
            else
                candidates.push_back({i, std::move(arming), NeedsOf(view, t.event), preferred});
        }
        // A row for the first untried trigger at its hour, with every other trigger armed
        // then whose inputs agree: each trigger that is armed at some moment fires in one row.
        std::vector<char> tried(candidates.size(), 0);
        // Each round marks at least `first` as tried, so there are at most as many rows as
        // candidates.
        for (;;) {
            // The untried candidate with the earliest preferred hour. The comparison is strict, so
            // of two with the same hour the first in the file is taken.
            size_t first = candidates.size();
            for (size_t c = 0; c < candidates.size(); ++c)
                if (!tried[c] &&
                    (first == candidates.size() || candidates[c].preferred < candidates[first].preferred))
                    first = c;
            if (first == candidates.size())
                break;
            const long long hour = candidates[first].preferred;
            InputStates states = candidates[first].needs;
            // `states` grows as candidates join, so each must agree with those before it. If the
            // first needs contact 1 closed, one that needs contact 2 open joins, and a later one
            // that needs contact 2 closed waits for a row of its own.
            for (size_t c = 0; c < candidates.size(); ++c)
                if (c != first && ArmedIn(candidates[c].arming, span, hour) &&
                    Agrees(states, candidates[c].needs))
                    states.insert(candidates[c].needs.begin(), candidates[c].needs.end());
            qvPlanCheck check = MakeCheck(kinds[t.event.type], qvPlanCheck::Input, t.event, t.word, t.what,
                                          span.MomentOf(static_cast<size_t>(hour)), states);
            // Marked whatever the simulation says, for otherwise a trigger that did not fire would
            // be chosen again for ever.
            tried[first] = 1;
            // The others count as tried only if they did fire; the rest get another round.
            for (const qvPlanFiring& fired : check.fired)
                for (size_t c = 0; c < candidates.size(); ++c)
                    if (candidates[c].trigger == fired.trigger)
                        tried[c] = 1;
            rows[trial].push_back(std::move(check));
        }
        // The row added here is empty but for notArmed, and its empty eventWord marks it for the
        // pass below. A trial thus has at least one row, which front() relies on.
        if (!notArmed.empty() || rows[trial].empty()) {
            if (rows[trial].empty())
                rows[trial].push_back(qvPlanCheck()); // its moment is chosen once every input has its rows
            rows[trial].front().notArmed = std::move(notArmed);
        }
    }
    // An input with nothing to try is tried where its partner first is (opening the door
    // just closed), else at the first opening hour.
    std::vector<qvPlanCheck> checks;
    // A pass of its own, because the partner may be later in the list: a closing looks at the
    // opening that follows it.
    for (size_t trial = 0; trial < trials.size(); ++trial) {
        std::vector<qvPlanCheck>& own = rows[trial];
        if (own.size() == 1 && own.front().eventWord.empty()) {
            const Trial& t = trials[trial];
            const int partner = t.partner;
            // Without any opening hour FirstOpening gives -1, which becomes hour 0, the start of
            // the span.
            qvMoment moment = span.MomentOf(static_cast<size_t>(std::max(0LL, firstOpening)));
            // Where neither partner had anything to try, the first is made at the fallback moment
            // and the second then takes that moment from it, so the two stay together.
            if (partner >= 0 && !rows[static_cast<size_t>(partner)].front().eventWord.empty())
                moment = rows[static_cast<size_t>(partner)].front().moment;
            // Taken out first, since the new row replaces the one that holds it.
            std::vector<size_t> notArmed = std::move(own.front().notArmed);
            own.front() =
                MakeCheck(kinds[t.event.type], qvPlanCheck::Input, t.event, t.word, t.what, moment, {});
            own.front().notArmed = std::move(notArmed);
        }
    }
    for (std::vector<qvPlanCheck>& own : rows)
        for (qvPlanCheck& check : own)
            checks.push_back(std::move(check));

    // The clock firings of the first day, moment by moment, each trigger in one row.
    if (progress && !progress(0.85)) {
        cancelled = true;
        return {};
    }
    // Only the span's first day: the checklist is worked through on one day, and later days are
    // left to the pictures.
    std::vector<qvFiring> firings = qvSchedule(views, span.from, 1);
    qvEvent clock;
    clock.type = TRIGGER_CLOCK;
    // The schedule is in time order, so firings of the same second are neighbours. Each turn
    // handles one such group.
    for (size_t begin = 0; begin < firings.size();) {
        size_t end = begin;
        const int second = firings[begin].moment.hour * 3600 + firings[begin].moment.minute * 60 +
                           firings[begin].moment.second;
        auto secondOf = [](const qvFiring& f) {
            return f.moment.hour * 3600 + f.moment.minute * 60 + f.moment.second;
        };
        while (end < firings.size() && secondOf(firings[end]) == second)
            ++end;
        std::vector<char> tried(end - begin, 0);
        // The rounds of the inputs again, without the test of arming: a trigger is in the group
        // because its time conditions hold at this moment. More than one row comes only from
        // triggers that need an input in opposite states.
        for (;;) {
            size_t first = 0;
            while (first < tried.size() && tried[first])
                ++first;
            if (first == tried.size())
                break;
            // Triggers before `first` are already tried, so only those after it can join.
            InputStates states = NeedsOf(views.triggers[firings[begin + first].trigger], clock);
            for (size_t f = first + 1; f < tried.size(); ++f) {
                const InputStates needs = NeedsOf(views.triggers[firings[begin + f].trigger], clock);
                if (!tried[f] && Agrees(states, needs))
                    states.insert(needs.begin(), needs.end());
            }
            const qvMoment& moment = firings[begin].moment;
            qvPlanCheck check = MakeCheck(kinds[TRIGGER_CLOCK], qvPlanCheck::Clock, clock, "clock",
                                          qvPlanFill(qvPlanWhatClock, qvTimeText(moment)), moment, states);
            tried[first] = 1;
            for (const qvPlanFiring& fired : check.fired)
                for (size_t f = 0; f < tried.size(); ++f)
                    if (firings[begin + f].trigger == fired.trigger)
                        tried[f] = 1;
            checks.push_back(std::move(check));
        }
        // The group holds at least the firing at `begin`, so this always moves on.
        begin = end;
    }
    return checks;
}

} // namespace

// The list's findings, with those about power cuts worked out anew for the plan's own span and put
// last; the ones in the list may be for other days.
std::vector<qvFinding> qvPlanProblemsOf(const qvProblemList& list, const qvTriggerViews& views,
                                        const qvMoment& from, int days) {
    std::vector<qvFinding> findings;
    for (const qvProblemList::Row& row : list.GetRows())
        if (row.source != qvProblemList::PowerCut)
            findings.push_back(list.GetFinding(row));
    for (const qvProblem& cut : qvPowerCutProblems(views, from, std::max(1, days)))
        findings.push_back(cut.finding);
    return findings;
}

// The checklist alone, for callers that need no plan. A cancelled run gives an empty list and no
// other sign.
std::vector<qvPlanCheck> qvPlanChecklist(const qvTriggerViews& views, const qvMoment& from, int days,
                                         std::vector<qvPlanNeverActs>* neverActs,
                                         const qvPlanProgress& progress) {
    Span span(from, std::max(1, days));
    // Marks the opening hours that Checklist looks at. No lanes are kept, so the limit is not
    // looked at and `over` can be null.
    WalkTimelines(views, span, nullptr, 0, nullptr);
    bool cancelled = false;
    return Checklist(views, span, neverActs, progress, cancelled);
}

// Fills `plan` step by step and reports progress from 0 to 1. When `progress` returns false, even
// at the last call, the plan is emptied again and the result is false, so a caller never gets half
// a plan.
bool qvMakeShowPlan(const qvTriggerViews& views, const qvPlanFile& file, const qvPlanRequest& request,
                    std::vector<qvFinding> problems, qvShowPlan& plan, const qvPlanProgress& progress,
                    const qvPlanLimits& limits) {
    plan = qvShowPlan();
    plan.file = file;
    plan.request = request;
    plan.request.days = std::max(1, request.days);
    // Only the span's start loses its time; the moment of printing keeps it.
    plan.request.from.hour = plan.request.from.minute = plan.request.from.second = 0;
    auto cancel = [&plan]() {
        plan = qvShowPlan();
        return false;
    };
    const size_t count = views.triggers.size();
    plan.triggers.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Asked once in 1024 triggers, so that the callback does not slow down a large file.
        if (progress && i % 1024 == 0 && !progress(0.1 * static_cast<double>(i) / static_cast<double>(count)))
            return cancel();
        const qvTriggerView& view = views.triggers[i];
        qvPlanTrigger trigger;
        trigger.line = view.trigger.place.line;
        // A negative index counts as 0. Index 0, like one outside the list, leaves the name empty,
        // and qvPlanLine then gives the line without a file.
        const size_t fileIndex = static_cast<size_t>(std::max(0, view.trigger.place.file));
        if (fileIndex > 0 && fileIndex < views.files.size())
            trigger.file = views.files[fileIndex];
        trigger.title = view.trigger.record->GetTitle();
        trigger.sentence = qvExplainTrigger(view);
        for (const auto& condition : view.conditions)
            trigger.conditions.push_back(condition.record->GetTitle());
        for (const auto& action : view.actions)
            trigger.actions.push_back(action.record->GetTitle());
        // One for each view, in the same order: fired, notArmed and neverActs hold positions that
        // index this list.
        plan.triggers.push_back(std::move(trigger));
    }
    plan.problems = std::move(problems);

    // The pictures: the week from the first day (fewer days at the last date), the lanes over the span.
    qvPlanPictures& pictures = plan.pictures;
    pictures.first = plan.request.from;
    const long long first = qvDaysFromCivil(pictures.first.year, pictures.first.month, pictures.first.day);
    // The calendar ends on 9999-12-31: a plan from 9999-12-29 has a week of 3 days.
    pictures.weekDays =
        static_cast<int>(std::max(1LL, std::min(7LL, qvDaysFromCivil(9999, 12, 31) - first + 1)));
    pictures.days = plan.request.days;
    if (progress && !progress(0.1))
        return cancel();
    pictures.firings = qvScheduleIndex(views, pictures.first, pictures.weekDays, limits.firings);
    pictures.armed = qvArmedIndex(views, pictures.first, pictures.weekDays, limits.firings);
    // The firings and the armed stretches share one picture, so when either passes the limit both
    // are dropped, which also frees what the other holds.
    if (pictures.firings.IsOverLimit() || pictures.armed.IsOverLimit()) {
        pictures.weekOverLimit = true;
        pictures.firings = qvScheduleIndex();
        pictures.armed = qvArmedIndex();
    }
    if (progress && !progress(0.15))
        return cancel();
    // Made once for both steps below: WalkTimelines marks the opening hours in it, and Checklist
    // then only reads them.
    Span span(plan.request.from, plan.request.days);
    WalkTimelines(views, span, &pictures.lanes, limits.changes, &pictures.lanesOverLimit);

    bool cancelled = false;
    plan.checks = Checklist(views, span, &plan.neverActs, progress, cancelled);
    if (cancelled)
        return cancel();
    if (progress && !progress(1.0))
        return cancel();
    return true;
}

// The actions of all fired triggers, by playback. The sort is stable, so actions on one playback
// keep their firing order, in which a later one can undo an earlier: playbacks 2, 1, 2 become 1,
// 2, 2.
wxString qvPlanExpected(const qvPlanCheck& check) {
    std::vector<const qvPlanAction*> actions;
    for (const qvPlanFiring& fired : check.fired)
        for (const qvPlanAction& action : fired.actions)
            actions.push_back(&action);
    // Fired triggers without actions read the same as no firing at all.
    if (actions.empty())
        return Text(qvPlanNothing);
    std::stable_sort(actions.begin(), actions.end(),
                     [](const qvPlanAction* a, const qvPlanAction* b) { return a->playback < b->playback; });
    wxString text;
    for (const qvPlanAction* action : actions) {
        if (!text.empty())
            text += "; ";
        text += action->sentence;
    }
    return text;
}

wxString qvPlanChecklistHeading(size_t checks) {
    return checks == 1 ? Text(qvPlanChecklistTitleOne)
                       : qvPlanFill(qvPlanChecklistTitle, Number(static_cast<long long>(checks)));
}

// The day, then the second of a clock firing or the hour of an input: 09:00 with wholeHour gives
// "09:00-09:59".
wxString qvPlanWhen(const qvPlanCheck& check) {
    wxString text = wxString::FromUTF8(qvDayText(check.moment, check.weekday)) + " ";
    if (!check.wholeHour)
        return text + wxString::FromUTF8(qvTimeText(check.moment));
    return text + qvPlanFill(qvPlanWholeHour, wxString::Format("%02d:00", check.moment.hour),
                             wxString::Format("%02d:59", check.moment.hour));
}

// A line of 0 or less means that the trigger has no place in a file, and the text is "new".
wxString qvPlanLine(const qvPlanTrigger& trigger) {
    if (trigger.line <= 0)
        return Text(qvPlanNew);
    return trigger.file.empty() ? qvPlanFill(qvPlanLineOf, Number(trigger.line))
                                : qvPlanFill(qvPlanLineOfFile, Number(trigger.line), trigger.file);
}

wxString qvPlanFiredBy(const qvShowPlan& plan, const qvPlanCheck& check) {
    wxString text;
    for (const qvPlanFiring& fired : check.fired) {
        // A position the plan does not have is passed over rather than read.
        if (fired.trigger >= plan.triggers.size())
            continue;
        const qvPlanTrigger& trigger = plan.triggers[fired.trigger];
        if (!text.empty())
            text += "; ";
        text << trigger.title << ", " << qvPlanLine(trigger);
    }
    return text;
}

wxString qvPlanSpanText(const qvPlanRequest& request) {
    const long long first = qvDaysFromCivil(request.from.year, request.from.month, request.from.day);
    qvMoment last;
    // The last day belongs to the span, hence the 1 taken off: 7 days from the 1st end on the 7th.
    qvCivilFromDays(first + std::max(1, request.days) - 1, last.year, last.month, last.day);
    const wxString from = wxString::FromUTF8(
        qvDayText(request.from, qvWeekday(request.from.year, request.from.month, request.from.day)));
    const wxString to = wxString::FromUTF8(qvDayText(last, qvWeekday(last.year, last.month, last.day)));
    return qvPlanFill(qvPlanSpan, from, to) + " " +
           (request.days == 1 ? Text(qvPlanOneDay) : qvPlanFill(qvPlanDays, Number(request.days)));
}

namespace {

// A text for the terminal: control characters from the file are written as escapes.
void Append(std::string& out, const wxString& text) {
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        // Covers the line break too, so a title with one prints "\x0a" and stays on its line; only
        // Line() starts a new one. An escape character becomes "\x1b" and cannot steer the
        // terminal.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            out += wxString::Format("\\x%02x", code).ToStdString();
            continue;
        }
        // A lone surrogate has no UTF-8.
        qvAppendCodePoint(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
    }
}

void Line(std::string& out, const wxString& text) {
    Append(out, text);
    out += '\n';
}

wxString MomentText(const qvMoment& m) {
    return wxString::Format("%04d-%02d-%02d %02d:%02d:%02d", m.year, m.month, m.day, m.hour, m.minute,
                            m.second);
}

// "  Label:    value", labels padded to one column.
void Field(std::string& out, int label, const wxString& value, size_t width) {
    wxString text = Text(label) + ":";
    // `width` is that of the longest label with its colon. One of 7 letters gives 8, is padded to
    // 9 and gets one more space before the value.
    while (text.length() < width + 1)
        text += ' ';
    Line(out, "  " + text + " " + value);
}

} // namespace

// Writes UTF-8 in a fixed order: the file, the triggers, the problems, the checklist and what
// never acts. Texts that come from the file pass through Line(), which escapes control characters.
std::string qvPlanText(const qvShowPlan& plan) {
    std::string out;
    const qvPlanFile& file = plan.file;
    // Gives the whole path when it has no slash.
    wxString name = file.path.AfterLast('/');
#ifdef _WIN32
    name = name.AfterLast('\\');
#endif
    Line(out, qvPlanFill(qvPlanTitle, name));
    const int labels[] = {qvPlanFileLabel,     qvPlanSavedLabel, qvPlanSizeLabel,
                          qvPlanChecksumLabel, qvPlanSpanLabel,  qvPlanPrintedLabel};
    size_t width = 0;
    for (const int label : labels)
        width = std::max(width, Text(label).length() + 1);
    Field(out, qvPlanFileLabel, file.path, width);
    if (file.found) {
        Field(out, qvPlanSavedLabel, MomentText(file.saved), width);
        Field(out, qvPlanSizeLabel, qvPlanFill(qvPlanBytes, Number(static_cast<long long>(file.size))),
              width);
        Field(out, qvPlanChecksumLabel, qvPlanFill(qvPlanChecksumNote, file.checksum), width);
    } else {
        // Stands in place of the three fields that are known only from reading the file.
        Line(out, "  " + Text(qvPlanNotFound));
    }
    if (file.unsaved)
        Line(out, "  " + Text(qvPlanUnsaved));
    Field(out, qvPlanSpanLabel, qvPlanSpanText(plan.request), width);
    Field(out, qvPlanPrintedLabel, MomentText(plan.request.printed), width);

    out += '\n';
    Line(out, qvPlanFill(qvPlanTriggers, Number(static_cast<long long>(plan.triggers.size()))));
    for (const qvPlanTrigger& trigger : plan.triggers) {
        out += '\n';
        Line(out, qvPlanLine(trigger) + "  " + trigger.title);
        Line(out, "  " + trigger.sentence);
        Line(out,
             "  " + Text(qvPlanConditions) + (trigger.conditions.empty() ? ": " + Text(qvPlanNone) : ""));
        for (const wxString& condition : trigger.conditions)
            Line(out, "    " + condition);
        Line(out, "  " + Text(qvPlanActions) + (trigger.actions.empty() ? ": " + Text(qvPlanNone) : ""));
        for (const wxString& action : trigger.actions)
            Line(out, "    " + action);
    }

    out += '\n';
    Line(out, qvPlanFill(qvPlanProblems, Number(static_cast<long long>(plan.problems.size()))));
    if (plan.problems.empty())
        Line(out, "  " + Text(qvPlanNoProblems));
    for (const qvFinding& finding : plan.problems)
        Line(out, "  " + qvFormatFinding(finding));

    out += '\n';
    Line(out, qvPlanChecklistHeading(plan.checks.size()));
    Line(out, Text(qvPlanChecklistNote));
    const int rowLabels[] = {qvPlanAt, qvPlanSet, qvPlanExpect, qvPlanFiredByLabel};
    size_t rowWidth = 0;
    // Two more than the text: the colon and at least one space, so "expect" makes a column of 8.
    for (const int label : rowLabels)
        rowWidth = std::max(rowWidth, Text(label).length() + 2);
    auto rowField = [&](int label, const wxString& value) {
        wxString text = Text(label) + ":";
        while (text.length() < rowWidth)
            text += ' ';
        Line(out, "       " + text + value);
    };
    // Set once the clock heading is written; if it is still false after the rows, there were no
    // clock checks.
    bool clock = false;
    const wxString firstDay = wxString::FromUTF8(
        qvDayText(plan.request.from,
                  qvWeekday(plan.request.from.year, plan.request.from.month, plan.request.from.day)));
    // Input rows come first, so the first row tells whether there are any.
    if (!plan.checks.empty() && plan.checks.front().section == qvPlanCheck::Input) {
        out += '\n';
        Line(out, Text(qvPlanInputs));
    }
    for (size_t i = 0; i < plan.checks.size(); ++i) {
        const qvPlanCheck& check = plan.checks[i];
        if (check.section == qvPlanCheck::Clock && !clock) {
            clock = true;
            out += '\n';
            Line(out, qvPlanFill(qvPlanClockOn, firstDay));
        }
        // Numbers run on through both sections and are the same as in the CSV.
        Line(out, wxString::Format("[ ] %zu. ", i + 1) + check.what);
        rowField(qvPlanAt, qvPlanWhen(check));
        wxString states;
        for (const wxString& state : check.states)
            states << (states.empty() ? "" : ", ") << state;
        rowField(qvPlanSet, states.empty() ? Text(qvPlanNothingToSet) : states);
        rowField(qvPlanExpect, qvPlanExpected(check));
        if (!check.fired.empty())
            rowField(qvPlanFiredByLabel, qvPlanFiredBy(plan, check));
        for (const size_t trigger : check.notArmed)
            Line(out, "       " + qvPlanFill(qvPlanNotArmed, plan.triggers[trigger].title + ", " +
                                                                 qvPlanLine(plan.triggers[trigger])));
    }
    // The section is there even when empty, so that a reader sees that the clock was looked at.
    if (!clock) {
        out += '\n';
        Line(out, qvPlanFill(qvPlanClockOn, firstDay));
        Line(out, "  " + Text(qvPlanNoClock));
    }
    if (!plan.neverActs.empty()) {
        out += '\n';
        Line(out, Text(qvPlanNeverActsTitle));
        for (const qvPlanNeverActs& never : plan.neverActs)
            Line(out, "  " + qvPlanFill(qvPlanNeverActsRow, qvPlanLine(plan.triggers[never.trigger]),
                                        plan.triggers[never.trigger].title, never.why));
    }
    return out;
}

// Quotes a field only where it holds a comma, a quote or a line break, and doubles the quotes
// inside: a "b" becomes "a ""b""". Working on bytes is enough, because in UTF-8 these characters
// never occur within a longer one.
std::string qvCsvField(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const std::string bytes(utf8.data(), utf8.length());
    if (bytes.find_first_of(",\"\r\n") == std::string::npos)
        return bytes;
    std::string quoted = "\"";
    for (const char c : bytes) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// One row a check, lines ended by CR LF. The heading and the rows below list the same 11 columns,
// and a change to one needs the same change in the other.
std::string qvPlanCsv(const qvShowPlan& plan) {
    std::string out;
    auto row = [&out](const std::vector<wxString>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ',';
            out += qvCsvField(fields[i]);
        }
        out += "\r\n";
    };
    row({Text(qvPlanCsvNumber), Text(qvPlanCsvSection), Text(qvPlanCsvInput), Text(qvPlanCsvEvent),
         Text(qvPlanCsvMoment), Text(qvPlanCsvUntil), Text(qvPlanCsvStates), Text(qvPlanCsvStateWords),
         Text(qvPlanCsvExpected), Text(qvPlanCsvFiredBy), Text(qvPlanCsvDone)});
    for (size_t i = 0; i < plan.checks.size(); ++i) {
        const qvPlanCheck& check = plan.checks[i];
        // An input's row lasts to the end of its hour, 09:00:00 to 09:59:59; a clock row ends at
        // the second it begins.
        qvMoment until = check.moment;
        if (check.wholeHour) {
            until.minute = 59;
            until.second = 59;
        }
        wxString states, words;
        for (const wxString& state : check.states)
            states << (states.empty() ? "" : "; ") << state;
        // Joined by spaces, as in "closed:1 dmx_off:3", while the sentences beside them are joined
        // by semicolons.
        for (const wxString& word : check.stateWords)
            words << (words.empty() ? "" : " ") << word;
        // The last field is the box to tick and stays empty.
        row({Number(static_cast<long long>(i + 1)),
             Text(check.section == qvPlanCheck::Input ? qvPlanSectionInput : qvPlanSectionClock), check.what,
             check.eventWord, MomentText(check.moment), MomentText(until), states, words,
             qvPlanExpected(check), qvPlanFiredBy(plan, check), wxString()});
    }
    return out;
}
