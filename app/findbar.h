#pragma once

#include <wx/srchctrl.h>

class qvTriggerTreeCtrl;

// Find: a search field above the tree. Typing selects the first title that holds the
// text (case does not matter), Enter the next, Shift+Enter the previous, Escape closes
// it; the field turns red when no title holds the text.
class qvFindBar : public wxSearchCtrl {
public:
    qvFindBar(wxWindow* parent, wxWindowID id, qvTriggerTreeCtrl* tree);

    // Shows the field and gives it the keys, its text selected.
    void Open();
    // Hides it and gives the keys back to the tree.
    void Close();
    // Goes to the next or previous title holding the field's text; false, with the
    // field marked, when none does.
    bool FindNext(bool forward);
    // Find Next and Find Previous of the menu: the field first when it is closed or empty.
    void Next(bool forward);

private:
    void MarkResult(bool found);
    void OnText(wxCommandEvent& event);
    void OnKey(wxKeyEvent& event);

    qvTriggerTreeCtrl* m_Tree;
};
