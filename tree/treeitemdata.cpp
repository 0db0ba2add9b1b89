#include "tree/treeitemdata.h"

#include "model/object.h"

qvTreeItemData::~qvTreeItemData() { delete m_Object; }

uint64_t qvTreeItemData::NextSerial() {
    static uint64_t last = 0; // the GUI thread's only
    return ++last;
}
