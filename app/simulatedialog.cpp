/*
 * Lets the user describe one event, its date and time and the states of other inputs, and lists
 * which triggers fire, may fire or are blocked. The event controls are put together as an event
 * word, which Simulate parses and runs against the document's current reading. Pressing Simulate
 * sets m_Live, and from then on a changed control queues a new run. A new reading comes in through
 * ShowReading, which renews the input choices before it repeats a result on screen. m_Inputs and
 * m_RowTriggers tie choices and rows to input numbers and trigger positions, so they must change
 * together with the widgets they describe.
 */
#include "app/simulatedialog.h"

#include "analysis/showtext.h"
#include "analysis/simulation.h"
#include "app/colours.h"
#include "app/datefield.h"
#include "app/resultlist.h"
#include "model/tablehelpers.h"
#include "tree/triggertreectrl.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dateevt.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <algorithm>
#include <tuple>

namespace {

// A type with no case of its own is labelled "Custom", so a new event kind needs a case here to
// get its own name.
wxString KindLabel(int type) {
    switch (type) {
    case TRIGGER_POWER_ON:
        return _("Power on");
    case TRIGGER_CONTACT_CLOSE:
        return _("Contact closes");
    case TRIGGER_CONTACT_OPEN:
        return _("Contact opens");
    case TRIGGER_CLOCK:
        return _("Clock");
    case TRIGGER_MIDI_NOTE_ON:
        return _("MIDI note on");
    case TRIGGER_MIDI_NOTE_OFF:
        return _("MIDI note off");
    case TRIGGER_MIDI_PROGRAM:
        return _("MIDI program");
    case TRIGGER_MIDI_CONTROL:
        return _("MIDI control");
    case TRIGGER_DMX_ON:
        return _("DMX channel on");
    case TRIGGER_DMX_OFF:
        return _("DMX channel off");
    case TRIGGER_PANEL_BUTTON:
        return _("Panel button");
    default:
        return _("Custom");
    }
}

// Green, amber and red, kept readable on the list's own background in a light or a dark theme.
wxColour OutcomeColour(qvOutcome outcome) {
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    switch (outcome) {
    case qvOutcome::Fires:
        return qvReadableTint(wxColour(0x1B, 0x7A, 0x2E), background);
    case qvOutcome::MayFire:
        return qvReadableTint(wxColour(0x9A, 0x5B, 0x00), background);
    default:
        return qvReadableTint(wxColour(0xB0, 0x1E, 0x1E), background);
    }
}

} // namespace

