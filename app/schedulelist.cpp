/*
 * Shows a schedule day by day: a heading, then the stretches in which triggers are armed, then the
 * firings. SetSchedule takes both indexes and works out where each day's heading stands; texts and
 * colours are looked up when a row is drawn. Rows and indexes are turned into each other through
 * those headings. What is shown of a trigger lives in entries set separately, which have to follow
 * when triggers are inserted or removed. Changing entries does not redraw the list.
 */
#include "app/schedulelist.h"

#include "analysis/showtext.h"
#include "app/resultlist.h"
#include "app/weekview.h"

#include <wx/settings.h>

#include <algorithm>

qvScheduleList::qvScheduleList(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxBORDER_THEME) {
    // The heading of a day must fit its date and weekday in bold.
    wxFont bold = GetFont().Bold();
    // Measured in the regular font; the fifth added to the column below makes up for bold, and the
    // 16 for the cell's margins.
    const int dayWidth = GetTextExtent("0000-00-00 Www").x;
    AppendColumn(_("Time"), wxLIST_FORMAT_LEFT, dayWidth + dayWidth / 5 + FromDIP(16));
    AppendColumn(_("Trigger"), wxLIST_FORMAT_LEFT, FromDIP(290));
    AppendColumn(_("If"), wxLIST_FORMAT_LEFT, FromDIP(180));
    AppendColumn(_("Actions"), wxLIST_FORMAT_LEFT, FromDIP(300));
    qvShowCutCellsInToolTips(this);
    m_HeadingAttr.SetFont(bold);
    m_HeadingAttr.SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_HeadingAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    // The actions take the rest of the width, so a day's heading runs across the list.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // The scroll bar's width is taken off whether or not it shows, so that its appearing does
        // not push the last column out of view.
        int rest = GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) - FromDIP(4);
        for (int column = 0; column < 3; ++column)
            rest -= GetColumnWidth(column);
        SetColumnWidth(3, std::max(rest, FromDIP(200)));
        event.Skip();
    });
}

const qvScheduleList::Entry& qvScheduleList::GetEntry(size_t trigger) const {
    // A trigger without an entry reads as blank texts and no colour. It is static because a
    // reference is returned.
    static const Entry none;
    return HasEntry(trigger) ? m_Entries[m_EntryOf[trigger]] : none;
}

// Entries sit in slots, and m_EntryOf maps a trigger to its slot. A trigger that has a slot keeps
// it; otherwise a freed slot is used before the store grows.
void qvScheduleList::SetEntry(size_t trigger, Entry entry) {
    if (trigger >= m_EntryOf.size())
        m_EntryOf.resize(trigger + 1, NoEntry);
    // Taken after the resize, which could move the elements and leave the reference dangling.
    uint32_t& at = m_EntryOf[trigger];
    if (at == NoEntry) {
        if (m_FreeEntries.empty()) {
            at = static_cast<uint32_t>(m_Entries.size());
            m_Entries.emplace_back();
        } else {
            at = m_FreeEntries.back();
            m_FreeEntries.pop_back();
        }
    }
    // The toolkit's strings have no move: swapped in.
    Entry& kept = m_Entries[at];
    kept.title.swap(entry.title);
    kept.inputs.swap(entry.inputs);
    kept.actions.swap(entry.actions);
    kept.colour = entry.colour;
}

// Triggers from first up to oldEnd were replaced by those from first up to newEnd, which must not
// be below first. With 2, 3 and 5, trigger 2 loses its entry, 2 to 4 start without one, and the
// old trigger 3 becomes 5 with its entry kept. Only the map shifts; the slots stay where they are.
void qvScheduleList::FollowEntries(size_t first, size_t oldEnd, size_t newEnd) {
    // The map can be shorter than the number of triggers, as it grows only when needed; past its
    // end there is nothing to free.
    const size_t end = std::min(oldEnd, m_EntryOf.size());
    for (size_t trigger = first; trigger < end; ++trigger)
        if (m_EntryOf[trigger] != NoEntry) {
            Entry& gone = m_Entries[m_EntryOf[trigger]];
            gone.title.clear();
            gone.inputs.clear();
            gone.actions.clear();
            m_FreeEntries.push_back(m_EntryOf[trigger]);
        }
    if (first < end)
        m_EntryOf.erase(m_EntryOf.begin() + static_cast<std::ptrdiff_t>(first),
                        m_EntryOf.begin() + static_cast<std::ptrdiff_t>(end));
    if (first <= m_EntryOf.size())
        m_EntryOf.insert(m_EntryOf.begin() + static_cast<std::ptrdiff_t>(first), newEnd - first, NoEntry);
}

void qvScheduleList::ClearEntries(size_t triggers) {
    m_EntryOf.assign(triggers, NoEntry);
    m_Entries.clear();
    m_FreeEntries.clear();
}

void qvScheduleList::SetSchedule(qvScheduleIndex firings, qvArmedIndex armed) {
    m_Firings = std::move(firings);
    m_Armed = std::move(armed);
    m_Days.clear();
    long rows = 0;
    // Either index may cover fewer days than the other, even none, so the longer one decides.
    for (int day = 0; day < std::max(m_Firings.GetDays(), m_Armed.GetDays()); ++day) {
        const size_t count = m_Firings.DayBegin(day + 1) - m_Firings.DayBegin(day);
        const long stretches = static_cast<long>(m_Armed.DayBegin(day + 1) - m_Armed.DayBegin(day));
        if (count == 0 && stretches == 0)
            continue;
        // Days with nothing in them get no heading, so a position in m_Days is not a day number.
        // Both headings and day numbers rise along it, which the binary searches rely on.
        m_Days.push_back({rows, day, stretches});
        // A day with 2 stretches and 3 firings, starting at row 0, takes rows 0 to 5, and the next
        // heading is row 6.
        rows += 1 + stretches + static_cast<long>(count);
    }
    SetItemCount(rows);
    Refresh();
}

