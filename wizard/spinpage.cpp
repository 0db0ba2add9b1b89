#include "wizard/spinpage.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(qvWizardPageSpinCtrl, qvWizardPage)
    EVT_SPINCTRL(wxID_ANY, qvWizardPageSpinCtrl::OnSpinChange)
wxEND_EVENT_TABLE()

qvWizardPageSpinCtrl::qvWizardPageSpinCtrl(qvWizard* wizard, int id, qvWizardPage* prev, int& value,
                                           wxString title, int min, int max, wxString note)
    : qvWizardPage(wizard, id, prev, note), m_Value(&value) {
    // An out-of-range value becomes 1 (every range here holds 1), written at once.
    if (*m_Value > max)
        *m_Value = 1;
    if (*m_Value < min)
        *m_Value = 1;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0), 0, wxTOP, 10);
    m_SpinCtrl = new wxSpinCtrl(this, wxID_ANY, wxString::Format("%d", *m_Value), wxDefaultPosition,
                                wxDefaultSize, wxSP_ARROW_KEYS | wxSP_WRAP, min, max, 0);
    row->Add(m_SpinCtrl, 0, wxALL, 5);
    sizer->Add(row, 0, wxALL, 5);
    sizer->Add(m_NoteSizer, 0, wxALL, 5);
    SetSizer(sizer);
}

void qvWizardPageSpinCtrl::OnSpinChange(wxSpinEvent&) {
    *m_Value = m_SpinCtrl->GetValue();
    UpdateNextPage();
}
