/*
 * Builds the pages of a condition one after another. GetNextPage takes the id of a page and makes
 * its successor; after the type page it hands over to SettingPage, which picks by m_Type. The id
 * given to a setting page steers the rest: SettingPageId and DatePageId lead to the name, the two
 * start ids to an end page first. The pages edit m_Condition, the wizard's own object, which
 * GetObject hands out.
 */
#include "wizard/conditionwizard.h"

#include "model/conditionobject.h"
#include "res/flarewick.xpm"
#include "wizard/checklistpage.h"
#include "wizard/datepage.h"
#include "wizard/radiopage.h"
#include "wizard/spinpage.h"
#include "wizard/textpage.h"

qvConditionWizard::qvConditionWizard(qvConditionObject* condition, wxWindow* parent)
    : qvWizard(parent, "Condition Wizard", wxBitmap(flarewick_xpm)),
      m_Condition(new qvConditionObject(condition)) {
    SetTitle(condition ? "Edit Condition" : "New Condition");
}

qvWizardPage* qvConditionWizard::SettingPage(qvWizardPage* current) {
    auto spin = [&](int pageId, int& value, const char* title, int min, int max) -> qvWizardPage* {
        return new qvWizardPageSpinCtrl(this, pageId, current, value, title, min, max, wxEmptyString);
    };
    auto date = [&](int pageId, const char* title) -> qvWizardPage* {
        return new qvWizardPageConditionDate(this, pageId, current, m_Condition, &m_Condition->m_StartDate, title,
                                             wxEmptyString);
    };
    switch (m_Condition->m_Type) {
    case CONDITION_CONTACT_CLOSED:
        return spin(SettingPageId, m_Condition->m_Contact, "Closed Contact", 1, 4);
    case CONDITION_CONTACT_OPEN:
        return spin(SettingPageId, m_Condition->m_Contact, "Open Contact", 1, 4);
    case CONDITION_WEEKDAY:
        return new qvWizardPageCheckListBox(this, SettingPageId, current, &m_Condition->m_Weekdays, "Select days:",
                                            qvConditionObject::DayTypeNames, wxEmptyString);
    // The single hour and the start of an hour range share m_StartHour, just as the single date
    // and the start of a date range share m_StartDate.
    case CONDITION_HOUR:
        return spin(SettingPageId, m_Condition->m_StartHour, "Hour", 0, 23);
    case CONDITION_HOUR_RANGE:
        return spin(StartHourPageId, m_Condition->m_StartHour, "Start Hour", 0, 23);
    case CONDITION_DATE:
        return date(DatePageId, "Date:");
    case CONDITION_DATE_RANGE:
        return date(StartDatePageId, "Start Date:");
    case CONDITION_DMX_ON:
        return spin(SettingPageId, m_Condition->m_DmxChannel, "DMX On Channel", 1, 512);
    case CONDITION_DMX_OFF:
        return spin(SettingPageId, m_Condition->m_DmxChannel, "DMX Off Channel", 1, 512);
    // A type without a case gets no page, and so no name page either, as that one is reached only
    // through a setting page.
    default:
        return nullptr;
    }
}

qvWizardPage* qvConditionWizard::GetNextPage(int id, qvWizardPage* current) {
    switch (id) {
    case FirstPageId:
        return new qvWizardPageRadio(this, TypePageId, current, &m_Condition->m_Type, "Select Condition Type:",
                                     qvConditionObject::ConditionTypeNames, wxEmptyString);
    case TypePageId:
        return SettingPage(current);
    case SettingPageId:
    case DatePageId:
        return new qvWizardPageTextCtrl(this, NamePageId, current, "Condition Name", m_Condition->GetName(),
                                        m_Condition->m_Name, wxEmptyString);
    case StartHourPageId: {
        // The end hour takes SettingPageId so that the name page follows. For an end hour of 17
        // the note reads "to 17 means until 17:59:59".
        auto* end = new qvWizardPageSpinCtrl(this, SettingPageId, current, m_Condition->m_EndHour, "End Hour",
                                             0, 23, wxEmptyString);
        // The range takes in the whole of its end hour.
        end->SetNoteFollowingValue(
            [](int hour) { return wxString::Format("to %d means until %d:59:59", hour, hour); });
        return end;
    }
    // Works on the same condition as the start page, so both share the every-month and every-day
    // flags; only the date differs.
    case StartDatePageId:
        return new qvWizardPageConditionDate(this, DatePageId, current, m_Condition, &m_Condition->m_EndDate,
                                             "End Date:", wxEmptyString);
    default:
        return nullptr;
    }
}
