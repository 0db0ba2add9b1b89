#pragma once

#include "wizard/wizardpage.h"

class wxSpinCtrl;
class wxSpinEvent;

// Edits a number within a range; stepping past either end wraps.
class qvWizardPageSpinCtrl : public qvWizardPage {
public:
    qvWizardPageSpinCtrl(qvWizard* wizard, int id, qvWizardPage* prev, int& value, wxString title, int min, int max,
                         wxString note);

    void OnSpinChange(wxSpinEvent& event);

    wxSpinCtrl* GetSpinCtrl() const { return m_SpinCtrl; }

private:
    wxSpinCtrl* m_SpinCtrl;
    int* m_Value;

    wxDECLARE_EVENT_TABLE();
};
