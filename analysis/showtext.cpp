#include "analysis/showtext.h"

namespace {

std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

void AppendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

} // namespace

std::string qvDayText(const qvMoment& moment, int weekday) {
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string text = std::to_string(moment.year);
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    text += '-';
    AppendTwoDigits(text, moment.month);
    text += '-';
    AppendTwoDigits(text, moment.day);
    text += ' ';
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

void qvWriteAgenda(const qvTriggerViews& views, const qvMoment& from, int days, std::string& out,
                   const std::function<void(std::string&)>& emit) {
    // A trigger's text is made once, not once per firing.
    std::vector<std::string> texts(views.triggers.size());
    qvForEachFiring(views, from, days, [&](const qvFiring& firing) {
        out += qvDayText(firing.moment, firing.weekday);
        out += ' ';
        out += qvTimeText(firing.moment);
        out += "  ";
        std::string& text = texts[firing.trigger];
        if (text.empty()) {
            const qvTriggerView& view = views.triggers[firing.trigger];
            wxString entry = view.trigger.record->GetTitle();
            const wxString inputs = qvIfText(view);
            if (!inputs.empty())
                entry << "  if " << inputs;
            entry << "\n" << qvActionLines(view);
            text = Utf8(entry);
        }
        out += text;
        if (emit && out.size() >= 64 * 1024)
            emit(out);
    });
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

wxString qvOutcomeReason(const qvSimulatedTrigger& simulated) {
    switch (simulated.outcome) {
    case qvOutcome::MayFire:
        return "if " + qvConditionTitles(simulated.conditions);
    case qvOutcome::Blocked:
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
    if (simulated.outcome != qvOutcome::Blocked)
        text << qvActionLines(view);
    return text;
}

std::string qvSimulationText(const qvTriggerViews& views, const std::vector<qvSimulatedTrigger>& result) {
    if (result.empty())
        return "nothing fires\n";
    std::string text;
    for (const qvSimulatedTrigger& simulated : result)
        text += Utf8(qvSimulatedText(views, simulated));
    return text;
}
