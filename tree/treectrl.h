#pragma once

#include <wx/treectrl.h>

// The toolkit's tree with one addition: an item can change places with a sibling,
// carrying its subtree, payloads and expansion state along. The toolkit cannot move
// items, so a move re-creates both items at their new places and deletes the old ones.
class qvTreeCtrl : public wxTreeCtrl {
public:
    qvTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);
    ~qvTreeCtrl() override = default;

    // `item` changes places with the sibling `count` places before / after it.
    // False, with the tree untouched, when there is no such sibling (or count < 1).
    bool MoveItemUp(wxTreeItemId item, int count);
    bool MoveItemDown(wxTreeItemId item, int count);

    void SwopItems(wxTreeItemId first, wxTreeItemId second);
    void MoveChildren(wxTreeItemId newParent, wxTreeItemId oldParent);

    // The row after `item` among those the tree shows (an item's children only while it
    // is open), in their order; the first row for the root or none; invalid after the last.
    wxTreeItemId NextShownRow(const wxTreeItemId& item) const;
    // The row before `item`; invalid before the first.
    wxTreeItemId PreviousShownRow(const wxTreeItemId& item) const;
    // The next shown row after `from` whose title starts with `prefix` (lower case),
    // wrapping around; from `from` itself when the prefix has more than one letter.
    wxTreeItemId FindShownRow(const wxTreeItemId& from, const wxString& prefix) const;

protected:
    // The wizards opened from this tree are its parent's children.
    wxWindow* m_Parent;
    // True while a move re-creates items: expanding them then restores their state and
    // is no request of the user's.
    bool m_Moving = false;

private:
    void OnChar(wxKeyEvent& event);
    // Typing letters selects the next shown row whose title starts with them; false for
    // a key that is no letter to find.
    bool TypeAhead(const wxKeyEvent& event);
    wxTreeItemId SiblingAt(const wxTreeItemId& item, int count, bool after) const;
    wxTreeItemId InsertCopy(const wxTreeItemId& parent, const wxTreeItemId& previous, const wxTreeItemId& source);

    wxString m_Typed; // the letters typed so far, lower case
    wxLongLong m_TypedAt = 0;
    wxTreeItemId m_TypedRow; // where the letters left the focus
};
