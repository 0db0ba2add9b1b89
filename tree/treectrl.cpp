#include "tree/treectrl.h"

#include <wx/time.h>

qvTreeCtrl::qvTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxTreeCtrl(parent, id, position, size, style, wxDefaultValidator, wxTreeCtrlNameStr), m_Parent(parent) {
    AddRoot("REAL ROOT", -1, -1, nullptr);
    // The toolkit sends one event per deleted item, passed up to the frame and the
    // application unless handled: clearing a large file sent hundreds of thousands of
    // them through every level for nobody. They end here.
    Bind(wxEVT_TREE_DELETE_ITEM, [](wxTreeEvent&) {});
    Bind(wxEVT_CHAR, &qvTreeCtrl::OnChar, this);
}

// With nothing selected the toolkit's current item can be the hidden root, and the keys
// its character handler takes to open, close or activate the current item then act on
// the root, which it refuses with an assertion. Those keys do nothing there. A letter goes
// to the shown rows (TypeAhead); every other key goes on as it would.
void qvTreeCtrl::OnChar(wxKeyEvent& event) {
    const wxTreeItemId current = GetFocusedItem();
    const bool atRoot = HasFlag(wxTR_HIDE_ROOT) && current.IsOk() && current == GetRootItem();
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
        if (!atRoot)
            event.Skip();
        return;
    default:
        break;
    }
    if (!TypeAhead(event))
        event.Skip();
}

// Windows' own tree jumps among the shown rows by itself; the generic tree walks every
// item it has, which would make what a letter finds depend on what was opened before.
bool qvTreeCtrl::TypeAhead(const wxKeyEvent& event) {
#ifdef __WXMSW__
    (void)event;
    return false;
#else
    const wxChar typed = event.GetUnicodeKey();
    if (typed == WXK_NONE || typed < ' ' || event.HasModifiers())
        return false;
    // Letters typed within a second of each other make one prefix, as the toolkit's do.
    // A row chosen otherwise in between starts afresh too.
    const wxLongLong now = wxGetLocalTimeMillis();
    if (now - m_TypedAt > 1000 || GetFocusedItem() != m_TypedRow)
        m_Typed.clear();
    m_TypedAt = now;
    m_Typed += wxString(typed).Lower();
    // The same letter again goes on to the next row with it, as in the system's lists.
    const bool repeated = m_Typed.find_first_not_of(m_Typed[0]) == wxString::npos;
    const wxTreeItemId found = FindShownRow(GetFocusedItem(), repeated ? m_Typed.Left(1) : m_Typed);
    if (found.IsOk()) {
        SelectItem(found);
        EnsureVisible(found);
    }
    m_TypedRow = GetFocusedItem();
    return true;
#endif
}

wxTreeItemId qvTreeCtrl::NextShownRow(const wxTreeItemId& item) const {
    const wxTreeItemId root = GetRootItem();
    if (!item.IsOk() || item == root) {
        wxTreeItemIdValue cookie;
        return root.IsOk() ? GetFirstChild(root, cookie) : wxTreeItemId();
    }
    if (IsExpanded(item) && ItemHasChildren(item)) {
        wxTreeItemIdValue cookie;
        const wxTreeItemId child = GetFirstChild(item, cookie);
        if (child.IsOk())
            return child;
    }
    for (wxTreeItemId at = item; at.IsOk() && at != root; at = GetItemParent(at)) {
        const wxTreeItemId next = GetNextSibling(at);
        if (next.IsOk())
            return next;
    }
    return wxTreeItemId();
}

wxTreeItemId qvTreeCtrl::PreviousShownRow(const wxTreeItemId& item) const {
    wxTreeItemId previous = GetPrevSibling(item);
    if (!previous.IsOk()) {
        const wxTreeItemId parent = GetItemParent(item);
        return parent == GetRootItem() && HasFlag(wxTR_HIDE_ROOT) ? wxTreeItemId() : parent;
    }
    while (IsExpanded(previous) && ItemHasChildren(previous))
        previous = GetLastChild(previous);
    return previous;
}

wxTreeItemId qvTreeCtrl::FindShownRow(const wxTreeItemId& from, const wxString& prefix) const {
    // One letter goes on to the next row that starts with it; more go on from the row
    // that the first ones found. Past the last row it goes on from the first.
    const bool fromCurrent = prefix.length() > 1 && from.IsOk() && from != GetRootItem();
    wxTreeItemId row = fromCurrent ? from : NextShownRow(from);
    for (bool wrapped = false;; row = NextShownRow(row)) {
        if (!row.IsOk()) {
            if (wrapped)
                return wxTreeItemId();
            wrapped = true;
            row = NextShownRow(wxTreeItemId());
            if (!row.IsOk())
                return wxTreeItemId();
        }
        if (GetItemText(row).Lower().StartsWith(prefix))
            return row;
        if (wrapped && from.IsOk() && row == from)
            return wxTreeItemId();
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