const qvScheduleList::Day* qvScheduleList::DayOfRow(long row) const {
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    // Finds the first heading below the row; the one before it is the row's day. With headings at
    // 0 and 6, row 5 belongs to the first and row 6 to the second.
    const auto after = std::upper_bound(m_Days.begin(), m_Days.end(), row,
                                        [](long r, const Day& day) { return r < day.heading; });
    return after == m_Days.begin() ? nullptr : &*(after - 1);
}

std::optional<qvFiring> qvScheduleList::GetFiring(long row) const {
    const Day* day = DayOfRow(row);
    if (!day || row <= day->heading + day->armed)
        return std::nullopt;
    // With the heading at row 6 and 2 stretches, row 9 gives 9 - 6 - 1 - 2 = 0, the day's first
    // firing.
    return m_Firings[m_Firings.DayBegin(day->day) + static_cast<size_t>(row - day->heading - 1 - day->armed)];
}

std::optional<size_t> qvScheduleList::GetArmedOfRow(long row) const {
    const Day* day = DayOfRow(row);
    if (!day || row == day->heading || row > day->heading + day->armed)
        return std::nullopt;
    return m_Armed.DayBegin(day->day) + static_cast<size_t>(row - day->heading - 1);
}

// The day must be one that has a heading, since the search result is used unchecked. The callers
// pass the day of an existing firing or stretch, which SetSchedule has listed.
const qvScheduleList::Day& qvScheduleList::ListedDay(int day) const {
    return *std::lower_bound(m_Days.begin(), m_Days.end(), day,
                             [](const Day& d, int wanted) { return d.day < wanted; });
}

// The reverse of GetFiring; -1 for an index past the end, which SelectRow ignores.
long qvScheduleList::GetRowOfFiring(size_t index) const {
    if (index >= m_Firings.size())
        return -1;
    const int firingDay = m_Firings.DayOf(index);
    const Day& day = ListedDay(firingDay);
    return day.heading + 1 + day.armed + static_cast<long>(index - m_Firings.DayBegin(firingDay));
}

long qvScheduleList::GetRowOfArmed(size_t index) const {
    if (index >= m_Armed.size())
        return -1;
    const int armedDay = m_Armed.DayOf(index);
    return ListedDay(armedDay).heading + 1 + static_cast<long>(index - m_Armed.DayBegin(armedDay));
}

void qvScheduleList::SelectRow(long row) {
    if (row < 0 || row >= GetItemCount())
        return;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

wxString qvScheduleList::OnGetItemText(long item, long column) const {
    const Day* day = DayOfRow(item);
    if (!day)
        return wxString();
    // The heading's date comes from whichever index has days, as the firings may have none while
    // stretches are listed.
    const qvScheduleIndex& days = m_Firings.GetDays() > 0 ? m_Firings : m_Armed;
    if (item == day->heading)
        return column == 0 ? wxString::FromAscii(
                                 qvDayText(days.DayMoment(day->day), days.DayWeekday(day->day)).c_str())
                           : wxString();
    if (const auto armed = GetArmedOfRow(item)) {
        const Entry& entry = GetEntry(m_Armed.TriggerOf(*armed));
        switch (column) {
        case 0:
            return wxString();
        case 1:
            return qvArmedText(entry.title, m_Armed.FirstHourOf(*armed), m_Armed.LastHourOf(*armed));
        case 2:
            return entry.inputs;
        default:
            return entry.actions;
        }
    }
    // Neither the heading nor a stretch, so the row is a firing.
    const size_t index =
        m_Firings.DayBegin(day->day) + static_cast<size_t>(item - day->heading - 1 - day->armed);
    const Entry& entry = GetEntry(m_Firings.TriggerOf(index));
    switch (column) {
    case 0: {
        qvMoment time;
        // Seconds since midnight: 49530 gives hour 13, minute 825 % 60 = 45 and second 30.
        const int second = m_Firings.SecondOf(index);
        time.hour = second / 3600;
        time.minute = second / 60 % 60;
        time.second = second % 60;
        return wxString::FromAscii(qvTimeText(time).c_str());
    }
    case 1:
        return entry.title;
    case 2:
        return entry.inputs;
    default:
        return entry.actions;
    }
}

wxItemAttr* qvScheduleList::OnGetItemAttr(long item) const {
    const Day* day = DayOfRow(item);
    if (day && item == day->heading)
        return &m_HeadingAttr;
    if (const auto armed = GetArmedOfRow(item)) {
        // The tint of the stretch's band in the week.
        const wxColour colour = GetEntry(m_Armed.TriggerOf(*armed)).colour;
        const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
        if (!colour.IsOk())
            return nullptr;
        // One attribute serves all stretches and is recoloured at each call, so the pointer
        // returned is good only until the next row is asked about.
        m_ArmedAttr.SetBackgroundColour(qvBandColour(colour, window));
        return &m_ArmedAttr;
    }
    return nullptr;
}
