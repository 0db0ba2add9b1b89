#include "app/problemspanel.h"

#include "app/ids.h"
#include "app/resultlist.h"
#include "model/records.h"
#include "tree/triggertreectrl.h"

#include <wx/artprov.h>
#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>

namespace {

enum Icon { IconError, IconWarning, IconInformation };

const char NoProblemsText[] = "No problems found.";

// Errors stop or refuse reading; warnings are what the controller does not do as the
// file seems to say; the rest only says how a save writes the file.
Icon IconOf(qvFinding::Kind kind) {
    switch (kind) {
    case qvFinding::Error:
    case qvFinding::LoadStopped:
        return IconError;
    case qvFinding::DroppedComment:
    case qvFinding::Include:
    case qvFinding::Changed:
        return IconInformation;
    default:
        return IconWarning;
    }
}

qvMoment SystemToday() {
    const wxDateTime today = wxDateTime::Today();
    return qvMoment{today.GetYear(), static_cast<int>(today.GetMonth()) + 1, today.GetDay(), 0, 0, 0};
}

bool SameDay(const qvMoment& a, const qvMoment& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

qvTreePath PathOf(const qvProblemList::Place& place) {
    return qvDocumentPlaces::PathOf({nullptr, {}, place.trigger, place.group, place.index});
}

} // namespace

// A list that asks for the texts of the rows on screen only: the 10k-trigger file has
// ten thousand problems.
class qvProblemsPanel::List : public wxListCtrl {
public:
    List(wxWindow* parent, const qvProblemsPanel& panel)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
          m_Panel(panel) {}

    wxString OnGetItemText(long item, long column) const override {
        // Drawn from the rows as they stand: an edit's reading follows its paint.
        if (m_Panel.m_CatchUpBeforeDrawing)
            m_Panel.Current();
        if (m_Panel.m_Problems.GetRows().empty()) // the one row an empty list shows
            return column == ColumnRecord ? wxString(NoProblemsText) : wxString();
        return m_Panel.RowText(static_cast<size_t>(item), static_cast<int>(column));
    }
    int OnGetItemColumnImage(long item, long column) const override {
        if (m_Panel.m_CatchUpBeforeDrawing)
            m_Panel.Current();
        const auto& rows = m_Panel.m_Problems.GetRows();
        if (column != ColumnRecord || static_cast<size_t>(item) >= rows.size())
            return -1;
        return IconOf(m_Panel.m_Problems.GetFinding(rows[static_cast<size_t>(item)]).kind);
    }
    int OnGetItemImage(long item) const override { return OnGetItemColumnImage(item, ColumnRecord); }

private:
    const qvProblemsPanel& m_Panel;
};

qvProblemsPanel::qvProblemsPanel(wxWindow* parent, qvDocumentViews& document)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      qvDocumentView(this, document), m_Tree(document.GetTree()), m_Clock(SystemToday) {
    m_List = new List(this, *this);
    const wxSize iconSize = FromDIP(wxSize(16, 16));
    auto* icons = new wxImageList(iconSize.x, iconSize.y, true, 3);
    for (const char* id : {wxART_ERROR, wxART_WARNING, wxART_INFORMATION})
        icons->Add(wxArtProvider::GetBitmap(id, wxART_LIST, iconSize));
    m_List->AssignImageList(icons, wxIMAGE_LIST_SMALL);
    m_List->AppendColumn("Record", wxLIST_FORMAT_LEFT, FromDIP(180));
    m_List->AppendColumn("Problem", wxLIST_FORMAT_LEFT, FromDIP(300));
    m_List->AppendColumn("Line", wxLIST_FORMAT_RIGHT, FromDIP(60));
    // The problem's text takes the width the other columns leave.
    m_List->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const int rest = m_List->GetClientSize().x - m_List->GetColumnWidth(ColumnRecord) -
                         m_List->GetColumnWidth(ColumnLine);
        m_List->SetColumnWidth(ColumnProblem, std::max(rest, FromDIP(120)));
    });
    m_List->Bind(wxEVT_LIST_ITEM_ACTIVATED, &qvProblemsPanel::OnActivated, this);
    m_List->Bind(wxEVT_CONTEXT_MENU, &qvProblemsPanel::OnContextMenu, this);
    qvShowCutCellsInToolTips(m_List);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_List, 1, wxEXPAND);
    SetSizer(sizer);
    // The power-cut rows are of the week from today: past midnight they are found again,
    // at once when the panel is shown, else when it is shown next.
    m_DayTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (IsShown() && !SameDay(Today(), m_Day))
            ShowAgain();
    });
    m_DayTimer.Start(60000);
    long days = 7;
    if (wxConfigBase* config = wxConfigBase::Get())
        config->Read("/Problems/PowerCutDays", &days, 7);
    m_Problems.SetPowerCutDays(static_cast<int>(days));
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && IsCurrent() && !SameDay(Today(), m_Day))
            ShowAgain();
    });
}

