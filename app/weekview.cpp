/*
 * Paints seven day columns with firings as thin marks, armed stretches as light bands, a line for
 * the present moment and a legend, and answers the mouse over them. SetWeek takes over the two
 * indexes and works out triggers and lanes once, so that painting only reads them. UpdateChart
 * lays out the chart and legend rectangles on every resize, and drawing and hit testing both work
 * from those, so a mark is found where it was drawn. Mouse events go through HitTest for firings
 * first and ArmedAt for stretches second, then on to the tooltip or the click callbacks. Titles,
 * colours, descriptions and the clock come from callbacks; the drawing copes when the first three
 * are not set.
 */
#include "app/weekview.h"

#include "analysis/planpictures.h"
#include "analysis/showtext.h"
#include "app/resultlist.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const int SecondsPerDay = 24 * 3600;
const int TipLines = 6; // firings named in one tooltip; the rest are counted
const int MaxLanes = 4; // armed bands side by side in a day; more share lanes
// UpdateChart and DoGetBestClientSize reserve this many rows and DrawLegend stops after them, so
// all three have to use the same number.
const int LegendRows = 2;
// Now stands out from every trigger's colour: no trigger is given orange.
const uint32_t NowColour = 0xE8590C;


// Weighs each channel: percent of colour, the rest of with. At 22 percent a channel of 0 over 255
// gives (0 * 22 + 255 * 78) / 100 = 198. The result fits a byte as long as percent stays within 0
// to 100.
wxColour Mix(const wxColour& colour, const wxColour& with, int percent) {
    auto part = [percent](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>((a * percent + b * (100 - percent)) / 100);
    };
    return wxColour(part(colour.Red(), with.Red()), part(colour.Green(), with.Green()),
                    part(colour.Blue(), with.Blue()));
}

wxColour NowRgb() {
    // The casts keep the low eight bits of each shift, so 0xE8590C splits into E8, 59 and 0C.
    return wxColour(static_cast<unsigned char>(NowColour >> 16), static_cast<unsigned char>(NowColour >> 8),
                    static_cast<unsigned char>(NowColour));
}

qvMoment Now() {
    const wxDateTime now = wxDateTime::Now();
    // wxDateTime counts months from zero, while the moments here count them from one.
    return qvMoment{now.GetYear(),   static_cast<int>(now.GetMonth()) + 1,
                    now.GetDay(),    now.GetHour(),
                    now.GetMinute(), now.GetSecond()};
}

} // namespace

wxColour qvTriggerColour(const wxString& title) {
    // The same colour the printed and exported pictures give the trigger.
    const uint32_t rgb = qvTriggerRgb(title);
    return wxColour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                    static_cast<unsigned char>(rgb));
}

// Blending with the background instead of using transparency gives a solid colour, so a band hides
// what lies under it. OnPaint relies on that when it skips bands that are exactly covered.
wxColour qvBandColour(const wxColour& colour, const wxColour& background) {
    return Mix(colour, background, 22);
}

qvWeekView::qvWeekView(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxFULL_REPAINT_ON_RESIZE) {
    // The buffered paint DC needs this style. The system then erases nothing before a paint, so
    // OnPaint has to clear the whole window itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &qvWeekView::OnPaint, this);
    Bind(wxEVT_MOTION, &qvWeekView::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &qvWeekView::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &qvWeekView::OnClick, this);
    // The first press of a double click has already arrived as a plain left click, so OnClick runs
    // for it with twice false before it runs with twice true.
    Bind(wxEVT_LEFT_DCLICK, &qvWeekView::OnClick, this);
    Bind(wxEVT_SIZE, &qvWeekView::OnSize, this);
    // Measured before UpdateChart is called below, since the margins and the legend height are
    // derived from it.
    m_LabelSize = GetTextExtent("00:00");
    m_Clock = Now;
    UpdateChart();
    // The line for now moves a pixel every few minutes: twice a minute is soon enough.
    m_NowTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Refresh(); });
    m_NowTimer.Start(30000);
}

// An empty function brings back the system clock, so m_Clock can be called without a check in
// GetNowLine.
void qvWeekView::SetClock(std::function<qvMoment()> clock) {
    m_Clock = clock ? std::move(clock) : Now;
    Refresh();
}

