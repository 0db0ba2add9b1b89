#include "tree/treeitemdata.h"

#include "model/object.h"

qvTreeItemData::qvTreeItemData(std::unique_ptr<qvObject> group)
    : m_Object(group.get()), m_Trigger(nullptr), m_Own(std::move(group)) {}

qvTreeItemData::~qvTreeItemData() = default;
