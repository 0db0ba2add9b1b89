#pragma once

#include "model/conditionobject.h"
#include "wizard/wizardpage.h"

#include <chrono>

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
    void OnListKey(wxKeyEvent& event);
    void OnTabKey(wxKeyEvent& event);

    // The entry of `entries` that typing `key` picks, or wxNOT_FOUND. `typed` holds the
    // keys typed just before and is updated: the first entry that begins with them and
    // the key is picked; if none does, the next entry after `current` that begins with
    // the key alone (so the same key again steps through its entries).
    static int FindTypedEntry(const wxArrayString& entries, int current, wxString& typed, wxChar key);

    // What the page says of `date`, one of the condition's dates: a day its month never
    // has ("April never has a 31st day"), and whether the condition then never holds.
    static wxString DateNote(const qvConditionObject& condition, const qvConditionObject::m_DateInfo& date);

    wxComboBox* GetMonthCombo() const { return m_MonthCombo; }
    wxComboBox* GetDayCombo() const { return m_DayCombo; }
    wxCheckBox* GetEveryMonthCheck() const { return m_EveryMonthCheck; }
    wxCheckBox* GetEveryDayCheck() const { return m_EveryDayCheck; }

private:
    // Applies a click on one "every" box; the other flag of the condition may refuse it.
    bool OnEveryCheck(wxCheckBox* box, wxComboBox* combo, bool otherFlag);
    // Shows the condition's two flags: the other date page of a range may have changed them.
    void ShowFlags();
    void ShowNote();

    qvConditionObject* m_Condition;
    qvConditionObject::m_DateInfo* m_Date;
    wxComboBox* m_MonthCombo;
    wxComboBox* m_DayCombo;
    wxCheckBox* m_EveryMonthCheck;
    wxCheckBox* m_EveryDayCheck;

    // What was typed into a list, and when: a pause starts the typing over.
    wxComboBox* m_TypedList = nullptr;
    wxString m_Typed;
    std::chrono::steady_clock::time_point m_LastKey;

    wxDECLARE_EVENT_TABLE();
};