// Makes first the day 0 that both indexes count their days from. Days from listed onwards are
// painted as shaded. The order inside matters: triggers are marked, the lists are built from the
// marks, and only then are the marks overwritten with lanes.
void qvWeekView::SetWeek(const qvMoment& first, qvScheduleIndex firings, qvArmedIndex armed, int listed) {
    m_FirstDay = qvDaysFromCivil(first.year, first.month, first.day);
    m_FirstWeekday = qvWeekday(first.year, first.month, first.day);
    m_Listed = listed;
    m_Firings = std::move(firings);
    m_Armed = std::move(armed);
    // Found once: the legend is drawn with every paint, and a week of a large file holds
    // tens of thousands of stretches. Each trigger is marked by its position, and the
    // marks read in file order.
    size_t top = 0;
    // top ends one past the highest trigger position in either index. With both empty it stays 0,
    // and the loops over triggers below do nothing.
    for (size_t i = 0; i < m_Armed.size(); ++i)
        top = std::max(top, m_Armed.TriggerOf(i) + 1);
    for (size_t i = 0; i < m_Firings.size(); ++i)
        top = std::max(top, m_Firings.TriggerOf(i) + 1);
    const unsigned char Armed = 1, Fires = 2;
    m_Seen.assign(top, 0);
    for (size_t i = 0; i < m_Armed.size(); ++i)
        m_Seen[m_Armed.TriggerOf(i)] |= Armed;
    for (size_t i = 0; i < m_Firings.size(); ++i)
        m_Seen[m_Firings.TriggerOf(i)] |= Fires;
    m_ArmedTriggers.clear();
    m_Triggers.clear();
    for (size_t trigger = 0; trigger < top; ++trigger) {
        if (m_Seen[trigger] & Armed)
            m_ArmedTriggers.push_back(trigger);
        if (m_Seen[trigger])
            m_Triggers.push_back(trigger);
    }
    // Each armed trigger's lane is its place among them, shared out over the lanes.
    const size_t lanes = std::min<size_t>(MaxLanes, std::max<size_t>(1, m_ArmedTriggers.size()));
    // m_Seen changes its meaning here: for armed triggers it now holds the lane instead of the
    // flags. With six armed triggers and four lanes, k = 4 and k = 5 go back to lanes 0 and 1.
    // Triggers that only fire keep their old flag, which the loop below does not read because it
    // looks up armed stretches only.
    for (size_t k = 0; k < m_ArmedTriggers.size(); ++k)
        m_Seen[m_ArmedTriggers[k]] = static_cast<unsigned char>(k % lanes);
    m_Lanes.resize(m_Armed.size());
    for (size_t i = 0; i < m_Armed.size(); ++i)
        m_Lanes[i] = m_Seen[m_Armed.TriggerOf(i)];
    // Both are positions in the firings just replaced and would point at unrelated ones in the new
    // week. The tooltip text belongs to the old week too.
    m_Hovered = -1;
    m_Selected = -1;
    m_Tip.clear();
    UnsetToolTip();
    Refresh();
}

wxSize qvWeekView::DoGetBestClientSize() const {
    const wxSize text = GetTextExtent("Www 00 Www");
    // Asks for 24 hours of 10 DIP each, with room above for the day names and below for the
    // legend.
    return wxSize(FromDIP(48) + 7 * (text.x + FromDIP(16)),
                  text.y + FromDIP(8) + 24 * FromDIP(10) + FromDIP(8) + LegendRows * (text.y + FromDIP(6)));
}

void qvWeekView::UpdateChart() {
    const wxSize client = GetClientSize();
    const int left = m_LabelSize.x + FromDIP(10);
    const int top = m_LabelSize.y + FromDIP(8);
    // The 24:00 label is centred on the chart's last line, so half its height hangs below the
    // chart.
    const int bottom = m_LabelSize.y / 2 + FromDIP(2);
    const int legend = LegendRows * (m_LabelSize.y + FromDIP(6));
    // The minimums keep at least a pixel for each day and each hour in a tiny window. They also
    // keep width and height above zero, which ColumnOf and ArmedAt divide by.
    m_Chart = wxRect(left, top, std::max(7, client.x - left - FromDIP(4)),
                     std::max(24, client.y - top - bottom - legend));
    // GetBottom is the last row inside the rectangle, so the first row beneath it is one further.
    m_Legend = wxRect(left, m_Chart.GetBottom() + 1 + bottom, m_Chart.width, legend);
}

