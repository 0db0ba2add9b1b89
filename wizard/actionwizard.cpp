/*
 * Pages are built one at a time: GetNextPage takes the id of a page and makes the one that follows
 * it. All of them work on m_Action, an object the wizard builds from the one passed in, and
 * callers fetch it with GetObject.
 */
#include "wizard/actionwizard.h"

#include "model/actionobject.h"
#include "res/flarewick.xpm"
#include "wizard/radiopage.h"
#include "wizard/spinpage.h"
#include "wizard/textpage.h"

qvActionWizard::qvActionWizard(qvActionObject* action, wxWindow* parent)
    : qvWizard(parent, "Action Wizard", wxBitmap(flarewick_xpm)), m_Action(new qvActionObject(action)) {
    SetTitle(action ? "Edit Action" : "New Action");
}

qvWizardPage* qvActionWizard::PlaybackPage(qvWizardPage* current) {
    return new qvWizardPageSpinCtrl(this, PlaybackPageId, current, m_Action->m_Playback, "Playback", 1, 4,
                                    wxEmptyString);
}

qvWizardPage* qvActionWizard::GetNextPage(int id, qvWizardPage* current) {
    switch (id) {
    case FirstPageId:
        return new qvWizardPageRadio(this, TypePageId, current, &m_Action->m_Type, "Select Action Type:",
                                     qvActionObject::ActionTypeNames, wxEmptyString);
    case TypePageId:
        // The choice relies on the order of the ACTION_ constants: types up to and including
        // ACTION_LOOP get a show page, later ones go straight to the playback.
        if (m_Action->m_Type <= ACTION_LOOP)
            return new qvWizardPageSpinCtrl(this, ShowPageId, current, m_Action->m_Show, "Show", 1, 99,
                                            wxEmptyString);
        return PlaybackPage(current);
    case ShowPageId:
        return PlaybackPage(current);
    case PlaybackPageId:
        return new qvWizardPageTextCtrl(this, NamePageId, current, "Action Name", m_Action->GetName(),
                                        m_Action->m_Name, wxEmptyString);
    default:
        return nullptr;
    }
}
