#include "showhelpers.h"

#include "analysis/timeline.h"
#include "app/datefield.h"
#include "app/playbacksview.h"
#include "app/schedulelist.h"
#include "app/schedulewindow.h"
#include "app/weekview.h"
#include "model/documentcommands.h"
#include "model/records.h"

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/numformatter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>

namespace {

// Clock triggers on weekdays, dates and every hour, with contact and DMX conditions;
// triggers 3 and 5 never fire.
const char Show[] = "// Doors\n"
                    "trigger = clock, \"18h0:0\"\n"
                    "condition = weekday, fr, sa\n"
                    "action = 1, load, 2\n"
                    "action = 1, start, 2\n"
                    "trigger = clock, \"0:0\"\n" // every hour
                    "condition = hour, 23, 0\n"
                    "condition = closed, 2\n"
                    "condition = dmx_on, 5\n"
                    "action = 2, stop\n"
                    "trigger = clock, \"0h0:0\"\n"
                    "condition = date, \"31 dec\", \"1 jan\"\n"
                    "trigger = close, 2\n"
                    "action = 1, stop\n"
                    "trigger = clock, \"12h0:0\"\n"
                    "condition = date, \"29 feb\"\n"
                    "action = 3, start, 9\n"
                    "trigger = clock, \"18h0:0\"\n"
                    "condition = date, \"31 apr\"\n"
                    "action = 4, stop\n"
                    "trigger = clock, \"18h0:0\"\n"
                    "action = 4, hold\n";

// The tool's agenda as the list shows it: a heading row for each day, then a row per
// firing with its actions joined.
std::vector<std::string> AgendaRows(const std::string& agenda) {
    std::vector<std::string> rows;
    std::string day;
    std::istringstream lines(agenda);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("    ", 0) == 0) {
            std::string& row = rows.back();
            row += (row.back() == ' ' ? "" : "; ") + line.substr(4);
            continue;
        }
        if (line.substr(0, 14) != day) {
            day = line.substr(0, 14);
            rows.push_back(day + " |  |  | ");
        }
        std::string title = line.substr(25);
        std::string inputs;
        const size_t at = title.find("  if ");
        if (at != std::string::npos) {
            inputs = title.substr(at + 5);
            title.resize(at);
        }
        rows.push_back(line.substr(15, 8) + " | " + title + " | " + inputs + " | ");
    }
    return rows;
}

class ScheduleWindowTest : public EditorTest {
public:
    void SetUp() override {
        EditorTest::SetUp();
        m_Path = m_Dir.Write("trigger.txt", Show);
        m_Frame->OpenFile(m_Path);
        m_Window = new qvScheduleWindow(m_Frame, m_Frame->GetDocumentViews());
        m_Window->Show();
        Pump();
    }

    void Span(int from, int month, int day, qvScheduleWindow::Span span) {
        m_Window->GetDatePicker()->PickDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                                                       static_cast<wxDateTime::Month>(month - 1), from));
        Choose(m_Window->GetSpanChoice(), span);
        Pump();
    }
    // The agenda triggertool prints for the window's days of the file at `path`.
    std::string Agenda(const wxString& path) {
        const qvMoment& from = m_Window->GetFrom();
        return ToolOut({"agenda", path, "--from",
                        wxString::Format("%04d-%02d-%02d", from.year, from.month, from.day), "--days",
                        wxString::Format("%d", m_Window->GetDays())});
    }

    wxString m_Path;
    qvScheduleWindow* m_Window = nullptr;
};

