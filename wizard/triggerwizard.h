#pragma once

#include "wizard/wizard.h"

class qvTriggerObject;

// Creates or edits a trigger: its type, the one setting that type needs, its name.
// It works on a copy, which the caller takes on Finish and deletes otherwise.
class qvTriggerWizard : public qvWizard {
public:
    enum { TypePageId = 6001, SettingPageId = 6002, NamePageId = 6004 };

    qvTriggerWizard(qvTriggerObject* trigger, wxWindow* parent);
    ~qvTriggerWizard() override = default;

    qvWizardPage* GetNextPage(int id, qvWizardPage* current) override;
    qvTriggerObject* GetObject() const { return m_Trigger; }

private:
    qvWizardPage* NamePage(qvWizardPage* current);
    qvWizardPage* SettingPage(qvWizardPage* current);

    qvTriggerObject* m_Trigger;
};
