/*
 * Offers two text fields and copies each change into the string bound to it, then calls
 * UpdateNextPage. The strings are held as pointers to the caller's references, so they must
 * outlive the page; the initial texts are passed separately and only fill the fields.
 */
#include "wizard/custompage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
enum { TriggerId = 6000, ParametersId = 6001 };
}

wxBEGIN_EVENT_TABLE(qvWizardPageTriggerCustom, qvWizardPage)
    EVT_TEXT(wxID_ANY, qvWizardPageTriggerCustom::OnEvent)
wxEND_EVENT_TABLE()

qvWizardPageTriggerCustom::qvWizardPageTriggerCustom(qvWizard* wizard, int id, qvWizardPage* prev,
                                                     wxString triggerInitial, wxString& trigger,
                                                     wxString parametersInitial, wxString& parameters,
                                                     wxString note)
    : qvWizardPage(wizard, id, prev, note), m_TriggerValue(&trigger), m_ParametersValue(&parameters) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Trigger", wxDefaultPosition, wxDefaultSize, 0), 0, wxALL, 5);
    // m_ParametersCtrl is still null here, so an event sent while this field gets its initial text
    // is ignored by OnEvent.
    m_TriggerCtrl = new wxTextCtrl(this, TriggerId, triggerInitial, wxDefaultPosition, wxSize(250, -1), 0);
    sizer->Add(m_TriggerCtrl, 0, wxALL | wxEXPAND, 5);
    sizer->AddSpacer(5);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Parameters", wxDefaultPosition, wxDefaultSize, 0), 0, wxALL, 5);
    m_ParametersCtrl = new wxTextCtrl(this, ParametersId, parametersInitial, wxDefaultPosition, wxSize(250, -1), 0);
    sizer->Add(m_ParametersCtrl, 0, wxALL | wxEXPAND, 5);
    sizer->Add(m_NoteSizer, 0, wxALL, 5);
    SetSizer(sizer);
}

void qvWizardPageTriggerCustom::OnEvent(wxCommandEvent& event) {
    // Text events arrive while the fields are being made: nothing is written then.
    if (!m_TriggerCtrl || !m_ParametersCtrl)
        return;
    // Any id other than TriggerId counts as the parameters field, so a further text control on
    // this page would need its own case.
    if (event.GetId() == TriggerId)
        *m_TriggerValue = m_TriggerCtrl->GetValue();
    else
        *m_ParametersValue = m_ParametersCtrl->GetValue();
    UpdateNextPage();
}
