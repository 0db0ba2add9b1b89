#pragma once

#include "analysis/problemfinder.h"
#include "app/treeviews.h"

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/treebase.h>

#include <vector>

class qvTriggerTreeCtrl;

// The problems of the document, one row each, as `triggertool check` lists them: what
// opening the file met that a save changes or drops, and what the analysis finds in the
// records as the tree holds them now. Double-click or Enter on a row selects its record.
class qvProblemsPanel : public wxPanel {
public:
    qvProblemsPanel(wxWindow* parent, qvTriggerTreeCtrl* tree);

    // Finds the problems again: after every edit, undo and redo, and after a file is
    // opened. Only texts read back for the first time cost time.
    void UpdateProblems();

    enum Column { ColumnRecord, ColumnProblem, ColumnLine };
    size_t GetRowCount() const { return m_Rows.size(); }
    wxString GetRowText(size_t row, int column) const;
    // The finding behind a row, as check prints it.
    const qvFinding& GetFinding(size_t row) const { return FindingOf(m_Rows[row]); }
    // Selects the row's record in the tree, opening what holds it; false when the row
    // has none (a line a save drops, of a record that is no longer in the tree).
    bool GoTo(size_t row);
    wxListCtrl* GetList() const;

private:
    // A row: a finding of the load or a problem, and the record it goes to as a place in
    // the tree. Texts are made when the row is drawn: a place stays harmless when the
    // tree changes before the next update, where a record could be gone.
    struct Row {
        bool load;
        uint32_t index;
        bool hasPlace;
        qvTreeReading::Record place;
    };
    class List;

    const qvFinding& FindingOf(const Row& row) const {
        return row.load ? *m_Load[row.index] : m_Problems[row.index]->finding;
    }
    void OnActivated(wxListEvent& event);
    wxTreeItemId FindItem(const Row& row) const;

    qvTriggerTreeCtrl* m_Tree;
    List* m_List;
    qvProblemFinder m_Finder;
    // The last refresh's reading of the tree, kept for its room only.
    qvTriggerViews m_Views;
    qvTreeReading m_Reading;
    // The load's findings, copied once a load (places version): a refresh after an edit
    // only chooses among them.
    std::vector<qvFinding> m_LoadFindings;
    uint64_t m_LoadVersion = ~uint64_t(0);
    std::vector<const qvFinding*> m_Load;      // those listed, into m_LoadFindings
    std::vector<const qvProblem*> m_Problems;  // into the finder, until its next call
    std::vector<Row> m_Rows;
    wxString m_MainFile;
};
