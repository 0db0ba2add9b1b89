#pragma once

#include <wx/cmdproc.h>

class qvDocumentHistory;

// The Edit menu's Undo and Redo as the toolkit's command processor keeps them ("&Undo
// Remove trigger", greyed when there is nothing to undo), driven by the document's own
// history: the history lives in the model, without the GUI library the toolkit's
// processor is part of, so this stands beside it and asks it.
class qvHistoryMenu : public wxCommandProcessor {
public:
    explicit qvHistoryMenu(qvDocumentHistory& history) : m_History(history) {}

    bool Undo() override;
    bool Redo() override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    bool IsDirty() const override;
    // Sets the menu's labels and states from the history.
    void SetMenuStrings() override;

private:
    qvDocumentHistory& m_History;
};
