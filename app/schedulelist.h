#pragma once

#include "analysis/schedule.h"

#include <wx/listctrl.h>

#include <optional>
#include <vector>

// The firings of a schedule as a virtual list grouped by day: a heading row for each day
// that has firings or armed stretches, a row per armed stretch ("armed 09:00-17:59: TITLE",
// tinted in its trigger's colour), then one row per firing with its time, trigger, input
// conditions and actions. Rows are made when shown from the compact indexes, so a row
// costs the index's few bytes and a year of a large file costs little more to show than a day.
class qvScheduleList : public wxListCtrl {
public:
    // What a trigger's rows show, made once per trigger.
    struct Entry {
        wxString title;
        wxString inputs;
        wxString actions;
        wxColour colour;
    };

    qvScheduleList(wxWindow* parent, wxWindowID id);

    // Shows `firings` and `armed`; `entries` holds the texts by trigger position for every
    // trigger that fires or is armed.
    void SetSchedule(qvScheduleIndex firings, qvArmedIndex armed, std::vector<Entry> entries);
    const qvScheduleIndex& GetFirings() const { return m_Firings; }
    const qvArmedIndex& GetArmed() const { return m_Armed; }
    const Entry& GetEntry(size_t trigger) const { return m_Entries[trigger]; }
    // Hands over the texts and shows nothing, so that those still good can be used again.
    std::vector<Entry> TakeEntries();

    // The firing a row shows, none for a day's heading or no row.
    std::optional<qvFiring> GetFiring(long row) const;
    // The row of firing `index` (a position in GetFirings()).
    long GetRowOfFiring(size_t index) const;
    // The armed stretch a row shows (a position in GetArmed()), and the row of one.
    std::optional<size_t> GetArmedOfRow(long row) const;
    long GetRowOfArmed(size_t index) const;
    // Selects and shows a row, as a click on it would.
    void SelectRow(long row);

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    // A day that has firings or armed stretches: its heading's row, a row per stretch,
    // then one row per firing.
    struct Day {
        long heading;
        int day;
        long armed; // rows of armed stretches
    };
    // The day whose rows hold `row`, or null.
    const Day* DayOfRow(long row) const;

    // The day of a firing or stretch (DayOf of its index) among the days listed.
    const Day& ListedDay(int day) const;

    qvScheduleIndex m_Firings;
    qvArmedIndex m_Armed;
    std::vector<Entry> m_Entries;
    std::vector<Day> m_Days;
    mutable wxItemAttr m_HeadingAttr;
    mutable wxItemAttr m_ArmedAttr;
};
