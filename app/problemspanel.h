#pragma once

#include "analysis/problemfinder.h"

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
    const qvFinding& GetFinding(size_t row) const { return m_Rows[row].finding; }
    // Selects the row's record in the tree, opening what holds it; false when the row
    // has none (a line a save drops, of a record that is no longer in the tree).
    bool GoTo(size_t row);
    wxListCtrl* GetList() const;

private:
    struct Row {
        qvFinding finding;
        // The record to go to (for a finding of the load, the record read after it, when
        // still there as read). For comparing only: it may be gone until the next update.
        const qvObject* record;
        wxString title;
        wxString line;
    };
    class List;

    void OnActivated(wxListEvent& event);
    wxTreeItemId FindItem(const Row& row) const;

    qvTriggerTreeCtrl* m_Tree;
    List* m_List;
    qvProblemFinder m_Finder;
    std::vector<Row> m_Rows;
};
