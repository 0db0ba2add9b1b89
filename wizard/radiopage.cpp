#include "wizard/radiopage.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// wxGTK's box moves only the focus on arrow keys, and in list order: Down and Right to the
// next button, Up and Left to the previous, so that in a box of two columns Down from the
// top left goes to the button on its right. Native groups, and wxMSW's box, move the
// choice, and as the buttons stand: Down to the one below. This is the choice an arrow
// moves to from the chosen button (a click and Tab put the focus there), as the box's own
// layout says; wxNOT_FOUND where the toolkit needs no help.
int ChoiceAfterArrow(const wxRadioBox& box, int key) {
#ifdef __WXGTK__
    const int selection = box.GetSelection();
    if (box.GetCount() == 0 || selection < 0)
        return wxNOT_FOUND;
    switch (key) {
    case WXK_DOWN:
        return box.GetNextItem(selection, wxDOWN, box.GetWindowStyleFlag());
    case WXK_UP:
        return box.GetNextItem(selection, wxUP, box.GetWindowStyleFlag());
    case WXK_RIGHT:
        return box.GetNextItem(selection, wxRIGHT, box.GetWindowStyleFlag());
    case WXK_LEFT:
        return box.GetNextItem(selection, wxLEFT, box.GetWindowStyleFlag());
    default: // the keypad's arrows move nothing there
        return wxNOT_FOUND;
    }
#else
    (void)box;
    (void)key;
    return wxNOT_FOUND;
#endif
}

// Moves the focus to the chosen button, where the toolkit's arrow keys left it elsewhere.
// wxGTK gives a box the focus by asking its buttons in order from the one that has it, and
// only the chosen one takes it: from a button after the chosen one none would. Given first
// to the box's own frame, the focus comes back from the start, to the chosen button, as
// Tab brings it there.
void FocusChosenButton(wxRadioBox& box) {
#ifdef __WXGTK__
    box.SetCanFocus(true);
    box.SetFocus();
    box.SetCanFocus(false);
#endif
    box.SetFocus();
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
    // The toolkit has moved the focus when the key comes up: the choice is made as a click
    // makes it, and the focus goes with it.
    m_RadioBox->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        event.Skip();
        const int choice = ChoiceAfterArrow(*m_RadioBox, event.GetKeyCode());
        if (choice == wxNOT_FOUND)
            return;
        if (choice != m_RadioBox->GetSelection()) {
            m_RadioBox->SetSelection(choice);
            wxCommandEvent changed(wxEVT_RADIOBOX, m_RadioBox->GetId());
            changed.SetInt(choice);
            changed.SetEventObject(m_RadioBox);
            m_RadioBox->HandleWindowEvent(changed);
        }
        FocusChosenButton(*m_RadioBox);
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
