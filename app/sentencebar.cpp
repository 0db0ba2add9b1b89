#include "app/sentencebar.h"

#include "analysis/explain.h"
#include "tree/triggertreectrl.h"

#include <wx/filename.h>

namespace {

// One trigger of the document as the analysis reads it; the words need no places.
qvTriggerView ViewOf(const qvDocumentTrigger& trigger) {
    qvTriggerView view;
    view.trigger.record = static_cast<const qvTriggerObject*>(trigger.trigger.GetObject());
    for (const qvDocumentRecord& condition : trigger.conditions)
        view.conditions.push_back({static_cast<const qvConditionObject*>(condition.GetObject()), {}});
    for (const qvDocumentRecord& action : trigger.actions)
        view.actions.push_back({static_cast<const qvActionObject*>(action.GetObject()), {}});
    return view;
}

} // namespace

qvSentenceBar::qvSentenceBar(wxWindow* parent, qvTriggerTreeCtrl* tree)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP), m_Tree(tree) {
    SetFieldsCount(2);
    const int widths[] = {-3, -1};
    SetStatusWidths(2, widths);
    // The words follow the selection, and the document once the tree has followed it.
    m_Tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
        event.Skip();
        Follow();
    });
    m_Tree->Bind(wxEVT_TREE_ITEM_GETTOOLTIP, &qvSentenceBar::OnToolTip, this);
    m_Follower = std::make_unique<qvDocumentFollower>(m_Tree->GetDocument(),
                                                      [this](const qvDocumentChange&) { Follow(); });
    Follow();
}

qvSentenceBar::~qvSentenceBar() { m_Tree->Unbind(wxEVT_TREE_ITEM_GETTOOLTIP, &qvSentenceBar::OnToolTip, this); }

wxString qvSentenceBar::SentenceOf(const wxTreeItemId& item) const {
    const qvTreePath path = item.IsOk() ? m_Tree->GetItemPath(item) : qvTreePath();
    const qvDocument& document = m_Tree->GetDocument();
    if (path.empty() || !document.IsPlace(path))
        return wxString();
    if (path.size() == 3) {
        // A record's part, as a line of its own reads.
        wxString part = qvExplainRecord(document.GetRecord(path)->GetObject());
        if (!part.empty())
            part[0] = wxToupper(part[0]);
        return part;
    }
    return qvExplainTrigger(ViewOf(document.GetTrigger(path[0])));
}

void qvSentenceBar::Follow() {
    m_Sentence = SentenceOf(m_Tree->GetSelection());
    // Drawn once the edit's own events are done: the toolkit paints a status text at
    // once, and with it the tree's pending layout, inside the edit.
    if (!m_Queued) {
        m_Queued = true;
        CallAfter([this] {
            m_Queued = false;
            if (GetStatusText(0) != m_Sentence)
                SetStatusText(m_Sentence, 0);
        });
    }
    const wxString& path = m_Tree->GetSession().GetPath();
    const wxString folder = path.empty() ? wxString() : wxFileName(path).GetPath();
    if (GetStatusText(1) != folder)
        SetStatusText(folder, 1);
}

void qvSentenceBar::OnToolTip(wxTreeEvent& event) {
    const wxString sentence = SentenceOf(event.GetItem());
    if (sentence.empty())
        event.Veto(); // no tooltip
    else
        event.SetToolTip(sentence);
}
