#include "app/resultlist.h"

qvResultList::qvResultList(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxListCtrl(parent, id, wxDefaultPosition, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_THEME) {}

void qvResultList::SetRows(std::vector<Row> rows) {
    m_Rows = std::move(rows);
    SetItemCount(static_cast<long>(m_Rows.size()));
    Refresh();
}

wxString qvResultList::OnGetItemText(long item, long column) const {
    if (item < 0 || static_cast<size_t>(item) >= m_Rows.size())
        return wxString();
    const std::vector<wxString>& cells = m_Rows[static_cast<size_t>(item)].cells;
    return column >= 0 && static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)]
                                                                     : wxString();
}

wxItemAttr* qvResultList::OnGetItemAttr(long item) const {
    if (item < 0 || static_cast<size_t>(item) >= m_Rows.size() ||
        !m_Rows[static_cast<size_t>(item)].colour.IsOk())
        return nullptr;
    m_Attr.SetTextColour(m_Rows[static_cast<size_t>(item)].colour);
    return &m_Attr;
}