wxColour qvWeekView::ColourOf(size_t trigger) const {
    return m_Colour ? m_Colour(trigger) : qvTriggerColour(wxString());
}

wxColour qvWeekView::GetMarkColour(size_t index) const {
    return ColourOf(m_Firings.TriggerOf(index));
}

int qvWeekView::LaneOf(size_t armed) const {
    return m_Lanes[armed];
}

wxRect qvWeekView::GetBandRect(size_t index) const {
    const wxRect& chart = m_Chart;
    const int day = m_Armed.DayOf(index);
    const int left = chart.x + day * chart.width / 7 + 1;
    const int right = chart.x + (day + 1) * chart.width / 7;
    // Has to be the same lane count SetWeek shared the triggers out over, or bands would leave
    // their column or overlap. With a chart 700 wide, day 2 and two armed triggers, left is 201
    // and right 300 from the chart's edge, so each band is 49 wide and lane 1 starts at 250.
    const int lanes =
        static_cast<int>(std::min<size_t>(MaxLanes, std::max<size_t>(1, m_ArmedTriggers.size())));
    const int width = std::max(1, (right - left) / lanes);
    const int top = chart.y + m_Armed.FirstHourOf(index) * chart.height / 24;
    // The last hour is included, hence the + 1: hours 8 to 9 in a chart 480 high run from 160 to
    // 200, two full hours.
    const int bottom = chart.y + (m_Armed.LastHourOf(index) + 1) * chart.height / 24;
    return wxRect(left + LaneOf(index) * width, top, width, bottom - top);
}

// Finds by day and hour and ignores lanes, so a point anywhere across the column gives all the
// stretches armed in that hour, in index order. Empty outside the chart or on a day the index does
// not hold.
std::vector<size_t> qvWeekView::ArmedAt(const wxPoint& point) const {
    std::vector<size_t> found;
    const int column = ColumnOf(point.x);
    if (column < 0 || column >= m_Armed.GetDays() || point.y < m_Chart.y || point.y > m_Chart.GetBottom())
        return found;
    // In a chart 480 high, a point 170 below its top is at 170 * 24 / 480, which rounds down to
    // hour 8.
    const int hour = std::min(23, (point.y - m_Chart.y) * 24 / m_Chart.height);
    for (size_t i = m_Armed.DayBegin(column); i < m_Armed.DayBegin(column + 1); ++i)
        if (m_Armed.FirstHourOf(i) <= hour && hour <= m_Armed.LastHourOf(i))
            found.push_back(i);
    return found;
}

// False when the clock's day is not one of the seven shown; day and y are then left as they were.
bool qvWeekView::GetNowLine(int& day, int& y) const {
    const qvMoment now = m_Clock();
    const long long days = qvDaysFromCivil(now.year, now.month, now.day) - m_FirstDay;
    if (days < 0 || days >= 7)
        return false;
    day = static_cast<int>(days);
    const int second = now.hour * 3600 + now.minute * 60 + now.second;
    // Multiplied in 64 bits because the seconds of a day times a very tall chart do not fit an
    // int. Noon in a chart 480 high gives 43200 * 480 / 86400 = 240.
    y = m_Chart.y + static_cast<int>(static_cast<long long>(second) * m_Chart.height / SecondsPerDay);
    return true;
}

std::vector<qvWeekView::LegendItem> qvWeekView::GetLegend() const {
    std::vector<LegendItem> items;
    for (size_t i = 0; i < GetLegendSize(); ++i)
        items.push_back(GetLegendItem(i));
    return items;
}

size_t qvWeekView::GetLegendSize() const {
    // Three fixed entries come before the triggers: fires, armed and now. GetLegendItem subtracts
    // the same 3, and DrawLegend picks a swatch by the same positions.
    return 3 + m_Triggers.size();
}

qvWeekView::LegendItem qvWeekView::GetLegendItem(size_t index) const {
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    switch (index) {
    case 0:
        return {_("fires"), grey};
    case 1:
        return {_("armed"), grey};
    case 2:
        return {_("now"), NowRgb()};
    default:
        // The index must be below GetLegendSize; it is not checked here.
        const size_t trigger = m_Triggers[index - 3];
        return {m_Title ? m_Title(trigger) : wxString(), ColourOf(trigger)};
    }
}

