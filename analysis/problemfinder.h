#pragma once

#include "analysis/triggerview.h"
#include "model/triggercheck.h"

#include <vector>

// One problem of a record: what it is about, and the finding as check prints it.
struct qvProblem {
    const qvObject* record; // the trigger, condition or action
    qvFinding finding;      // kind, file, line and column of the record's line, text, rule
};

// The problems of the records (never-holds, never-fires, no-actions, out-of-range,
// line-too-long, not-read-back, not-understood, same-event), trigger by trigger: the
// trigger's own, then its conditions', then its actions', each record's in that order
// of rules. Reads no file and keeps nothing between calls: the editor can run it after
// every edit.
std::vector<qvProblem> qvFindProblems(const qvTriggerViews& views);
