/*
 * Edits an int owned by the caller through a spinner, with an optional note explaining the number.
 * Value changes reach OnSpinChange, which writes the int and then has the following pages rebuilt
 * from it. Typing in progress goes to OnSpinText, which changes only the note.
 */
#include "wizard/spinpage.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <utility>

wxBEGIN_EVENT_TABLE(qvWizardPageSpinCtrl, qvWizardPage)
    EVT_SPINCTRL(wxID_ANY, qvWizardPageSpinCtrl::OnSpinChange)
wxEND_EVENT_TABLE()

qvWizardPageSpinCtrl::qvWizardPageSpinCtrl(qvWizard* wizard, int id, qvWizardPage* prev, int& value,
                                           wxString title, int min, int max, wxString note)
    : qvWizardPage(wizard, id, prev, note), m_Value(&value) {
    // An out-of-range value becomes 1 (every range here holds 1), written at once.
    if (*m_Value > max)
        *m_Value = 1;
    // With a range of 0 to 127, a stored -3 opens as 1, not as 0.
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
    if (m_NoteForValue)
        SetNote(m_NoteForValue(*m_Value));
    UpdateNextPage();
}

// Call this at most once, since each call binds OnSpinText again. `note` must accept every number
// from minimum to maximum.
void qvWizardPageSpinCtrl::SetNoteFollowingValue(std::function<wxString(int)> note) {
    m_NoteForValue = std::move(note);
    wxArrayString notes;
    for (int value = m_SpinCtrl->GetMin(); value <= m_SpinCtrl->GetMax(); ++value)
        notes.push_back(m_NoteForValue(value));
    ReserveNoteWidth(notes);
    SetNote(m_NoteForValue(m_SpinCtrl->GetValue()));
    m_SpinCtrl->Bind(wxEVT_TEXT, &qvWizardPageSpinCtrl::OnSpinText, this);
}

// Typed text becomes the spinner's value only later (see TransferDataFromWindow); the
// note follows the typing, for the number the spinner will make of it.
void qvWizardPageSpinCtrl::OnSpinText(wxCommandEvent& event) {
    // Without Skip() the base page would not record this spinner as typed into, and
    // TransferDataFromWindow would not take its text.
    event.Skip();
    long typed = 0;
    // Empty or non-numeric text keeps the last note; 200 typed into a 0 to 127 range shows the
    // note for 127.
    if (event.GetString().ToLong(&typed))
        SetNote(m_NoteForValue(
            static_cast<int>(std::clamp<long>(typed, m_SpinCtrl->GetMin(), m_SpinCtrl->GetMax()))));
}