// Gives -1 left or right of the chart. Callers have to test for that, and for a day the index does
// not hold, before using the result as a day.
int qvWeekView::ColumnOf(int x) const {
    const wxRect& chart = m_Chart;
    if (x < chart.x || x >= chart.GetRight() + 1)
        return -1;
    return std::min(6, (x - chart.x) * 7 / chart.width);
}

// Rounds down to a pixel row, so a later second of the same day never lands higher up. The binary
// search in FiringsOfDay depends on this.
int qvWeekView::YOf(size_t index) const {
    const wxRect& chart = m_Chart;
    return chart.y +
           static_cast<int>(static_cast<long long>(m_Firings.SecondOf(index)) * chart.height / SecondsPerDay);
}

// A binary search for the day's first firing drawn at row y or lower on the screen. The range
// returned runs to the end of the day, not to the end of that row, so callers stop by themselves
// once the firings are too far down.
std::pair<size_t, size_t> qvWeekView::FiringsOfDay(int day, int y) const {
    const size_t begin = m_Firings.DayBegin(day), end = m_Firings.DayBegin(day + 1);
    size_t low = begin, high = end;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (YOf(middle) < y)
            low = middle + 1;
        else
            high = middle;
    }
    return {low, end};
}

wxPoint qvWeekView::GetMarkPosition(size_t index) const {
    const wxRect& chart = m_Chart;
    const int day = m_Firings.DayOf(index);
    // The middle of the column in one division: day 0 of a chart 700 wide gives 1 * 700 / 14 = 50.
    return wxPoint(chart.x + (2 * day + 1) * chart.width / 14, YOf(index));
}

// The nearest firing within 4 DIP above or below the point, or -1. Only the column counts
// horizontally, so a point beside a mark in the same day still hits it.
long qvWeekView::HitTest(const wxPoint& point) const {
    const int column = ColumnOf(point.x);
    if (column < 0 || column >= m_Firings.GetDays())
        return -1;
    const int reach = FromDIP(4);
    long best = -1;
    // One more than the reach, so that a firing exactly at the reach still counts as nearer.
    int distance = reach + 1;
    const auto [begin, end] = FiringsOfDay(column, point.y - reach);
    for (size_t i = begin; i < end; ++i) {
        const int y = YOf(i);
        // Rows only grow from here on, so no later firing can be within reach.
        if (y > point.y + reach)
            break;
        const int d = std::abs(y - point.y);
        // Strictly nearer: among firings at the same distance the earliest one wins, which on a
        // shared row is the one whose colour is drawn.
        if (d < distance) {
            distance = d;
            best = static_cast<long>(i);
        }
    }
    return best;
}

// A firing within reach goes before the armed stretches under it; their text shows only where no
// firing is hit. Empty where there is neither.
wxString qvWeekView::GetTipAt(const wxPoint& point) const {
    const long hit = HitTest(point);
    if (hit < 0) {
        const std::vector<size_t> armed = ArmedAt(point);
        if (armed.empty())
            return wxString();
        const qvFiring start = m_Armed[armed.front()];
        wxString tip = wxString::FromAscii(qvDayText(start.moment, start.weekday).c_str());
        for (size_t i = 0; i < armed.size() && i < static_cast<size_t>(TipLines); ++i)
            tip << "\n"
                << qvArmedText(m_Title ? m_Title(m_Armed.TriggerOf(armed[i])) : wxString(),
                               m_Armed.FirstHourOf(armed[i]), m_Armed.LastHourOf(armed[i]));
        if (armed.size() > static_cast<size_t>(TipLines)) {
            const int more = static_cast<int>(armed.size()) - TipLines;
            tip << "\n" << wxString::Format(wxPLURAL("and %d more", "and %d more", more), more);
        }
        return tip;
    }
    // Every firing drawn on the same pixel as the nearest one.
    const qvFiring nearest = m_Firings[static_cast<size_t>(hit)];
    const int y = YOf(static_cast<size_t>(hit));
    wxString tip = wxString::FromAscii(qvDayText(nearest.moment, nearest.weekday).c_str());
    int shown = 0;
    int more = 0;
    const auto [begin, end] = FiringsOfDay(m_Firings.DayOf(static_cast<size_t>(hit)), y);
    for (size_t i = begin; i < end && YOf(i) == y; ++i) {
        // Past the limit the loop goes on only to count: nine firings on one row give six lines
        // and "and 3 more".
        if (shown == TipLines) {
            ++more;
            continue;
        }
        const qvFiring firing = m_Firings[i];
        tip << "\n" << qvTimeText(firing.moment) << "  " << (m_Describe ? m_Describe(firing) : wxString());
        ++shown;
    }
    if (more)
        tip << "\n" << wxString::Format(wxPLURAL("and %d more", "and %d more", more), more);
    return tip;
}