TEST(SizeText, LimitsReadAsPeopleReadSizes) {
    const std::pair<size_t, const char*> cases[] = {
        {0, "0 bytes"},    {900, "900 bytes"}, {1024, "1 kB"},
        {1536, "1.5 kB"},  {1572864, "1.5 MB"},  {size_t(64) << 20, "64 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(qvSizeText(bytes), text) << bytes;
}

TEST_F(ScheduleWindowTest, ListAndCopyAreTheToolsAgenda) {
    struct Row {
        int year, month, day;
        qvScheduleWindow::Span span;
        int days;
    };
    const Row rows[] = {
        {2027, 12, 30, qvScheduleWindow::SpanWeek, 7},   {2028, 2, 29, qvScheduleWindow::SpanDay, 1},
        {2027, 1, 31, qvScheduleWindow::SpanMonth, 28},  {2028, 1, 31, qvScheduleWindow::SpanMonth, 29},
        {2027, 12, 15, qvScheduleWindow::SpanMonth, 31}, {2028, 2, 29, qvScheduleWindow::SpanYear, 365},
        {2027, 3, 1, qvScheduleWindow::SpanYear, 366},
        // Cut at the last date the tool reads.
        {9999, 12, 28, qvScheduleWindow::SpanMonth, 4},  {9999, 6, 1, qvScheduleWindow::SpanYear, 214},
        {9999, 12, 31, qvScheduleWindow::SpanWeek, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(
            wxString::Format("%04d-%02d-%02d span %d", row.year, row.month, row.day, row.span).ToStdString());
        Span(row.year, row.month, row.day, row.span);
        EXPECT_EQ(m_Window->GetDays(), row.days);
        const std::string agenda = Agenda(m_Path);
        ASSERT_FALSE(agenda.empty());
        EXPECT_EQ(ListRows(m_Window->GetList()), AgendaRows(agenda));
        PressButton(m_Window->GetCopyButton());
        EXPECT_EQ(ClipboardText(), agenda);
    }
    // A week that holds the turn of the year, row by row.
    Span(2027, 12, 31, qvScheduleWindow::SpanDay);
    EXPECT_EQ(
        ListRows(m_Window->GetList()),
        (std::vector<std::string>{
            "2027-12-31 Fri |  |  | ",
            "00:00:00 | Every hour at 0:0 (m:s) | Contact 2 is closed; DMX channel 5 is on | Stop playback 2",
            "00:00:00 | At 0:0:0 (h:m:s) |  | (no actions)",
            "18:00:00 | Doors (At 18:0:0 (h:m:s)) |  | Load show 2 on playback 1; Start show 2 on playback 1",
            "18:00:00 | At 18:0:0 (h:m:s) |  | Hold playback 4",
            "23:00:00 | Every hour at 0:0 (m:s) | Contact 2 is closed; DMX channel 5 is on | Stop playback "
            "2"}));
    EXPECT_EQ(m_Window->GetSummary()->GetLabel(), "5 firings in 2027-12-31");

    // The span that would go past the last date says where it ends; a date past it is refused.
    Span(9999, 12, 28, qvScheduleWindow::SpanWeek);
    EXPECT_EQ(m_Window->GetSummary()->GetLabel(),
              "14 firings in 9999-12-28 - 9999-12-31 (the span ends at 9999-12-31, the last date)");
    m_Window->GetDatePicker()->PickDate(wxDateTime(1, wxDateTime::Jan, 10000));
    Pump();
    EXPECT_EQ(m_Window->GetFrom().year, 9999);
    EXPECT_EQ(m_Window->GetDatePicker()->GetDate(), wxDateTime(28, wxDateTime::Dec, 9999));
    EXPECT_EQ(m_Window->GetSummary()->GetLabel(), "No date after 9999-12-31 can be shown.");
}

TEST_F(ScheduleWindowTest, FollowsEditsAndUndo) {
    Span(2027, 12, 30, qvScheduleWindow::SpanWeek);
    const std::vector<std::string> before = ListRows(m_Window->GetList());
    // Remove "Doors", then the every-hour trigger (now the first): two edits, one Rebuild each.
    for (int i = 0; i < 2; ++i) {
        m_Tree->SelectItem(Trigger(0));
        m_Tree->RemoveTreeItem();
        m_Window->Rebuild();
    }
    Pump();
    const wxString edited = m_Dir.Write("edited.txt", Records());
    EXPECT_EQ(ListRows(m_Window->GetList()), AgendaRows(Agenda(edited)));
    EXPECT_LT(ListRows(m_Window->GetList()).size(), before.size());
    PressButton(m_Window->GetCopyButton());
    EXPECT_EQ(ClipboardText(), Agenda(edited));

    // Edits while the window is hidden are read when it shows again.
    m_Window->Close();
    Pump();
    EXPECT_FALSE(m_Window->IsShown());
    m_Tree->GetHistory().Undo();
    m_Tree->GetHistory().Undo();
    m_Window->Rebuild();
    Pump();
    m_Window->Show();
    Pump();
    EXPECT_EQ(ListRows(m_Window->GetList()), before);

    // Another file, with no clock trigger.
    m_Frame->OpenFile(m_Dir.Write("none.txt", "trigger = close, 1\naction = 1, stop\n"));
    m_Window->Rebuild();
    Pump();
    EXPECT_EQ(m_Window->GetList()->GetItemCount(), 0);
    EXPECT_TRUE(m_Window->GetWeekView()->GetFirings().empty());
    EXPECT_EQ(m_Window->GetSummary()->GetLabel(), "No clock trigger fires in 2027-12-30 - 2028-01-05");
    PressButton(m_Window->GetCopyButton());
    EXPECT_EQ(ClipboardText(), "");
}

// The texts of a trigger are made again when it changes and kept while it does not,
// whichever way the change comes (an edit, its undo, a new span after them).
TEST_F(ScheduleWindowTest, RowsFollowAnEditOfTheirTriggerOnly) {
    Span(2027, 12, 31, qvScheduleWindow::SpanDay);
    const std::vector<std::string> before = ListRows(m_Window->GetList());
    m_Tree->SelectItem(Action(0, 0)); // "Doors": Load show 2 on playback 1
    m_Tree->RemoveTreeItem();
    Pump();
    const std::vector<std::string> edited = AgendaRows(Agenda(m_Dir.Write("edited.txt", Records())));
    EXPECT_EQ(ListRows(m_Window->GetList()), edited);
    EXPECT_NE(edited, before);
    Span(2027, 12, 30, qvScheduleWindow::SpanWeek);
    Span(2027, 12, 31, qvScheduleWindow::SpanDay);
    EXPECT_EQ(ListRows(m_Window->GetList()), edited);
    m_Tree->GetHistory().Undo();
    Pump();
    EXPECT_EQ(ListRows(m_Window->GetList()), before);
    m_Tree->GetHistory().Redo();
    Pump();
    EXPECT_EQ(ListRows(m_Window->GetList()), edited);
}

TEST_F(ScheduleWindowTest, RowsAndMarksJumpToTheirTrigger) {
    Span(2027, 12, 31, qvScheduleWindow::SpanDay);
    qvScheduleList* list = m_Window->GetList();
    // Rows: the day, every hour (trigger 1), midnight (2), Doors (0), the hold (6), every hour.
    const std::pair<long, int> jumps[] = {{1, 1}, {2, 2}, {3, 0}, {4, 6}, {5, 1}};
    for (const auto& [row, trigger] : jumps) {
        SCOPED_TRACE(row);
        m_Tree->SelectItem(Condition(4, 0));
        ActivateRow(list, row);
        EXPECT_EQ(m_Tree->GetSelection(), Trigger(trigger));
    }
    m_Tree->SelectItem(Condition(4, 0));
    ActivateRow(list, 0); // a day's heading goes nowhere
    EXPECT_EQ(m_Tree->GetSelection(), Condition(4, 0));

    // The week view: hover names the firings at a mark, a click selects its row, a
    // double-click its trigger; a day after the listed one has no row, so a click jumps.
    qvWeekView* week = m_Window->GetWeekView();
    const qvScheduleIndex& firings = week->GetFirings();
    ASSERT_EQ(firings.size(), 5u + 5 + 3 * 5); // Friday, Saturday, then three a day
    auto mouse = [week](wxEventType type, size_t index) {
        wxMouseEvent event(type);
        event.SetPosition(week->GetMarkPosition(index));
        event.SetEventObject(week);
        week->HandleWindowEvent(event);
        Pump();
    };
    EXPECT_EQ(week->GetTipAt(week->GetMarkPosition(2)),
              "2027-12-31 Fri\n18:00:00  Doors (At 18:0:0 (h:m:s))\n18:00:00  At 18:0:0 (h:m:s)");
    mouse(wxEVT_MOTION, 4);
    EXPECT_EQ(week->GetToolTipText(), "2027-12-31 Fri\n23:00:00  Every hour at 0:0 (m:s)");
    EXPECT_EQ(week->GetTipAt(wxPoint(week->GetMarkPosition(4).x, week->GetMarkPosition(4).y - 30)), "");
    m_Tree->SelectItem(Condition(4, 0));
    mouse(wxEVT_LEFT_DOWN, 4);
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 5);
    EXPECT_EQ(m_Tree->GetSelection(), Condition(4, 0));
    mouse(wxEVT_LEFT_DCLICK, 4);
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));
    m_Tree->SelectItem(Condition(4, 0));
    mouse(wxEVT_LEFT_DOWN, firings.size() - 1); // Thursday's last: the every-hour trigger
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));
}

