#include "app/treeviews.h"

#include "tree/treeitemdata.h"
#include "tree/triggertreectrl.h"

namespace {

// One multiply a word: 70,000 items are mixed after every edit.
void Mix(uint64_t& hash, uint64_t value) {
    hash = (hash ^ value) * 0x9e3779b97f4a7c15ULL;
    hash ^= hash >> 29;
}

} // namespace

qvTreePath qvTreeReading::PathOf(const Record& record) {
    if (record.group < 0)
        return qvTreePath{record.trigger};
    return qvTreePath{record.trigger, static_cast<size_t>(record.group), record.index};
}

qvTriggerViews qvViewsOfTree(const qvTriggerTreeCtrl& tree, qvTreeReading* reading) {
    qvTriggerViews views;
    qvReadTree(tree, views, reading);
    return views;
}

void qvReadTree(const qvTriggerTreeCtrl& tree, qvTriggerViews& views, qvTreeReading* reading) {
    views.files = tree.GetLoadedFiles();
    if (views.files.empty())
        views.files.emplace_back();
    const wxTreeItemId root = tree.GetRootItem();
    const size_t triggers = root.IsOk() ? tree.GetChildrenCount(root, false) : 0;
    views.triggers.resize(triggers);
    if (!root.IsOk())
        return;
    const auto& loaded = tree.GetLoadedRecords();
    if (reading) {
        reading->records.clear();
        reading->records.reserve(triggers * 5);
        reading->loaded.assign(loaded.size(), -1);
        reading->stamps.clear();
        reading->stamps.reserve(triggers);
    }
    qvReadingOrder previous;
    uint64_t stamp = 0;
    // One look at each item's payload: its record, its load place, its serial.
    auto visit = [&](wxTreeItemId item, uint32_t trigger, int32_t group, uint32_t index) {
        const auto* data = static_cast<const qvTreeItemData*>(tree.GetItemData(item));
        const qvObject* object = data ? data->m_Object : nullptr;
        const int load = data && data->m_Loaded >= 0 && static_cast<size_t>(data->m_Loaded) < loaded.size()
                             ? data->m_Loaded
                             : -1;
        if (reading) {
            if (load >= 0) {
                reading->loaded[static_cast<size_t>(load)] = static_cast<int>(reading->records.size());
                previous = {loaded[static_cast<size_t>(load)].findingsBefore, static_cast<size_t>(load)};
            }
            reading->records.push_back({object, previous, trigger, group, index});
            Mix(stamp, data ? data->m_Serial : 0);
        }
        if (load >= 0)
            return std::make_pair(object, tree.GetSession().GetLoadedPlace(loaded[static_cast<size_t>(load)]));
        // A pasted record stands on no line of a file, but its words are read as a loaded one's.
        return std::make_pair(object, data && !data->GetLine().empty() ? qvRecordPlace{-1, 0, data->GetLine()}
                                                                    : qvRecordPlace());
    };
    // The toolkit's cookies walk the children in one pass each.
    wxTreeItemIdValue cookie;
    uint32_t position = 0;
    for (wxTreeItemId item = tree.GetFirstChild(root, cookie); item.IsOk();
         item = tree.GetNextChild(root, cookie), ++position) {
        stamp = 0xcbf29ce484222325ULL;
        Mix(stamp, tree.GetPlacesVersion());
        qvTriggerView& view = views.triggers[position];
        view.conditions.clear();
        view.actions.clear();
        auto trigger = visit(item, position, -1, 0);
        view.trigger = {static_cast<const qvTriggerObject*>(trigger.first), std::move(trigger.second)};
        wxTreeItemIdValue groupCookie;
        int32_t group = 0;
        for (wxTreeItemId groupItem = tree.GetFirstChild(item, groupCookie); groupItem.IsOk();
             groupItem = tree.GetNextChild(item, groupCookie), ++group) {
            const qvObject* groupObject = tree.GetObject(groupItem);
            const bool conditions = groupObject && qvClassInfoEnum::GetEnum(groupObject) == qvItemConditionGroup;
            Mix(stamp, ~uint64_t(0)); // where one group ends
            wxTreeItemIdValue recordCookie;
            uint32_t index = 0;
            for (wxTreeItemId record = tree.GetFirstChild(groupItem, recordCookie); record.IsOk();
                 record = tree.GetNextChild(groupItem, recordCookie), ++index) {
                auto placed = visit(record, position, group, index);
                if (conditions)
                    view.conditions.push_back(
                        {static_cast<const qvConditionObject*>(placed.first), std::move(placed.second)});
                else
                    view.actions.push_back({static_cast<const qvActionObject*>(placed.first), std::move(placed.second)});
            }
        }
        if (reading)
            reading->stamps.push_back(stamp);
    }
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
