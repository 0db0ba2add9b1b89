#pragma once

#include "model/triggercheck.h"
#include "model/triggerdocument.h"

#include <wx/string.h>

#include <vector>

// What the analysis works on: the records as loaded (or as the editor's tree holds them),
// each with the place it was read from. The records are not copied: they must outlive
// the view.

template <class Record> struct qvPlaced {
    const Record* record = nullptr;
    qvRecordPlace place;
};

struct qvTriggerView {
    qvPlaced<qvTriggerObject> trigger;
    std::vector<qvPlaced<qvConditionObject>> conditions; // in file order
    std::vector<qvPlaced<qvActionObject>> actions;       // in file order
};

struct qvTriggerViews {
    std::vector<wxString> files; // as shown in findings; at least one when lines are given
    std::vector<qvTriggerView> triggers;
};

// A view of a list without places (every line 0), as the editor has it after edits.
inline qvTriggerViews qvViewsOf(const qvTriggerList& list) {
    qvTriggerViews views;
    views.files.emplace_back();
    views.triggers.reserve(list.size());
    for (const qvTriggerEntry& entry : list) {
        qvTriggerView view;
        view.trigger.record = entry.trigger.get();
        for (const auto& condition : entry.conditions)
            view.conditions.push_back({condition.get(), {}});
        for (const auto& action : entry.actions)
            view.actions.push_back({action.get(), {}});
        views.triggers.push_back(std::move(view));
    }
    return views;
}