// Past the firing limit the window lists nothing and says so; Copy refuses, and past the
// copy limit too; within both it copies the tool's agenda exactly.
TEST_F(ScheduleWindowTest, LimitsOfShowingAndCopying) {
    Span(2027, 12, 30, qvScheduleWindow::SpanWeek);
    const std::vector<std::string> shown = ListRows(m_Window->GetList());
    const std::string agenda = Agenda(m_Path);
    ASSERT_EQ(m_Window->GetList()->GetFirings().size(), 25u);
    wxTheClipboard->Open();
    wxTheClipboard->SetData(new wxTextDataObject("before"));
    wxTheClipboard->Close();

    m_Window->SetFiringLimit(24);
    EXPECT_EQ(m_Window->GetList()->GetItemCount(), 0);
    EXPECT_EQ(m_Window->GetSummary()->GetLabel(),
              "This span holds more than 24 firings; choose a shorter span.");
    EXPECT_TRUE(m_Window->GetWeekView()->GetFirings().empty()); // the week holds as many
    wxTEST_DIALOG(
        PressButton(m_Window->GetCopyButton()),
        ExpectMessage("The schedule is too long to copy: more than 24 firings. Choose a shorter span.",
                      "Schedule"));
    EXPECT_EQ(ClipboardText(), "before");
    // A day is short enough; the week view still holds the whole week, past the limit.
    Span(2027, 12, 30, qvScheduleWindow::SpanDay);
    EXPECT_EQ(m_Window->GetSummary()->GetLabel(), "3 firings in 2027-12-30");
    EXPECT_EQ(m_Window->GetList()->GetItemCount(), 4);
    EXPECT_TRUE(m_Window->GetWeekView()->GetFirings().empty());

    m_Window->SetFiringLimit(25);
    EXPECT_EQ(m_Window->GetWeekView()->GetFirings().size(), 25u);
    Span(2027, 12, 30, qvScheduleWindow::SpanWeek);
    EXPECT_EQ(ListRows(m_Window->GetList()), shown);
    m_Window->SetCopyLimit(agenda.size() - 1);
    wxTEST_DIALOG(
        PressButton(m_Window->GetCopyButton()),
        ExpectMessage("The schedule is too long to copy: 25 firings. Choose a shorter span.", "Schedule"));
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(ListRows(m_Window->GetList()), shown);
    m_Window->SetCopyLimit(agenda.size());
    PressButton(m_Window->GetCopyButton());
    EXPECT_EQ(ClipboardText(), agenda);
    // The copy is kept as UTF-8: names beyond ASCII arrive whole.
    const wxString named = m_Dir.Write("named.txt", "// T\xc3\xbcr \xe2\x99\xaa \xf0\x9f\x8e\xb5\n"
                                                    "trigger = clock, \"18h0:0\"\n");
    m_Frame->OpenFile(named);
    m_Window->Rebuild();
    Pump();
    PressButton(m_Window->GetCopyButton());
    EXPECT_EQ(ClipboardText(), Agenda(named));
    EXPECT_NE(ClipboardText().find("T\xc3\xbcr \xe2\x99\xaa \xf0\x9f\x8e\xb5"), std::string::npos);
}

// A schedule window whose schedule cannot be made: memory runs out.
class StarvedScheduleWindow : public qvScheduleWindow {
public:
    using qvScheduleWindow::qvScheduleWindow;
    bool m_Starved = false;

protected:
    qvScheduleIndex MakeIndex(const qvTriggerViews& views, const qvMoment& from, int days) const override {
        if (m_Starved)
            throw std::bad_alloc();
        return qvScheduleWindow::MakeIndex(views, from, days);
    }
};

TEST_F(ScheduleWindowTest, OutOfMemoryLeavesTheWindowEmpty) {
    m_Window->Destroy();
    auto* window = new StarvedScheduleWindow(m_Frame, m_Frame->GetDocumentViews());
    m_Window = window;
    window->Show();
    Span(2027, 12, 30, qvScheduleWindow::SpanWeek);
    const std::vector<std::string> shown = ListRows(window->GetList());
    ASSERT_FALSE(shown.empty());

    window->m_Starved = true;
    wxTEST_DIALOG(Choose(window->GetSpanChoice(), qvScheduleWindow::SpanDay),
                  ExpectMessage("Not enough memory to show the schedule.", "Schedule"));
    EXPECT_EQ(window->GetList()->GetItemCount(), 0);
    EXPECT_TRUE(window->GetWeekView()->GetFirings().empty());
    EXPECT_EQ(window->GetSummary()->GetLabel(), "Not enough memory to show the schedule.");
    // An edit's Rebuild too, and Copy.
    m_Tree->SelectItem(Trigger(0));
    m_Tree->RemoveTreeItem();
    wxTEST_DIALOG(
        {
            window->Rebuild();
            Pump();
        },
        ExpectMessage("Not enough memory to show the schedule.", "Schedule"));
    wxTEST_DIALOG(PressButton(window->GetCopyButton()),
                  ExpectMessage("Not enough memory to copy the schedule.", "Schedule"));
    EXPECT_TRUE(window->IsShown());

    window->m_Starved = false;
    m_Tree->GetHistory().Undo();
    Span(2027, 12, 30, qvScheduleWindow::SpanWeek);
    EXPECT_EQ(ListRows(window->GetList()), shown);
}

// A clock trigger on weekdays, a holiday scene on power-on and a stage door armed in the
// night hours.
const char Holiday[] = "// Open doors\n"
                       "trigger = clock, \"9h0:0\"\n"
                       "condition = weekday, mo, tu, we, th, fr\n"
                       "action = 1, loop, 2\n"
                       "// Holiday scene\n"
                       "trigger = poweron\n"
                       "condition = date, \"24 dec\", \"6 jan\"\n"
                       "action = 1, loop, 3\n"
                       "// Stage door\n"
                       "trigger = close, 1\n"
                       "condition = hour, 22, 2\n"
                       "condition = open, 3\n"
                       "action = 2, start, 5\n"
                       "trigger = close, 2\n"
                       "action = 2, stop\n";

