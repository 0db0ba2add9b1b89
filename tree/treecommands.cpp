#include "tree/treecommands.h"

#include "model/actionobject.h"
#include "model/conditionobject.h"
#include "model/records.h"
#include "model/triggerobject.h"
#include "tree/triggertreectrl.h"

#include <wx/wupdlock.h>

#include <algorithm>

bool qvTreeHistory::Submit(wxCommand* command, bool storeIt) {
    const bool done = wxCommandProcessor::Submit(command, storeIt);
    if (done && m_OnChange)
        m_OnChange();
    return done;
}

bool qvTreeHistory::Undo() {
    const bool done = wxCommandProcessor::Undo();
    if (done && m_OnChange)
        m_OnChange();
    return done;
}

bool qvTreeHistory::Redo() {
    const bool done = wxCommandProcessor::Redo();
    if (done && m_OnChange)
        m_OnChange();
    return done;
}

void qvTreeCommand::Select(const qvTreePath& path) {
    const wxTreeItemId item = path.empty() ? wxTreeItemId() : m_Tree->GetItemAt(path);
    if (!item.IsOk()) {
        m_Tree->UnselectAll();
        return;
    }
    m_Tree->SelectItem(item);
    m_Tree->EnsureVisible(item);
}

qvInsertCommand::qvInsertCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath parent,
                                 size_t index, qvTreeSnapshot snapshot)
    : qvTreeCommand(tree, name) {
    std::vector<qvTreeSnapshot> snapshots;
    snapshots.push_back(std::move(snapshot));
    Add(std::move(parent), index, std::move(snapshots));
}

void qvInsertCommand::Add(qvTreePath parent, size_t index, std::vector<qvTreeSnapshot> snapshots) {
    if (!snapshots.empty())
        m_Runs.push_back({std::move(parent), index, std::move(snapshots)});
}

bool qvInsertCommand::Do() {
    if (m_Runs.empty())
        return false;
    m_SelectionBefore = m_Tree->GetItemPath(m_Tree->GetSelection());
    wxTreeItemId last;
    {
        // Frozen, the tree lays itself out once, when thawed, instead of at every
        // expansion; the selection waits for that, as scrolling needs the positions.
        wxWindowUpdateLocker frozen(m_Tree);
        size_t done = 0;
        while (done < m_Runs.size() && (last = Insert(m_Runs[done])).IsOk())
            ++done;
        if (done < m_Runs.size())
            while (done-- > 0) // what was done is taken back: a step is all or nothing
                Take(m_Runs[done]);
    }
    if (!last.IsOk())
        return false;
    m_Tree->SelectItem(last);
    m_Tree->EnsureVisible(last);
    return true;
}

bool qvInsertCommand::Undo() {
    bool taken = true;
    {
        wxWindowUpdateLocker frozen(m_Tree);
        for (size_t i = m_Runs.size(); taken && i-- > 0;)
            taken = Take(m_Runs[i]);
    }
    if (taken)
        Select(m_SelectionBefore);
    return taken;
}

// Puts the run in; its last new item, or none when its place is not in the tree.
wxTreeItemId qvInsertCommand::Insert(Run& run) {
    const wxTreeItemId parent = m_Tree->GetItemAt(run.parent);
    if (!parent.IsOk() || run.index > m_Tree->GetChildrenCount(parent, false))
        return wxTreeItemId();
    const wxTreeItemId root = m_Tree->GetRootItem();
    run.parentExpanded = parent == root || m_Tree->IsExpanded(parent);
    wxTreeItemId added;
    size_t index = run.index;
    for (const qvTreeSnapshot& snapshot : run.snapshots)
        added = m_Tree->InsertSnapshot(parent, index++, snapshot);
    // The parent opens with all above it, as selecting the run's last item opens them: a
    // trigger opened so opens both its groups.
    for (wxTreeItemId above = parent; above.IsOk() && above != root; above = m_Tree->GetItemParent(above))
        if (!m_Tree->IsExpanded(above))
            m_Tree->Expand(above);
    return added;
}

// Deletes the run's items; false, with the tree untouched, when they are not in it.
bool qvInsertCommand::Take(const Run& run) {
    const wxTreeItemId parent = m_Tree->GetItemAt(run.parent);
    const size_t count = run.snapshots.size();
    if (!parent.IsOk() || run.index + count > m_Tree->GetChildrenCount(parent, false))
        return false;
    // Found in one walk with the toolkit's cookies: asking an item for its next sibling
    // searches its parent's children again.
    std::vector<wxTreeItemId> items;
    items.reserve(count);
    wxTreeItemIdValue cookie;
    wxTreeItemId child = m_Tree->GetFirstChild(parent, cookie);
    for (size_t i = 0; i < run.index; ++i)
        child = m_Tree->GetNextChild(parent, cookie);
    for (size_t i = 0; i < count; ++i, child = m_Tree->GetNextChild(parent, cookie))
        items.push_back(child);
    // Closed while it still has the items: Windows' tree keeps an empty item's open state.
    if (!run.parentExpanded)
        m_Tree->Collapse(parent);
    // The last first, as each was put in after the one before it.
    for (size_t i = count; i-- > 0;)
        m_Tree->Delete(items[i]);
    return true;
}

qvEditCommand::qvEditCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath path,
                             std::unique_ptr<qvObject> record)
    : qvTreeCommand(tree, name), m_Path(std::move(path)), m_Other(std::move(record)) {}

