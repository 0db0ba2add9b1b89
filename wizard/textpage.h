#pragma once

#include "wizard/wizardpage.h"

class wxTextCtrl;

// Edits a string: every keystroke writes the bound string.
class qvWizardPageTextCtrl : public qvWizardPage {
public:
    qvWizardPageTextCtrl(qvWizard* wizard, int id, qvWizardPage* prev, wxString title, wxString initial,
                         wxString& value, wxString note);

    void OnText(wxCommandEvent& event);

    wxTextCtrl* GetTextCtrl() const { return m_TextCtrl; }

private:
    // Scrolls the field back to the start of its text when all of it is selected.
    void ShowStart();

    wxString* m_Value;
    wxTextCtrl* m_TextCtrl;
};