TEST_F(ScheduleWindowTest, ArmedTriggersInTheListAndTheWeek) {
    const wxString path = m_Dir.Write("holiday.txt", Holiday);
    m_Frame->OpenFile(path);
    m_Window->Rebuild();
    Span(2026, 12, 24, qvScheduleWindow::SpanDay);
    const std::string door = " | Contact 3 is open | Start show 5 on playback 2";
    EXPECT_EQ(ListRows(m_Window->GetList()),
              (std::vector<std::string>{
                  "2026-12-24 Thu |  |  | ",
                  " | armed 00:00-23:59: Holiday scene (Power on) |  | Loop show 3 on playback 1",
                  " | armed 00:00-02:59: Stage door (Contact 1 close)" + door,
                  " | armed 22:00-23:59: Stage door (Contact 1 close)" + door,
                  "09:00:00 | Open doors (At 9:0:0 (h:m:s)) |  | Loop show 2 on playback 1"}));
    // The list's firings are still the tool's agenda, and Copy gives it alone.
    PressButton(m_Window->GetCopyButton());
    EXPECT_EQ(ClipboardText(), Agenda(path));
    EXPECT_EQ(m_Window->GetSummary()->GetLabel(), "1 firing in 2026-12-24");
    // The holiday's last day, then nights; a day with only armed stretches has its heading.
    Span(2027, 1, 6, qvScheduleWindow::SpanWeek);
    qvScheduleList* list = m_Window->GetList();
    const std::vector<std::string> rows = ListRows(list);
    EXPECT_EQ(rows[0], "2027-01-06 Wed |  |  | ");
    EXPECT_EQ(rows[1], " | armed 00:00-23:59: Holiday scene (Power on) |  | Loop show 3 on playback 1");
    const auto saturday = std::find(rows.begin(), rows.end(), "2027-01-09 Sat |  |  | ");
    ASSERT_LT(saturday + 3, rows.end());
    EXPECT_EQ(std::vector<std::string>(saturday + 1, saturday + 4),
              (std::vector<std::string>{" | armed 00:00-02:59: Stage door (Contact 1 close)" + door,
                                        " | armed 22:00-23:59: Stage door (Contact 1 close)" + door,
                                        "2027-01-10 Sun |  |  | "}));
    // A double-click on a row, a stretch's too, selects its trigger.
    for (const auto& [row, trigger] : {std::pair<long, int>{1, 1}, {2, 2}, {4, 0}}) {
        SCOPED_TRACE(row);
        m_Tree->SelectItem(Trigger(3));
        ActivateRow(list, row);
        EXPECT_EQ(m_Tree->GetSelection(), Trigger(trigger));
    }
    EXPECT_EQ(list->GetArmedOfRow(1), std::optional<size_t>(0));
    EXPECT_EQ(list->GetRowOfArmed(0), 1);
    EXPECT_EQ(list->GetRowOfFiring(0), 4);
    EXPECT_EQ(list->GetRowOfArmed(3), 6); // the next day's first

    // The week: a band per stretch, named by its tooltip; a click picks its row, a double-click its trigger.
    qvWeekView* week = m_Window->GetWeekView();
    ASSERT_EQ(week->GetArmed().size(), 3u + 2 * 6); // the holiday's last day, then two a night
    const wxRect band = week->GetBandRect(0);
    const wxPoint five(band.x + band.width / 2, band.y + band.height * 5 / 24 + 1);
    EXPECT_EQ(week->GetTipAt(five), "2027-01-06 Wed\narmed 00:00-23:59: Holiday scene (Power on)");
    EXPECT_EQ(week->ArmedAt(wxPoint(five.x, band.y + 1)), (std::vector<size_t>{0, 1}));
    auto mouse = [week](wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(week);
        week->HandleWindowEvent(event);
        Pump();
    };
    m_Tree->SelectItem(Trigger(0));
    mouse(wxEVT_LEFT_DOWN, five);
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(0));
    mouse(wxEVT_LEFT_DCLICK, five);
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(1));
}

// Colours follow the trigger, not its place: a trigger inserted above changes none.
TEST_F(ScheduleWindowTest, ColoursStayWhenATriggerIsInsertedAbove) {
    m_Frame->OpenFile(m_Dir.Write("holiday.txt", Holiday));
    m_Window->Rebuild();
    Span(2026, 12, 24, qvScheduleWindow::SpanDay);
    qvWeekView* week = m_Window->GetWeekView();
    auto colours = [week, this] {
        std::map<std::string, wxColour> byTitle;
        for (size_t i = 0; i < week->GetFirings().size(); ++i)
            byTitle[std::string(
                m_Window->GetList()->GetEntry(week->GetFirings().TriggerOf(i)).title.utf8_str())] =
                week->GetMarkColour(i);
        for (const qvWeekView::LegendItem& item : week->GetLegend())
            byTitle["legend " + std::string(item.text.utf8_str())] = item.colour;
        return byTitle;
    };
    const std::map<std::string, wxColour> before = colours();
    ASSERT_EQ(before.count("Open doors (At 9:0:0 (h:m:s))"), 1u);
    m_Tree->SelectItem(Trigger(0));
    ASSERT_TRUE(m_Tree->PasteText("// Early\ntrigger = clock, \"8h0:0\"\n"));
    m_Tree->MoveItemUp();
    m_Window->Rebuild();
    Pump();
    ASSERT_EQ(m_Tree->GetItemText(Trigger(0)), "Early (At 8:0:0 (h:m:s))");
    std::map<std::string, wxColour> after = colours();
    after.erase("Early (At 8:0:0 (h:m:s))");
    after.erase("legend Early (At 8:0:0 (h:m:s))");
    EXPECT_EQ(after, before);

    // The legend: the kinds of mark, then each trigger of the week in file order, in its colour.
    std::vector<std::string> legend;
    for (const qvWeekView::LegendItem& item : week->GetLegend()) {
        legend.push_back(std::string(item.text.utf8_str()));
        if (legend.size() > 3) {
            EXPECT_EQ(item.colour, qvTriggerColour(item.text)) << legend.back();
        }
    }
    EXPECT_EQ(legend, (std::vector<std::string>{"fires", "armed", "now", "Early (At 8:0:0 (h:m:s))",
                                                "Open doors (At 9:0:0 (h:m:s))", "Holiday scene (Power on)",
                                                "Stage door (Contact 1 close)"}));
    // No colour a trigger gets reads as an error: red is never the strongest part.
    for (int i = 0; i < 500; ++i) {
        const wxColour colour = qvTriggerColour(wxString::Format("Trigger %d", i));
        EXPECT_LE(colour.Red(), std::max(colour.Green(), colour.Blue())) << i;
    }
}

