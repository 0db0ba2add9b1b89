#pragma once

#include <wx/wizard.h>

class qvWizard;
class wxBoxSizer;

// A page of a qvWizard. Its successor is built by the wizard when the page is built,
// and built anew (UpdateNextPage) whenever a value on the page changes.
class qvWizardPage : public wxWizardPage {
public:
    qvWizardPage(qvWizard* wizard, int id, qvWizardPage* prev, wxString note);
    ~qvWizardPage() override = default;

    wxWizardPage* GetPrev() const override { return m_PrevPage; }
    wxWizardPage* GetNext() const override { return m_NextPage; }

    // Rebuilds the pages after this one from the edited object's current values.
    void UpdateNextPage();

    int GetPageId() const { return m_PageId; }
    qvWizardPage* GetNextWizardPage() const { return m_NextPage; }

    // The number of entries before the null that ends a list.
    static int GetEntryCount(const wchar_t* const* entries);

protected:
    int m_PageId;
    qvWizardPage* m_PrevPage;
    qvWizardPage* m_NextPage;
    wxBoxSizer* m_NoteSizer;
};
