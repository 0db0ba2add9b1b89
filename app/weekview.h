#pragma once

#include "analysis/schedule.h"

#include <wx/window.h>

#include <functional>
#include <utility>
#include <vector>

// Seven days side by side, 00:00 at the top to 24:00 at the bottom, with a mark for each
// firing: what a week of the schedule looks like at a glance. Hovering a mark names it in
// a tooltip; a click and a double-click hand it to the owner.
class qvWeekView : public wxWindow {
public:
    explicit qvWeekView(wxWindow* parent, wxWindowID id = wxID_ANY);

    // The seven days from `first`, and their firings. Days from `listed` on are shaded
    // (the list beside shows fewer days than the week).
    void SetWeek(const qvMoment& first, qvScheduleIndex firings, int listed = 7);
    const qvScheduleIndex& GetFirings() const { return m_Firings; }
    // How a firing is named in the tooltip (after its time).
    void SetDescriber(std::function<wxString(const qvFiring&)> describe) { m_Describe = std::move(describe); }
    // Called with the position of a firing in GetFirings() when its mark is clicked or
    // double-clicked.
    void SetClickHandler(std::function<void(size_t, bool twice)> handler) { m_Click = std::move(handler); }

    // The firing whose mark is nearest to `point` within a few pixels in its day's column, or -1.
    long HitTest(const wxPoint& point) const;
    // Where the mark of a firing is drawn (its middle).
    wxPoint GetMarkPosition(size_t index) const;
    // What the tooltip says over `point`: the firings there, empty where there is no mark.
    wxString GetTipAt(const wxPoint& point) const;
    // The firing shown as selected, -1 for none.
    void SetSelected(long index);

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnClick(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    void UpdateChart();
    int ColumnOf(int x) const;
    int YOf(size_t index) const;
    // The firings of a day of the week, which are in time order: from the first whose
    // mark is at or below `y` to the end.
    std::pair<size_t, size_t> FiringsOfDay(int day, int y = 0) const;

    wxSize m_LabelSize; // of "00:00"
    wxRect m_Chart;     // the seven columns, below the day names and right of the hours
    long long m_FirstDay = 0;
    int m_FirstWeekday = 0;
    int m_Listed = 7;
    qvScheduleIndex m_Firings;
    std::function<wxString(const qvFiring&)> m_Describe;
    std::function<void(size_t, bool)> m_Click;
    long m_Hovered = -1;
    long m_Selected = -1;
    wxString m_Tip;
};
