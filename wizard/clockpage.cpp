/*
 * Edits a clock trigger's time in place: the controls start from the trigger's fields, and the
 * handlers write changes straight back, then call UpdateNextPage. The page keeps only a pointer,
 * so the trigger must outlive it. Ticking the hourly box greys out the hour spinner without
 * changing the stored hour.
 */
#include "wizard/clockpage.h"

#include "model/triggerobject.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace {
// These ids tell the three spinners apart in OnSpinEvent, since one table entry catches them all.
enum { HourId = 6000, MinuteId = 6001, SecondId = 6002 };
}

wxBEGIN_EVENT_TABLE(qvWizardPageTriggerClock, qvWizardPage)
    EVT_SPINCTRL(wxID_ANY, qvWizardPageTriggerClock::OnSpinEvent)
    EVT_CHECKBOX(wxID_ANY, qvWizardPageTriggerClock::OnCheckEvent)
wxEND_EVENT_TABLE()

qvWizardPageTriggerClock::qvWizardPageTriggerClock(qvWizard* wizard, int id, qvWizardPage* prev,
                                                   qvTriggerObject* trigger, wxString note)
    : qvWizardPage(wizard, id, prev, note), m_Trigger(trigger) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(new wxStaticText(this, wxID_ANY, "Time:", wxDefaultPosition, wxDefaultSize, 0), 0, wxALL, 5);
    sizer->Add(heading, 0, wxBOTTOM, 0);

    // A value read from a file may lie outside the range; the spinner shows the nearest
    // value it can, and the trigger keeps its own until the user changes the control.
    auto spinner = [this](int spinId, int max, int value) {
        // With wxSP_WRAP, stepping up from hour 23 gives 0, and stepping down from 0 gives 23.
        return new wxSpinCtrl(this, spinId, wxString::Format("%d", value), wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS | wxSP_WRAP, 0, max, 0);
    };
    auto* time = new wxBoxSizer(wxHORIZONTAL);
    m_HourSpin = spinner(HourId, 23, m_Trigger->m_Hours);
    m_MinuteSpin = spinner(MinuteId, 59, m_Trigger->m_Minutes);
    m_SecondSpin = spinner(SecondId, 59, m_Trigger->m_Seconds);
    time->Add(m_HourSpin, 0, wxALL, 0);
    time->Add(new wxStaticText(this, wxID_ANY, ":"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    time->Add(m_MinuteSpin, 0, wxALL, 0);
    time->Add(new wxStaticText(this, wxID_ANY, ":"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    time->Add(m_SecondSpin, 0, wxALL, 0);
    sizer->Add(time, 0, wxALL, 5);

    auto* every = new wxBoxSizer(wxHORIZONTAL);
    m_EveryHourCheck = new wxCheckBox(this, wxID_ANY, "Every hour", wxDefaultPosition, wxDefaultSize, 0);
    // SetValue sends no event, so OnCheckEvent does not run here and the hour spinner has to be
    // disabled by hand.
    if (m_Trigger->m_EveryHour) {
        m_EveryHourCheck->SetValue(true);
        m_HourSpin->Enable(false);
    }
    every->Add(m_EveryHourCheck, 0, wxALL, 5);
    sizer->Add(every, 0, wxALL, 5);
    sizer->Add(m_NoteSizer, 0, wxALL, 5);
    SetSizer(sizer);
}

void qvWizardPageTriggerClock::OnSpinEvent(wxSpinEvent& event) {
    // Only the field of the spinner that changed is written, so an out-of-range value in another
    // field survives.
    switch (event.GetId()) {
    case HourId:
        m_Trigger->m_Hours = m_HourSpin->GetValue();
        break;
    case MinuteId:
        m_Trigger->m_Minutes = m_MinuteSpin->GetValue();
        break;
    case SecondId:
        m_Trigger->m_Seconds = m_SecondSpin->GetValue();
        break;
    default:
        break;
    }
    UpdateNextPage();
}

void qvWizardPageTriggerClock::OnCheckEvent(wxCommandEvent&) {
    m_HourSpin->Enable(!m_EveryHourCheck->GetValue());
    m_Trigger->m_EveryHour = m_EveryHourCheck->GetValue();
    UpdateNextPage();
}
