#include "app/treeviews.h"

#include "tree/treeitemdata.h"
#include "tree/triggertreectrl.h"

#include <functional>
#include <string>

namespace {

// One multiply a word: 70,000 items are mixed after every edit.
void Mix(uint64_t& hash, uint64_t value) {
    // The result depends on the order of the values as well as on the values, so two records that
    // change places give another stamp. Unsigned overflow simply wraps.
    hash = (hash ^ value) * 0x9e3779b97f4a7c15ULL;
    // A multiply carries only upwards; the shift brings high bits back down so that they affect
    // the next round.
    hash ^= hash >> 29;
}

} // namespace

qvTreePath qvTreeReading::PathOf(const Record& record) {
    // A negative group marks the trigger's own record. Trigger 4 with group -1 gives the path {4};
    // group 1 and index 2 under it give {4, 1, 2}.
    if (record.group < 0)
        return qvTreePath{record.trigger};
    return qvTreePath{record.trigger, static_cast<size_t>(record.group), record.index};
}

qvTriggerViews qvViewsOfTree(const qvTriggerTreeCtrl& tree, qvTreeReading* reading) {
    qvTriggerViews views;
    qvReadTree(tree, views, reading);
    return views;
}

namespace {

// Reads triggers' items, in the document's order: `previous` carries the last load place
// met from one trigger to the next.
struct Walker {
    const qvTriggerTreeCtrl& tree;
    const std::vector<qvLoadedRecord>& loaded;
    // May be null when only views are wanted; then neither records nor serials are kept, and the
    // stamps mean nothing to the caller.
    qvTreeReading* reading;
    // Grows in step with reading->records, one entry for each, with -1 for a record that has no
    // load place.
    std::vector<int>* own; // each record's own load place, when kept
    qvReadingOrder previous;

    // Trigger `item`, at `position`, into `view` (whose room is used again); its stamp.
    uint64_t Trigger(wxTreeItemId item, uint32_t position, qvTriggerView& view) {
        // Of the records and what their problems read of their lines, not of where the
        // lines stand: a save moves every line and changes no problem but their places.
        uint64_t stamp = 0xcbf29ce484222325ULL;
        view.conditions.clear();
        view.actions.clear();
        auto trigger = Visit(Data(item), position, -1, 0, stamp);
        view.trigger = {static_cast<const qvTriggerObject*>(trigger.first), std::move(trigger.second)};
        // Records the trigger still holds are read as its items would be.
        if (const qvHeldRecords* held = tree.GetHeldRecords(item)) {
            for (int32_t group = 0; group < 2; ++group) {
                Mix(stamp, ~uint64_t(0));
                const size_t begin = group == 0 ? 0 : held->conditions;
                const size_t end = group == 0 ? held->conditions : held->records.size();
                for (size_t i = begin; i < end; ++i)
                    Add(Visit(held->records[i].get(), position, group, static_cast<uint32_t>(i - begin),
                              stamp),
                        group == 0, view);
            }
            return stamp;
        }
        // The toolkit's cookies walk the children in one pass each.
        wxTreeItemIdValue groupCookie;
        int32_t group = 0;
        for (wxTreeItemId groupItem = tree.GetFirstChild(item, groupCookie); groupItem.IsOk();
             groupItem = tree.GetNextChild(item, groupCookie), ++group) {
            const qvObject* groupObject = tree.GetObject(groupItem);
            const bool conditions =
                groupObject && qvClassInfoEnum::GetEnum(groupObject) == qvItemConditionGroup;
            Mix(stamp, ~uint64_t(0)); // where one group ends
            wxTreeItemIdValue recordCookie;
            uint32_t index = 0;
            for (wxTreeItemId record = tree.GetFirstChild(groupItem, recordCookie); record.IsOk();
                 record = tree.GetNextChild(groupItem, recordCookie), ++index)
                Add(Visit(Data(record), position, group, index, stamp), conditions, view);
        }
        return stamp;
    }

