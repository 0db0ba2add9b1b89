/*
 * Holds one trigger as plain public fields, built from defaults, from the line a config file
 * reader currently stands on, or from another trigger. The value in m_Type decides which fields
 * count: a contact trigger uses m_Contact, a MIDI note trigger m_MidiNumber.
 */
#pragma once

#include "model/object.h"

#include <wx/string.h>

class qvConfigFile;

enum qvTriggerType {
    TRIGGER_POWER_ON = 0,
    TRIGGER_CONTACT_CLOSE,
    TRIGGER_CONTACT_OPEN,
    TRIGGER_CLOCK,
    TRIGGER_MIDI_NOTE_ON,
    TRIGGER_MIDI_NOTE_OFF,
    TRIGGER_MIDI_PROGRAM,
    TRIGGER_MIDI_CONTROL,
    TRIGGER_DMX_ON,
    TRIGGER_DMX_OFF,
    TRIGGER_PANEL_BUTTON,
    TRIGGER_CUSTOM
};

// One "trigger" record: the event that starts it, its parameters and the user's name.
class qvTriggerObject : public qvObject {
public:
    static const wchar_t* const TriggerTypeNames[];
    static const wchar_t* const TriggerFileIdentifier[];
    static const wchar_t* const Qm370FileIdentifier[];
    static const wchar_t* const Qm370ButtonNames[];

    qvTriggerObject();
    explicit qvTriggerObject(qvConfigFile* file);
    // A copy of every field; null gives the defaults.
    explicit qvTriggerObject(const qvTriggerObject* other);

    wxString WriteLine() const;
    wxString GetDefaultName() const;
    wxString GetName() const;
    wxString GetTitle() const;
    void SetDefaults();

    int m_Type;
    wxString m_Name;
    // Not limited to valid contacts: "close, 5" keeps 5, which the problem finder reports as
    // outside 1-4, and a word such as "three" is read as 0.
    int m_Contact;
    bool m_EveryHour;
    int m_Hours;
    int m_Minutes;
    int m_Seconds;
    int m_MidiNumber;
    int m_DmxChannel;
    int m_Button;
    wxString m_CustomTrigger;
    wxString m_CustomParameters;

private:
    void ReadClock(wxString text);

    wxDECLARE_DYNAMIC_CLASS(qvTriggerObject);
};
