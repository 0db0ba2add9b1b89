/*
 * Turns clock firings and simulation results into plain text. Both agenda writers put a day and
 * time prefix before an entry that AgendaEntries builds at most once per trigger and call: one
 * works the firings out day by day through a qvFiringPlan, the other walks a ready
 * qvScheduleIndex. The size function adds up the same pieces as the index writer without building
 * the whole text, so the two must change together. Simulation texts reuse the same title and
 * action helpers, so a trigger reads alike in both. Pieces are joined as wxString and become UTF-8
 * only when a whole entry or result is done.
 */
#include "analysis/showtext.h"

namespace {

// The length is taken from the converted buffer, so it counts bytes, not characters, and a null
// character inside the text would not cut it short.
std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// Writes the last two decimal digits, with a leading zero where needed: 7 gives "07", 123 gives
// "23". The value must not be negative, or the characters would not be digits.
void AppendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// "HH:MM:SS  " of a second of the day, as an agenda line has it before its entry.
void AppendAgendaTime(std::string& out, int second) {
    // For second 70215: 70215 / 3600 is 19, 70215 / 60 % 60 is 30 and 70215 % 60 is 15, giving
    // "19:30:15".
    AppendTwoDigits(out, second / 3600);
    out += ':';
    AppendTwoDigits(out, second / 60 % 60);
    out += ':';
    AppendTwoDigits(out, second % 60);
    out += "  ";
}

} // namespace

std::string qvDayText(const qvMoment& moment, int weekday) {
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string text = std::to_string(moment.year);
    // Pads short years to four digits, 987 to "0987", so that dates line up and sort as text.
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    text += '-';
    AppendTwoDigits(text, moment.month);
    text += '-';
    AppendTwoDigits(text, moment.day);
    text += ' ';
    // Weekdays count from 0 for Sunday; a number outside 0 to 6 falls back to "Sun" instead of
    // reading past the table.
    text += Days[weekday >= 0 && weekday < 7 ? weekday : 0];
    return text;
}

std::string qvTimeText(const qvMoment& moment) {
    std::string text;
    AppendTwoDigits(text, moment.hour);
    text += ':';
    AppendTwoDigits(text, moment.minute);
    text += ':';
    AppendTwoDigits(text, moment.second);
    return text;
}

wxString qvConditionTitles(const std::vector<const qvConditionObject*>& conditions) {
    wxString text;
    for (const qvConditionObject* condition : conditions) {
        if (!text.empty())
            text += "; ";
        text += condition->GetTitle();
    }
    return text;
}

wxString qvIfText(const qvTriggerView& view) {
    return qvConditionTitles(qvInputConditions(view));
}

std::vector<wxString> qvActionTitles(const qvTriggerView& view) {
    std::vector<wxString> titles;
    titles.reserve(view.actions.size());
    for (const auto& action : view.actions)
        titles.push_back(action.record->GetTitle());
    return titles;
}

wxString qvActionLines(const qvTriggerView& view) {
    if (view.actions.empty())
        return "    (no actions)\n";
    wxString text;
    for (const auto& action : view.actions)
        text << "    " << action.record->GetTitle() << "\n";
    return text;
}

namespace {

// The text after a firing's time, made once per trigger, not once per firing:
// "TITLE[  if CONDITIONS]\n" and its action lines.
class AgendaEntries {
public:
    explicit AgendaEntries(const qvTriggerViews& views) : m_Views(views), m_Texts(views.triggers.size()) {}

    const std::string& Of(size_t trigger) {
        std::string& text = m_Texts[trigger];
        // An empty string marks an entry not made yet. That works because a made entry holds at
        // least its line feed. The vector is never resized, so returned references stay good while
        // the object lives.
        if (text.empty()) {
            const qvTriggerView& view = m_Views.triggers[trigger];
            wxString entry = view.trigger.record->GetTitle();
            const wxString inputs = qvIfText(view);
            if (!inputs.empty())
                entry << "  if " << inputs;
            entry << "\n" << qvActionLines(view);
            text = Utf8(entry);
        }
        return text;
    }

private:
    // Held by reference, so the views must outlive this object.
    const qvTriggerViews& m_Views;
    std::vector<std::string> m_Texts;
};

// A threshold, not a cap: the text is handed over after the entry that reaches it, so it can be
// longer by part of an entry.
const size_t EmitSize = 64 * 1024;

} // namespace