TEST_F(ScheduleWindowTest, NowIsMarkedInItsDay) {
    Span(2027, 12, 30, qvScheduleWindow::SpanWeek);
    qvWeekView* week = m_Window->GetWeekView();
    const struct {
        qvMoment now;
        int day; // -1: not in the week
        int second;
    } rows[] = {{{2027, 12, 30, 0, 0, 0}, 0, 0},
                {{2027, 12, 31, 18, 0, 0}, 1, 18 * 3600},
                {{2028, 1, 5, 23, 0, 0}, 6, 23 * 3600},
                {{2028, 1, 6, 0, 0, 0}, -1, 0},
                {{2027, 12, 29, 23, 59, 59}, -1, 0}};
    const qvScheduleIndex& firings = week->GetFirings();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.day);
        week->SetClock([&row] { return row.now; });
        int day = -2, y = -2;
        EXPECT_EQ(week->GetNowLine(day, y), row.day >= 0);
        if (row.day < 0)
            continue;
        EXPECT_EQ(day, row.day);
        // At the height of a mark of the same moment.
        size_t same = 0;
        while (same < firings.size() &&
               (firings.DayOf(same) != row.day || firings.SecondOf(same) != row.second))
            ++same;
        ASSERT_LT(same, firings.size());
        EXPECT_EQ(y, week->GetMarkPosition(same).y);
    }
    week->SetClock({});
}

TEST_F(ScheduleWindowTest, EscapeHidesTheWindow) {
    for (const int modifiers : {wxMOD_SHIFT, wxMOD_NONE}) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.m_shiftDown = modifiers == wxMOD_SHIFT;
        key.SetEventObject(m_Window->GetList());
        m_Window->GetList()->HandleWindowEvent(key);
        Pump();
        EXPECT_EQ(m_Window->IsShown(), modifiers != wxMOD_NONE);
    }
    // Shown again, it follows the document as before.
    m_Window->Show();
    Pump();
    EXPECT_TRUE(m_Window->IsShown());
    EXPECT_FALSE(ListRows(m_Window->GetList()).empty());

    // In the date's calendar, Escape closes the calendar alone.
    qvDateField* date = m_Window->GetDatePicker();
    date->Popup();
    Pump();
    ASSERT_TRUE(date->IsPopupShown());
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    wxWindow* calendar = date->GetPopupControl()->GetControl();
    key.SetEventObject(calendar);
    calendar->HandleWindowEvent(key);
    Pump();
    EXPECT_FALSE(date->IsPopupShown());
    EXPECT_TRUE(m_Window->IsShown());
}

#ifndef __WXMSW__ // not yet seen to pass under Wine: its window manager puts the frame's edge 1 pixel above
TEST_F(ScheduleWindowTest, OpensWithinTheDisplay) {
    const wxRect area =
        wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(m_Frame)))).GetClientArea();
    const struct {
        wxRect before;
    } rows[] = {{wxRect(area.GetRight() - 100, area.GetBottom() - 100, 900, 600)},
                {wxRect(area.x - 500, area.y - 400, area.width + 300, area.height + 200)},
                {wxRect(area.x + 10, area.y + 10, 1100, 800)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.before.x << "," << row.before.y << " " << row.before.width
                                        << "x" << row.before.height);
        m_Window->Hide();
        m_Window->SetSize(row.before);
        m_Window->Show();
        Pump();
        const wxRect shown = m_Window->GetRect();
        EXPECT_TRUE(area.Contains(shown))
            << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
        if (area.Contains(row.before)) {
            EXPECT_EQ(shown, row.before);
        }
    }
}
#endif

// Dates are written one way: the picker as the summary and the lists, YYYY-MM-DD; a date
// typed whole is taken, one that does not exist is not.
TEST_F(ScheduleWindowTest, DatesAreWrittenOneWay) {
    Span(2027, 12, 30, qvScheduleWindow::SpanDay);
    qvDateField* picker = m_Window->GetDatePicker();
    EXPECT_EQ(picker->GetValue(), "2027-12-30");
    EXPECT_EQ(m_Window->GetSummary()->GetLabel(), "3 firings in 2027-12-30");
    EXPECT_EQ(ListRows(m_Window->GetList())[0], "2027-12-30 Thu |  |  | ");
    const struct {
        const char* typed;
        const char* from;
    } rows[] = {{"2028-02-29", "2028-02-29"},
                {"2027-02-29", "2028-02-29"},
                {"2027-1", "2028-02-29"},
                {"12/31/2027", "2028-02-29"},
                {"2027-12-31", "2027-12-31"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        picker->GetTextCtrl()->SetValue(row.typed);
        Pump();
        const qvMoment& from = m_Window->GetFrom();
        EXPECT_EQ(wxString::Format("%04d-%02d-%02d", from.year, from.month, from.day), row.from);
        EXPECT_EQ(ListRows(m_Window->GetList())[0].substr(0, 10), row.from);
    }
    EXPECT_EQ(m_Window->GetSummary()->GetLabel(), "5 firings in 2027-12-31");
}

// Two playbacks: doors open and close, a pause at noon at weekends (hold, then continue at
// one), the opening hours again after a power cut, and a show loaded on power-on.
const char Playbacks[] = "// Open doors\n"
                         "trigger = clock, \"9h0:0\"\n"
                         "action = 1, loop, 2\n"
                         "// Close doors\n"
                         "trigger = clock, \"17h30:0\"\n"
                         "action = 1, stop\n"
                         "// Pause\n"
                         "trigger = clock, \"12h0:0\"\n"
                         "condition = weekday, sa, su\n"
                         "action = 1, hold\n"
                         "action = 2, start, 5\n"
                         "// Resume\n"
                         "trigger = clock, \"13h0:0\"\n"
                         "action = 1, continue\n"
                         "action = 2, load, 6\n"
                         "trigger = poweron\n"
                         "condition = hour, 9, 17\n"
                         "action = 1, loop, 2\n"
                         "// Standby\n"
                         "trigger = poweron\n"
                         "action = 2, load, 6\n";

class PlaybacksViewTest : public ScheduleWindowTest {
public:
    void SetUp() override {
        ScheduleWindowTest::SetUp();
        m_Path = m_Dir.Write("playbacks.txt", Playbacks);
        m_Frame->OpenFile(m_Path);
        m_Window->Rebuild();
        Pump();
        m_View = m_Window->GetPlaybacksView();
    }

    void ShowPage(qvScheduleWindow::Page page) {
        m_Window->GetPages()->SetSelection(page);
        Pump();
    }
    // What the view holds, written as the tool writes a timeline.
    std::string Shown() {
        const qvTriggerViews& views = m_Frame->GetDocumentViews().GetReading().views;
        std::string text;
        for (const qvPlaybacksView::Lane& lane : m_View->GetLanes()) {
            text += "playback " + std::to_string(lane.playback) + "\n";
            for (const qvTimelineEntry& entry : lane.entries)
                text += qvTimelineLine(views, entry);
        }
        return text;
    }
    // The timeline triggertool prints for the window's days of the file at `path`.
    std::string Timeline(const wxString& path) {
        const qvMoment& from = m_Window->GetFrom();
        return ToolOut({"timeline", path, "--from",
                        wxString::Format("%04d-%02d-%02d", from.year, from.month, from.day), "--days",
                        wxString::Format("%d", m_Window->GetDays())});
    }
    // The stretch of a lane that starts at a time of the span's first day.
    size_t EntryAt(size_t lane, int hour, int minute = 0) {
        const std::vector<qvTimelineEntry>& entries = m_View->GetLanes().at(lane).entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].moment.hour == hour && entries[i].moment.minute == minute)
                return i;
        ADD_FAILURE() << "no stretch at " << hour << ":" << minute;
        return 0;
    }
    static wxPoint Middle(const wxRect& rect) {
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }

    qvPlaybacksView* m_View = nullptr;
};

