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

    // Shows `firings` and `armed`; the texts of every trigger that fires or is armed are
    // among the entries (SetEntry).
    void SetSchedule(qvScheduleIndex firings, qvArmedIndex armed);
    const qvScheduleIndex& GetFirings() const { return m_Firings; }
    const qvArmedIndex& GetArmed() const { return m_Armed; }
    // The texts by trigger position, kept from one schedule to the next: they move with
    // the triggers (FollowEntries), and only those that are missing are made.
    const Entry& GetEntry(size_t trigger) const;
    bool HasEntry(size_t trigger) const {
        return trigger < m_EntryOf.size() && m_EntryOf[trigger] != NoEntry;
    }
    void SetEntry(size_t trigger, Entry entry);
    // The triggers from `first` to `oldEnd` are those from `first` to `newEnd` now, none of
    // them with texts; the others are as they were, moved.
    void FollowEntries(size_t first, size_t oldEnd, size_t newEnd);
    // No texts, for `triggers` triggers.
    void ClearEntries(size_t triggers);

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

    static constexpr uint32_t NoEntry = ~uint32_t(0);
    qvScheduleIndex m_Firings;
    qvArmedIndex m_Armed;
    std::vector<uint32_t> m_EntryOf; // by trigger: its texts in m_Entries
    std::vector<Entry> m_Entries;
    std::vector<uint32_t> m_FreeEntries;
    std::vector<Day> m_Days;
    mutable wxItemAttr m_HeadingAttr;
    mutable wxItemAttr m_ArmedAttr;
};
