/*
 * Lists leftover recovery copies and ends with the id of the button pressed; the caller then reads
 * the chosen index. The constructor turns each copy into a line of text and lays out the dialog,
 * and the list box alone holds the selection from then on. Nothing here opens or removes a copy:
 * that is left to whoever showed the dialog.
 */
#include "app/recoverydialog.h"

#include "triggerfile/filename.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

qvRecoveryDialog::qvRecoveryDialog(wxWindow* parent, const std::vector<qvRecoveryFile::Leftover>& leftovers)
    : wxDialog(parent, wxID_ANY, "Flarewick") {
    const int count = static_cast<int>(leftovers.size());
    m_Message = wxString::Format(wxPLURAL("Flarewick was closed while %d file had unsaved changes, saved "
                                          "automatically. Recover one of them? The others are kept for "
                                          "the next start.",
                                          "Flarewick was closed while %d files had unsaved changes, saved "
                                          "automatically. Recover one of them? The others are kept for "
                                          "the next start.",
                                          count),
                                 count);
    const int gap = FromDIP(8);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(
        new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_QUESTION, wxART_MESSAGE_BOX)),
        0, wxRIGHT, 2 * gap);
    auto* message = new wxStaticText(this, wxID_ANY, m_Message);
    message->Wrap(FromDIP(420));
    top->Add(message, 1);

    // The label just before the list, so that its mnemonic and name reach the list.
    auto* label = new wxStaticText(this, wxID_ANY, _("&Unsaved changes:"));
    // Read once, so that the lines agree on what today is even when midnight passes while they are
    // made.
    const wxDateTime now = wxDateTime::Now();
    wxArrayString items;
    // The lines keep the order of the leftovers and the list is not sorted, so a position in the
    // list is also the index into the leftovers.
    for (const qvRecoveryFile::Leftover& leftover : leftovers)
        items.push_back(Describe(leftover, now));
    m_List = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, items, wxLB_SINGLE);
    // The width scales with the display, while the character height is in pixels already and must
    // not be scaled again. The height allows two character heights a line for up to eight lines: 3
    // copies give 6 heights, 20 copies give 16, and the list scrolls for the rest.
    m_List->SetMinSize(FromDIP(wxSize(420, 0)) + wxSize(0, m_List->GetCharHeight() * std::min(count, 8) * 2));
    if (count > 0)
        m_List->SetSelection(0); // the newest
    // A double-click is the same as choosing the line and pressing Recover.
    m_List->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EndModal(wxID_OK); });

    auto* buttons = new wxStdDialogButtonSizer;
    auto* recover = new wxButton(this, wxID_OK, _("&Recover"));
    buttons->AddButton(recover);
    buttons->AddButton(new wxButton(this, wxID_NO, _("&Discard All")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("Decide &Later")));
    buttons->Realize();
    recover->SetDefault();
    // Pressing Recover without a chosen line would give the caller an index of -1, so the button
    // is enabled only while a line is selected.
    recover->Bind(wxEVT_UPDATE_UI,
                  [this](wxUpdateUIEvent& event) { event.Enable(m_List->GetSelection() != wxNOT_FOUND); });
    // The toolkit closes a dialog by itself for OK and Cancel but not for No, so Discard All needs
    // its own handler.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); }, wxID_NO);
    // Escape and the close box decide later, as on the question for one copy.
    SetEscapeId(wxID_CANCEL);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 2 * gap);
    sizer->Add(label, 0, wxLEFT | wxRIGHT, 2 * gap);
    sizer->Add(m_List, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * gap);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 2 * gap);
    SetSizerAndFit(sizer);
    CentreOnParent();
    m_List->SetFocus();
}

int qvRecoveryDialog::GetSelection() const {
    return m_List->GetSelection();
}

void qvRecoveryDialog::SetSelection(int index) {
    m_List->SetSelection(index);
}

wxString qvRecoveryDialog::Describe(const qvRecoveryFile::Leftover& leftover, const wxDateTime& now) {
    const wxString& original = leftover.info.originalPath;
    // A document that was never saved has no path to split into name and folder.
    if (original.empty())
        return wxString::Format(_(L"\u201cUntitled\u201d, saved at %s"), When(leftover.saved, now));
    // Every controller's file is named trigger.txt: the folder tells two venues' apart.
    const wxFileName file(original);
    return wxString::Format(_(L"\u201c%s\u201d in %s, saved at %s"), qvFileNameForDisplay(file.GetName()),
                            qvFileNameForDisplay(file.GetPath()), When(leftover.saved, now));
}

wxString qvRecoveryDialog::When(const wxDateTime& saved, const wxDateTime& now) {
    // An invalid time cannot be formatted or compared by day, so it is caught first.
    if (!saved.IsValid())
        return _("an unknown time");
    // Year first: the same in every language, and never read as another day.
    return saved.IsSameDate(now) ? saved.Format("%H:%M") : saved.Format(_("%Y-%m-%d %H:%M"));
}
