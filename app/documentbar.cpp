/*
 * Composes the bar above the tree from the session's state and one flag of its own, m_DiskChanged.
 * Reset and SetDiskChanged set that flag and go through Update, which builds the whole message
 * afresh, so an old sentence cannot linger. Clicks on Details and Reload are taken on the bar;
 * Reload goes on to the handler the owner has set, if there is one.
 */
#include "app/documentbar.h"

#include "app/ids.h"
#include "model/documentsession.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

qvDocumentBar::qvDocumentBar(wxWindow* parent, const qvDocumentSession& session)
    : wxInfoBar(parent), m_Session(session) {
    // On the bar itself: the toolkit's bar takes its buttons' clicks and hides before
    // they could reach the window.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowDetails(); }, ID_INFOBAR_DETAILS);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (m_Reload)
                m_Reload();
        },
        ID_INFOBAR_RELOAD);
}

void qvDocumentBar::Reset() {
    m_DiskChanged = false;
    Update();
}

void qvDocumentBar::SetDiskChanged(bool changed) {
    m_DiskChanged = changed;
    Update();
}

void qvDocumentBar::Update() {
    wxArrayString sentences;
    const wxString findings = m_Session.GetFindingsSummary();
    if (!findings.empty())
        sentences.push_back(findings);
    if (m_DiskChanged)
        sentences.push_back(
            wxString::Format(L"\u201c%s\u201d has changed on disk since it was opened.", m_Session.GetName()));
    if (!m_Session.GetRecoveryFailure().empty()) {
        // A copy, since its full stop is cut off: the sentence below adds its own, and "Disk
        // full." would otherwise end in two.
        wxString reason = m_Session.GetRecoveryFailure();
        if (reason.EndsWith("."))
            reason.RemoveLast();
        sentences.push_back("Unsaved changes cannot be copied for recovery: " + reason + ".");
    }
    if (sentences.empty()) {
        m_Text.clear();
        if (IsShown())
            Dismiss();
        return;
    }
    // Buttons stay on the bar from one message to the next, so adding without the HasButtonId test
    // would give a second Reload at the next Update.
    auto button = [this](int id, const wxString& label, bool wanted) {
        if (wanted && !HasButtonId(id))
            AddButton(id, label);
        else if (!wanted && HasButtonId(id))
            RemoveButton(id);
    };
    button(ID_INFOBAR_DETAILS, "Details...", !findings.empty());
    button(ID_INFOBAR_RELOAD, "Reload", m_DiskChanged);
    m_Text = wxJoin(sentences, ' ', 0);
    // A stop line above 0 in the load summary turns the warning into an error.
    ShowMessage(m_Text, m_Session.GetLoadSummary().stopLine > 0 ? wxICON_ERROR : wxICON_WARNING);
}

wxString qvDocumentBar::GetText() const { return IsShown() ? m_Text : wxString(); }

void qvDocumentBar::ShowDetails() {
    wxDialog dialog(wxGetTopLevelParent(this), wxID_ANY, "What saving will change", wxDefaultPosition, wxSize(640, 360),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(&dialog, wxID_ANY, m_Session.GetFindingsText(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP),
               1, wxEXPAND | wxALL, 8);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizer(sizer);
    // Close is the dialog's one button, so Escape is tied to its id too.
    dialog.SetEscapeId(wxID_CLOSE);
    dialog.SetAffirmativeId(wxID_CLOSE);
    dialog.ShowModal();
}
