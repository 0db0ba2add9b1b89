#pragma once

#include "wizard/wizardpage.h"

#include <wx/arrstr.h>

class wxCheckListBox;

// Picks any subset of a fixed list; the bound int holds bit i for entry i.
class qvWizardPageCheckListBox : public qvWizardPage {
public:
    qvWizardPageCheckListBox(qvWizard* wizard, int id, qvWizardPage* prev, int* value, wxString title,
                             const wchar_t* const* entries, wxString note);

    void CreatePage(wxArrayString entries, wxString title);
    void UpdateCheckListBox(int* value);
    void OnCheckChange(wxCommandEvent& event);

    wxCheckListBox* GetCheckListBox() const { return m_CheckListBox; }

private:
    wxCheckListBox* m_CheckListBox = nullptr;
    int* m_Value;
    int m_EntryCount;

    wxDECLARE_EVENT_TABLE();
};