qvSimulateDialog::qvSimulateDialog(wxWindow* parent, qvDocumentViews& document)
    : wxDialog(parent, wxID_ANY, _("Simulate Event"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      qvDocumentView(this, document) {
    const int gap = FromDIP(6);
    // Each label is made just before the control it names: the toolkit gives a label's
    // mnemonic to the next control made after it.
    auto label = [this](const wxString& text) { return new wxStaticText(this, wxID_ANY, text); };
    wxStaticText* kindLabel = label(_("&Event:"));
    wxArrayString kinds;
    // The entries keep the order of qvEventKinds(), because UpdateEventFields, GetEventWord and
    // Simulate use the selection as an index into that list.
    for (const qvEventKind& kind : qvEventKinds())
        kinds.push_back(KindLabel(kind.type));
    m_Kind = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kinds);
    m_Kind->SetSelection(0);
    wxStaticText* numberLabel = label(_("&Number:"));
    // The range of 0 to 0 is only a start: UpdateEventFields sets the one that belongs to the
    // selected kind.
    m_Number = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, 0, 0, 0);
    wxStaticText* buttonLabel = label(_("&Button:"));
    wxArrayString buttons;
    // The order matters here too: GetEventWord passes the selected position as the button's
    // number.
    for (const wxString& word : qvButtonWords())
        buttons.push_back(word);
    m_Button = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, buttons);
    m_Button->SetSelection(0);
    wxStaticText* textLabel = label(_("&Text:"));
    m_CustomText = new wxTextCtrl(this, wxID_ANY);
    wxStaticText* parametersLabel = label(_("&Parameters:"));
    m_Parameters = new wxTextCtrl(this, wxID_ANY);
    m_Parameters->SetHint(_("any"));
    wxStaticText* atLabel = label(_("&At:"));
    const wxDateTime now = wxDateTime::Now();
    m_Date = new qvDateField(this, wxID_ANY, now);
    // As wide as the longest name, so that the row does not move as the date changes.
    m_Weekday = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition,
                                 wxSize(GetTextExtent("Wednesday").x + FromDIP(4), -1), wxST_NO_AUTORESIZE);
    m_Time = new wxTimePickerCtrl(this, wxID_ANY, now);
    qvTypeTimeByParts(m_Time);

    auto* event = new wxFlexGridSizer(4, gap, 2 * gap);
    const int centre = wxALIGN_CENTER_VERTICAL;
    event->Add(kindLabel, 0, centre);
    event->Add(m_Kind, 0, centre | wxEXPAND);
    event->Add(numberLabel, 0, centre);
    event->Add(m_Number, 0, centre | wxEXPAND);
    event->Add(buttonLabel, 0, centre);
    event->Add(m_Button, 0, centre | wxEXPAND);
    event->Add(textLabel, 0, centre);
    event->Add(m_CustomText, 0, centre | wxEXPAND);
    // Two empty cells fill the left half of this row, which puts Parameters under Text in the
    // right half.
    event->AddSpacer(0);
    event->AddSpacer(0);
    event->Add(parametersLabel, 0, centre);
    event->Add(m_Parameters, 0, centre | wxEXPAND);
    event->Add(atLabel, 0, centre);
    auto* at = new wxBoxSizer(wxHORIZONTAL);
    at->Add(m_Date, 0, centre | wxRIGHT, gap);
    at->Add(m_Weekday, 0, centre | wxRIGHT, gap);
    at->Add(m_Time, 0, centre);
    event->Add(at, 0, centre);
    event->AddGrowableCol(1, 1);
    event->AddGrowableCol(3, 1);

    auto* inputs = new wxStaticBoxSizer(wxVERTICAL, this, _("Inputs named in conditions"));
    // The panel is a child of the static box, as the toolkit wants for windows laid out inside a
    // wxStaticBoxSizer.
    m_InputPanel =
        new wxScrolledWindow(inputs->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    m_InputPanel->SetScrollRate(0, FromDIP(10));
    inputs->Add(m_InputPanel, 1, wxEXPAND | wxALL, gap / 2);

    m_Simulate = new wxButton(this, wxID_ANY, _("&Simulate"));
    m_Simulate->SetDefault();
    // Not the stock "&Copy": Close has the C.
    m_Copy = new wxButton(this, wxID_COPY, _("C&opy"));
    m_Copy->SetToolTip(_("Copy the result as triggertool simulate prints it"));
    m_Status =
        new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    auto* run = new wxBoxSizer(wxHORIZONTAL);
    run->Add(m_Simulate, 0, centre | wxRIGHT, gap);
    run->Add(m_Copy, 0, centre | wxRIGHT, 2 * gap);
    run->Add(m_Status, 1, centre);

    m_Results = new qvResultList(this, wxID_ANY, FromDIP(wxSize(-1, 200)));
    m_Results->AppendColumn(_("Outcome"), wxLIST_FORMAT_LEFT, FromDIP(90));
    m_Results->AppendColumn(_("Trigger"), wxLIST_FORMAT_LEFT, FromDIP(270));
    m_Results->AppendColumn(_("Why"), wxLIST_FORMAT_LEFT, FromDIP(210));
    m_Results->AppendColumn(_("Actions"), wxLIST_FORMAT_LEFT, FromDIP(250));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(event, 0, wxEXPAND | wxALL, 2 * gap);
    sizer->Add(inputs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    sizer->Add(run, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    // The only part with a proportion above 0, so the result list gets the extra height when the
    // dialog grows.
    sizer->Add(m_Results, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    sizer->Add(CreateSeparatedButtonSizer(wxCLOSE), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    SetSizer(sizer);

    // The kind and the number both go through OnKind, since either can change which input the
    // event itself sets, and so which choice must be disabled.
    m_Kind->Bind(wxEVT_CHOICE, &qvSimulateDialog::OnKind, this);
    m_Number->Bind(wxEVT_SPINCTRL, &qvSimulateDialog::OnKind, this);
    // A result on screen never stands beside controls that say something else: typing a
    // time and pressing Enter in its field would otherwise leave the last one up.
    m_Button->Bind(wxEVT_CHOICE, &qvSimulateDialog::OnControlChanged, this);
    m_CustomText->Bind(wxEVT_TEXT, &qvSimulateDialog::OnControlChanged, this);
    m_Parameters->Bind(wxEVT_TEXT, &qvSimulateDialog::OnControlChanged, this);
    m_Date->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& event) {
        UpdateWeekday();
        OnControlChanged(event);
    });
    m_Time->Bind(wxEVT_TIME_CHANGED, &qvSimulateDialog::OnControlChanged, this);
    m_Simulate->Bind(wxEVT_BUTTON, &qvSimulateDialog::OnSimulate, this);
    m_Copy->Bind(wxEVT_BUTTON, &qvSimulateDialog::OnCopy, this);
    m_Results->Bind(wxEVT_LIST_ITEM_ACTIVATED, &qvSimulateDialog::OnActivated, this);
    Bind(wxEVT_BUTTON, &qvSimulateDialog::OnCloseButton, this, wxID_CLOSE);
    // Escape acts as the Close button, so it too ends in OnCloseButton and hides the dialog.
    SetEscapeId(wxID_CLOSE);

    FollowNow();
    UpdateEventFields();
    UpdateWeekday();
    m_Copy->Disable();
    m_Kind->SetFocus();
    // Never smaller than the controls need, as with a larger text size: squeezed below
    // their least sizes, GTK cannot lay them out (and says so on stderr).
    const wxSize least = GetBestSize();
    wxSize minimum = FromDIP(wxSize(640, 480));
    wxSize size = FromDIP(wxSize(860, 620));
    // IncTo raises width and height separately: at normal scale a best size of 700 by 400 makes
    // the minimum 700 by 480 and leaves the size at 860 by 620.
    minimum.IncTo(least);
    size.IncTo(least);
    SetSize(size);
    SetMinSize(minimum);
}

// Null when no condition names the contact. The pointer holds only until UpdateInputs next
// rebuilds the panel, which destroys the choices.
wxChoice* qvSimulateDialog::GetContactChoice(int contact) const {
    for (const Input& input : m_Inputs)
        if (input.contact && input.number == contact)
            return input.choice;
    return nullptr;
}

wxChoice* qvSimulateDialog::GetDmxChoice(int channel) const {
    // The contact flag is compared as well as the number, so contact 5 and DMX channel 5 stay
    // apart.
    for (const Input& input : m_Inputs)
        if (!input.contact && input.number == channel)
            return input.choice;
    return nullptr;
}

// Compares the inputs the conditions name with the choices on screen and rebuilds the panel only
// when they differ, so that an edit elsewhere in the document leaves the controls alone.
void qvSimulateDialog::UpdateInputs(const qvTriggerViews& views) {
    const qvNamedInputs named = qvInputsNamed(views);
    std::vector<std::pair<bool, int>> wanted;
    for (const int contact : named.contacts)
        wanted.emplace_back(true, contact);
    for (const int channel : named.dmxChannels)
        wanted.emplace_back(false, channel);
    bool same = wanted.size() == m_Inputs.size();
    // The sizes were compared first, so m_Inputs[i] is in range whenever this runs. The order
    // counts as well: contacts come first, then channels.
    for (size_t i = 0; same && i < wanted.size(); ++i)
        same = wanted[i].first == m_Inputs[i].contact && wanted[i].second == m_Inputs[i].number;
    // The sizer is tested because on the first call both lists may be empty and thus equal, while
    // the panel still lacks its "No condition names" text.
    if (same && m_InputPanel->GetSizer())
        return;

    // The states set stay with their inputs.
    std::vector<std::tuple<bool, int, int>> old;
    // The selections must be read before DestroyChildren, which deletes the choices they come
    // from.
    for (const Input& input : m_Inputs)
        old.emplace_back(input.contact, input.number, input.choice->GetSelection());
    m_Inputs.clear();
    m_InputPanel->DestroyChildren();
    const int gap = FromDIP(6);
    if (wanted.empty()) {
        auto* none = new wxBoxSizer(wxVERTICAL);
        none->Add(
            new wxStaticText(m_InputPanel, wxID_ANY, _("No condition names a contact or a DMX channel.")));
        m_InputPanel->SetSizer(none);
    } else {
        // The positions have a meaning that Simulate relies on: 0 is unknown, 1 is closed or on, 2
        // is open or off. Both lists must keep that order.
        const wxString contactStates[] = {_("unknown"), _("closed"), _("open")};
        const wxString dmxStates[] = {_("unknown"), _("on"), _("off")};
        auto* grid = new wxFlexGridSizer(8, gap, gap);
        for (const auto& [contact, number] : wanted) {
            const wxString name = contact ? wxString::Format(_("Contact %d"), number)
                                          : wxString::Format(_("DMX channel %d"), number);
            grid->Add(new wxStaticText(m_InputPanel, wxID_ANY, name), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                      gap);
            auto* choice = new wxChoice(m_InputPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3,
                                        contact ? contactStates : dmxStates);
            // A newly named input starts as unknown; one that was on the panel before gets its
            // saved selection back in the loop below.
            choice->SetSelection(0);
            choice->Bind(wxEVT_CHOICE, &qvSimulateDialog::OnControlChanged, this);
            for (const auto& [wasContact, wasNumber, state] : old)
                if (wasContact == contact && wasNumber == number)
                    choice->SetSelection(state);
            grid->Add(choice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
            m_Inputs.push_back({contact, number, choice});
        }
        m_InputPanel->SetSizer(grid);
    }
    // Up to three rows show without scrolling.
    const int rows = std::max<int>(1, std::min<int>(3, static_cast<int>((wanted.size() + 3) / 4)));
    const int rowHeight = m_Inputs.empty() ? m_InputPanel->GetCharHeight() + gap
                                           : m_Inputs.front().choice->GetBestSize().y + gap;
    m_InputPanel->SetMinSize(wxSize(-1, rows * rowHeight));
    // Works out the scrollable area again from the new contents, so that rows beyond the visible
    // ones can be reached.
    m_InputPanel->FitInside();
    Layout();
    // The new choices are all enabled, so the one that the event sets has to be disabled again.
    UpdateEventFields();
}

// Enables only the fields that the selected kind needs, and leaves everything as it is when no
// kind is selected.
void qvSimulateDialog::UpdateEventFields() {
    const int index = m_Kind->GetSelection();
    if (index < 0 || static_cast<size_t>(index) >= qvEventKinds().size())
        return;
    const qvEventKind& kind = qvEventKinds()[static_cast<size_t>(index)];
    const bool number = kind.needs == qvEventNeeds::Number;
    if (number && (m_Number->GetMin() != kind.range.min || m_Number->GetMax() != kind.range.max)) {
        // Read before SetRange, which can change the value itself. The old number is then clamped:
        // for a range of 1 to 16, 40 becomes 16 and 0 becomes 1.
        const int value = m_Number->GetValue();
        m_Number->SetRange(kind.range.min, kind.range.max);
        m_Number->SetValue(std::max(kind.range.min, std::min(kind.range.max, value)));
    }
    m_Number->Enable(number);
    m_Button->Enable(kind.needs == qvEventNeeds::Button);
    m_CustomText->Enable(kind.needs == qvEventNeeds::Text);
    m_Parameters->Enable(kind.needs == qvEventNeeds::Text);
    // The event sets its own input: that input's state is not asked.
    qvEvent event;
    qvEventInput set{};
    // An event word that does not parse, such as one still being typed, sets no input, so every
    // choice stays enabled; `set` is used only when `sets` is true.
    const bool sets = qvParseEvent(GetEventWord(), event) && qvInputOfEvent(event, set);
    for (const Input& input : m_Inputs) {
        const bool own = sets && input.contact == set.contact && input.number == set.number;
        input.choice->Enable(!own);
        input.choice->SetToolTip(own ? _("The event sets this input") : wxString());
    }
}

void qvSimulateDialog::UpdateWeekday() {
    const wxDateTime date = m_Date->GetDate();
    m_Weekday->SetLabel(
        date.IsValid() ? wxString(TableEntry(
                             qvConditionObject::DayTypeNames,
                             qvWeekday(date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay())))
                       : wxString());
}

// Empty when no kind is selected. The values of disabled fields are passed along too; `kind` tells
// qvEventWord what is needed.
wxString qvSimulateDialog::GetEventWord() const {
    const int index = m_Kind->GetSelection();
    if (index < 0 || static_cast<size_t>(index) >= qvEventKinds().size())
        return wxString();
    const qvEventKind& kind = qvEventKinds()[static_cast<size_t>(index)];
    const int number = kind.needs == qvEventNeeds::Button ? m_Button->GetSelection() : m_Number->GetValue();
    return qvEventWord(kind, number, m_CustomText->GetValue(), m_Parameters->GetValue());
}

// Clears the last result before it checks anything, so a run that stops early leaves an empty list
// and a disabled Copy button. True only when the run was completed.
bool qvSimulateDialog::Simulate() {
    UpdateWeekday(); // a date set without an event
    m_Results->SetRows({});
    m_RowTriggers.clear();
    m_Text.clear();
    // While this is false, ShowReading does not repeat the run; a changed control or the button
    // has to start the next one.
    m_Simulated = false;
    m_Copy->Disable();
    qvEvent event;
    wxString why;
    const int index = m_Kind->GetSelection();
    const bool custom = index >= 0 && static_cast<size_t>(index) < qvEventKinds().size() &&
                        qvEventKinds()[static_cast<size_t>(index)].needs == qvEventNeeds::Text;
    // Tested before parsing, so that the message names the colon as the cause.
    if (custom && m_CustomText->GetValue().Contains(":"))
        why = _("A custom text with \":\" cannot be simulated: the event's words end at \":\".");
    else if (!qvParseEvent(GetEventWord(), event, &why) && why.empty())
        why = _("The event is not complete.");
    if (!why.empty()) {
        m_Status->SetLabel(why);
        return false;
    }
    const wxDateTime date = m_Date->GetDate();
    int hour = 0, minute = 0, second = 0;
    m_Time->GetTime(&hour, &minute, &second);
    if (!date.IsValid()) {
        m_Status->SetLabel(_("Choose a date."));
        return false;
    }
    const qvMoment moment{date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay(), hour, minute,
                          second};
    qvInputStates states;
    for (const Input& input : m_Inputs) {
        const int state = input.choice->GetSelection();
        // Unknown (0) and no selection (-1) are left out, so `states` is told only about inputs
        // with a definite state.
        if (state != 1 && state != 2)
            continue;
        if (input.contact)
            states.SetContact(input.number, state == 1);
        else
            states.SetDmx(input.number, state == 1);
    }

    // The document can be gone while the dialog remains, so it is checked before its reading is
    // used.
    if (!GetDocument())
        return false;
    const qvTriggerViews& views = GetDocument()->GetReading().views;
    const std::vector<qvSimulatedTrigger> result = qvSimulate(views, event, moment, states);
    m_Text = qvSimulationText(views, result);
    // Indexed by the value of qvOutcome. The status text reads the counts as fires, may fire and
    // blocked, so the enum must keep that order, and a value above 2 would write past the array.
    int counts[3] = {0, 0, 0};
    std::vector<qvResultList::Row> rows;
    rows.reserve(result.size());
    for (const qvSimulatedTrigger& simulated : result) {
        const qvTriggerView& view = views.triggers[simulated.trigger];
        wxString actions;
        // A blocked trigger's Actions cell stays empty, while one that may run but has none says
        // so. Several titles are joined, as in "A; B".
        if (simulated.outcome != qvOutcome::Blocked) {
            for (const wxString& action : qvActionTitles(view))
                actions << (actions.empty() ? "" : "; ") << action;
            if (view.actions.empty())
                actions = _("(no actions)");
        }
        rows.push_back({{qvOutcomeWord(simulated.outcome), view.trigger.record->GetTitle(),
                         qvOutcomeReason(simulated), actions},
                        OutcomeColour(simulated.outcome)});
        // Pushed together with its row, so that a row's index in the list finds its trigger in
        // OnActivated.
        m_RowTriggers.push_back(simulated.trigger);
        ++counts[static_cast<int>(simulated.outcome)];
    }
    m_Results->SetRows(std::move(rows));
    // Blocked triggers count as results: with two of them and nothing else the text is "Fires: 0,
    // may fire: 0, blocked: 2.", not "Nothing fires."
    if (result.empty())
        m_Status->SetLabel(_("Nothing fires."));
    else
        m_Status->SetLabel(
            wxString::Format(_("Fires: %d, may fire: %d, blocked: %d."), counts[0], counts[1], counts[2]));
    m_Simulated = true;
    m_Copy->Enable();
    return true;
}

// Only tells the document that it changed; a shown result is repeated in ShowReading, where the
// new reading is at hand.
void qvSimulateDialog::Rebuild() {
    if (qvDocumentViews* document = GetDocument())
        document->Changed();
}

void qvSimulateDialog::ShowReading(const qvDocumentReading& reading) {
    // The choices come first, because Simulate reads their states and they must match the inputs
    // of this reading.
    UpdateInputs(reading.views);
    if (m_Simulated)
        Simulate();
}

void qvSimulateDialog::OnKind(wxCommandEvent& event) {
    UpdateEventFields();
    OnControlChanged(event);
}

void qvSimulateDialog::OnControlChanged(wxEvent& event) {
    // Skipped so that the control's own handling of the event goes on.
    event.Skip();
    // Nothing runs by itself before m_Live is set, and while a run is queued further changes join
    // it, so a burst of events costs one run.
    if (!m_Live || m_ResimulateQueued)
        return;
    m_ResimulateQueued = true; // once the control has taken its new value
    CallAfter([this] {
        // Cleared before the run, so that a change made during Simulate can queue another.
        m_ResimulateQueued = false;
        Simulate();
    });
}

void qvSimulateDialog::OnSimulate(wxCommandEvent&) {
    m_Live = true;
    Simulate();
}

void qvSimulateDialog::OnCopy(wxCommandEvent&) {
    wxClipboard* clipboard = wxTheClipboard;
    // With no text the clipboard is not even opened; once opened, it must be closed again below.
    if (m_Text.empty() || !clipboard->Open())
        return;
    // On X11 this picks the ordinary clipboard rather than the primary selection, which the middle
    // mouse button pastes.
    clipboard->UsePrimarySelection(false);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    clipboard->SetData(new wxTextDataObject(GetText()));
    clipboard->Close();
}

void qvSimulateDialog::OnActivated(wxListEvent& event) {
    const long row = event.GetIndex();
    // Between an edit and its Rebuild the positions may be old: better no jump than a wrong one.
    if (!IsCurrent() || !GetDocument() || row < 0 || static_cast<size_t>(row) >= m_RowTriggers.size())
        return;
    // A path with a single position names the trigger itself rather than one of its records. The
    // negative row was ruled out above, before the cast to size_t.
    GetDocument()->GetTree()->ShowRecord(qvTreePath{m_RowTriggers[static_cast<size_t>(row)]});
}

void qvSimulateDialog::OnCloseButton(wxCommandEvent&) {
    // Hidden, not destroyed, so the event, the input states and the last result are still there if
    // the dialog is shown again.
    Hide();
}