// Takes any index without a check, and -1 selects nothing; OnPaint skips what is out of range. The
// click callback is not called.
void qvWeekView::SetSelected(long index) {
    m_Selected = index;
    Refresh();
}

// Later layers cover earlier ones: shading, bands, hour lines, day columns, marks, the selected
// and hovered marks, then the line for now.
void qvWeekView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    dc.SetBackground(wxBrush(window));
    dc.Clear();
    dc.SetFont(GetFont());
    const wxRect& chart = m_Chart;
    // Each edge is divided out on its own instead of adding up a rounded width, so neighbours
    // share an edge and no pixels are lost at the right. A chart 100 wide has edges at 0, 14, 28,
    // 42, 57, 71, 85 and 100.
    auto columnX = [&chart](int day) { return chart.x + day * chart.width / 7; };

    // Days not in the list are shaded.
    for (int day = m_Listed; day < 7; ++day) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(columnX(day), chart.y, columnX(day + 1) - columnX(day), chart.height);
    }
    // Armed stretches: a light band in their trigger's colour, edged in it, under the lines.
    // A band that a later one covers exactly is never seen: thousands of triggers armed on
    // the same days share a few places, and only the last drawn in each shows. A band's
    // place is its day, lane and hours.
    std::vector<char>& covered = m_Covered;
    // Members and not locals, so that each paint can use the memory of the one before again.
    std::vector<char>& taken = m_Places;
    covered.assign(m_Armed.size(), 0);
    taken.assign(static_cast<size_t>(7 * MaxLanes * 24 * 24), 0);
    // Walks backwards, so the first band met in a place is the one drawn last. The loop conditions
    // compare before they decrease, which lets the unsigned i stop at 0 without wrapping round.
    for (int day = std::min(7, m_Armed.GetDays()); day-- > 0;)
        for (size_t i = m_Armed.DayBegin(day + 1); i-- > m_Armed.DayBegin(day);) {
            // Day 1, lane 2, hours 8 to 9 gives ((1 * 4 + 2) * 24 + 8) * 24 + 9 = 3657. The
            // greatest, day 6, lane 3, hours 23 to 23, is 16127, the last of the 16128 entries, so
            // a lane has to stay below MaxLanes.
            const size_t place =
                ((static_cast<size_t>(day) * MaxLanes + m_Lanes[i]) * 24 + static_cast<size_t>(m_Armed.FirstHourOf(i))) *
                    24 +
                static_cast<size_t>(m_Armed.LastHourOf(i));
            // Read before it is set: the last band of a place stays uncovered, and those before it
            // are covered.
            covered[i] = taken[place];
            taken[place] = 1;
        }
    for (size_t i = 0; i < m_Armed.size(); ++i) {
        if (covered[i])
            continue;
        const wxRect band = GetBandRect(i);
        const wxColour colour = ColourOf(m_Armed.TriggerOf(i));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(qvBandColour(colour, window)));
        dc.DrawRectangle(band);
        dc.SetBrush(wxBrush(colour));
        // The edge is cut to the band's width, so in a narrow window it does not spill into the
        // next lane.
        dc.DrawRectangle(band.x, band.y, std::min(band.width, std::max(2, FromDIP(2))), band.height);
    }
    // Hour lines, every third one labelled and darker.
    for (int hour = 0; hour <= 24; ++hour) {
        const int y = chart.y + hour * chart.height / 24;
        const bool labelled = hour % 3 == 0;
        dc.SetPen(wxPen(labelled ? grey : wxColour(0xE4, 0xE4, 0xE4)));
        dc.DrawLine(chart.x, y, chart.GetRight() + 1, y);
        if (labelled) {
            const wxString label = wxString::Format("%02d:00", hour);
            const wxSize size = dc.GetTextExtent(label);
            dc.SetTextForeground(grey);
            dc.DrawText(label, chart.x - size.x - FromDIP(5), y - size.y / 2);
        }
    }
    // Day columns with their names.
    dc.SetTextForeground(text);
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // Seven columns need eight lines; the last pass draws the right edge and leaves before naming
    // a day.
    for (int day = 0; day <= 7; ++day) {
        dc.SetPen(wxPen(grey));
        dc.DrawLine(columnX(day), chart.y, columnX(day), chart.GetBottom() + 1);
        if (day == 7)
            break;
        int year, month, date;
        // Going through a day number carries over the ends of months and years: three days after
        // 30 January comes out as 2 February.
        qvCivilFromDays(m_FirstDay + day, year, month, date);
        // Days starts at Sunday, and the remainder wraps the week: a first weekday of 3 and day 5
        // give 8 % 7 = 1, Monday.
        const wxString name =
            wxString::Format("%s %d %s", Days[(m_FirstWeekday + day) % 7], date, Months[month - 1]);
        const wxSize size = dc.GetTextExtent(name);
        const int middle = (columnX(day) + columnX(day + 1)) / 2;
        dc.DrawText(name, middle - size.x / 2, chart.y - size.y - FromDIP(4));
    }
    // Marks: a pixel row of a column is drawn once however many firings share it (a
    // day's firings are in time order, so those sharing a row follow each other).
    const int inset = std::max(2, chart.width / 7 / 10);
    const int thickness = std::max(2, FromDIP(2));
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int days = std::min(7, m_Firings.GetDays());
    for (int day = 0; day < days; ++day) {
        // No firing has row -1, so the first one of each day is drawn.
        int last = -1;
        const auto [begin, end] = FiringsOfDay(day);
        for (size_t i = begin; i < end; ++i) {
            const int y = YOf(i);
            if (y == last)
                continue;
            last = y;
            dc.SetBrush(wxBrush(GetMarkColour(i)));
            dc.DrawRectangle(columnX(day) + inset, y - thickness / 2,
                             columnX(day + 1) - columnX(day) - 2 * inset + 1, thickness);
        }
    }
    for (const long special : {m_Selected, m_Hovered}) {
        // Nothing selected or hovered is -1, and SetSelected may have stored an index past the
        // end.
        if (special < 0 || static_cast<size_t>(special) >= m_Firings.size())
            continue;
        dc.SetBrush(wxBrush(text));
        const int day = m_Firings.DayOf(static_cast<size_t>(special));
        const int y = YOf(static_cast<size_t>(special));
        dc.DrawRectangle(columnX(day) + 1, y - thickness, columnX(day + 1) - columnX(day) - 1, 2 * thickness);
    }
    // Now: a line across its day with a notch at the left.
    int nowDay = 0, nowY = 0;
    if (GetNowLine(nowDay, nowY)) {
        const int left = columnX(nowDay);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(NowRgb()));
        dc.DrawRectangle(left, nowY - thickness / 2, columnX(nowDay + 1) - left + 1, thickness);
        const int notch = FromDIP(5);
        const wxPoint triangle[] = {wxPoint(left, nowY - notch), wxPoint(left + notch, nowY),
                                    wxPoint(left, nowY + notch)};
        dc.DrawPolygon(3, triangle);
    }
    DrawLegend(dc);
}

