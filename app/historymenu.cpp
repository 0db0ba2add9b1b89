/*
 * Passes undo and redo calls on to the document's history and rewrites the Edit menu's two items
 * from the names of its steps.
 */
#include "app/historymenu.h"

#include "model/document.h"

#include <wx/intl.h>
#include <wx/menu.h>

bool qvHistoryMenu::Undo() {
    return m_History.Undo();
}

bool qvHistoryMenu::Redo() {
    return m_History.Redo();
}

bool qvHistoryMenu::CanUndo() const {
    return m_History.CanUndo();
}

bool qvHistoryMenu::CanRedo() const {
    return m_History.CanRedo();
}

bool qvHistoryMenu::IsDirty() const {
    return m_History.IsDirty();
}

void qvHistoryMenu::SetMenuStrings() {
    wxMenu* menu = GetEditMenu();
    if (!menu)
        return;
    // The toolkit's own labels: "&Undo NAME" for a step, "&Undo" alone for none.
    const wxString undo = m_History.GetUndoName();
    const wxString redo = m_History.GetRedoName();
    // SetLabel replaces the whole item text, so the accelerator is appended each time; without it
    // the item would lose its shortcut.
    menu->SetLabel(wxID_UNDO, (undo.empty() ? _("&Undo") : _("&Undo ") + undo) + GetUndoAccelerator());
    menu->Enable(wxID_UNDO, CanUndo());
    menu->SetLabel(wxID_REDO, (redo.empty() ? _("&Redo") : _("&Redo ") + redo) + GetRedoAccelerator());
    menu->Enable(wxID_REDO, CanRedo());
}
