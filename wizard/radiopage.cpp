#include "wizard/radiopage.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// wxGTK's box moves only the focus on arrow keys, to the next button in list order for
// Down and Right and the previous for Up and Left, wrapping around; native groups, and
// wxMSW's box, move the choice along. The focus starts on the chosen button (a click and
// Tab put it there), so the choice follows it: the neighbour of the choice in that order.
int ChoiceAfterArrow(int key, int selection, int count) {
#ifdef __WXGTK__
    if (count <= 0 || selection < 0)
        return wxNOT_FOUND;
    switch (key) {
    case WXK_DOWN:
    case WXK_RIGHT:
        return (selection + 1) % count;
    case WXK_UP:
    case WXK_LEFT:
        return (selection + count - 1) % count;
    default: // the keypad's arrows move nothing there
        return wxNOT_FOUND;
    }
#else
    (void)key;
    (void)selection;
    (void)count;
    return wxNOT_FOUND;
#endif
}
} // namespace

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
    // The focus has moved when the key comes up; the choice is made as a click makes it.
    m_RadioBox->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        event.Skip();
        const int choice = ChoiceAfterArrow(event.GetKeyCode(), m_RadioBox->GetSelection(),
                                            static_cast<int>(m_RadioBox->GetCount()));
        if (choice == wxNOT_FOUND || choice == m_RadioBox->GetSelection())
            return;
        m_RadioBox->SetSelection(choice);
        wxCommandEvent changed(wxEVT_RADIOBOX, m_RadioBox->GetId());
        changed.SetInt(choice);
        changed.SetEventObject(m_RadioBox);
        m_RadioBox->HandleWindowEvent(changed);
    });
    // An index outside the list (never produced by reading or by this page) shows the first entry.
    if (*m_Value >= 0 && *m_Value < static_cast<int>(choices.size()))
        m_RadioBox->SetSelection(*m_Value);
}

int qvWizardPageRadio::GetChoiceCount() const { return static_cast<int>(m_RadioBox->GetCount()); }

void qvWizardPageRadio::OnRadioChange(wxCommandEvent&) {
    *m_Value = m_RadioBox->GetSelection();
    UpdateNextPage();
}
