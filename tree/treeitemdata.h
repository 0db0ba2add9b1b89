#pragma once

#include <wx/treebase.h>

class qvObject;

// A tree item's payload: it owns the item's model object.
class qvTreeItemData : public wxTreeItemData {
public:
    explicit qvTreeItemData(qvObject* object) : m_Object(object) {}
    ~qvTreeItemData() override;

    qvTreeItemData(const qvTreeItemData&) = delete;
    qvTreeItemData& operator=(const qvTreeItemData&) = delete;

    // Replaced only by an edit, which deletes the old object first.
    qvObject* m_Object;
    // The record's position among those the file was read with (the tree's load
    // places); -1 for a record made or changed since.
    int m_Loaded = -1;
};
