#pragma once

#include "wizard/wizardpage.h"

class wxTextCtrl;

// The two free texts of a custom trigger; each field writes only its own string.
class qvWizardPageTriggerCustom : public qvWizardPage {
public:
    qvWizardPageTriggerCustom(qvWizard* wizard, int id, qvWizardPage* prev, wxString triggerInitial,
                              wxString& trigger, wxString parametersInitial, wxString& parameters, wxString note);

    void OnEvent(wxCommandEvent& event);

    wxTextCtrl* GetTriggerCtrl() const { return m_TriggerCtrl; }
    wxTextCtrl* GetParametersCtrl() const { return m_ParametersCtrl; }

private:
    wxString* m_TriggerValue;
    wxString* m_ParametersValue;
    wxTextCtrl* m_TriggerCtrl = nullptr;
    wxTextCtrl* m_ParametersCtrl = nullptr;

    wxDECLARE_EVENT_TABLE();
};