// The view's lanes are the tool's timeline, and Copy gives it while the view is shown:
// weekends' hold and continue, a span across the year's end, a day, a month and a year.
TEST_F(PlaybacksViewTest, LanesAndCopyAreTheToolsTimeline) {
    EXPECT_EQ(m_Window->GetCopyButton()->GetToolTipText(),
              "Copy the listed days as triggertool agenda prints them");
    ShowPage(qvScheduleWindow::PagePlaybacks);
    EXPECT_EQ(m_Window->GetCopyButton()->GetToolTipText(),
              "Copy the playbacks' states over the listed days as triggertool timeline prints them");
    struct Row {
        int year, month, day;
        qvScheduleWindow::Span span;
    };
    const Row rows[] = {{2026, 12, 16, qvScheduleWindow::SpanWeek},
                        {2026, 12, 19, qvScheduleWindow::SpanDay},
                        {2026, 12, 28, qvScheduleWindow::SpanWeek},
                        {2027, 1, 31, qvScheduleWindow::SpanMonth},
                        {2028, 2, 29, qvScheduleWindow::SpanYear}};
    for (const Row& row : rows) {
        SCOPED_TRACE(
            wxString::Format("%04d-%02d-%02d span %d", row.year, row.month, row.day, row.span).ToStdString());
        Span(row.year, row.month, row.day, row.span);
        const std::string timeline = Timeline(m_Path);
        ASSERT_NE(timeline.find("playback 2\n"), std::string::npos);
        EXPECT_EQ(Shown(), timeline);
        PressButton(m_Window->GetCopyButton());
        EXPECT_EQ(ClipboardText(), timeline);
    }
    // A Saturday, line by line: the pause holds the loop, a power cut then would loop it.
    Span(2026, 12, 19, qvScheduleWindow::SpanDay);
    EXPECT_EQ(Shown(),
              "playback 1\n"
              "  2026-12-19 Sat 00:00:00  stopped (Close doors (At 17:30:0 (h:m:s)))  power-on: stopped\n"
              "  2026-12-19 Sat 09:00:00  looping show 2 (Open doors (At 9:0:0 (h:m:s)))  "
              "power-on: looping show 2 (Power on)\n"
              "  2026-12-19 Sat 12:00:00  held show 2 (Pause (At 12:0:0 (h:m:s)))  "
              "power-on: looping show 2 (Power on)  differs\n"
              "  2026-12-19 Sat 13:00:00  looping show 2 (Resume (At 13:0:0 (h:m:s)))  "
              "power-on: looping show 2 (Power on)\n"
              "  2026-12-19 Sat 17:30:00  stopped (Close doors (At 17:30:0 (h:m:s)))  "
              "power-on: looping show 2 (Power on)  differs\n"
              "  2026-12-19 Sat 18:00:00  stopped (Close doors (At 17:30:0 (h:m:s)))  power-on: stopped\n"
              "playback 2\n"
              "  2026-12-19 Sat 00:00:00  loaded show 6 (Resume (At 13:0:0 (h:m:s)))  "
              "power-on: loaded show 6 (Standby (Power on))\n"
              "  2026-12-19 Sat 12:00:00  running show 5 (Pause (At 12:0:0 (h:m:s)))  "
              "power-on: loaded show 6 (Standby (Power on))  differs\n"
              "  2026-12-19 Sat 13:00:00  loaded show 6 (Resume (At 13:0:0 (h:m:s)))  "
              "power-on: loaded show 6 (Standby (Power on))\n");

    // Back on the week, Copy copies the agenda again.
    ShowPage(qvScheduleWindow::PageWeek);
    EXPECT_EQ(m_Window->GetCopyButton()->GetToolTipText(),
              "Copy the listed days as triggertool agenda prints them");
    PressButton(m_Window->GetCopyButton());
    EXPECT_EQ(ClipboardText(), Agenda(m_Path));
}

// The timeline is worked out only while the view is shown: edits and spans chosen with the
// week shown leave it empty, and it catches up when it is shown again.
TEST_F(PlaybacksViewTest, WorkedOutOnlyWhileShown) {
    Span(2026, 12, 16, qvScheduleWindow::SpanWeek);
    EXPECT_TRUE(m_View->GetLanes().empty());
    ShowPage(qvScheduleWindow::PagePlaybacks);
    const std::string before = Shown();
    EXPECT_EQ(before, Timeline(m_Path));

    ShowPage(qvScheduleWindow::PageWeek);
    m_Tree->SelectItem(Trigger(0));
    m_Tree->RemoveTreeItem(); // Open doors
    m_Window->Rebuild();
    Pump();
    EXPECT_TRUE(m_View->GetLanes().empty());
    ShowPage(qvScheduleWindow::PagePlaybacks);
    const wxString edited = m_Dir.Write("edited.txt", Records());
    EXPECT_EQ(Shown(), Timeline(edited));
    EXPECT_NE(Shown(), before);

    // While shown, it follows edits and the span at once.
    m_Tree->GetHistory().Undo();
    m_Window->Rebuild();
    Pump();
    EXPECT_EQ(Shown(), before);
    Span(2026, 12, 19, qvScheduleWindow::SpanDay);
    EXPECT_EQ(Shown(), Timeline(m_Path));
    // A span chosen with the week shown is the one the view shows when it comes back.
    ShowPage(qvScheduleWindow::PageWeek);
    Span(2026, 12, 20, qvScheduleWindow::SpanMonth);
    EXPECT_TRUE(m_View->GetLanes().empty());
    ShowPage(qvScheduleWindow::PagePlaybacks);
    EXPECT_EQ(Shown(), Timeline(m_Path));

    // A file whose triggers act on no playback.
    m_Frame->OpenFile(m_Dir.Write("none.txt", "trigger = close, 1\naction = 1, stop\n"));
    m_Window->Rebuild();
    Pump();
    EXPECT_TRUE(m_View->GetLanes().empty());
    EXPECT_EQ(m_View->GetMessage(), "No clock or power-on trigger acts on a playback.");
    PressButton(m_Window->GetCopyButton());
    EXPECT_EQ(ClipboardText(), "");
}

