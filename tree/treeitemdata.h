#pragma once

#include <wx/treebase.h>

class qvObject;
struct qvDocumentTrigger;

// A tree item's payload: the item's model object. A record's object is the document's
// (the tree shows the document); the hidden root's and the groups' are group objects that
// hold nothing, one of each kind for every item. Small, as a large file has hundreds of
// thousands of items once opened.
class qvTreeItemData : public wxTreeItemData {
public:
    explicit qvTreeItemData(qvObject* object) : m_Object(object) {}
    qvTreeItemData(const qvTreeItemData&) = delete;
    qvTreeItemData& operator=(const qvTreeItemData&) = delete;

    // Replaced when the document's record at the item's place is.
    qvObject* m_Object;

    // The group objects the hidden root and each trigger's "Conditions" and "Actions" items
    // carry.
    static qvObject* TriggerGroup();
    static qvObject* ConditionGroup();
    static qvObject* ActionGroup();
};

// A trigger item's payload: its record, and its trigger in the document, where the items
// below it are made from.
class qvTriggerItemData : public qvTreeItemData {
public:
    qvTriggerItemData(qvObject* object, const qvDocumentTrigger* trigger)
        : qvTreeItemData(object), m_Trigger(trigger) {}

    const qvDocumentTrigger* m_Trigger;
};
