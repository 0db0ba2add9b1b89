#pragma once

#include "wizard/wizard.h"

class qvActionObject;

// Creates or edits an action: its type, the show where the type needs one, the
// playback, its name.
class qvActionWizard : public qvWizard {
public:
    enum { TypePageId = 6001, ShowPageId = 6002, PlaybackPageId = 6003, NamePageId = 6004 };

    qvActionWizard(qvActionObject* action, wxWindow* parent);
    ~qvActionWizard() override = default;

    qvWizardPage* GetNextPage(int id, qvWizardPage* current) override;
    qvActionObject* GetObject() const { return m_Action; }

private:
    qvWizardPage* PlaybackPage(qvWizardPage* current);

    qvActionObject* m_Action;
};
