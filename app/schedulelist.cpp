#include "app/schedulelist.h"

#include "analysis/showtext.h"

#include <wx/settings.h>

#include <algorithm>

qvScheduleList::qvScheduleList(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxBORDER_THEME) {
    // The heading of a day must fit its date and weekday in bold.
    wxFont bold = GetFont().Bold();
    const int dayWidth = GetTextExtent("0000-00-00 Www").x;
    AppendColumn(_("Time"), wxLIST_FORMAT_LEFT, dayWidth + dayWidth / 5 + FromDIP(16));
    AppendColumn(_("Trigger"), wxLIST_FORMAT_LEFT, FromDIP(290));
    AppendColumn(_("If"), wxLIST_FORMAT_LEFT, FromDIP(180));
    AppendColumn(_("Actions"), wxLIST_FORMAT_LEFT, FromDIP(300));
    m_HeadingAttr.SetFont(bold);
    m_HeadingAttr.SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_HeadingAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    // The actions take the rest of the width, so a day's heading runs across the list.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        int rest = GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) - FromDIP(4);
        for (int column = 0; column < 3; ++column)
            rest -= GetColumnWidth(column);
        SetColumnWidth(3, std::max(rest, FromDIP(200)));
        event.Skip();
    });
}

void qvScheduleList::SetSchedule(std::vector<qvFiring> firings, std::vector<Entry> entries) {
    m_Firings = std::move(firings);
    m_Entries = std::move(entries);
    m_Rows.clear();
    m_Rows.reserve(m_Firings.size() + m_Firings.size() / 8 + 1);
    m_RowOfFiring.resize(m_Firings.size());
    for (size_t i = 0; i < m_Firings.size(); ++i) {
        const qvMoment& m = m_Firings[i].moment;
        if (i == 0 || m.day != m_Firings[i - 1].moment.day || m.month != m_Firings[i - 1].moment.month ||
            m.year != m_Firings[i - 1].moment.year)
            m_Rows.push_back(-1 - static_cast<long>(i));
        m_RowOfFiring[i] = static_cast<long>(m_Rows.size());
        m_Rows.push_back(static_cast<long>(i));
    }
    SetItemCount(static_cast<long>(m_Rows.size()));
    Refresh();
}

const qvFiring* qvScheduleList::GetFiring(long row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size() || m_Rows[static_cast<size_t>(row)] < 0)
        return nullptr;
    return &m_Firings[static_cast<size_t>(m_Rows[static_cast<size_t>(row)])];
}

long qvScheduleList::GetRowOfFiring(size_t index) const {
    return index < m_RowOfFiring.size() ? m_RowOfFiring[index] : -1;
}

void qvScheduleList::SelectRow(long row) {
    if (row < 0 || row >= GetItemCount())
        return;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

wxString qvScheduleList::OnGetItemText(long item, long column) const {
    if (item < 0 || static_cast<size_t>(item) >= m_Rows.size())
        return wxString();
    const long at = m_Rows[static_cast<size_t>(item)];
    if (at < 0) {
        const qvFiring& first = m_Firings[static_cast<size_t>(-1 - at)];
        return column == 0 ? wxString::FromAscii(qvDayText(first.moment, first.weekday).c_str()) : wxString();
    }
    const qvFiring& firing = m_Firings[static_cast<size_t>(at)];
    const Entry& entry = m_Entries[firing.trigger];
    switch (column) {
    case 0:
        return wxString::FromAscii(qvTimeText(firing.moment).c_str());
    case 1:
        return entry.title;
    case 2:
        return entry.inputs;
    default:
        return entry.actions;
    }
}

wxItemAttr* qvScheduleList::OnGetItemAttr(long item) const {
    if (item >= 0 && static_cast<size_t>(item) < m_Rows.size() && m_Rows[static_cast<size_t>(item)] < 0)
        return &m_HeadingAttr;
    return nullptr;
}
