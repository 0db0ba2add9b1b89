#pragma once

#include <wx/wizard.h>

#include <vector>

class qvWizard;
class wxBoxSizer;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;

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

    // The wizard asks this before it asks GetNext() or GetPrev(): numbers typed into a
    // spinner are taken first, so the pages that follow match what the page shows.
    bool TransferDataFromWindow() override;

    wxString GetNote() const;

protected:
    // Shows `note` on the page's note line, for a page whose note follows its values.
    void SetNote(const wxString& note);
    // Widens the note line for the widest of the notes the page may show: the wizard sizes
    // its page area for the pages as they are built, before the user changes anything.
    void ReserveNoteWidth(const wxArrayString& notes);

    int m_PageId;
    qvWizardPage* m_PrevPage;
    qvWizardPage* m_NextPage;
    wxBoxSizer* m_NoteSizer;
    wxStaticText* m_Note;

private:
    void OnSpinnerText(wxCommandEvent& event);
    void OnSpinnerChange(wxSpinEvent& event);

    // Spinners whose text was typed and not yet taken as their value.
    std::vector<wxSpinCtrl*> m_TypedSpinners;
};
