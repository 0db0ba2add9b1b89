#include "tree/treeitemdata.h"

#include "model/object.h"

qvTreeItemData::~qvTreeItemData() { delete m_Object; }

uint64_t qvTreeItemData::NextSerial() {
    static uint64_t last = 0; // the GUI thread's only
    return ++last;
}

void qvTreeItemData::SwapLine(wxString& line) {
    if (line.empty() && !m_Line) // nothing to hold: no room is taken
        return;
    if (!m_Line)
        m_Line = std::make_unique<wxString>();
    m_Line->swap(line);
    if (m_Line->empty())
        m_Line.reset();
}

const wxString& qvTreeItemData::Empty() {
    static const wxString empty;
    return empty;
}