void qvWeekView::DrawLegend(wxDC& dc) {
    // Made item by item: a week of a large file fires thousands of triggers, a dozen fit.
    const size_t count = GetLegendSize();
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const int swatch = FromDIP(12);
    const int gap = FromDIP(6);
    const int rowHeight = m_LabelSize.y + FromDIP(6);
    const int widest = FromDIP(220);
    const wxString moreTemplate = wxString::Format(wxPLURAL("and %d more", "and %d more", 999), 999);
    // Room kept at the end of the last row for the words that count the entries left out, measured
    // with a three-digit number.
    const int moreWidth = dc.GetTextExtent(moreTemplate).x;
    int x = m_Legend.x, row = 0;
    dc.SetTextForeground(text);
    for (size_t i = 0; i < count; ++i) {
        const LegendItem item = GetLegendItem(i);
        const wxString label = wxControl::Ellipsize(item.text, dc, wxELLIPSIZE_END, widest);
        // The swatch, half a gap, the label, then two gaps before the next entry: with a gap of 6
        // and a swatch of 12, a label 50 wide takes 77.
        const int width = swatch + gap / 2 + dc.GetTextExtent(label).x + 2 * gap;
        const bool last = i + 1 == count;
        // The last row keeps the extra room free, except for the final entry, after which there is
        // nothing left to count.
        const int room = m_Legend.GetRight() - x - (row == LegendRows - 1 && !last ? moreWidth : 0);
        // An entry at the start of a row is drawn even when it is too wide, since moving it to
        // another row would gain nothing.
        if (width > room && x > m_Legend.x) {
            if (row == LegendRows - 1) {
                // Counts the entry that did not fit as well: of 20 entries, stopping at i = 8
                // leaves 12.
                const int more = static_cast<int>(count - i);
                dc.DrawText(wxString::Format(wxPLURAL("and %d more", "and %d more", more), more), x,
                            m_Legend.y + row * rowHeight);
                return;
            }
            ++row;
            x = m_Legend.x;
        }
        const int y = m_Legend.y + row * rowHeight;
        const int middle = y + m_LabelSize.y / 2;
        dc.SetPen(*wxTRANSPARENT_PEN);
        switch (i) {
        case 0: // a firing's mark
            dc.SetBrush(wxBrush(item.colour));
            dc.DrawRectangle(x, middle - 1, swatch, std::max(2, FromDIP(2)));
            break;
        case 1: // an armed stretch's band
            dc.SetBrush(wxBrush(qvBandColour(item.colour, window)));
            dc.DrawRectangle(x, middle - swatch / 2, swatch, swatch);
            dc.SetBrush(wxBrush(item.colour));
            dc.DrawRectangle(x, middle - swatch / 2, std::max(2, FromDIP(2)), swatch);
            break;
        case 2: // now
            dc.SetBrush(wxBrush(item.colour));
            dc.DrawRectangle(x, middle - 1, swatch, std::max(2, FromDIP(2)));
            break;
        default:
            dc.SetBrush(wxBrush(item.colour));
            dc.DrawRectangle(x, middle - swatch / 2, swatch, swatch);
            break;
        }
        dc.DrawText(label, x + swatch + gap / 2, y);
        x += width;
    }
}

