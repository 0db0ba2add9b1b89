#pragma once

#include "model/object.h"

#include <wx/string.h>

#include <memory>

// What every layer needs of a record whatever its kind: a copy, and whether two are alike.

// A copy of a record or group object, whatever its kind.
std::unique_ptr<qvObject> qvCloneObject(const qvObject* object);
// The title the tree shows for a record: its GetTitle(), whatever its kind; empty for others.
wxString qvRecordTitle(const qvObject* object);
// Whether two objects are of one kind with every field and the name alike: a wizard
// finished without a change gives back such a copy.
bool qvEqualObjects(const qvObject& a, const qvObject& b);
