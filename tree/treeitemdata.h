#pragma once

#include <wx/treebase.h>

#include <memory>

class qvObject;
struct qvDocumentTrigger;

// A tree item's payload: the item's model object. A record's object is the document's
// (the tree shows the document); the hidden root's and the groups' objects are the
// payload's own.
class qvTreeItemData : public wxTreeItemData {
public:
    // A record's item; for a trigger, `trigger` is the document's.
    explicit qvTreeItemData(qvObject* object, const qvDocumentTrigger* trigger = nullptr)
        : m_Object(object), m_Trigger(trigger) {}
    // The root's or a group's item, which owns its group object.
    explicit qvTreeItemData(std::unique_ptr<qvObject> group);
    ~qvTreeItemData() override;

    qvTreeItemData(const qvTreeItemData&) = delete;
    qvTreeItemData& operator=(const qvTreeItemData&) = delete;

    // Replaced when the document's record at the item's place is.
    qvObject* m_Object;
    // A trigger item's trigger in the document; null for every other item.
    const qvDocumentTrigger* m_Trigger;

private:
    std::unique_ptr<qvObject> m_Own;
};
