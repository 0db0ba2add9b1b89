#include "wizard/radiopage.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(qvWizardPageRadio, qvWizardPage)
    EVT_RADIOBOX(wxID_ANY, qvWizardPageRadio::OnRadioChange)
wxEND_EVENT_TABLE()

qvWizardPageRadio::qvWizardPageRadio(qvWizard* wizard, int id, qvWizardPage* prev, int* value, wxString title,
                                     const wchar_t* const* entries, wxString note)
    : qvWizardPage(wizard, id, prev, note), m_Value(value) {
    wxArrayString choices;
    for (int i = 0; entries[i]; ++i)
        choices.push_back(entries[i]);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0), 0, wxALL, 5);
    // Long lists (the trigger types, the panel buttons) take two columns.
    m_RadioBox = new wxRadioBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices,
                                choices.size() > 9 ? 2 : 1, wxRA_SPECIFY_COLS);
    sizer->Add(m_RadioBox, 0, wxALL, 5);
    sizer->Add(m_NoteSizer, 0, wxALL, 5);
    SetSizer(sizer);
    // An index outside the list (never produced by reading or by this page) shows the first entry.
    if (*m_Value >= 0 && *m_Value < static_cast<int>(choices.size()))
        m_RadioBox->SetSelection(*m_Value);
}

int qvWizardPageRadio::GetChoiceCount() const { return static_cast<int>(m_RadioBox->GetCount()); }

void qvWizardPageRadio::OnRadioChange(wxCommandEvent&) {
    *m_Value = m_RadioBox->GetSelection();
    UpdateNextPage();
}