    // A record taken from the reading before, now of trigger `position`.
    void Again(qvRecordPlaces::Record record, int load, uint32_t position) {
        // Record numbers may have shifted and StartReading has reset the load table, so the entry
        // is written anew, as Visit does it.
        if (load >= 0) {
            reading->loaded[static_cast<size_t>(load)] = static_cast<int>(reading->records.size());
            previous = {loaded[static_cast<size_t>(load)].findingsBefore, static_cast<size_t>(load)};
        }
        // The order is worked out again rather than kept, because a loaded record ahead of this
        // one may have been moved or removed. Group and index stay valid, as the trigger itself
        // did not change.
        record.order = previous;
        record.trigger = position;
        reading->records.push_back(record);
        own->push_back(load);
    }

private:
    const qvTreeItemData* Data(wxTreeItemId item) const {
        return static_cast<const qvTreeItemData*>(tree.GetItemData(item));
    }

    static void Add(std::pair<const qvObject*, qvRecordPlace> placed, bool condition, qvTriggerView& view) {
        if (condition)
            view.conditions.push_back(
                {static_cast<const qvConditionObject*>(placed.first), std::move(placed.second)});
        else
            view.actions.push_back(
                {static_cast<const qvActionObject*>(placed.first), std::move(placed.second)});
    }

    // One look at each record's payload: its record, its load place, its serial.
    std::pair<const qvObject*, qvRecordPlace> Visit(const qvTreeItemData* data, uint32_t trigger,
                                                    int32_t group, uint32_t index, uint64_t& stamp) {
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
            if (own)
                own->push_back(load);
            Mix(stamp, data ? data->m_Serial : 0);
        }
        std::pair<const qvObject*, qvRecordPlace> placed(
            object, load >= 0 ? tree.GetSession().GetLoadedPlace(loaded[static_cast<size_t>(load)])
                    // A pasted record stands on no line of a file, but its words are read as a loaded one's.
                    : data && !data->GetLine().empty() ? qvRecordPlace{-1, 0, data->GetLine()}
                                                       : qvRecordPlace());
        if (reading) {
            Mix(stamp, placed.second.line > 0 ? 1 : 0);
            if (!placed.second.text.empty())
                Mix(stamp, std::hash<std::wstring>()(placed.second.text.ToStdWstring()));
        }
        return placed;
    }
};

void StartReading(const qvTriggerTreeCtrl& tree, size_t triggers, qvTriggerViews& views,
                  qvTreeReading* reading) {
    views.files = tree.GetLoadedFiles();
    // The list of files has at least one entry even when nothing was loaded.
    if (views.files.empty())
        views.files.emplace_back();
    views.triggers.resize(triggers);
    if (reading) {
        reading->records.clear();
        // Five records a trigger is only a guess at the room needed; a larger tree still fits, at
        // the cost of a reallocation.
        reading->records.reserve(triggers * 5);
        // An entry still at -1 after the walk means that no item in the tree has that load place
        // any more.
        reading->loaded.assign(tree.GetLoadedRecords().size(), -1);
        reading->stamps.clear();
        reading->stamps.reserve(triggers);
    }
}

} // namespace

void qvReadTree(const qvTriggerTreeCtrl& tree, qvTriggerViews& views, qvTreeReading* reading) {
    const wxTreeItemId root = tree.GetRootItem();
    // `false` counts direct children only. The views are sized by this number, and the walk below
    // indexes them by position.
    const size_t triggers = root.IsOk() ? tree.GetChildrenCount(root, false) : 0;
    StartReading(tree, triggers, views, reading);
    if (!root.IsOk())
        return;
    Walker walker{tree, tree.GetLoadedRecords(), reading, nullptr, {}};
    wxTreeItemIdValue cookie;
    uint32_t position = 0;
    for (wxTreeItemId item = tree.GetFirstChild(root, cookie); item.IsOk();
         item = tree.GetNextChild(root, cookie), ++position) {
        const uint64_t stamp = walker.Trigger(item, position, views.triggers[position]);
        if (reading)
            reading->stamps.push_back(stamp);
    }
}