void qvWeekView::OnMotion(wxMouseEvent& event) {
    const long hit = HitTest(event.GetPosition());
    // Repaints only when another firing, or none, comes under the pointer, not on every movement.
    if (hit != m_Hovered) {
        m_Hovered = hit;
        Refresh();
    }
    // Asked for on every movement, because the armed stretches under the pointer can change while
    // the hit stays -1.
    qvShowToolTip(this, m_Tip, GetTipAt(event.GetPosition()));
    event.Skip();
}

void qvWeekView::OnLeave(wxMouseEvent& event) {
    if (m_Hovered >= 0) {
        m_Hovered = -1;
        Refresh();
    }
    event.Skip();
}

// A firing within reach takes the click and becomes selected. Otherwise the first armed stretch at
// that day and hour is reported, and the selection stays as it was.
void qvWeekView::OnClick(wxMouseEvent& event) {
    const bool twice = event.GetEventType() == wxEVT_LEFT_DCLICK;
    const long hit = HitTest(event.GetPosition());
    if (hit >= 0) {
        SetSelected(hit);
        if (m_Click)
            m_Click(static_cast<size_t>(hit), twice);
    } else if (m_ArmedClick) {
        const std::vector<size_t> armed = ArmedAt(event.GetPosition());
        if (!armed.empty())
            m_ArmedClick(armed.front(), twice);
    }
    // Lets the default handling of the press go on as well.
    event.Skip();
}

void qvWeekView::OnSize(wxSizeEvent& event) {
    // Has to come before the repaint, which draws from the rectangles set here.
    UpdateChart();
    Refresh();
    event.Skip();
}
