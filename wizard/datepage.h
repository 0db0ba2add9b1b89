#pragma once

#include "model/conditionobject.h"
#include "wizard/wizardpage.h"

class wxCheckBox;
class wxComboBox;

// One date of a date condition: a month and a day, either of which may be left open
// ("Every month", "Every day"), but not both. The two flags belong to the condition,
// so the start and end pages of a range share them.
class qvWizardPageConditionDate : public qvWizardPage {
public:
    static const char RefusalMessage[];
    static const char RefusalCaption[];

    qvWizardPageConditionDate(qvWizard* wizard, int id, qvWizardPage* prev, qvConditionObject* condition,
                              qvConditionObject::m_DateInfo* date, wxString title, wxString note);

    void OnComboEvent(wxCommandEvent& event);
    void OnCheckEvent(wxCommandEvent& event);
    void OnPageChanged(wxWizardEvent& event);

    wxComboBox* GetMonthCombo() const { return m_MonthCombo; }
    wxComboBox* GetDayCombo() const { return m_DayCombo; }
    wxCheckBox* GetEveryMonthCheck() const { return m_EveryMonthCheck; }
    wxCheckBox* GetEveryDayCheck() const { return m_EveryDayCheck; }

private:
    // Applies a click on one "every" box; the other flag of the condition may refuse it.
    bool OnEveryCheck(wxCheckBox* box, wxComboBox* combo, bool otherFlag);
    // Shows the condition's two flags: the other date page of a range may have changed them.
    void ShowFlags();

    qvConditionObject* m_Condition;
    qvConditionObject::m_DateInfo* m_Date;
    wxComboBox* m_MonthCombo;
    wxComboBox* m_DayCombo;
    wxCheckBox* m_EveryMonthCheck;
    wxCheckBox* m_EveryDayCheck;

    wxDECLARE_EVENT_TABLE();
};
