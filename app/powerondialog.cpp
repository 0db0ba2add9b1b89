/*
 * Turns a computed set of power-on triggers into a preview and, on Apply, into one document
 * command. qvMakePowerOnFromSchedule works the result out once from the views and hands that same
 * result to the dialog and to the command, so what is shown is what is submitted. The dialog
 * changes nothing itself: it writes the triggers as text, applies the result to a list of its own
 * and draws the lanes of both states. Both pictures get their lanes through qvPlaybackLanesOf,
 * which gives up on a span with too many changes.
 */
#include "app/powerondialog.h"

#include "model/documentcommands.h"
#include "tree/triggertreectrl.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// What the dialog shows of a span: at most this many changes a picture.
const size_t ChangeLimit = 20000;

wxString TextOf(const std::string& utf8) {
    // The size is passed along, so the text does not end at the first zero byte.
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

// The triggers at `positions` of the views as File, Save writes them.
wxString TextOf(const qvTriggerViews& views, const std::vector<size_t>& positions) {
    // The positions index views.triggers and must be in range, as nothing here checks them. Within
    // each trigger the conditions are written before the actions.
    qvTriggerFileWriter file;
    for (const size_t i : positions) {
        const qvTriggerView& trigger = views.triggers[i];
        file.AddTrigger(*trigger.trigger.record);
        for (const auto& condition : trigger.conditions)
            file.AddCondition(*condition.record);
        for (const auto& action : trigger.actions)
            file.AddAction(*action.record);
    }
    return TextOf(file.GetText());
}

// Lines are not wrapped, so each line of the file text stays one line on the screen. The parent
// window owns the control and deletes it.
wxTextCtrl* FileText(wxWindow* parent, const wxString& text) {
    auto* control = new wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, wxSize(-1, 90),
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    control->SetFont(wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE)));
    return control;
}

} // namespace

// Both outputs are emptied first. On false, `lanes` holds what was gathered up to the limit and
// `titles` is still empty, so the caller should use neither.
bool qvPlaybackLanesOf(const qvTriggerViews& views, const qvMoment& from, int days, size_t limit,
                       std::vector<qvPlaybacksView::Lane>& lanes,
                       std::unordered_map<size_t, wxString>& titles) {
    lanes.clear();
    titles.clear();
    size_t changes = 0;
    bool over = false;
    for (const int playback : qvTimelinePlaybacks(views)) {
        // The lane is added before its entries are known, so a playback without entries still gets
        // one. The reference below stays valid because `lanes` does not grow again until the next
        // playback.
        lanes.push_back({playback, {}});
        std::vector<qvTimelineEntry>& entries = lanes.back().entries;
        // Stops at the limit: a span of too many changes costs no more than the limit.
        qvForEachTimelineEntry(views, playback, from, days, [&](const qvTimelineEntry& entry) {
            // Tested before counting, so exactly `limit` changes still pass: with a limit of 2,
            // the third entry finds `changes` at 2, sets `over` and is not stored. The count runs
            // on across playbacks; it is not per lane.
            over = changes == limit;
            if (over)
                return false;
            ++changes;
            entries.push_back(entry);
            return true;
        });
        // Returning false from the callback ends only this playback's walk; this ends the loop
        // over the others.
        if (over)
            return false;
    }
    // The titles of the triggers that set a state, made once: the records may go with the next edit.
    for (const qvPlaybacksView::Lane& lane : lanes)
        for (const qvTimelineEntry& entry : lane.entries)
            for (const size_t trigger : {entry.scheduledBy, entry.powerOnBy})
                if (trigger < views.triggers.size() && !titles.count(trigger))
                    titles.emplace(trigger, views.triggers[trigger].trigger.record->GetTitle());
    return true;
}

