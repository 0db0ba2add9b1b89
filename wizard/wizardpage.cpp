#include "wizard/wizardpage.h"

#include "wizard/wizard.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

qvWizardPage::qvWizardPage(qvWizard* wizard, int id, qvWizardPage* prev, wxString note)
    : wxWizardPage(wizard, wxNullBitmap), m_PageId(id), m_PrevPage(prev), m_NextPage(nullptr) {
    // Building the successor builds the whole rest of the chain, depth first.
    m_NextPage = wizard->GetNextPage(m_PageId, this);
    m_NoteSizer = new wxBoxSizer(wxHORIZONTAL);
    m_NoteSizer->Add(new wxStaticText(this, wxID_ANY, note, wxDefaultPosition, wxDefaultSize, 0), 0, wxTOP, 10);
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
