#pragma once

#include "analysis/triggerview.h"

#include <wx/treebase.h>

class qvTriggerTreeCtrl;

// The tree's records as the analysis layer reads them: trigger i of the views is the
// i-th top-level item. The views point into the tree's records, so they are good only
// until the next edit.
qvTriggerViews qvViewsOfTree(const qvTriggerTreeCtrl& tree);

// Selects the item of trigger `index` (a position in the views) in the tree, opening
// what holds it and scrolling it into view; false when there is no such trigger.
bool qvSelectTrigger(qvTriggerTreeCtrl& tree, size_t index);
