#pragma once

#include "analysis/schedule.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <utility>
#include <vector>

// The colour of a trigger's marks, bands and rows, from its title: the same wherever the
// trigger stands in the file, and never one that reads as an error.
wxColour qvTriggerColour(const wxString& title);
// The light tint of an armed stretch's band in that colour, on the background given.
wxColour qvBandColour(const wxColour& colour, const wxColour& background);

// Seven days side by side, 00:00 at the top to 24:00 at the bottom, with a mark for each
// firing, a light band where a trigger of another event is armed, a line for now and a
// legend: what a week of the schedule looks like at a glance. Hovering a mark or a band
// names it in a tooltip; a click and a double-click hand it to the owner.
class qvWeekView : public wxWindow {
public:
    explicit qvWeekView(wxWindow* parent, wxWindowID id = wxID_ANY);

    // The seven days from `first`, their firings and armed stretches. Days from `listed`
    // on are shaded (the list beside shows fewer days than the week).
    void SetWeek(const qvMoment& first, qvScheduleIndex firings, qvArmedIndex armed = {}, int listed = 7);
    const qvScheduleIndex& GetFirings() const { return m_Firings; }
    const qvArmedIndex& GetArmed() const { return m_Armed; }
    // How a firing is named in the tooltip (after its time).
    void SetDescriber(std::function<wxString(const qvFiring&)> describe) { m_Describe = std::move(describe); }
    // A trigger's title and colour, by its position in the file.
    void SetTriggerTitle(std::function<wxString(size_t)> title) { m_Title = std::move(title); }
    void SetTriggerColour(std::function<wxColour(size_t)> colour) { m_Colour = std::move(colour); }
    // Where now is: the clock's time by default.
    void SetClock(std::function<qvMoment()> clock);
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

    // The colour a firing's mark is drawn in.
    wxColour GetMarkColour(size_t index) const;
    // The armed stretches whose bands cover `point`, in time order; where a stretch is drawn.
    std::vector<size_t> ArmedAt(const wxPoint& point) const;
    wxRect GetBandRect(size_t index) const;
    // The line for now: its day (0 the first) and height; false when now is not in the week.
    bool GetNowLine(int& day, int& y) const;
    // What the legend names, in its order: the kinds of mark, then each trigger of the
    // week in file order with its colour. Those that do not fit are counted as more.
    struct LegendItem {
        wxString text;
        wxColour colour;
    };
    std::vector<LegendItem> GetLegend() const;
    size_t GetLegendSize() const;
    LegendItem GetLegendItem(size_t index) const;
    // Calls when an armed stretch's band is clicked or double-clicked (and no mark is).
    void SetArmedClickHandler(std::function<void(size_t, bool twice)> handler) {
        m_ArmedClick = std::move(handler);
    }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnClick(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    void UpdateChart();
    void DrawLegend(wxDC& dc);
    int LaneOf(size_t armed) const;
    wxColour ColourOf(size_t trigger) const;
    int ColumnOf(int x) const;
    int YOf(size_t index) const;
    // The firings of a day of the week, which are in time order: from the first whose
    // mark is at or below `y` to the end.
    std::pair<size_t, size_t> FiringsOfDay(int day, int y = 0) const;

    wxSize m_LabelSize; // of "00:00"
    wxRect m_Chart;     // the seven columns, below the day names and right of the hours
    wxRect m_Legend;    // below the chart
    long long m_FirstDay = 0;
    int m_FirstWeekday = 0;
    int m_Listed = 7;
    qvScheduleIndex m_Firings;
    qvArmedIndex m_Armed;
    std::vector<size_t> m_ArmedTriggers; // each armed trigger of the week once, in file order: its lane
    std::vector<size_t> m_Triggers;      // each trigger that fires or is armed, in file order
    std::vector<unsigned char> m_Lanes;  // of each armed stretch
    std::vector<unsigned char> m_Seen;   // room for SetWeek: by trigger, whether it fires, is armed, its lane
    std::vector<char> m_Covered;         // room for the paint: by stretch, whether a later band covers it
    std::vector<char> m_Places;          // and by the place of a band in the chart, whether one is there
    std::function<wxString(const qvFiring&)> m_Describe;
    std::function<wxString(size_t)> m_Title;
    std::function<wxColour(size_t)> m_Colour;
    std::function<qvMoment()> m_Clock;
    std::function<void(size_t, bool)> m_Click;
    std::function<void(size_t, bool)> m_ArmedClick;
    wxTimer m_NowTimer; // moves the line for now
    long m_Hovered = -1;
    long m_Selected = -1;
    wxString m_Tip;
};
