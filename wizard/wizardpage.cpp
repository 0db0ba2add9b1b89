#include "wizard/wizardpage.h"

#include "wizard/wizard.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <utility>

qvWizardPage::qvWizardPage(qvWizard* wizard, int id, qvWizardPage* prev, wxString note)
    : wxWizardPage(wizard, wxNullBitmap), m_PageId(id), m_PrevPage(prev), m_NextPage(nullptr) {
    // Building the successor builds the whole rest of the chain, depth first.
    m_NextPage = wizard->GetNextPage(m_PageId, this);
    m_NoteSizer = new wxBoxSizer(wxHORIZONTAL);
    m_Note = new wxStaticText(this, wxID_ANY, note, wxDefaultPosition, wxDefaultSize, 0);
    m_NoteSizer->Add(m_Note, 0, wxTOP, 10);
    // Bound handlers run before the pages' own event tables, and pass every event on.
    Bind(wxEVT_TEXT, &qvWizardPage::OnSpinnerText, this);
    Bind(wxEVT_SPINCTRL, &qvWizardPage::OnSpinnerChange, this);
}

void qvWizardPage::OnSpinnerText(wxCommandEvent& event) {
    event.Skip();
    auto* spinner = dynamic_cast<wxSpinCtrl*>(event.GetEventObject());
    if (spinner && std::find(m_TypedSpinners.begin(), m_TypedSpinners.end(), spinner) == m_TypedSpinners.end())
        m_TypedSpinners.push_back(spinner);
}

void qvWizardPage::OnSpinnerChange(wxSpinEvent& event) {
    event.Skip();
    m_TypedSpinners.erase(std::remove(m_TypedSpinners.begin(), m_TypedSpinners.end(), event.GetEventObject()),
                          m_TypedSpinners.end());
}

// A spinner takes typed text as its value only when it loses the focus. A click on Next
// takes the focus first; Enter does not (GTK hands it straight to the default button),
// so the page would move on to pages built from the old value. Take the text here, as
// the focus loss would: the page's own handler writes it and rebuilds what follows.
bool qvWizardPage::TransferDataFromWindow() {
    for (wxSpinCtrl* spinner : std::exchange(m_TypedSpinners, {})) {
        const int value = spinner->GetValue(); // the typed text, brought into the range
        spinner->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, spinner->GetId());
        event.SetPosition(value);
        event.SetEventObject(spinner);
        spinner->HandleWindowEvent(event);
    }
    return wxWizardPage::TransferDataFromWindow();
}

wxString qvWizardPage::GetNote() const {
    return m_Note->GetLabel();
}

void qvWizardPage::SetNote(const wxString& note) {
    if (m_Note->GetLabel() == note)
        return;
    m_Note->SetLabel(note);
    Layout();
}

void qvWizardPage::ReserveNoteWidth(const wxArrayString& notes) {
    int widest = 0;
    for (const wxString& note : notes)
        widest = std::max(widest, m_Note->GetTextExtent(note).x);
    m_Note->SetMinSize(wxSize(widest, -1));
}

int qvWizardPage::GetEntryCount(const wchar_t* const* entries) {
    int count = 0;
    while (entries[count])
        ++count;
    return count;
}

void qvWizardPage::UpdateNextPage() {
    if (m_NextPage) {
        while (qvWizardPage* doomed = m_NextPage->m_NextPage) {
            m_NextPage->m_NextPage = doomed->m_NextPage;
            delete doomed;
        }
    }
    auto* wizard = static_cast<qvWizard*>(GetParent());
    // The old successor stays a hidden child of the wizard until the wizard goes.
    if (qvWizardPage* next = wizard->GetNextPage(m_PageId, this))
        m_NextPage = next;

    // The toolkit relabels its forward button only on a page change; a change here may
    // have made this page the last one, or no longer the last one.
    if (wizard->GetCurrentPage() == this) {
        if (wxWindow* forward = wizard->FindWindow(wxID_FORWARD))
            forward->SetLabel(m_NextPage ? _("&Next >") : _("&Finish"));
    }
}