void qvWriteAgenda(const qvTriggerViews& views, const qvMoment& from, int days, std::string& out,
                   const std::function<bool(std::string&)>& emit) {
    qvFiringPlan plan(views, false);
    if (plan.empty())
        return;
    // Each clock time keeps where its text lies, in firing order, and the texts follow in
    // the order they are first needed: a day's firings read them side by side, not each at
    // its trigger's place among a large file's.
    AgendaEntries entries(views);
    std::string texts;
    const size_t none = static_cast<size_t>(-1);
    // Offset and length of each slot's entry within `texts`; an offset of `none` means the slot
    // has not fired yet. Offsets are kept rather than pointers because `texts` moves as it grows.
    std::vector<std::pair<size_t, size_t>> slotText(plan.size(), {none, 0});
    std::vector<size_t> candidateText(plan.Candidates(), none); // into slotText
    // Counting in day numbers carries the span over month and year ends without special cases.
    // Only the date of `from` is used.
    const long long first = qvDaysFromCivil(from.year, from.month, from.day);
    for (long long day = first; day < first + days; ++day) {
        if (plan.SetDay(day) == 0)
            continue;
        qvMoment date;
        qvCivilFromDays(day, date.year, date.month, date.day);
        const std::string dayText = qvDayText(date, qvWeekday(date.year, date.month, date.day)) + ' ';
        // The callback cannot break out of ForEachFiring, so once `emit` refuses, this flag turns
        // the remaining calls of the day into no-ops and then ends the day loop.
        bool going = true;
        plan.ForEachFiring([&](size_t slot) {
            if (!going)
                return;
            std::pair<size_t, size_t>& text = slotText[slot];
            if (text.first == none) {
                // Slots of the same candidate share one copy of the text: the first slot to fire
                // appends it and is remembered here, later ones copy its offset and length.
                size_t& known = candidateText[plan.CandidateOf(slot)];
                if (known == none) {
                    const std::string& entry = entries.Of(plan.TriggerOf(slot));
                    // `text` refers to this same element, so the append below sees the new values.
                    // With 40 bytes already in `texts`, a 25-byte entry gets {40, 25}. The offset
                    // must be taken before the entry is added.
                    slotText[slot] = {texts.size(), entry.size()};
                    texts += entry;
                    known = slot;
                } else {
                    text = slotText[known];
                }
            }
            out += dayText;
            AppendAgendaTime(out, plan.SecondOf(slot));
            out.append(texts, text.first, text.second);
            // `emit` is expected to empty `out`, since nothing here does; otherwise it would be
            // called again after each further firing. Whatever is left under the threshold at the
            // end stays in `out` for the caller.
            going = !emit || out.size() < EmitSize || emit(out);
        });
        if (!going)
            return;
    }
}

size_t qvAgendaSize(const qvTriggerViews& views, const qvScheduleIndex& index) {
    AgendaEntries entries(views);
    size_t size = 0;
    for (int day = 0; day < index.GetDays(); ++day) {
        const size_t begin = index.DayBegin(day), end = index.DayBegin(day + 1);
        if (begin == end)
            continue;
        // "DAY TIME  " before each entry.
        const size_t before = qvDayText(index.DayMoment(day), index.DayWeekday(day)).size() + 11;
        // With a day text of 14 bytes the prefix is 25: the 11 covers a space, eight characters of
        // time and two spaces. Three firings on that day add 75 bytes besides their entries.
        size += before * (end - begin);
        for (size_t i = begin; i < end; ++i)
            size += entries.Of(index.TriggerOf(i)).size();
    }
    return size;
}

void qvWriteAgenda(const qvTriggerViews& views, const qvScheduleIndex& index, std::string& out,
                   const std::function<bool(std::string&)>& emit) {
    AgendaEntries entries(views);
    for (int day = 0; day < index.GetDays(); ++day) {
        // A day's firings lie side by side in the index, so the next day's begin is this day's
        // end, and equal values mean a day without firings.
        const size_t begin = index.DayBegin(day), end = index.DayBegin(day + 1);
        if (begin == end)
            continue;
        const std::string dayText = qvDayText(index.DayMoment(day), index.DayWeekday(day)) + ' ';
        for (size_t i = begin; i < end; ++i) {
            out += dayText;
            AppendAgendaTime(out, index.SecondOf(i));
            out += entries.Of(index.TriggerOf(i));
            if (emit && out.size() >= EmitSize && !emit(out))
                return;
        }
    }
}

wxString qvOutcomeWord(qvOutcome outcome) {
    switch (outcome) {
    case qvOutcome::Fires:
        return "fires";
    case qvOutcome::MayFire:
        return "may fire";
    default:
        return "blocked";
    }
}

// `conditions` means different things by outcome: the undecided ones for MayFire, the failing ones
// for Blocked. Blocked with no conditions means the trigger itself can never fire, and only then
// is `neverFires` read.
wxString qvOutcomeReason(const qvSimulatedTrigger& simulated) {
    switch (simulated.outcome) {
    case qvOutcome::MayFire:
        return "if " + qvConditionTitles(simulated.conditions);
    case qvOutcome::Blocked:
        if (simulated.conditions.empty())
            return "never fires: " + simulated.neverFires;
        return "by " + qvConditionTitles(simulated.conditions);
    default:
        return wxString();
    }
}

wxString qvSimulatedText(const qvTriggerViews& views, const qvSimulatedTrigger& simulated) {
    const qvTriggerView& view = views.triggers[simulated.trigger];
    wxString text = qvOutcomeWord(simulated.outcome) + ": " + view.trigger.record->GetTitle();
    const wxString reason = qvOutcomeReason(simulated);
    if (!reason.empty())
        text << " (" << reason << ")";
    text << "\n";
    // A blocked trigger does nothing, so its actions are left out.
    if (simulated.outcome != qvOutcome::Blocked)
        text << qvActionLines(view);
    return text;
}

std::string qvSimulationText(const qvTriggerViews& views, const std::vector<qvSimulatedTrigger>& result) {
    // Empty means no trigger matched the event at all; triggers that matched but are blocked still
    // get their lines.
    if (result.empty())
        return "nothing fires\n";
    std::string text;
    for (const qvSimulatedTrigger& simulated : result)
        text += Utf8(qvSimulatedText(views, simulated));
    return text;
}
