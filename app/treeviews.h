#pragma once

#include "analysis/problemlist.h"
#include "analysis/triggerview.h"
#include "tree/treecommands.h"

#include <wx/treebase.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

class qvTriggerTreeCtrl;

// Where the tree's records stand, with the tree place of each.
struct qvTreeReading : qvRecordPlaces {
    static qvTreePath PathOf(const Record& record);
};

// The tree's records as the analysis layer reads them: trigger i of the views is the
// i-th top-level item. The views point into the tree's records, so they are good only
// until the next edit.
qvTriggerViews qvViewsOfTree(const qvTriggerTreeCtrl& tree, qvTreeReading* reading = nullptr);
// The same into `views` and `reading` of an earlier call, whose room is used again: a
// refresh after every edit allocates nothing for the triggers that were there before.
void qvReadTree(const qvTriggerTreeCtrl& tree, qvTriggerViews& views, qvTreeReading* reading);

// The document's one reading, kept up to date: after an edit only the triggers the tree
// names as changed are read again, the others are taken from the reading before at their
// new positions (their stamps too, so the views see them as unchanged). A reading of the
// 10k file costs a walk of its 10,000 triggers rather than of its 70,000 items. It takes
// the tree's changes, so a tree has one such reader.
class qvTreeReader {
public:
    explicit qvTreeReader(qvTriggerTreeCtrl& tree) : m_Tree(tree) {}
    // Brings `views` and `reading` (given to every call, and changed by nothing else) up
    // to date with the tree.
    void Read(qvTriggerViews& views, qvTreeReading& reading);
    // How many triggers the last Read read from the tree.
    size_t GetTriggersRead() const { return m_TriggersRead; }

private:
    // Where trigger item `item` stood in the reading before, near `guess`; -1 for nowhere.
    long FindBefore(const void* item, size_t guess);

    qvTriggerTreeCtrl& m_Tree;
    bool m_Read = false;
    uint64_t m_PlacesVersion = 0;
    size_t m_TriggersRead = 0;
    // Of the reading (and, while one is made, of the one before): each trigger's item,
    // the first of its records (one more at the end), each record's own load place.
    std::vector<const void*> m_Items, m_OldItems;
    std::vector<uint32_t> m_Begin, m_OldBegin;
    std::vector<int> m_Own, m_OldOwn;
    std::vector<qvTriggerView> m_OldTriggers;
    std::vector<qvRecordPlaces::Record> m_OldRecords;
    std::vector<uint64_t> m_OldStamps;
    std::unordered_map<const void*, uint32_t> m_OldPositions; // made only when a guess misses
};

// Selects the item of trigger `index` (a position in the views) in the tree, opening
// what holds it and scrolling it into view; false when there is no such trigger.
bool qvSelectTrigger(qvTriggerTreeCtrl& tree, size_t index);