void qvTreeReader::Read(qvTriggerViews& views, qvTreeReading& reading) {
    // Taken once, at the start; the triggers named here are the ones the loop must not take from
    // the old reading.
    const qvTriggerTreeCtrl::Changes changes = m_Tree.TakeChanges();
    // A new places version forces a full walk, since the places inside old views would be out of
    // date.
    const bool whole = !m_Read || changes.whole || m_Tree.GetPlacesVersion() != m_PlacesVersion;
    m_Read = true;
    m_PlacesVersion = m_Tree.GetPlacesVersion();
    // The reading before becomes the old one.
    std::swap(m_Items, m_OldItems);
    std::swap(m_Begin, m_OldBegin);
    std::swap(m_Own, m_OldOwn);
    std::swap(views.triggers, m_OldTriggers);
    std::swap(reading.records, m_OldRecords);
    std::swap(reading.stamps, m_OldStamps);
    m_Items.clear();
    m_Begin.clear();
    m_Own.clear();
    m_OldPositions.clear();
    m_TriggersRead = 0;

    const wxTreeItemId root = m_Tree.GetRootItem();
    const size_t triggers = root.IsOk() ? m_Tree.GetChildrenCount(root, false) : 0;
    // Must follow the swaps: it clears and resizes what now sits in `views` and `reading`, while
    // the previous content is safe on the old side.
    StartReading(m_Tree, triggers, views, &reading);
    m_Items.reserve(triggers);
    m_Begin.reserve(triggers + 1);
    m_Own.reserve(triggers * 5);
    Walker walker{m_Tree, m_Tree.GetLoadedRecords(), &reading, &m_Own, {}};
    if (root.IsOk()) {
        wxTreeItemIdValue cookie;
        uint32_t position = 0;
        long shift = 0; // after an insert or a removal the old triggers stand this far away
        for (wxTreeItemId item = m_Tree.GetFirstChild(root, cookie); item.IsOk();
             item = m_Tree.GetNextChild(root, cookie), ++position) {
            const void* id = item.GetID();
            m_Items.push_back(id);
            m_Begin.push_back(static_cast<uint32_t>(reading.records.size()));
            // Say old trigger 3 was removed: position 3 finds its item at 4, so shift becomes 1
            // and position 4 looks around 5 at once.
            const long before = whole || changes.triggers.count(id) ? -1 : FindBefore(id, position + shift);
            if (before < 0) {
                ++m_TriggersRead;
                reading.stamps.push_back(walker.Trigger(item, position, views.triggers[position]));
                continue;
            }
            const size_t old = static_cast<size_t>(before);
            shift = before - static_cast<long>(position);
            // A swap moves the view without copying its vectors.
            std::swap(views.triggers[position], m_OldTriggers[old]);
            reading.stamps.push_back(m_OldStamps[old]);
            for (uint32_t record = m_OldBegin[old]; record < m_OldBegin[old + 1]; ++record)
                walker.Again(m_OldRecords[record], m_OldOwn[record], position);
        }
    }
    // The extra end entry lets the next Read take m_OldBegin[old + 1] for the last trigger too.
    // With no root the list is just {0}.
    m_Begin.push_back(static_cast<uint32_t>(reading.records.size()));
    // The reading before is let go: two readings of a large file are not held at once. The
    // triggers taken from it keep their room (theirs was swapped in).
    std::vector<qvTriggerView>().swap(m_OldTriggers);
    // Swapping with an empty temporary frees the memory, where clear() would keep the capacity.
    std::vector<qvRecordPlaces::Record>().swap(m_OldRecords);
    std::vector<uint64_t>().swap(m_OldStamps);
    std::vector<int>().swap(m_OldOwn);
    std::vector<uint32_t>().swap(m_OldBegin);
    std::vector<const void*>().swap(m_OldItems);
    m_OldPositions = {};
}

long qvTreeReader::FindBefore(const void* item, size_t guess) {
    // An edit moves the triggers after it by a place or two: look there first.
    const size_t from = guess > 4 ? guess - 4 : 0;
    // Looks at up to nine places: a guess of 10 covers 6 to 14.
    for (size_t i = from; i < m_OldItems.size() && i <= guess + 4; ++i)
        if (m_OldItems[i] == item)
            return static_cast<long>(i);
    // Built at most once per Read, which clears it at the start; further misses then cost one
    // lookup instead of a scan.
    if (m_OldPositions.empty())
        for (size_t i = 0; i < m_OldItems.size(); ++i)
            m_OldPositions.emplace(m_OldItems[i], static_cast<uint32_t>(i));
    const auto found = m_OldPositions.find(item);
    return found == m_OldPositions.end() ? -1 : static_cast<long>(found->second);
}

bool qvSelectTrigger(qvTriggerTreeCtrl& tree, size_t index) { return tree.ShowRecord(qvTreePath{index}); }
