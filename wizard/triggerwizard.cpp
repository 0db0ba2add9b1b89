/*
 * Leads the user from a trigger's type through its setting to its name, editing one shared trigger
 * copy in place. Each page holds a pointer into that copy, and constructing a page calls
 * GetNextPage for its successor, so asking for the first page builds the whole chain. A changed
 * value makes its page ask again, and the switch on the type then picks a different setting page.
 */
#include "wizard/triggerwizard.h"

#include "model/triggerobject.h"
#include "res/flarewick.xpm"
#include "wizard/clockpage.h"
#include "wizard/custompage.h"
#include "wizard/radiopage.h"
#include "wizard/spinpage.h"
#include "wizard/textpage.h"

qvTriggerWizard::qvTriggerWizard(qvTriggerObject* trigger, wxWindow* parent)
    : qvWizard(parent, "Trigger Wizard", wxBitmap(flarewick_xpm)), m_Trigger(new qvTriggerObject(trigger)) {
    SetTitle(trigger ? "Edit Trigger" : "New Trigger");
}

// The field opens with what GetName() returns, but only an edit writes m_Name, so an untouched
// name leaves m_Name as it was.
qvWizardPage* qvTriggerWizard::NamePage(qvWizardPage* current) {
    return new qvWizardPageTextCtrl(this, NamePageId, current, "Trigger Name", m_Trigger->GetName(),
                                    m_Trigger->m_Name, wxEmptyString);
}

qvWizardPage* qvTriggerWizard::SettingPage(qvWizardPage* current) {
    // The page keeps the address of `value`, so pass a member of m_Trigger, never a local.
    auto spin = [&](int& value, const char* title, int min, int max) -> qvWizardPage* {
        return new qvWizardPageSpinCtrl(this, SettingPageId, current, value, title, min, max, wxEmptyString);
    };
    switch (m_Trigger->m_Type) {
    // There is nothing to set for this type, so the name page directly follows the type page.
    case TRIGGER_POWER_ON:
        return NamePage(current);
    case TRIGGER_CONTACT_CLOSE:
        return spin(m_Trigger->m_Contact, "Close Contact", 1, 4);
    case TRIGGER_CONTACT_OPEN:
        return spin(m_Trigger->m_Contact, "Open Contact", 1, 4);
    case TRIGGER_CLOCK:
        return new qvWizardPageTriggerClock(this, SettingPageId, current, m_Trigger, wxEmptyString);
    case TRIGGER_MIDI_NOTE_ON:
        return spin(m_Trigger->m_MidiNumber, "Midi Note On", 0, 127);
    case TRIGGER_MIDI_NOTE_OFF:
        return spin(m_Trigger->m_MidiNumber, "Midi Note Off", 0, 127);
    case TRIGGER_MIDI_PROGRAM:
        return spin(m_Trigger->m_MidiNumber, "Midi Program", 0, 127);
    case TRIGGER_MIDI_CONTROL:
        return spin(m_Trigger->m_MidiNumber, "Midi Contol", 0, 127);
    case TRIGGER_DMX_ON:
        return spin(m_Trigger->m_DmxChannel, "DMX On Channel", 1, 512);
    case TRIGGER_DMX_OFF:
        return spin(m_Trigger->m_DmxChannel, "DMX Off Channel", 1, 512);
    case TRIGGER_PANEL_BUTTON:
        return new qvWizardPageRadio(this, SettingPageId, current, &m_Trigger->m_Button, "Select Button:",
                                     qvTriggerObject::Qm370ButtonNames, wxEmptyString);
    case TRIGGER_CUSTOM:
        return new qvWizardPageTriggerCustom(this, SettingPageId, current, m_Trigger->m_CustomTrigger,
                                             m_Trigger->m_CustomTrigger, m_Trigger->m_CustomParameters,
                                             m_Trigger->m_CustomParameters, wxEmptyString);
    default:
        return nullptr;
    }
}

// During construction this runs inside the base constructor of `current`, before its controls
// exist: pass the pointer on, but read values from m_Trigger.
qvWizardPage* qvTriggerWizard::GetNextPage(int id, qvWizardPage* current) {
    switch (id) {
    case FirstPageId:
        // The chosen entry's index is stored as the type, so TriggerTypeNames must keep the order
        // of the TRIGGER_ constants.
        return new qvWizardPageRadio(this, TypePageId, current, &m_Trigger->m_Type, "Select Trigger Type:",
                                     qvTriggerObject::TriggerTypeNames, wxEmptyString);
    case TypePageId:
        return SettingPage(current);
    case SettingPageId:
        return NamePage(current);
    default:
        return nullptr;
    }
}
