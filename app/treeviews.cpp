#include "app/treeviews.h"

#include "tree/triggertreectrl.h"

qvTriggerViews qvViewsOfTree(const qvTriggerTreeCtrl& tree) {
    qvTriggerViews views;
    views.files.emplace_back();
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk())
        return views;
    views.triggers.reserve(tree.GetChildrenCount(root, false));
    // The toolkit's cookies walk the children in one pass each.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(root, cookie); item.IsOk(); item = tree.GetNextChild(root, cookie)) {
        qvTriggerView view;
        view.trigger.record = static_cast<const qvTriggerObject*>(tree.GetObject(item));
        wxTreeItemIdValue groupCookie;
        for (wxTreeItemId group = tree.GetFirstChild(item, groupCookie); group.IsOk();
             group = tree.GetNextChild(item, groupCookie)) {
            const qvObject* groupObject = tree.GetObject(group);
            const bool conditions = groupObject && qvClassInfoEnum::GetEnum(groupObject) == qvItemConditionGroup;
            wxTreeItemIdValue recordCookie;
            for (wxTreeItemId record = tree.GetFirstChild(group, recordCookie); record.IsOk();
                 record = tree.GetNextChild(group, recordCookie)) {
                const qvObject* object = tree.GetObject(record);
                if (conditions)
                    view.conditions.push_back({static_cast<const qvConditionObject*>(object), {}});
                else
                    view.actions.push_back({static_cast<const qvActionObject*>(object), {}});
            }
        }
        views.triggers.push_back(std::move(view));
    }
    return views;
}

bool qvSelectTrigger(qvTriggerTreeCtrl& tree, size_t index) {
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk() || index >= tree.GetChildrenCount(root, false))
        return false;
    const wxTreeItemId item = tree.GetItemAt(qvTreePath{index});
    if (!item.IsOk())
        return false;
    tree.SelectItem(item);
    tree.EnsureVisible(item);
    return true;
}