void qvProblemsPanel::SetClock(std::function<qvMoment()> clock) {
    m_Clock = clock ? std::move(clock) : SystemToday;
    ShowAgain();
}

void qvProblemsPanel::SetPowerCutDays(int days) {
    m_Problems.SetPowerCutDays(days);
    if (wxConfigBase* config = wxConfigBase::Get())
        config->Write("/Problems/PowerCutDays", m_Problems.GetPowerCutDays());
    ShowAgain();
}

void qvProblemsPanel::ShowReading(const qvDocumentReading& reading) {
    m_CatchUpBeforeDrawing = false;
    const qvDocumentSession& session = m_Tree->GetSession();
    m_Day = Today();
    m_Problems.Update(reading.views, reading.places, session.GetLoadCheck().GetFindings(),
                      session.GetLoadedRecords(), m_Day);
    // An empty panel says so, rather than looking like one that was never filled.
    m_List->SetItemCount(std::max<long>(1, static_cast<long>(m_Problems.GetRows().size())));
    m_List->Refresh();
}

const qvProblemList& qvProblemsPanel::Current() const {
    // Between an edit and the reading that follows it, a caller still gets today's rows.
    const_cast<qvProblemsPanel*>(this)->FollowNow();
    return m_Problems;
}

wxString qvProblemsPanel::GetRowText(size_t row, int column) const {
    Current();
    return RowText(row, column);
}

wxString qvProblemsPanel::RowText(size_t row, int column) const {
    if (row >= m_Problems.GetRows().size())
        return wxString();
    const qvProblemList::Row& r = m_Problems.GetRows()[row];
    const qvFinding finding = m_Problems.GetFinding(r);
    switch (column) {
    case ColumnRecord: {
        // What opening the file met is about lines; a line saved differently is its record's.
        if (!r.hasPlace || (r.source == qvProblemList::LoadFinding && finding.kind != qvFinding::Changed))
            return wxString();
        // From the document: a large file's trigger has no items until it is opened.
        const qvDocumentRecord* record = m_Tree->GetDocument().GetRecord(PathOf(r.place));
        return record ? qvRecordTitle(record->GetObject()) : wxString();
    }
    case ColumnProblem:
        return finding.text;
    case ColumnLine: {
        if (finding.line <= 0)
            return wxString();
        wxString line;
        line << finding.line;
        if (!finding.file.empty() && finding.file != m_Problems.GetMainFile())
            line = wxFileName(finding.file).GetFullName() + ":" + line;
        return line;
    }
    default:
        return wxString();
    }
}

bool qvProblemsPanel::GoTo(size_t row) {
    if (row >= GetRowCount())
        return false;
    const qvProblemList::Row& r = m_Problems.GetRows()[row];
    if (!r.hasPlace || !m_Tree->ShowRecord(PathOf(r.place)))
        return false;
    m_Tree->SetFocus();
    return true;
}

wxListCtrl* qvProblemsPanel::GetList() const { return m_List; }

void qvProblemsPanel::OnActivated(wxListEvent& event) { GoTo(static_cast<size_t>(event.GetIndex())); }

wxMenu* qvProblemsPanel::CreateRowMenu(size_t row) const {
    if (row >= GetRowCount())
        return nullptr;
    auto* menu = new wxMenu;
    menu->Append(ID_PROBLEM_GO_TO, _("&Go to Record"))->Enable(Current().GetRows()[row].hasPlace);
    // A power cut that leaves a playback wrong is mended from the schedule; the window does it.
    if (Current().GetRows()[row].source == qvProblemList::PowerCut)
        menu->Append(ID_CHECK_POWERON, _("&Make power-on restore the schedule..."));
    return menu;
}

void qvProblemsPanel::OnContextMenu(wxContextMenuEvent& event) {
    // A click goes to the row under the pointer; the keyboard's menu key to the focused row.
    wxPoint at = event.GetPosition();
    long row = m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (at != wxDefaultPosition) {
        at = m_List->ScreenToClient(at);
        int flags = 0;
        row = m_List->HitTest(at, flags);
        if (row >= 0)
            m_List->SetItemState(row, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                                 wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
    }
    std::unique_ptr<wxMenu> menu(row >= 0 ? CreateRowMenu(static_cast<size_t>(row)) : nullptr);
    if (!menu)
        return;
    menu->Bind(wxEVT_MENU, [this, row](wxCommandEvent&) { GoTo(static_cast<size_t>(row)); }, ID_PROBLEM_GO_TO);
    m_List->PopupMenu(menu.get(), at == wxDefaultPosition ? wxDefaultPosition : at);
}
