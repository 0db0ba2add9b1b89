#include "wizard/wizard.h"

#include "wizard/radiopage.h"


qvWizard::qvWizard(wxWindow* parent, wxString title, const wxBitmap& bitmap)
    : wxWizard(parent, wxID_ANY, title, bitmap, wxDefaultPosition, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {}

bool qvWizard::Run() {
    qvWizardPage* first = GetNextPage(FirstPageId, nullptr);
    // Pages are built on demand, so the toolkit would size the dialog for the first
    // chain only and clip a taller page that another choice leads to.
    SetPageSize(GetLargestPageSize(first));
    RunWizard(first);
    return true;
}

wxSize qvWizard::GetLargestPageSize(qvWizardPage* first) {
    wxSize largest;
    auto measureChain = [&largest](qvWizardPage* page) {
        for (; page; page = page->GetNextWizardPage())
            largest.IncTo(page->GetBestSize());
    };
    measureChain(first);
    // The first page's choice (the record type) decides which pages follow: try each
    // choice once, then put the chain for the real value back.
    if (auto* radio = dynamic_cast<qvWizardPageRadio*>(first)) {
        const int chosen = radio->GetBoundValue();
        for (int i = 0; i < radio->GetChoiceCount(); ++i) {
            radio->SetBoundValue(i);
            radio->UpdateNextPage();
            measureChain(first);
        }
        radio->SetBoundValue(chosen);
        radio->UpdateNextPage();
    }
    return largest;
}
