#pragma once

#include "analysis/timeline.h"

#include <wx/scrolwin.h>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

// The colour of a show's bars: the same show has the same colour in every lane, and no
// show gets red, which marks where a power cut would leave another state.
wxColour qvShowColour(int show);

// What each playback does across the span: a lane per playback, the scheduled state as
// bars in its show's colour (running solid, looping hatched, loaded light, held outlined
// with dots), a red band under every stretch where a power cut would leave another state,
// and a legend. Hovering names the state, the trigger that set it and the power-on state
// in a tooltip; a click hands the trigger that set the state to the owner. Scrolls when
// there are more lanes than fit.
class qvPlaybacksView : public wxScrolled<wxWindow> {
public:
    explicit qvPlaybacksView(wxWindow* parent, wxWindowID id = wxID_ANY);

    struct Lane {
        int playback;
        std::vector<qvTimelineEntry> entries; // as qvForEachTimelineEntry gives them
    };
    // The span from the start of `first` for `days` days, its lanes, and the titles of
    // the triggers the entries name (the view keeps texts, not records, which the next
    // edit may delete).
    void SetTimeline(const qvMoment& first, int days, std::vector<Lane> lanes,
                     std::unordered_map<size_t, wxString> titles);
    // Nothing to draw but a message saying why (a span with too many changes, no memory).
    void SetMessage(const wxString& message);
    const std::vector<Lane>& GetLanes() const { return m_Lanes; }
    const wxString& GetMessage() const { return m_Message; }

    // Called with the trigger that set the scheduled state of the stretch clicked.
    void SetClickHandler(std::function<void(size_t trigger)> handler) { m_Click = std::move(handler); }

    // The lane and entry whose stretch is under `point` (in the window), or false.
    bool HitTest(const wxPoint& point, size_t& lane, size_t& entry) const;
    // Where a stretch's bar and its red band are drawn, in the window as scrolled now.
    wxRect GetBarRect(size_t lane, size_t entry) const;
    wxRect GetCutRect(size_t lane, size_t entry) const;
    // Where the legend is drawn, below the lanes.
    const wxRect& GetLegendRect() const { return m_Legend; }
    // What the tooltip says over `point`; empty where there is no stretch.
    wxString GetTipAt(const wxPoint& point) const;

    // What the legend names, in its order: the kinds of bar, the power cut's band, then
    // each show drawn, ascending, in its colour.
    struct LegendItem {
        wxString text;
        wxColour colour;
    };
    std::vector<LegendItem> GetLegend() const;

    // Draws the view on `dc` as a paint does (a bitmap of the window's client size shows what
    // is on the screen).
    void Render(wxDC& dc);

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnClick(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    void UpdateLayout();
    void DrawAxis(wxDC& dc);
    void DrawBar(wxDC& dc, qvPlaybackMode mode, const wxColour& colour, const wxRect& rect);
    void DrawLegend(wxDC& dc);
    // Seconds from the span's start, and where they are drawn.
    long long SecondOf(const qvTimelineEntry& entry) const;
    long long EndOf(size_t lane, size_t entry) const;
    int XOf(long long second) const;
    // Where a stretch is drawn before scrolling.
    wxRect BarRect(size_t lane, size_t entry) const;
    wxRect CutRect(size_t lane, size_t entry) const;
    int CutHeight() const;
    wxString TitleOf(size_t trigger) const;
    wxString StateText(const qvPlaybackState& state, size_t trigger) const;

    long long m_FirstDay = 0;
    int m_Days = 0;
    std::vector<Lane> m_Lanes;
    std::unordered_map<size_t, wxString> m_Titles;
    std::vector<int> m_Shows; // each show drawn, ascending: the legend's
    wxString m_Message;
    std::function<void(size_t)> m_Click;
    wxSize m_LabelSize; // of "Playback 000"
    int m_LeastLaneHeight = 0;
    int m_LaneHeight = 0;
    wxRect m_Chart;  // the lanes, right of their names and below the days' names (unscrolled)
    wxRect m_Legend; // below the lanes
    wxString m_Tip;
};
