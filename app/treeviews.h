#pragma once

#include "analysis/problemfinder.h"
#include "analysis/triggerview.h"

#include <wx/treebase.h>

#include <unordered_map>
#include <vector>

class qvTriggerTreeCtrl;

// The tree's records as the analysis layer reads them: trigger i of the views is the
// i-th top-level item. The views point into the tree's records, so they are good only
// until the next edit.
// With `reading`, also where each record stands in the reading order of the file as it
// was opened (a record made since stands where the record before it in the tree does),
// and which of the file's records are still in the tree as they were read.
struct qvTreeReading {
    std::unordered_map<const qvObject*, qvReadingOrder> orders;
    std::vector<const qvObject*> loaded; // by position among the tree's load places; null when gone
};
qvTriggerViews qvViewsOfTree(const qvTriggerTreeCtrl& tree, qvTreeReading* reading = nullptr);

// Selects the item of trigger `index` (a position in the views) in the tree, opening
// what holds it and scrolling it into view; false when there is no such trigger.
bool qvSelectTrigger(qvTriggerTreeCtrl& tree, size_t index);