// The window keeps its plans, its timelines and its rows' texts from one reading to the
// next: after each edit (a clock trigger at another time, with other conditions, moved a
// place and to the end, a power-on trigger's hours, a removal and its undo, pastes), its
// list, week and lanes are those of a window opened afresh.
TEST_F(PlaybacksViewTest, AfterEachEditWhatIsKeptIsWhatAFreshWindowShows) {
    auto records = [](const char* text) {
        qvPastedRecords pasted;
        wxString error;
        EXPECT_TRUE(qvReadPastedText(text, pasted, &error));
        return pasted;
    };
    auto edit = [&](const qvRecordPath& path, const char* text) {
        qvPastedRecords pasted = records(text);
        const qvObject* record = pasted.triggers.empty()
                                     ? static_cast<const qvObject*>(pasted.loose.conditions.front().get())
                                     : pasted.triggers.front().trigger.get();
        m_Tree->GetHistory().Submit(std::make_unique<qvEditCommand>("Edit", path, qvCloneObject(record)));
    };
    auto paste = [&](size_t index, const char* text) {
        qvPastedRecords pasted = records(text);
        std::vector<std::unique_ptr<qvDocumentTrigger>> triggers;
        for (qvTriggerEntry& entry : pasted.triggers)
            triggers.push_back(qvDocumentTrigger::Of(entry));
        auto command = std::make_unique<qvInsertCommand>("Paste");
        command->AddTriggers(index, std::move(triggers));
        m_Tree->GetHistory().Submit(std::move(command));
    };
    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"open doors at another time", [&] { edit({0}, "trigger = clock, \"10h15:0\"\n"); }},
        {"close doors on two days only",
         [&] {
             auto add = std::make_unique<qvInsertCommand>("Add");
             std::vector<qvDocumentRecord> added;
             added.emplace_back(std::move(records("condition = weekday, mo, we\n").loose.conditions.front()));
             add->AddRecords(1, 0, 0, std::move(added));
             m_Tree->GetHistory().Submit(std::move(add));
         }},
        {"open doors moved down", [&] { m_Tree->GetHistory().Submit(std::make_unique<qvMoveCommand>("Move", qvRecordPath{0}, false)); }},
        {"close doors moved to the end",
         [&] {
             m_Tree->GetHistory().Submit(std::make_unique<qvMoveToCommand>("Drop", qvRecordPath{0}, qvRecordPath{}, 6));
         }},
        {"power-on in other hours", [&] { edit({3, 0, 0}, "condition = hour, 8, 12\n"); }},
        {"the pause removed", [&] { m_Tree->GetHistory().Submit(std::make_unique<qvRemoveCommand>("Remove", qvRecordPath{1})); }},
        {"and back", [&] { m_Tree->GetHistory().Undo(); }},
        {"a clock trigger pasted", [&] { paste(2, "trigger = clock, \"15h0:0\"\naction = 2, stop\n"); }},
        {"an armed trigger pasted first",
         [&] { paste(0, "trigger = close, 1\ncondition = hour, 20, 22\naction = 1, stop\n"); }},
    };
    auto shows = [](qvScheduleWindow* window) {
        std::vector<std::string> shown = ListRows(window->GetList());
        const qvScheduleIndex& firings = window->GetWeekView()->GetFirings();
        for (size_t i = 0; i < firings.size(); ++i)
            shown.push_back("mark " + std::to_string(firings.DayOf(i)) + " " + std::to_string(firings.SecondOf(i)) +
                            " " + std::to_string(firings.TriggerOf(i)));
        const qvArmedIndex& armed = window->GetWeekView()->GetArmed();
        for (size_t i = 0; i < armed.size(); ++i)
            shown.push_back("band " + std::to_string(armed.DayOf(i)) + " " + std::to_string(armed.FirstHourOf(i)) +
                            "-" + std::to_string(armed.LastHourOf(i)) + " " + std::to_string(armed.TriggerOf(i)));
        for (const qvPlaybacksView::Lane& lane : window->GetPlaybacksView()->GetLanes())
            for (const qvTimelineEntry& entry : lane.entries)
                shown.push_back("lane " + std::to_string(lane.playback) + " " + std::to_string(entry.moment.day) + " " +
                                std::to_string(entry.moment.hour) + ":" + std::to_string(entry.moment.minute) + " " +
                                std::string(qvPlaybackStateText(entry.scheduled).utf8_str()) + " " +
                                std::to_string(entry.scheduledBy) + " " +
                                std::string(qvPlaybackStateText(entry.powerOn).utf8_str()) + " " +
                                std::to_string(entry.powerOnBy));
        return shown;
    };
    Span(2026, 12, 16, qvScheduleWindow::SpanWeek);
    ShowPage(qvScheduleWindow::PagePlaybacks);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        Pump();
        auto* fresh = new qvScheduleWindow(m_Frame, m_Frame->GetDocumentViews());
        fresh->Show();
        fresh->GetDatePicker()->PickDate(wxDateTime(16, wxDateTime::Dec, 2026));
        Choose(fresh->GetSpanChoice(), qvScheduleWindow::SpanWeek);
        fresh->GetPages()->SetSelection(qvScheduleWindow::PagePlaybacks);
        Pump();
        EXPECT_EQ(shows(m_Window), shows(fresh));
        EXPECT_FALSE(m_View->GetLanes().empty());
        fresh->Destroy();
        Pump();
    }
}

