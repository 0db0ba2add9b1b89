#pragma once

#include "wizard/wizardpage.h"

#include <functional>

class wxSpinCtrl;
class wxSpinEvent;

// Edits a number within a range; stepping past either end wraps.
class qvWizardPageSpinCtrl : public qvWizardPage {
public:
    qvWizardPageSpinCtrl(qvWizard* wizard, int id, qvWizardPage* prev, int& value, wxString title, int min, int max,
                         wxString note);

    void OnSpinChange(wxSpinEvent& event);

    // Makes the note line say what the number means: `note` gives the note for a number,
    // shown for the number the spinner holds or that is being typed into it.
    void SetNoteFollowingValue(std::function<wxString(int)> note);

    wxSpinCtrl* GetSpinCtrl() const { return m_SpinCtrl; }

private:
    void OnSpinText(wxCommandEvent& event);

    wxSpinCtrl* m_SpinCtrl;
    std::function<wxString(int)> m_NoteForValue;
    int* m_Value;

    wxDECLARE_EVENT_TABLE();
};
