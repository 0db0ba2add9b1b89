#include "tree/treectrl.h"

qvTreeCtrl::qvTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxTreeCtrl(parent, id, position, size, style, wxDefaultValidator, wxTreeCtrlNameStr), m_Parent(parent) {
    AddRoot("REAL ROOT", -1, -1, nullptr);
    // The toolkit sends one event per deleted item, passed up to the frame and the
    // application unless handled: clearing a large file sent hundreds of thousands of
    // them through every level for nobody. They end here.
    Bind(wxEVT_TREE_DELETE_ITEM, [](wxTreeEvent&) {});
    Bind(wxEVT_CHAR, &qvTreeCtrl::OnKeyAtHiddenRoot, this);
}

// With nothing selected the toolkit's current item can be the hidden root, and the keys
// its character handler takes to open, close or activate the current item then act on
// the root, which it refuses with an assertion. Those keys do nothing there; every other
// key goes on as it would.
void qvTreeCtrl::OnKeyAtHiddenRoot(wxKeyEvent& event) {
    const wxTreeItemId current = GetFocusedItem();
    if (!HasFlag(wxTR_HIDE_ROOT) || !current.IsOk() || current != GetRootItem()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
    case '+':
    case '-':
    case '*':
    case WXK_ADD:
    case WXK_SUBTRACT:
    case WXK_MULTIPLY:
    case WXK_NUMPAD_ADD:
    case WXK_NUMPAD_SUBTRACT:
    case WXK_NUMPAD_MULTIPLY:
        break;
    default:
        event.Skip();
    }
}

bool qvTreeCtrl::MoveItemDown(wxTreeItemId item, int count) {
    const wxTreeItemId target = SiblingAt(item, count, true);
    if (!target.IsOk())
        return false;
    SwopItems(item, target);
    return true;
}

bool qvTreeCtrl::MoveItemUp(wxTreeItemId item, int count) {
    const wxTreeItemId target = SiblingAt(item, count, false);
    if (!target.IsOk())
        return false;
    SwopItems(item, target);
    return true;
}

// The sibling `count` places after (or before) `item`; invalid when there is none.
wxTreeItemId qvTreeCtrl::SiblingAt(const wxTreeItemId& item, int count, bool after) const {
    if (!item.IsOk() || count < 1)
        return wxTreeItemId();
    wxTreeItemId target = item;
    for (int i = 0; i < count && target.IsOk(); ++i)
        target = after ? GetNextSibling(target) : GetPrevSibling(target);
    return target;
}

// A new item under `parent` after `previous` (first when `previous` is not valid)
// with `source`'s text and payload; `source` keeps its payload pointer until detached.
wxTreeItemId qvTreeCtrl::InsertCopy(const wxTreeItemId& parent, const wxTreeItemId& previous,
                                    const wxTreeItemId& source) {
    wxTreeItemData* data = GetItemData(source);
    const wxString text = GetItemText(source);
    if (previous.IsOk())
        return InsertItem(parent, previous, text, -1, -1, data);
    return PrependItem(parent, text, -1, -1, data);
}

void qvTreeCtrl::SwopItems(wxTreeItemId first, wxTreeItemId second) {
    const bool wasMoving = m_Moving;
    m_Moving = true;
    const wxTreeItemId a = InsertCopy(GetItemParent(second), second, first);
    const wxTreeItemId b = InsertCopy(GetItemParent(first), first, second);
    SetItemData(first, nullptr);
    SetItemData(second, nullptr);
    MoveChildren(a, first);
    MoveChildren(b, second);
    SelectItem(a, true);
    if (IsExpanded(first))
        Expand(a);
    if (IsExpanded(second))
        Expand(b);
    Delete(first);
    Delete(second);
    m_Moving = wasMoving;
}

void qvTreeCtrl::MoveChildren(wxTreeItemId newParent, wxTreeItemId oldParent) {
    wxTreeItemIdValue cookie;
    wxTreeItemId child = GetFirstChild(oldParent, cookie);
    while (child.IsOk()) {
        const wxTreeItemId copy = InsertCopy(newParent, GetLastChild(newParent), child);
        if (ItemHasChildren(child))
            MoveChildren(copy, child);
        SetItemData(child, nullptr);
        const wxTreeItemId done = child;
        child = GetNextSibling(child);
        Delete(done);
    }
    if (IsExpanded(oldParent))
        Expand(newParent);
}
