#include "tree/treeitemdata.h"

#include "model/object.h"

qvTreeItemData::~qvTreeItemData() { delete m_Object; }
