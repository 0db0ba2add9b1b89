/*
 * Hands out shared group objects, each built when first asked for.
 */
#include "tree/treeitemdata.h"

#include "model/object.h"

qvObject* qvTreeItemData::TriggerGroup() {
    static qvTriggerGroupObject group;
    return &group;
}

qvObject* qvTreeItemData::ConditionGroup() {
    static qvConditionGroupObject group;
    // Points to static storage, so callers must not delete it.
    return &group;
}

qvObject* qvTreeItemData::ActionGroup() {
    static qvActionGroupObject group;
    return &group;
}
