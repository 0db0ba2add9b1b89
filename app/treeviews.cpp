#include "app/treeviews.h"

#include "tree/triggertreectrl.h"

qvTriggerViews qvViewsOfTree(const qvTriggerTreeCtrl& tree, qvTreeReading* reading) {
    qvTriggerViews views;
    views.files = tree.GetLoadedFiles();
    if (views.files.empty())
        views.files.emplace_back();
    const auto& loaded = tree.GetLoadedRecords();
    // A record the file was read with keeps the place it was read at.
    if (reading) {
        reading->orders.clear();
        reading->loaded.assign(loaded.size(), nullptr);
    }
    qvReadingOrder previous;
    auto place = [&](wxTreeItemId item) {
        const int index = tree.GetLoadIndex(item);
        if (reading) {
            if (index >= 0) {
                reading->loaded[static_cast<size_t>(index)] = tree.GetObject(item);
                previous = {loaded[static_cast<size_t>(index)].findingsBefore, static_cast<size_t>(index)};
            }
            reading->orders[tree.GetObject(item)] = previous;
        }
        return index >= 0 ? loaded[static_cast<size_t>(index)].place : qvRecordPlace();
    };
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk())
        return views;
    views.triggers.reserve(tree.GetChildrenCount(root, false));
    // The toolkit's cookies walk the children in one pass each.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(root, cookie); item.IsOk(); item = tree.GetNextChild(root, cookie)) {
        qvTriggerView view;
        view.trigger.record = static_cast<const qvTriggerObject*>(tree.GetObject(item));
        view.trigger.place = place(item);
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
                    view.conditions.push_back({static_cast<const qvConditionObject*>(object), place(record)});
                else
                    view.actions.push_back({static_cast<const qvActionObject*>(object), place(record)});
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
