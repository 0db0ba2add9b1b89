#pragma once

#include "model/records.h"

#include <wx/cmdproc.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include <functional>
#include <memory>
#include <vector>

class qvObject;
class qvTriggerTreeCtrl;

// A place in the tree as child indices from the root: it stays true while items are
// re-created, which a wxTreeItemId does not.
using qvTreePath = std::vector<size_t>;

// An item with everything below it, as copies: what a removal must give back and what
// an insertion puts in.
struct qvTreeSnapshot {
    wxString text;
    std::unique_ptr<qvObject> object;
    bool expanded = false;
    int loaded = -1; // the item's load place, as qvTreeItemData keeps it
    wxString line;   // a pasted record's line, as qvTreeItemData keeps it
    std::vector<qvTreeSnapshot> children;
};

// The document's edit history: the toolkit's command processor, telling its owner once
// after every command that was done, undone or redone.
class qvTreeHistory : public wxCommandProcessor {
public:
    explicit qvTreeHistory(std::function<void()> onChange) : m_OnChange(std::move(onChange)) {}

    bool Submit(wxCommand* command, bool storeIt = true) override;
    bool Undo() override;
    bool Redo() override;
    // The load places the commands keep are of a reading that is gone (the file was saved
    // and stands at new lines): records they put back have none.
    void ForgetLoadPlaces();

private:
    std::function<void()> m_OnChange;
};

// One edit of the trigger tree. Each keeps what it needs to put the tree back: records
// as copies, places as paths.
class qvTreeCommand : public wxCommand {
public:
    qvTreeCommand(qvTriggerTreeCtrl* tree, const wxString& name) : wxCommand(true, name), m_Tree(tree) {}
    // Drops the load places of the records it keeps (qvTreeHistory::ForgetLoadPlaces).
    virtual void ForgetLoadPlaces() {}

protected:
    // Selects the item at `path` (none when the path is empty) and scrolls it into view.
    void Select(const qvTreePath& path);

    qvTriggerTreeCtrl* m_Tree;
};

// Puts snapshots in as new items: Add, Duplicate and Paste. Each run of snapshots goes in
// as consecutive children of one item, from its child `index` on, in the tree as the runs
// before it left it. A new trigger is expanded with all below it; a new condition or
// action opens its group. The last new item is selected. However many items come in, the
// tree lays itself out and scrolls once.
class qvInsertCommand : public qvTreeCommand {
public:
    qvInsertCommand(qvTriggerTreeCtrl* tree, const wxString& name) : qvTreeCommand(tree, name) {}
    qvInsertCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath parent, size_t index,
                    qvTreeSnapshot snapshot);
    // Adds a run; one without snapshots adds nothing.
    void Add(qvTreePath parent, size_t index, std::vector<qvTreeSnapshot> snapshots);

    bool Do() override;
    bool Undo() override;
    void ForgetLoadPlaces() override;

private:
    struct Run {
        qvTreePath parent;
        size_t index = 0;
        std::vector<qvTreeSnapshot> snapshots;
        bool parentExpanded = false;
    };
    wxTreeItemId Insert(Run& run);
    bool Take(const Run& run);

    std::vector<Run> m_Runs;
    qvTreePath m_SelectionBefore;
};

// Replaces the record at a place by another: the wizard's Finish on an existing record.
class qvEditCommand : public qvTreeCommand {
public:
    qvEditCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath path, std::unique_ptr<qvObject> record);

    bool Do() override;
    bool Undo() override;
    void ForgetLoadPlaces() override { m_OtherLoaded = -1; }

private:
    bool Swap();

    qvTreePath m_Path;
    std::unique_ptr<qvObject> m_Other; // the record that is not in the tree now
    int m_OtherLoaded = -1;            // and its load place
    wxString m_OtherLine;              // and its pasted line
};

// Deletes the item at a place with everything below it; the toolkit's Delete chooses
// what is selected next, as a removal always did.
class qvRemoveCommand : public qvTreeCommand {
public:
    qvRemoveCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath path);

    bool Do() override;
    bool Undo() override;
    void ForgetLoadPlaces() override;

private:
    qvTreePath m_Path;
    qvTreeSnapshot m_Snapshot;
};

// Takes the item at a place, with everything below it, to another: a drag and drop.
// The destination is the child `index` of `parent` as the tree is before the move.
class qvMoveToCommand : public qvTreeCommand {
public:
    qvMoveToCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath from, qvTreePath parent,
                    size_t index);

    bool Do() override;
    bool Undo() override;

private:
    bool Carry(const qvTreePath& from, const qvTreePath& to);

    qvTreePath m_From;
    qvTreePath m_Parent;
    size_t m_Index;
    qvTreePath m_To; // where the item is once moved
};

// Changes places of the item at a place with its previous or next sibling.
class qvMoveCommand : public qvTreeCommand {
public:
    qvMoveCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath path, bool up);

    bool Do() override;
    bool Undo() override;

private:
    bool Move(const qvTreePath& from, bool up);

    qvTreePath m_Path;
    bool m_Up;
};
