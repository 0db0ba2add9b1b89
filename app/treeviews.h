#pragma once

#include "analysis/problemlist.h"
#include "analysis/triggerview.h"
#include "tree/treecommands.h"

#include <wx/treebase.h>

#include <cstdint>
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

// Selects the item of trigger `index` (a position in the views) in the tree, opening
// what holds it and scrolling it into view; false when there is no such trigger.
bool qvSelectTrigger(qvTriggerTreeCtrl& tree, size_t index);
