#include "app/findbar.h"

#include "app/colours.h"
#include "tree/triggertreectrl.h"

#include <wx/settings.h>

qvFindBar::qvFindBar(wxWindow* parent, wxWindowID id, qvTriggerTreeCtrl* tree)
    : wxSearchCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER), m_Tree(tree) {
    SetDescriptiveText("Find a title");
    ShowCancelButton(true);
    Hide();
    Bind(wxEVT_KEY_DOWN, &qvFindBar::OnKey, this);
    Bind(wxEVT_TEXT, &qvFindBar::OnText, this);
    Bind(wxEVT_SEARCH_CANCEL, [this](wxCommandEvent&) { Close(); });
}

void qvFindBar::Open() {
    if (!IsShown()) {
        Show();
        GetParent()->Layout();
    }
    SetFocus();
    SelectAll();
}

void qvFindBar::Close() {
    if (IsShown()) {
        Hide();
        GetParent()->Layout();
    }
    m_Tree->SetFocus();
}

void qvFindBar::MarkResult(bool found) {
    // The field turns red when nothing holds its text, as search fields do: tinted from
    // its own colours, with its text kept readable on it, in a light or a dark theme.
    if (found) {
        SetBackgroundColour(wxNullColour);
        SetForegroundColour(wxNullColour);
    } else {
        const qvTint tint = qvNoMatchTint(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW),
                                          wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        SetBackgroundColour(tint.background);
        SetForegroundColour(tint.text);
    }
    Refresh();
}

bool qvFindBar::FindNext(bool forward) {
    const wxString text = GetValue();
    if (text.empty()) {
        MarkResult(true);
        return false;
    }
    const wxTreeItemId found = m_Tree->FindTitle(text, m_Tree->GetSelection(), forward);
    MarkResult(found.IsOk());
    return m_Tree->ShowRecord(found);
}

void qvFindBar::Next(bool forward) {
    if (!IsShown() || IsEmpty())
        Open();
    else
        FindNext(forward);
}

void qvFindBar::OnText(wxCommandEvent&) {
    // Typing keeps the selection while it still matches, else goes on to the next match.
    const wxTreeItemId selection = m_Tree->GetSelection();
    const wxString text = GetValue();
    // Both sides are lowered: "att" keeps "Attack" selected.
    if (!text.empty() && selection.IsOk() && m_Tree->GetItemText(selection).Lower().Contains(text.Lower())) {
        MarkResult(true);
        return;
    }
    FindNext(true);
}

void qvFindBar::OnKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        FindNext(!event.ShiftDown());
        return;
    case WXK_ESCAPE:
        Close();
        return;
    default:
        // Other keys must be passed on, or the field would take no typing.
        event.Skip();
    }
}
