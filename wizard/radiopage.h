#pragma once

#include "wizard/wizardpage.h"

class wxRadioBox;

// Picks one entry of a fixed list; the bound int holds the entry's index.
class qvWizardPageRadio : public qvWizardPage {
public:
    qvWizardPageRadio(qvWizard* wizard, int id, qvWizardPage* prev, int* value, wxString title,
                      const wchar_t* const* entries, wxString note);

    void OnRadioChange(wxCommandEvent& event);

    wxRadioBox* GetRadioBox() const { return m_RadioBox; }
    int GetChoiceCount() const;
    int GetBoundValue() const { return *m_Value; }
    void SetBoundValue(int value) { *m_Value = value; }

private:
    wxRadioBox* m_RadioBox;
    int* m_Value;

    wxDECLARE_EVENT_TABLE();
};
