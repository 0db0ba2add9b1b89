#pragma once

#include <wx/wizard.h>

class qvWizardPage;

// A wizard whose pages are built on demand: GetNextPage builds the page that follows a
// given page from the edited object's current values, so the path through the wizard
// always matches what the user has chosen so far.
class qvWizard : public wxWizard {
public:
    // The position before the first page: only ever passed to GetNextPage.
    static constexpr int FirstPageId = 6000;

    qvWizard(wxWindow* parent, wxString title, const wxBitmap& bitmap);

    // Shows the wizard modally; GetReturnCode() tells Finish (wxID_OK) from Cancel.
    bool Run();

    // A new page following the page that carries `id` (its previous page `current`),
    // or null when that page is the last one.
    virtual qvWizardPage* GetNextPage(int id, qvWizardPage* current) = 0;

    // The largest page any choice on the first page can lead to.
    wxSize GetLargestPageSize(qvWizardPage* first);
};
