#include "app/problemspanel.h"

#include "app/treeviews.h"
#include "model/actionobject.h"
#include "model/conditionobject.h"
#include "model/triggerobject.h"
#include "tree/triggertreectrl.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

enum Icon { IconError, IconWarning, IconInformation };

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

wxString TitleOf(const qvObject* record) {
    switch (qvClassInfoEnum::GetEnum(record)) {
    case qvItemTrigger:
        return static_cast<const qvTriggerObject*>(record)->GetTitle();
    case qvItemCondition:
        return static_cast<const qvConditionObject*>(record)->GetTitle();
    case qvItemAction:
        return static_cast<const qvActionObject*>(record)->GetTitle();
    default:
        return wxString();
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
        return m_Panel.GetRowText(static_cast<size_t>(item), static_cast<int>(column));
    }
    int OnGetItemColumnImage(long item, long column) const override {
        return column == ColumnRecord ? IconOf(m_Panel.GetFinding(static_cast<size_t>(item)).kind) : -1;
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
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_List, 1, wxEXPAND);
    SetSizer(sizer);
}

void qvProblemsPanel::UpdateProblems() {
    qvTreeReading reading;
    const qvTriggerViews views = qvViewsOfTree(*m_Tree, &reading);
    const std::vector<qvProblem> problems = m_Finder.Find(views);

    // The load's findings of the file as opened; a record's own (a line saved
    // differently) only while that record is in the tree as it was read.
    const std::vector<qvFinding>& findings = m_Tree->GetLoadCheck().GetFindings();
    const auto& loaded = m_Tree->GetLoadedRecords();
    std::vector<qvProblem> load;
    load.reserve(findings.size());
    for (size_t i = 0; i < findings.size(); ++i) {
        const auto after = std::upper_bound(loaded.begin(), loaded.end(), i,
                                            [](size_t index, const qvTriggerTreeCtrl::LoadedRecord& record) {
                                                return index < record.findingsBefore;
                                            });
        const qvObject* owner = after == loaded.end() ? nullptr : reading.loaded[static_cast<size_t>(after - loaded.begin())];
        if (findings[i].kind == qvFinding::Changed && !owner)
            continue;
        load.push_back({owner, findings[i]});
    }
    const std::vector<qvProblem> merged = qvMergeFindings(load, problems, [&reading](const qvObject* record) {
        const auto found = reading.orders.find(record);
        return found == reading.orders.end() ? qvReadingOrder() : found->second;
    });

    const wxString mainFile = views.files.empty() ? wxString() : views.files.front();
    m_Rows.clear();
    m_Rows.reserve(merged.size());
    for (const qvProblem& entry : merged) {
        Row row{entry.finding, entry.record, wxString(), wxString()};
        // What opening the file met is about lines; a line saved differently is its record's.
        if (entry.record && (entry.finding.kind == qvFinding::Changed || entry.finding.kind >= qvFinding::NeverHolds))
            row.title = TitleOf(entry.record);
        if (row.finding.line > 0) {
            row.line << row.finding.line;
            if (!row.finding.file.empty() && row.finding.file != mainFile)
                row.line = wxFileName(row.finding.file).GetFullName() + ":" + row.line;
        }
        m_Rows.push_back(std::move(row));
    }
    m_List->SetItemCount(static_cast<long>(m_Rows.size()));
    m_List->Refresh();
}

wxString qvProblemsPanel::GetRowText(size_t row, int column) const {
    if (row >= m_Rows.size())
        return wxString();
    switch (column) {
    case ColumnRecord:
        return m_Rows[row].title;
    case ColumnProblem:
        return m_Rows[row].finding.text;
    case ColumnLine:
        return m_Rows[row].line;
    default:
        return wxString();
    }
}

wxTreeItemId qvProblemsPanel::FindItem(const Row& row) const {
    if (!row.record)
        return wxTreeItemId();
    // Depth first with the toolkit's cookies: one pass over each item's children.
    std::vector<wxTreeItemId> pending{m_Tree->GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId parent = pending.back();
        pending.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = m_Tree->GetFirstChild(parent, cookie); item.IsOk();
             item = m_Tree->GetNextChild(parent, cookie)) {
            if (m_Tree->GetObject(item) == row.record)
                return item;
            if (m_Tree->ItemHasChildren(item))
                pending.push_back(item);
        }
    }
    return wxTreeItemId();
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
