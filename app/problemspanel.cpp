#include "app/problemspanel.h"

#include "app/resultlist.h"
#include "app/treeviews.h"
#include "tree/triggertreectrl.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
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
        if (m_Panel.GetRowCount() == 0) // the one row an empty list shows
            return column == ColumnRecord ? wxString(NoProblemsText) : wxString();
        return m_Panel.GetRowText(static_cast<size_t>(item), static_cast<int>(column));
    }
    int OnGetItemColumnImage(long item, long column) const override {
        if (column != ColumnRecord || static_cast<size_t>(item) >= m_Panel.GetRowCount())
            return -1;
        return IconOf(m_Panel.GetFinding(static_cast<size_t>(item)).kind);
    }
    int OnGetItemImage(long item) const override { return OnGetItemColumnImage(item, ColumnRecord); }

private:
    const qvProblemsPanel& m_Panel;
};

qvProblemsPanel::qvProblemsPanel(wxWindow* parent, qvTriggerTreeCtrl* tree)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER), m_Tree(tree) {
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
    qvShowCutCellsInToolTips(m_List);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_List, 1, wxEXPAND);
    SetSizer(sizer);
}

void qvProblemsPanel::UpdateProblems() {
    qvTreeReading& reading = m_Reading;
    const qvTriggerViews& views = m_Views;
    qvReadTree(*m_Tree, m_Views, &m_Reading);
    m_Problems = m_Finder.FindKept(views, reading.stamps);
    m_MainFile = views.files.front();

    // Each problem's record, found in the tree's order, which is the finder's.
    std::vector<qvReadingOrder> orders(m_Problems.size());
    std::vector<int> problemPlaces(m_Problems.size(), -1);
    std::vector<const qvFinding*> problems(m_Problems.size());
    size_t cursor = 0;
    for (size_t i = 0; i < m_Problems.size(); ++i) {
        problems[i] = &m_Problems[i]->finding;
        const qvObject* record = m_Problems[i]->record;
        const size_t start = cursor;
        while (cursor < reading.records.size() && reading.records[cursor].object != record)
            ++cursor;
        if (cursor == reading.records.size()) { // not in order after all: look everywhere once
            cursor = 0;
            while (cursor < start && reading.records[cursor].object != record)
                ++cursor;
            if (cursor == start)
                continue;
        }
        orders[i] = reading.records[cursor].order;
        problemPlaces[i] = static_cast<int>(cursor);
    }

    // The load's findings of the file as opened; a record's own (a line saved
    // differently) only while that record is in the tree as it was read. Each goes to
    // the record read after it.
    if (m_LoadVersion != m_Tree->GetPlacesVersion()) {
        m_LoadFindings = m_Tree->GetLoadCheck().GetFindings();
        m_LoadVersion = m_Tree->GetPlacesVersion();
    }
    const std::vector<qvFinding>& findings = m_LoadFindings;
    const auto& loaded = m_Tree->GetLoadedRecords();
    m_Load.clear();
    std::vector<int> loadPlaces;
    for (size_t i = 0; i < findings.size(); ++i) {
        const auto after = std::upper_bound(loaded.begin(), loaded.end(), i,
                                            [](size_t index, const qvTriggerTreeCtrl::LoadedRecord& record) {
                                                return index < record.findingsBefore;
                                            });
        const int place = after == loaded.end() ? -1 : reading.loaded[static_cast<size_t>(after - loaded.begin())];
        if (findings[i].kind == qvFinding::Changed && place < 0)
            continue;
        m_Load.push_back(&findings[i]);
        loadPlaces.push_back(place);
    }

    m_Rows.clear();
    for (const qvListEntry& entry : qvMergeFindings(m_Load, problems, orders)) {
        const int place = entry.load ? loadPlaces[entry.index] : problemPlaces[entry.index];
        Row row{entry.load, static_cast<uint32_t>(entry.index), place >= 0, {}};
        if (place >= 0)
            row.place = reading.records[static_cast<size_t>(place)];
        m_Rows.push_back(row);
    }
    // An empty panel says so, rather than looking like one that was never filled.
    m_List->SetItemCount(std::max<long>(1, static_cast<long>(m_Rows.size())));
    m_List->Refresh();
}

wxString qvProblemsPanel::GetRowText(size_t row, int column) const {
    if (row >= m_Rows.size())
        return wxString();
    const Row& r = m_Rows[row];
    const qvFinding& finding = FindingOf(r);
    switch (column) {
    case ColumnRecord: {
        // What opening the file met is about lines; a line saved differently is its record's.
        if (!r.hasPlace || (r.load && finding.kind != qvFinding::Changed))
            return wxString();
        const wxTreeItemId item = m_Tree->GetItemAt(qvTreeReading::PathOf(r.place));
        return item.IsOk() ? m_Tree->GetItemText(item) : wxString();
    }
    case ColumnProblem:
        return finding.text;
    case ColumnLine: {
        if (finding.line <= 0)
            return wxString();
        wxString line;
        line << finding.line;
        if (!finding.file.empty() && finding.file != m_MainFile)
            line = wxFileName(finding.file).GetFullName() + ":" + line;
        return line;
    }
    default:
        return wxString();
    }
}

wxTreeItemId qvProblemsPanel::FindItem(const Row& row) const {
    return row.hasPlace ? m_Tree->GetItemAt(qvTreeReading::PathOf(row.place)) : wxTreeItemId();
}

bool qvProblemsPanel::GoTo(size_t row) {
    if (row >= m_Rows.size())
        return false;
    const wxTreeItemId item = FindItem(m_Rows[row]);
    if (!item.IsOk())
        return false;
    m_Tree->SelectItem(item);
    m_Tree->EnsureVisible(item);
    m_Tree->SetFocus();
    return true;
}

wxListCtrl* qvProblemsPanel::GetList() const { return m_List; }

void qvProblemsPanel::OnActivated(wxListEvent& event) { GoTo(static_cast<size_t>(event.GetIndex())); }