qvPowerOnDialog::qvPowerOnDialog(wxWindow* parent, const qvTriggerViews& views, const qvPowerOnResult& result,
                                 const qvMoment& from, int days)
    : wxDialog(parent, wxID_ANY, _("Make power-on restore the schedule"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto label = [&](const wxString& text) {
        column->Add(new wxStaticText(this, wxID_ANY, text), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    };
    label(_("Power-on triggers taken out:"));
    m_Removed =
        FileText(this, result.replaced.empty() ? wxString(_("(none)")) : TextOf(views, result.replaced));
    column->Add(m_Removed, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    label(_("Power-on triggers put in:"));
    qvTriggerFileWriter added;
    for (const qvTriggerEntry& entry : result.triggers)
        added.AddEntry(entry);
    m_Added = FileText(this, result.triggers.empty() ? wxString(_("(none)")) : TextOf(added.GetText()));
    column->Add(m_Added, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    label(_("What power-on still cannot restore:"));
    m_Remainders = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 70));
    for (const qvPowerOnRemainder& remainder : result.remainders)
        m_Remainders->Append(remainder.text);
    if (result.remainders.empty())
        m_Remainders->Append(
            _("Nothing: after a power cut every playback plays what the schedule has it play."));
    column->Add(m_Remainders, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    // The playbacks over the span, before and after: the red bands are where a power cut
    // leaves another state than the schedule's.
    const qvTriggerList after = qvApplyPowerOnTriggers(views, result);
    // These views are read from `after`, so it has to be a named local that lives as long as they
    // are used. Both are gone when the constructor returns; the picture is left with the entries
    // and the copied titles.
    const qvTriggerViews afterViews = qvViewsOf(after);
    // Adds the caption, then the view, to the column, so the order of the two calls below is the
    // order on the screen.
    auto picture = [&](const wxString& text, const qvTriggerViews& of) {
        label(text);
        auto* view = new qvPlaybacksView(this);
        std::vector<qvPlaybacksView::Lane> lanes;
        std::unordered_map<size_t, wxString> titles;
        if (qvPlaybackLanesOf(of, from, days, ChangeLimit, lanes, titles))
            view->SetTimeline(from, days, std::move(lanes), std::move(titles));
        else
            view->SetMessage(_("This span holds too many changes of the playbacks' states to show."));
        view->SetMinSize(FromDIP(wxSize(640, 150)));
        column->Add(view, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
        return view;
    };
    m_Before = picture(wxString::Format(_("The playbacks from %04d-%02d-%02d for %d days, as the file is:"),
                                        from.year, from.month, from.day, days),
                       views);
    m_After = picture(_("And with these power-on triggers:"), afterViews);

    auto* buttons = new wxStdDialogButtonSizer;
    auto* apply = new wxButton(this, wxID_OK, _("&Apply"));
    // Taking triggers out without putting any in is a change too, so either list is enough to
    // enable Apply.
    apply->Enable(!result.triggers.empty() || !result.replaced.empty());
    buttons->AddButton(apply);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    // Fits the dialog to its contents, so it comes after everything is in the column and before
    // the dialog is centred.
    SetSizerAndFit(column);
    apply->SetDefault();
    CentreOnParent();
}

bool qvMakePowerOnFromSchedule(wxWindow* parent, qvTriggerTreeCtrl& tree, const qvTriggerViews& views,
                               const qvMoment& from, int days) {
    const qvPowerOnResult result = qvMakePowerOnTriggers(views);
    // Remainders alone do not open the dialog, since there would be nothing to apply.
    if (result.triggers.empty() && result.replaced.empty()) {
        wxMessageBox(
            _("The file has no clock trigger that loads, starts, loops or stops a playback: there is "
              "no schedule for power-on to restore."),
            _("Make power-on restore the schedule"), wxOK | wxICON_INFORMATION | wxCENTRE, parent);
        return false;
    }
    qvPowerOnDialog dialog(parent, views, result, from, days);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    std::vector<std::unique_ptr<qvDocumentTrigger>> added;
    // Applied again here because the dialog's own list went with its constructor.
    qvTriggerList made = qvApplyPowerOnTriggers(views, result);
    // The generated ones, as they stand in the file once applied.
    for (size_t i = 0; i < result.triggers.size(); ++i) {
        // insertAt counts in the list after the replaced triggers are out: with insertAt 4 and
        // three generated triggers, they are made[4] to made[6].
        added.push_back(qvDocumentTrigger::Of(made[result.insertAt + i]));
        added.back()->shown = qvDocumentTrigger::ShownNew;
    }
    // The command takes over the new triggers, and Submit's answer becomes this function's.
    return tree.Submit(std::make_unique<qvReplaceTriggersCommand>("Make power-on triggers", result.replaced,
                                                                  result.insertAt, std::move(added)));
}
