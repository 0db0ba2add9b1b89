#include "tree/treecommands.h"

#include "model/actionobject.h"
#include "model/conditionobject.h"
#include "model/triggerobject.h"
#include "tree/triggertreectrl.h"

#include <algorithm>

std::unique_ptr<qvObject> qvCloneObject(const qvObject* object) {
    switch (qvClassInfoEnum::GetEnum(object)) {
    case qvItemTrigger:
        return std::make_unique<qvTriggerObject>(static_cast<const qvTriggerObject*>(object));
    case qvItemCondition:
        return std::make_unique<qvConditionObject>(static_cast<const qvConditionObject*>(object));
    case qvItemAction:
        return std::make_unique<qvActionObject>(static_cast<const qvActionObject*>(object));
    case qvItemConditionGroup:
        return std::make_unique<qvConditionGroupObject>();
    case qvItemActionGroup:
        return std::make_unique<qvActionGroupObject>();
    default:
        return std::make_unique<qvTriggerGroupObject>();
    }
}

bool qvEqualObjects(const qvObject& a, const qvObject& b) {
    const int kind = qvClassInfoEnum::GetEnum(&a);
    if (kind != qvClassInfoEnum::GetEnum(&b))
        return false;
    switch (kind) {
    case qvItemTrigger: {
        const auto& x = static_cast<const qvTriggerObject&>(a);
        const auto& y = static_cast<const qvTriggerObject&>(b);
        return x.m_Type == y.m_Type && x.m_Name == y.m_Name && x.m_Contact == y.m_Contact &&
               x.m_EveryHour == y.m_EveryHour && x.m_Hours == y.m_Hours && x.m_Minutes == y.m_Minutes &&
               x.m_Seconds == y.m_Seconds && x.m_MidiNumber == y.m_MidiNumber &&
               x.m_DmxChannel == y.m_DmxChannel && x.m_Button == y.m_Button &&
               x.m_CustomTrigger == y.m_CustomTrigger && x.m_CustomParameters == y.m_CustomParameters;
    }
    case qvItemCondition: {
        const auto& x = static_cast<const qvConditionObject&>(a);
        const auto& y = static_cast<const qvConditionObject&>(b);
        auto sameDate = [](const qvConditionObject::m_DateInfo& p, const qvConditionObject::m_DateInfo& q) {
            return p.m_Month == q.m_Month && p.m_Day == q.m_Day;
        };
        return x.m_Type == y.m_Type && x.m_Name == y.m_Name && x.m_Contact == y.m_Contact &&
               x.m_Weekdays == y.m_Weekdays && x.m_StartHour == y.m_StartHour && x.m_EndHour == y.m_EndHour &&
               sameDate(x.m_StartDate, y.m_StartDate) && sameDate(x.m_EndDate, y.m_EndDate) &&
               x.m_EveryMonth == y.m_EveryMonth && x.m_EveryDay == y.m_EveryDay &&
               x.m_DmxChannel == y.m_DmxChannel;
    }
    case qvItemAction: {
        const auto& x = static_cast<const qvActionObject&>(a);
        const auto& y = static_cast<const qvActionObject&>(b);
        return x.m_Type == y.m_Type && x.m_Name == y.m_Name && x.m_Show == y.m_Show &&
               x.m_Playback == y.m_Playback;
    }
    default: // the group objects hold nothing
        return true;
    }
}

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

qvInsertCommand::qvInsertCommand(qvTriggerTreeCtrl* tree, const wxString& name, qvTreePath parent, size_t index,
                                 qvTreeSnapshot snapshot)
    : qvTreeCommand(tree, name), m_Parent(std::move(parent)), m_Index(index), m_Snapshot(std::move(snapshot)) {}

bool qvInsertCommand::Do() {
    const wxTreeItemId parent = m_Tree->GetItemAt(m_Parent);
    if (!parent.IsOk() || m_Index > m_Tree->GetChildrenCount(parent, false))
        return false;
    m_SelectionBefore = m_Tree->GetItemPath(m_Tree->GetSelection());
    m_ParentExpanded = parent == m_Tree->GetRootItem() || m_Tree->IsExpanded(parent);
    const wxTreeItemId added = m_Tree->InsertSnapshot(parent, m_Index, m_Snapshot);
    if (parent != m_Tree->GetRootItem())
        m_Tree->Expand(parent);
    m_Tree->SelectItem(added);
    m_Tree->EnsureVisible(added);
    return true;
}

bool qvInsertCommand::Undo() {
    const wxTreeItemId parent = m_Tree->GetItemAt(m_Parent);
    qvTreePath path = m_Parent;
    path.push_back(m_Index);
    const wxTreeItemId added = m_Tree->GetItemAt(path);
    if (!added.IsOk())
        return false;
    // Closed while it still has the item: Windows' tree keeps an empty item's open state.
    if (!m_ParentExpanded)
        m_Tree->Collapse(parent);
    m_Tree->Delete(added);
    Select(m_SelectionBefore);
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

bool qvCompositeCommand::Do() {
    for (size_t i = 0; i < m_Commands.size(); ++i) {
        if (!m_Commands[i]->Do()) {
            while (i-- > 0) // what was done is taken back: a step is all or nothing
                m_Commands[i]->Undo();
            return false;
        }
    }
    return !m_Commands.empty();
}

bool qvCompositeCommand::Undo() {
    for (size_t i = m_Commands.size(); i-- > 0;)
        if (!m_Commands[i]->Undo())
            return false;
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

void ForgetCommandPlaces(wxCommand* command) {
    if (auto* tree = dynamic_cast<qvTreeCommand*>(command))
        tree->ForgetLoadPlaces();
    else if (auto* composite = dynamic_cast<qvCompositeCommand*>(command))
        composite->ForgetLoadPlaces();
}

} // namespace

void qvTreeHistory::ForgetLoadPlaces() {
    for (wxList::compatibility_iterator node = GetCommands().GetFirst(); node; node = node->GetNext())
        ForgetCommandPlaces(static_cast<wxCommand*>(node->GetData()));
}

void qvInsertCommand::ForgetLoadPlaces() { ForgetSnapshotPlaces(m_Snapshot); }

void qvRemoveCommand::ForgetLoadPlaces() { ForgetSnapshotPlaces(m_Snapshot); }

void qvCompositeCommand::ForgetLoadPlaces() {
    for (auto& command : m_Commands)
        ForgetCommandPlaces(command.get());
}