bool qvEditCommand::Swap() {
    const wxTreeItemId item = m_Tree->GetItemAt(m_Path);
    if (!item.IsOk() || !m_Other)
        return false;
    m_Other.reset(m_Tree->ReplaceObject(item, m_Other.release(), m_OtherLoaded, m_OtherLine));
    Select(m_Path);
    return true;
}

bool qvEditCommand::Do() { return Swap(); }

bool qvEditCommand::Undo() { return Swap(); }

qvRemoveCommand::qvRemoveCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath path)
    : qvTreeCommand(tree, name), m_Path(std::move(path)) {}

bool qvRemoveCommand::Do() {
    const wxTreeItemId item = m_Tree->GetItemAt(m_Path);
    if (!item.IsOk() || m_Path.empty())
        return false;
    m_Snapshot = m_Tree->TakeSnapshot(item);
    // What is selected next is the toolkit's choice, as Remove has always left it (on GTK
    // the next sibling, else the parent: the hidden root after the last trigger). A redo
    // deletes again and gets the same.
    m_Tree->Delete(item);
    // The generic tree selects at idle time: done now, the step is whole when it returns.
    m_Tree->OnInternalIdle();
    return true;
}

bool qvRemoveCommand::Undo() {
    qvTreePath parentPath(m_Path.begin(), m_Path.end() - 1);
    const wxTreeItemId parent = m_Tree->GetItemAt(parentPath);
    if (!parent.IsOk() || m_Path.back() > m_Tree->GetChildrenCount(parent, false))
        return false;
    const wxTreeItemId item = m_Tree->InsertSnapshot(parent, m_Path.back(), m_Snapshot);
    m_Tree->SelectItem(item);
    m_Tree->EnsureVisible(item);
    return true;
}

qvMoveToCommand::qvMoveToCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath from,
                                 qvTreePath parent, size_t index)
    : qvTreeCommand(tree, name), m_From(std::move(from)), m_Parent(std::move(parent)), m_Index(index) {}

bool qvMoveToCommand::Do() {
    const wxTreeItemId item = m_Tree->GetItemAt(m_From);
    const wxTreeItemId parent = m_Tree->GetItemAt(m_Parent);
    if (m_From.empty() || !item.IsOk() || !parent.IsOk() || m_Index > m_Tree->GetChildrenCount(parent, false))
        return false;
    // The destination as it is once the item has left its place: a later sibling of
    // the item, or an item below a later sibling, moves up by one.
    m_To = m_Parent;
    m_To.push_back(m_Index);
    const size_t depth = m_From.size() - 1;
    if (m_To.size() > depth && std::equal(m_From.begin(), m_From.begin() + depth, m_To.begin()) &&
        m_To[depth] > m_From[depth])
        --m_To[depth];
    return Carry(m_From, m_To);
}

bool qvMoveToCommand::Undo() { return Carry(m_To, m_From); }

// Takes the item at `from`, with all below it, to `to`: a place as the tree is once the
// item has left its own.
bool qvMoveToCommand::Carry(const qvTreePath& from, const qvTreePath& to) {
    const wxTreeItemId item = m_Tree->GetItemAt(from);
    if (!item.IsOk())
        return false;
    const qvTreeSnapshot snapshot = m_Tree->TakeSnapshot(item);
    m_Tree->Delete(item);
    const qvTreePath parent(to.begin(), to.end() - 1);
    const wxTreeItemId moved = m_Tree->InsertSnapshot(m_Tree->GetItemAt(parent), to.back(), snapshot);
    m_Tree->SelectItem(moved);
    m_Tree->EnsureVisible(moved);
    return true;
}

qvMoveCommand::qvMoveCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath path, bool up)
    : qvTreeCommand(tree, name), m_Path(std::move(path)), m_Up(up) {}

bool qvMoveCommand::Move(const qvTreePath& from, bool up) {
    const wxTreeItemId item = m_Tree->GetItemAt(from);
    if (!item.IsOk())
        return false;
    const bool moved = up ? m_Tree->qvTreeCtrl::MoveItemUp(item, 1) : m_Tree->qvTreeCtrl::MoveItemDown(item, 1);
    if (moved)
        m_Tree->EnsureVisible(m_Tree->GetSelection());
    return moved;
}

bool qvMoveCommand::Do() { return !m_Path.empty() && Move(m_Path, m_Up); }

bool qvMoveCommand::Undo() {
    qvTreePath moved = m_Path;
    if (m_Up)
        --moved.back();
    else
        ++moved.back();
    return Move(moved, !m_Up);
}

namespace {

void ForgetSnapshotPlaces(qvTreeSnapshot& snapshot) {
    snapshot.loaded = -1;
    for (qvTreeSnapshot& child : snapshot.children)
        ForgetSnapshotPlaces(child);
}

} // namespace

void qvTreeHistory::ForgetLoadPlaces() {
    for (wxList::compatibility_iterator node = GetCommands().GetFirst(); node; node = node->GetNext())
        if (auto* command = dynamic_cast<qvTreeCommand*>(static_cast<wxCommand*>(node->GetData())))
            command->ForgetLoadPlaces();
}

void qvInsertCommand::ForgetLoadPlaces() {
    for (Run& run : m_Runs)
        for (qvTreeSnapshot& snapshot : run.snapshots)
            ForgetSnapshotPlaces(snapshot);
}

void qvRemoveCommand::ForgetLoadPlaces() { ForgetSnapshotPlaces(m_Snapshot); }
