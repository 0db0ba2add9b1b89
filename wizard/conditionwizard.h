#pragma once

#include "wizard/wizard.h"

class qvConditionObject;

// Creates or edits a condition: its type, what it tests (ranges take a start and an
// end page), its name. A page's id names the page that follows it.
class qvConditionWizard : public qvWizard {
public:
    enum {
        TypePageId = 6001,     // followed by the first setting page of the type
        SettingPageId = 6002,  // a single setting or the end hour: followed by the name
        StartHourPageId = 6003,
        DatePageId = 6004,     // a single date or the end date: followed by the name
        StartDatePageId = 6005,
        NamePageId = 6006,
    };

    qvConditionWizard(qvConditionObject* condition, wxWindow* parent);
    ~qvConditionWizard() override = default;

    qvWizardPage* GetNextPage(int id, qvWizardPage* current) override;
    qvConditionObject* GetObject() const { return m_Condition; }

private:
    qvWizardPage* SettingPage(qvWizardPage* current);

    qvConditionObject* m_Condition;
};
