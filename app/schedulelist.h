#pragma once

#include "analysis/schedule.h"

#include <wx/listctrl.h>

#include <vector>

// The firings of a schedule as a virtual list grouped by day: a heading row for each day
// that has firings, then one row per firing with its time, trigger, input conditions and
// actions. Rows are made when shown, so a year of a large file costs no more to show than
// a day.
class qvScheduleList : public wxListCtrl {
public:
    // What a trigger's rows show, made once per trigger.
    struct Entry {
        wxString title;
        wxString inputs;
        wxString actions;
    };

    qvScheduleList(wxWindow* parent, wxWindowID id);

    // Shows `firings` (in time order); `entries` holds the texts by trigger position for
    // every trigger that fires.
    void SetSchedule(std::vector<qvFiring> firings, std::vector<Entry> entries);
    const std::vector<qvFiring>& GetFirings() const { return m_Firings; }
    const Entry& GetEntry(size_t trigger) const { return m_Entries[trigger]; }

    // The firing a row shows, null for a day's heading or no row.
    const qvFiring* GetFiring(long row) const;
    // The row of firing `index` (a position in GetFirings()).
    long GetRowOfFiring(size_t index) const;
    // Selects and shows a row, as a click on it would.
    void SelectRow(long row);

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    std::vector<qvFiring> m_Firings;
    std::vector<Entry> m_Entries;
    // For each row: the firing's position, or for a heading -1 - the position of the day's first firing.
    std::vector<long> m_Rows;
    std::vector<long> m_RowOfFiring;
    mutable wxItemAttr m_HeadingAttr;
};
