/*
 * Turns an int used as a bit set into ticks, and ticks back into the int. The constructor fills
 * and ticks the list once; after that each toggle recomputes the whole value from the boxes before
 * UpdateNextPage is called.
 */
#include "wizard/checklistpage.h"

#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(qvWizardPageCheckListBox, qvWizardPage)
    EVT_CHECKLISTBOX(wxID_ANY, qvWizardPageCheckListBox::OnCheckChange)
wxEND_EVENT_TABLE()

qvWizardPageCheckListBox::qvWizardPageCheckListBox(qvWizard* wizard, int id, qvWizardPage* prev, int* value,
                                                   wxString title, const wchar_t* const* entries, wxString note)
    : qvWizardPage(wizard, id, prev, note), m_Value(value), m_EntryCount(GetEntryCount(entries)) {
    wxArrayString items;
    for (int i = 0; i < m_EntryCount; ++i)
        items.push_back(entries[i]);
    CreatePage(items, title);
}

void qvWizardPageCheckListBox::CreatePage(wxArrayString entries, wxString title) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0), 0, wxALL, 5);
    m_CheckListBox = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(250, 200), entries, 0);
    sizer->Add(m_CheckListBox, 0, wxALL | wxEXPAND, 5);
    sizer->Add(m_NoteSizer, 0, wxALL, 5);
    // Needs the list made above. Check sends no event, so ticking the boxes here does not run
    // OnCheckChange and leaves the value alone.
    UpdateCheckListBox(m_Value);
    SetSizer(sizer);
}

// Bits beyond the entries are left in the value until the first toggle rebuilds it.
void qvWizardPageCheckListBox::UpdateCheckListBox(int* value) {
    for (int i = 0; i < m_EntryCount; ++i)
        if (*value & (1 << i))
            m_CheckListBox->Check(i);
}

void qvWizardPageCheckListBox::OnCheckChange(wxCommandEvent&) {
    *m_Value = 0;
    // Entries 0 and 2 ticked give 1 + 4 = 5; none ticked gives 0.
    for (int i = 0; i < m_EntryCount; ++i)
        if (m_CheckListBox->IsChecked(i))
            *m_Value += 1 << i;
    UpdateNextPage();
}
