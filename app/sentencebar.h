#pragma once

#include "model/document.h"

#include <wx/statusbr.h>
#include <wx/treebase.h>

#include <memory>

class qvTriggerTreeCtrl;
class wxTreeEvent;

// The bar under the buttons: what the selected trigger does, in plain words (the selected
// record's part of it when a record is selected), and the open file's folder, since every
// controller's file is named trigger.txt. Each tree item gets the same words as its
// tooltip. It follows the selection, every edit, undo and redo, and the document's
// transitions.
class qvSentenceBar : public wxStatusBar {
public:
    qvSentenceBar(wxWindow* parent, qvTriggerTreeCtrl* tree);
    ~qvSentenceBar() override;

    // What the bar and the tooltip say for an item: its trigger's sentence, or a record's
    // part of it; empty for no item.
    wxString SentenceOf(const wxTreeItemId& item) const;
    wxString GetSentence() const { return m_Sentence; }
    wxString GetFolder() const { return GetStatusText(1); }

private:
    void Follow();
    void OnToolTip(wxTreeEvent& event);

    qvTriggerTreeCtrl* m_Tree;
    std::unique_ptr<qvDocumentFollower> m_Follower;
    wxString m_Sentence; // what the bar says, or will once drawn
    bool m_Queued = false;
};
