#include "wizard/textpage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
const int TextId = 6000;
}

qvWizardPageTextCtrl::qvWizardPageTextCtrl(qvWizard* wizard, int id, qvWizardPage* prev, wxString title,
                                           wxString initial, wxString& value, wxString note)
    : qvWizardPage(wizard, id, prev, note), m_Value(&value) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0), 0, wxTOP, 7);
    m_TextCtrl = new wxTextCtrl(this, TextId, initial, wxDefaultPosition, wxSize(250, -1), 0);
    sizer->Add(m_TextCtrl, 0, wxALL | wxEXPAND, 5);
    sizer->Add(m_NoteSizer, 0, wxALL, 5);
    SetSizer(sizer);
    Connect(TextId, wxEVT_COMMAND_TEXT_UPDATED, wxCommandEventHandler(qvWizardPageTextCtrl::OnText));
}

void qvWizardPageTextCtrl::OnText(wxCommandEvent& event) {
    if (event.GetId() != TextId)
        return;
    *m_Value = m_TextCtrl->GetValue();
    UpdateNextPage();
}
