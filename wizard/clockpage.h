#pragma once

#include "wizard/wizardpage.h"

class qvTriggerObject;
class wxCheckBox;
class wxSpinCtrl;
class wxSpinEvent;

// The time of a clock trigger: hour, minute, second, and whether it fires every hour
// (the hour is then not used, but kept for when the box is cleared again).
class qvWizardPageTriggerClock : public qvWizardPage {
public:
    qvWizardPageTriggerClock(qvWizard* wizard, int id, qvWizardPage* prev, qvTriggerObject* trigger, wxString note);

    void OnSpinEvent(wxSpinEvent& event);
    void OnCheckEvent(wxCommandEvent& event);

    wxSpinCtrl* GetHourSpin() const { return m_HourSpin; }
    wxSpinCtrl* GetMinuteSpin() const { return m_MinuteSpin; }
    wxSpinCtrl* GetSecondSpin() const { return m_SecondSpin; }
    wxCheckBox* GetEveryHourCheck() const { return m_EveryHourCheck; }

private:
    qvTriggerObject* m_Trigger;
    wxSpinCtrl* m_HourSpin;
    wxSpinCtrl* m_MinuteSpin;
    wxSpinCtrl* m_SecondSpin;
    wxCheckBox* m_EveryHourCheck;

    wxDECLARE_EVENT_TABLE();
};
