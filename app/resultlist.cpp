#include "app/resultlist.h"

namespace {

// The cell under `point`, in the coordinates of the window the rows are drawn in:
// false when there is none.
bool CellAt(wxListCtrl* list, wxPoint point, long& row, int& column) {
    int flags = 0;
    long subItem = -1;
    row = list->HitTest(point, flags, &subItem);
    if (row == wxNOT_FOUND)
        return false;
    if (subItem >= 0) {
        column = static_cast<int>(subItem);
        return column < list->GetColumnCount();
    }
    int x = point.x + list->GetScrollPos(wxHORIZONTAL); // where the toolkit does not say
    for (column = 0; column < list->GetColumnCount(); ++column) {
        x -= list->GetColumnWidth(column);
        if (x < 0)
            return true;
    }
    return false;
}

} // namespace

void qvShowCutCellsInToolTips(wxListCtrl* list) {
    // The rows are drawn in a child window where the toolkit's list is its own (GTK);
    // the pointer is looked for there and in the list itself.
    std::vector<wxWindow*> surfaces{list};
    for (wxWindow* child : list->GetChildren())
        surfaces.push_back(child);
    for (wxWindow* surface : surfaces) {
        surface->Bind(wxEVT_MOTION, [list, surface](wxMouseEvent& event) {
            event.Skip();
            long row = 0;
            int column = 0;
            wxString text;
            if (CellAt(list, event.GetPosition(), row, column)) {
                const wxString cell = list->GetItemText(row, column);
                // Room for the margins and the icon the toolkit draws in a cell.
                const int room = list->GetColumnWidth(column) - list->FromDIP(column == 0 ? 28 : 12);
                if (list->GetTextExtent(cell).x > room)
                    text = cell;
            }
            if (text.empty())
                surface->UnsetToolTip();
            else if (surface->GetToolTipText() != text)
                surface->SetToolTip(text);
        });
    }
}

void qvShowToolTip(wxWindow* window, wxString& shown, const wxString& tip) {
    if (tip == shown)
        return;
    shown = tip;
    if (tip.empty())
        window->UnsetToolTip();
    else
        window->SetToolTip(tip);
}

qvResultList::qvResultList(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxListCtrl(parent, id, wxDefaultPosition, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_THEME) {
    qvShowCutCellsInToolTips(this);
}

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
