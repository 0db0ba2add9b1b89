#pragma once

#include "analysis/problemfinder.h"
#include "analysis/triggerview.h"
#include "tree/treecommands.h"

#include <wx/treebase.h>

#include <cstdint>
#include <vector>

class qvTriggerTreeCtrl;

// Where the tree's records stand: for each, its item's place and its place in the
// reading order of the file as last read or saved (a record made since stands where the
// record before it in the tree does); which of the file's records are still in the tree
// as they were read; and for each trigger a stamp that changes whenever anything of it
// changes (what the problem finder keeps its findings by).
struct qvTreeReading {
    struct Record {
        const qvObject* object;
        qvReadingOrder order;
        uint32_t trigger; // the trigger's position
        int32_t group;    // -1 for the trigger itself, 0 its conditions, 1 its actions
        uint32_t index;   // within the group
    };
    std::vector<Record> records;  // in the tree's order
    std::vector<int> loaded;      // by load place: the position in `records`, -1 when gone
    std::vector<uint64_t> stamps; // by trigger

    static qvTreePath PathOf(const Record& record);
};

// The tree's records as the analysis layer reads them: trigger i of the views is the
// i-th top-level item. The views point into the tree's records, so they are good only
// until the next edit.
qvTriggerViews qvViewsOfTree(const qvTriggerTreeCtrl& tree, qvTreeReading* reading = nullptr);
// The same into `views` and `reading` of an earlier call, whose room is used again: a
// refresh after every edit allocates nothing for the triggers that were there before.
void qvReadTree(const qvTriggerTreeCtrl& tree, qvTriggerViews& views, qvTreeReading* reading);

// Selects the item of trigger `index` (a position in the views) in the tree, opening
// what holds it and scrolling it into view; false when there is no such trigger.
bool qvSelectTrigger(qvTriggerTreeCtrl& tree, size_t index);
