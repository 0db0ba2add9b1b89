#pragma once

#include <wx/treectrl.h>

#include <string>

// The child at `index` of `parent`, or an invalid id.
inline wxTreeItemId TreeChild(wxTreeCtrl* tree, wxTreeItemId parent, int index) {
    wxTreeItemIdValue cookie;
    wxTreeItemId child = tree->GetFirstChild(parent, cookie);
    for (int i = 0; i < index && child.IsOk(); ++i)
        child = tree->GetNextChild(parent, cookie);
    return child;
}

// The items below `parent` (the root when not valid) as indented lines; with marks, "+"
// for expanded and "*" for selected items.
inline std::string TreeShape(wxTreeCtrl* tree, wxTreeItemId parent = wxTreeItemId(), bool marks = true,
                             int depth = 0) {
    if (!parent.IsOk())
        parent = tree->GetRootItem();
    std::string text;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        text += std::string(depth * 2, ' ') + (marks && tree->IsExpanded(child) ? "+" : "") +
                (marks && tree->GetSelection() == child ? "*" : "") + std::string(tree->GetItemText(child).utf8_str()) +
                "\n";
        text += TreeShape(tree, child, marks, depth + 1);
    }
    return text;
}
