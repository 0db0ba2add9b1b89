#pragma once

#include <wx/infobar.h> // not declared ahead: on Windows the name is a macro for the generic bar

#include <functional>

class qvDocumentSession;

// The bar above the tree: what there is to say of the document, composed from all of it
// (what a save would change, a change on disk, a recovery copy that could not be
// written), with Details (the list of what a save changes) and Reload as they apply.
class qvDocumentBar : public wxInfoBar {
public:
    qvDocumentBar(wxWindow* parent, const qvDocumentSession& session);

    // Says what the document's state gives now; hides when there is nothing to say.
    void Update();
    // The file changed on disk: said (with Reload) until the next document, or until the
    // bar is closed while the file still differs, which CheckDiskChange() says again.
    void SetDiskChanged(bool changed);
    bool IsDiskChangeShown() const { return m_DiskChanged && IsShown(); }
    // A new document: nothing of the one before is said.
    void Reset();
    // What the bar says; empty when it is hidden.
    wxString GetText() const;
    // Reload was pressed; the window decides what it does.
    void SetReloadHandler(std::function<void()> reload) { m_Reload = std::move(reload); }
    // The Details dialog, as the button shows it.
    void ShowDetails();

private:
    const qvDocumentSession& m_Session;
    wxString m_Text;
    bool m_DiskChanged = false;
    std::function<void()> m_Reload;
};
