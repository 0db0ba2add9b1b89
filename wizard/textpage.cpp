#include "wizard/textpage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
const int TextId = 6000;

// Selects all of a field with the cursor, and so the view, at the start. wxGTK puts the
// cursor where the selection is said to begin, Windows' edit control where it is said to end.
void SelectAllFromTheStart(wxTextCtrl* field) {
#ifdef __WXMSW__
    field->SetSelection(field->GetLastPosition(), 0);
#else
    field->SetSelection(-1, -1);
#endif
}
} // namespace

qvWizardPageTextCtrl::qvWizardPageTextCtrl(qvWizard* wizard, int id, qvWizardPage* prev, wxString title,
                                           wxString initial, wxString& value, wxString note)
    : qvWizardPage(wizard, id, prev, note), m_Value(&value) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0), 0, wxTOP, 7);
    m_TextCtrl = new wxTextCtrl(this, TextId, initial, wxDefaultPosition, wxSize(250, -1), 0);
    // A long default name should show how it begins, also once the field has the focus
    // and the toolkit selected all of it, with the cursor (and so the view) at the end.
    m_TextCtrl->SetInsertionPoint(0);
    m_TextCtrl->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CallAfter(&qvWizardPageTextCtrl::ShowStart);
    });
    sizer->Add(m_TextCtrl, 0, wxALL | wxEXPAND, 5);
    sizer->Add(m_NoteSizer, 0, wxALL, 5);
    SetSizer(sizer);
    Connect(TextId, wxEVT_COMMAND_TEXT_UPDATED, wxCommandEventHandler(qvWizardPageTextCtrl::OnText));
}

void qvWizardPageTextCtrl::ShowStart() {
    long from = 0;
    long to = 0;
    m_TextCtrl->GetSelection(&from, &to);
    // Selecting again puts the cursor at the start; a cursor the user placed stays.
    if (from == 0 && to > 0 && to == m_TextCtrl->GetLastPosition())
        SelectAllFromTheStart(m_TextCtrl);
}

void qvWizardPageTextCtrl::OnText(wxCommandEvent& event) {
    if (event.GetId() != TextId)
        return;
    *m_Value = m_TextCtrl->GetValue();
    UpdateNextPage();
}