// Hovering a stretch names its state, the trigger that set it and the power-on state; a
// click selects the trigger that set the state.
TEST_F(PlaybacksViewTest, TipsNameTheStatesAndClicksSelectTheirTrigger) {
    ShowPage(qvScheduleWindow::PagePlaybacks);
    Span(2026, 12, 19, qvScheduleWindow::SpanDay);
    auto mouse = [this](wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(m_View);
        m_View->HandleWindowEvent(event);
        Pump();
    };
    const struct {
        size_t lane;
        int hour, minute;
        const char* tip;
        int trigger;
    } rows[] = {
        {0, 12, 0,
         "Playback 1, 2026-12-19 Sat 12:00:00 - 13:00:00\nheld show 2 (Pause (At 12:0:0 (h:m:s)))\n"
         "power-on: looping show 2 (Power on)\ndiffers: a power cut here would leave another state",
         2},
        {0, 0, 0,
         "Playback 1, 2026-12-19 Sat 00:00:00 - 09:00:00\nstopped (Close doors (At 17:30:0 (h:m:s)))\n"
         "power-on: stopped",
         1},
        {0, 18, 0,
         "Playback 1, 2026-12-19 Sat 18:00:00 - 2026-12-20 Sun 00:00:00\nstopped (Close doors (At 17:30:0 "
         "(h:m:s)))\npower-on: stopped",
         1},
        {1, 13, 0,
         "Playback 2, 2026-12-19 Sat 13:00:00 - 2026-12-20 Sun 00:00:00\nloaded show 6 (Resume (At 13:0:0 "
         "(h:m:s)))\npower-on: loaded show 6 (Standby (Power on))",
         3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tip);
        const wxPoint at = Middle(m_View->GetBarRect(row.lane, EntryAt(row.lane, row.hour, row.minute)));
        EXPECT_EQ(m_View->GetTipAt(at), row.tip);
        mouse(wxEVT_MOTION, at);
        EXPECT_EQ(m_View->GetToolTipText(), row.tip);
        m_Tree->SelectItem(Trigger(5));
        mouse(wxEVT_LEFT_DOWN, at);
        EXPECT_EQ(m_Tree->GetSelection(), Trigger(row.trigger));
    }
    // The legend says what a running bar means.
    EXPECT_EQ(m_View->GetTipAt(Middle(m_View->GetLegendRect())),
              "A started show is taken to run until something stops it: the trigger file gives no show "
              "lengths.");
    // Left of the lanes there is nothing to name or select.
    m_Tree->SelectItem(Trigger(5));
    const wxPoint name(2, Middle(m_View->GetBarRect(0, 0)).y);
    EXPECT_EQ(m_View->GetTipAt(name), "");
    mouse(wxEVT_LEFT_DOWN, name);
    EXPECT_EQ(m_Tree->GetSelection(), Trigger(5));
}

// What is drawn: each show in its colour, never red; a red band under the stretches where a
// power cut leaves another state, and none elsewhere; a legend of the kinds and the shows.
TEST_F(PlaybacksViewTest, BarsInTheirShowsColourAndRedWhereAPowerCutDiffers) {
    ShowPage(qvScheduleWindow::PagePlaybacks);
    Span(2026, 12, 19, qvScheduleWindow::SpanDay);
    const wxSize size = m_View->GetClientSize();
    ASSERT_GT(size.x, 300);
    wxBitmap bitmap(size);
    {
        wxMemoryDC dc(bitmap);
        m_View->Render(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    auto pixel = [&image](const wxPoint& at) {
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
    };
    const wxColour red(0xD3, 0x2F, 0x2F);
    const std::vector<qvPlaybacksView::Lane>& lanes = m_View->GetLanes();
    ASSERT_EQ(lanes.size(), 2u);
    for (size_t lane = 0; lane < lanes.size(); ++lane)
        for (size_t i = 0; i < lanes[lane].entries.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "lane " << lane << " entry " << i);
            const qvTimelineEntry& entry = lanes[lane].entries[i];
            EXPECT_EQ(pixel(Middle(m_View->GetCutRect(lane, i))) == red, entry.Differs());
            if (entry.scheduled.mode == qvPlaybackMode::Running) {
                EXPECT_EQ(pixel(Middle(m_View->GetBarRect(lane, i))), qvShowColour(entry.scheduled.show));
            }
        }

    std::vector<std::string> legend;
    for (const qvPlaybacksView::LegendItem& item : m_View->GetLegend())
        legend.push_back(std::string(item.text.utf8_str()));
    EXPECT_EQ(legend, (std::vector<std::string>{"running", "looping", "loaded", "held",
                                                "a power cut would leave another state", "show 2", "show 5",
                                                "show 6"}));
    EXPECT_EQ(m_View->GetLegend()[4].colour, red);
    EXPECT_EQ(m_View->GetLegend()[6].colour, qvShowColour(5));
    EXPECT_NE(qvShowColour(5), qvShowColour(6));
    std::vector<int> shows{INT_MIN, -1, INT_MAX}; // whatever a damaged file names
    for (int show = 0; show < 300; ++show)
        shows.push_back(show);
    for (const int show : shows) {
        const wxColour colour = qvShowColour(show);
        EXPECT_LE(colour.Red(), std::max(colour.Green(), colour.Blue())) << show;
    }
}

// Past the limit of changes the view shows none and says so; Copy refuses a timeline past
// the copy limit and copies it within.
TEST_F(PlaybacksViewTest, LimitsOfShowingAndCopying) {
    ShowPage(qvScheduleWindow::PagePlaybacks);
    Span(2026, 12, 16, qvScheduleWindow::SpanWeek);
    size_t changes = 0;
    for (const qvPlaybacksView::Lane& lane : m_View->GetLanes())
        changes += lane.entries.size();
    const std::string timeline = Timeline(m_Path);
    m_Window->SetChangeLimit(changes - 1);
    EXPECT_TRUE(m_View->GetLanes().empty());
    EXPECT_EQ(m_View->GetMessage(),
              wxString::Format("This span holds more than %lu changes of the playbacks' states; choose a "
                               "shorter span.",
                               static_cast<unsigned long>(changes - 1)));
    m_Window->SetChangeLimit(changes);
    EXPECT_EQ(Shown(), timeline);

    wxTheClipboard->Open();
    wxTheClipboard->SetData(new wxTextDataObject("before"));
    wxTheClipboard->Close();
    m_Window->SetCopyLimit(timeline.size() - 1);
    wxTEST_DIALOG(PressButton(m_Window->GetCopyButton()),
                  ExpectMessage(wxString::Format("The playbacks' timeline is too long to copy: more than %s. "
                                                 "Choose a shorter span.",
                                                 qvSizeText(timeline.size() - 1)),
                                "Schedule"));
    EXPECT_EQ(ClipboardText(), "before");
    m_Window->SetCopyLimit(timeline.size());
    PressButton(m_Window->GetCopyButton());
    EXPECT_EQ(ClipboardText(), timeline);
}

} // namespace
