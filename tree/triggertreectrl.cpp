#include "tree/triggertreectrl.h"

#include "model/documentcommands.h"
#include "model/fileidentity.h"
#include "model/records.h"
#include "model/triggerdocument.h"
#include "tree/treeitemdata.h"
#include "widgets/messagebox.h"
#include "triggerfile/configfile.h"
#include "wizard/actionwizard.h"
#include "wizard/conditionwizard.h"
#include "wizard/triggerwizard.h"
#include "wizard/wizard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/event.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cwctype>
#include <type_traits>
#include <unordered_map>

wxDEFINE_EVENT(qvEVT_TREE_EDITED, wxCommandEvent);

wxBEGIN_EVENT_TABLE(qvTriggerTreeCtrl, qvTreeCtrl)
    EVT_TREE_ITEM_EXPANDED(wxID_ANY, qvTriggerTreeCtrl::OnExpand)
    EVT_TREE_ITEM_EXPANDING(wxID_ANY, qvTriggerTreeCtrl::OnExpanding)
    EVT_TREE_BEGIN_DRAG(wxID_ANY, qvTriggerTreeCtrl::OnBeginDrag)
    EVT_TREE_END_DRAG(wxID_ANY, qvTriggerTreeCtrl::OnEndDrag)
wxEND_EVENT_TABLE()

namespace {

// Made once: a large file has two such items per trigger.
const wxString ConditionsText = L"Conditions";
const wxString ActionsText = L"Actions";

// How a trigger was shown (qvDocumentTrigger::shown): open, and which of its groups; a new
// trigger is shown open with all below it.
const uint8_t ShownOpen = qvDocumentTrigger::ShownOpen;
const uint8_t ShownConditions = qvDocumentTrigger::ShownConditions;
const uint8_t ShownActions = qvDocumentTrigger::ShownActions;
const uint8_t ShownNew = qvDocumentTrigger::ShownNew;

// The reader's errors as the editor shows them: the position in the caption, the
// file in the message.
void ShowReaderError(const qvConfigFileReport& report) {
    if (report.kind != qvConfigFileReport::Error)
        return;
    wxMessageBox(report.file,
                 wxString::Format("Config File Error on Line %d:%d\n%s", report.line, report.column, report.text),
                 wxOK | wxCENTRE);
}

wxString TitleOf(const qvObject* object) {
    switch (qvClassInfoEnum::GetEnum(object)) {
    case qvItemConditionGroup:
        return ConditionsText;
    case qvItemActionGroup:
        return ActionsText;
    default:
        return qvRecordTitle(object);
    }
}

// More pasted triggers than this are shown open with their groups closed: the tree measures
// the text of every row it shows, and the groups' rows are four fifths of a large paste's.
const size_t LargePaste = 1000;

} // namespace

qvTriggerTreeCtrl::qvTriggerTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                     long style)
    : qvTreeCtrl(parent, id, position, size, style), m_Document(std::make_unique<qvDocument>(wxGetProcessId())),
      m_DragScroll(this) {
    SetItemData(GetRootItem(), new qvTreeItemData(qvTreeItemData::TriggerGroup()));
    Bind(wxEVT_TIMER, &qvTriggerTreeCtrl::OnDragScrollTimer, this, m_DragScroll.GetId());
    Bind(wxEVT_LEFT_DOWN, &qvTriggerTreeCtrl::OnLeftDown, this);
    // Escape clears the selection, as a click below the items does: the commands then act
    // on every trigger (Expand All, Collapse All) or add one at the end.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        const wxTreeItemId selection = GetSelection();
        if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers() || !selection.IsOk() ||
            selection == GetRootItem()) {
            event.Skip();
            return;
        }
        Unselect();
    });
    m_Document->AddObserver(this);
}

qvTriggerTreeCtrl::~qvTriggerTreeCtrl() {
    // The items refer to the document's records: they go first, telling nobody (Windows'
    // tree reports the selection it moves, to handlers that may be gone by now).
    m_Document->RemoveObserver(this);
    wxEventBlocker quiet(this);
    DeleteChildren(GetRootItem());
}

wxString qvTriggerTreeCtrl::GetRecordWord(int type) {
    switch (type) {
    case qvItemTrigger:
        return "trigger";
    case qvItemCondition:
        return "condition";
    case qvItemAction:
        return "action";
    default:
        return wxString();
    }
}

// Climbs from the item to the root and notes its index at each level, so the numbers read from the
// top down: the second condition of the third trigger is {2, 0, 1}, the 0 being the conditions
// group. The root gives an empty path, and so does an invalid item; callers that must tell them
// apart check first.
qvTreePath qvTriggerTreeCtrl::GetItemPath(wxTreeItemId item) const {
    qvTreePath path;
    const wxTreeItemId root = GetRootItem();
    while (item.IsOk() && item != root) {
        // Counted with the toolkit's cookies: each step to a previous sibling searches
        // the parent's children again, quadratic among 10,000 triggers.
        const wxTreeItemId parent = GetItemParent(item);
        size_t index = 0;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId sibling = GetFirstChild(parent, cookie); sibling.IsOk() && sibling != item;
             sibling = GetNextChild(parent, cookie))
            ++index;
        path.insert(path.begin(), index);
        item = parent;
    }
    return path;
}

// The reverse of GetItemPath: {2, 0, 1} leads to the third trigger, its first group and that
// group's second record. An empty path is the root. An index past the last child gives an invalid
// item. A path holds only as long as nothing is inserted or removed before it on one of its
// levels.
wxTreeItemId qvTriggerTreeCtrl::GetItemAt(const qvTreePath& path) const {
    wxTreeItemId item = GetRootItem();
    for (const size_t index : path) {
        wxTreeItemIdValue cookie;
        wxTreeItemId child = GetFirstChild(item, cookie);
        for (size_t i = 0; i < index && child.IsOk(); ++i)
            child = GetNextChild(item, cookie);
        if (!child.IsOk())
            return wxTreeItemId();
        item = child;
    }
    return item;
}

wxTreeItemId qvTriggerTreeCtrl::TriggerItem(size_t index) const { return GetItemAt(qvTreePath{index}); }

wxTreeItemId qvTriggerTreeCtrl::MadeItemAt(const qvTreePath& path) {
    if (!m_Document->IsPlace(path))
        return wxTreeItemId();
    if (path.size() > 1) {
        const wxTreeItemId trigger = TriggerItem(path[0]);
        if (trigger.IsOk() && !AreItemsMade(trigger))
            MakeItems(trigger);
    }
    return GetItemAt(path);
}

qvObject* qvTriggerTreeCtrl::GetObject(wxTreeItemId item) const {
    const auto* data = item.IsOk() ? static_cast<qvTreeItemData*>(GetItemData(item)) : nullptr;
    return data ? data->m_Object : nullptr;
}

int qvTriggerTreeCtrl::GetLoadIndex(wxTreeItemId item) const {
    const qvDocumentRecord* record = item.IsOk() ? m_Document->GetRecord(GetItemPath(item)) : nullptr;
    // Places of an earlier load (kept by the history) are no longer any.
    return record && record->m_Loaded >= 0 && static_cast<size_t>(record->m_Loaded) < GetLoadedRecords().size()
               ? record->m_Loaded
               : -1;
}

uint64_t qvTriggerTreeCtrl::GetSerial(wxTreeItemId item) const {
    const qvDocumentRecord* record = item.IsOk() ? m_Document->GetRecord(GetItemPath(item)) : nullptr;
    return record ? record->GetSerial() : 0;
}

bool qvTriggerTreeCtrl::Submit(std::unique_ptr<qvDocumentCommand> command) {
    command->SetSelectionBefore(GetItemPath(GetSelection()));
    return m_Document->GetHistory().Submit(std::move(command));
}

bool qvTriggerTreeCtrl::IsRecord(int type) {
    return type == qvItemTrigger || type == qvItemCondition || type == qvItemAction;
}

// An invalid item counts as the trigger group, the same as the root, so that commands given
// without a selection act on the whole document. Code that needs a real item has to check IsOk
// itself.
int qvTriggerTreeCtrl::GetItemType(wxTreeItemId item) {
    if (!item.IsOk())
        return qvItemTriggerGroup;
    const auto* data = static_cast<qvTreeItemData*>(GetItemData(item));
    // Only an item caught in the middle of a move has no payload.
    return data ? qvClassInfoEnum::GetEnum(data->m_Object) : qvItemOther;
}

// When a trigger is opened outside a move, both of its groups open with it: the first child is the
// conditions group, the last the actions group. Those calls raise this event again, but for
// groups, which the type check turns away, so it goes no deeper.
void qvTriggerTreeCtrl::OnExpand(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (m_Moving || GetItemType(item) != qvItemTrigger)
        return;
    wxTreeItemIdValue cookie;
    Expand(GetFirstChild(item, cookie));
    Expand(GetLastChild(item));
}

// --- The items below a trigger

const qvTriggerItemData* qvTriggerTreeCtrl::TriggerData(wxTreeItemId item) const {
    const auto* data = item.IsOk() ? static_cast<const qvTreeItemData*>(GetItemData(item)) : nullptr;
    return data && qvClassInfoEnum::GetEnum(data->m_Object) == qvItemTrigger
               ? static_cast<const qvTriggerItemData*>(data)
               : nullptr;
}

bool qvTriggerTreeCtrl::AreItemsMade(wxTreeItemId item) const {
    return item.IsOk() && qvTreeCtrl::GetChildrenCount(item, false) > 0;
}

wxTreeItemId qvTriggerTreeCtrl::AppendRecord(wxTreeItemId parent, const qvDocumentRecord& record) {
    auto* object = const_cast<qvObject*>(record.GetObject()); // the payload shows it; only commands change it
    return AppendItem(parent, TitleOf(object), -1, -1, new qvTreeItemData(object));
}

void qvTriggerTreeCtrl::MakeItems(wxTreeItemId item) {
    const qvTriggerItemData* data = TriggerData(item);
    if (!data || AreItemsMade(item))
        return;
    const qvDocumentTrigger& trigger = *data->m_Trigger;
    const wxTreeItemId conditions =
        AppendItem(item, ConditionsText, -1, -1, new qvTreeItemData(qvTreeItemData::ConditionGroup()));
    const wxTreeItemId actions =
        AppendItem(item, ActionsText, -1, -1, new qvTreeItemData(qvTreeItemData::ActionGroup()));
    for (const qvDocumentRecord& record : trigger.conditions)
        AppendRecord(conditions, record);
    for (const qvDocumentRecord& record : trigger.actions)
        AppendRecord(actions, record);
}

void qvTriggerTreeCtrl::Expand(const wxTreeItemId& item) {
    MakeItems(item);
    qvTreeCtrl::Expand(item);
}

void qvTriggerTreeCtrl::OnExpanding(wxTreeEvent& event) {
    event.Skip();
    MakeItems(event.GetItem());
}

wxTreeItemId qvTriggerTreeCtrl::InsertTrigger(size_t index, const qvDocumentTrigger& trigger) {
    auto* object = const_cast<qvObject*>(trigger.trigger.GetObject());
    const wxTreeItemId item =
        InsertItem(GetRootItem(), index, TitleOf(object), -1, -1, new qvTriggerItemData(object, &trigger));
    if (m_Document->GetTriggerCount() <= m_ItemsMadeAtOnce)
        MakeItems(item);
    else
        SetItemHasChildren(item, true); // its items come when it is opened
    return item;
}

uint8_t qvTriggerTreeCtrl::ShownOf(wxTreeItemId item) const {
    if (!AreItemsMade(item) || !IsExpanded(item))
        return 0;
    wxTreeItemIdValue cookie;
    const wxTreeItemId conditions = GetFirstChild(item, cookie);
    return ShownOpen | (IsExpanded(conditions) ? ShownConditions : 0) |
           (IsExpanded(GetLastChild(item)) ? ShownActions : 0);
}

void qvTriggerTreeCtrl::ShowAsBefore(wxTreeItemId item, const qvDocumentTrigger& trigger) {
    if (!(trigger.shown & ShownOpen))
        return;
    const bool wasMoving = m_Moving;
    m_Moving = true; // expanding restores a state and asks for nothing more
    MakeItems(item);
    wxTreeItemIdValue cookie;
    const wxTreeItemId conditions = GetFirstChild(item, cookie);
    // Only an item with children can be expanded.
    if (trigger.shown & ShownConditions && ItemHasChildren(conditions))
        Expand(conditions);
    if (trigger.shown & ShownActions && ItemHasChildren(GetLastChild(item)))
        Expand(GetLastChild(item));
    Expand(item);
    m_Moving = wasMoving;
}

void qvTriggerTreeCtrl::OpenWithAbove(wxTreeItemId item) {
    // The item opens with all above it, as selecting a record in it opens them: a trigger
    // opened so opens both its groups.
    const wxTreeItemId root = GetRootItem();
    for (wxTreeItemId above = item; above.IsOk() && above != root; above = GetItemParent(above))
        if (!IsExpanded(above))
            Expand(above);
}

// --- Following the document

void qvTriggerTreeCtrl::DocumentReplacing() {
    // The items refer to records that are about to go.
    DeleteChildren(GetRootItem());
}

void qvTriggerTreeCtrl::DocumentChanged(const qvDocumentChange& change) {
    if (change.kind == qvDocumentChange::Saved)
        return;
    if (change.kind == qvDocumentChange::Replaced) {
        wxWindowUpdateLocker frozen(this); // one repaint for the whole file
        DeleteChildren(GetRootItem());
        const wxTreeItemId root = GetRootItem();
        const bool all = m_Document->GetTriggerCount() <= m_ItemsMadeAtOnce;
        for (size_t i = 0; i < m_Document->GetTriggerCount(); ++i) {
            const qvDocumentTrigger& trigger = m_Document->GetTrigger(i);
            auto* object = const_cast<qvObject*>(trigger.trigger.GetObject());
            const wxTreeItemId item = AppendItem(root, TitleOf(object), -1, -1, new qvTriggerItemData(object, &trigger));
            if (all)
                MakeItems(item);
            else
                SetItemHasChildren(item, true);
        }
        return;
    }
    std::vector<const qvDocumentTrigger*> open;
    bool removed = false;
    {
        // Frozen, the tree lays itself out once, when thawed, instead of at every
        // expansion; the selection waits for that, as scrolling needs the positions.
        wxWindowUpdateLocker frozen(this);
        for (const qvDocumentStep& step : change.steps) {
            Follow(step, open);
            removed |= step.kind == qvDocumentStep::Remove;
        }
        for (const qvDocumentTrigger* trigger : open) {
            const long index = m_Document->FindTrigger(trigger);
            if (index < 0)
                continue;
            const wxTreeItemId item = TriggerItem(static_cast<size_t>(index));
            MakeItems(item);
            OpenWithAbove(item);
        }
    }
    switch (change.select) {
    case qvDocumentChange::Path:
        ShowRecord(change.selection);
        break;
    case qvDocumentChange::None:
        UnselectAll();
        break;
    case qvDocumentChange::Leave:
        // What is selected after a removal is the toolkit's choice, as deleting an item has
        // always left it (on GTK the next sibling, else the parent). The generic tree selects
        // at idle time: done now, the step is whole when it returns.
        if (removed)
            OnInternalIdle();
        break;
    }
    wxCommandEvent edited(qvEVT_TREE_EDITED, GetId());
    edited.SetEventObject(this);
    ProcessWindowEvent(edited);
}

void qvTriggerTreeCtrl::Follow(const qvDocumentStep& step, std::vector<const qvDocumentTrigger*>& open) {
    const wxTreeItemId root = GetRootItem();
    wxTreeItemId parent = root;
    if (!step.parent.empty()) {
        // A trigger's records are items only once they were made; until then the trigger
        // shows the document as it is whenever they are.
        const wxTreeItemId trigger = TriggerItem(step.parent[0]);
        if (!AreItemsMade(trigger)) {
            if (step.kind == qvDocumentStep::Insert && step.open) {
                if (step.memo)
                    *step.memo = 0; // its group was not open
                open.push_back(TriggerData(trigger)->m_Trigger);
            }
            return;
        }
        parent = GetItemAt(step.parent);
    }
    switch (step.kind) {
    case qvDocumentStep::Insert:
        if (parent == root) {
            for (size_t i = 0; i < step.count; ++i) {
                const qvDocumentTrigger& trigger = m_Document->GetTrigger(step.index + i);
                ShowAsBefore(InsertTrigger(step.index + i, trigger), trigger);
            }
            return;
        }
        {
            const qvDocumentTrigger& trigger = m_Document->GetTrigger(step.parent[0]);
            const std::vector<qvDocumentRecord>& records = trigger.Group(step.parent[1]);
            for (size_t i = 0; i < step.count; ++i) {
                const qvDocumentRecord& record = records[step.index + i];
                auto* object = const_cast<qvObject*>(record.GetObject());
                InsertItem(parent, step.index + i, TitleOf(object), -1, -1, new qvTreeItemData(object));
            }
        }
        if (step.open) {
            if (step.memo)
                *step.memo = IsExpanded(parent) ? 1 : 0;
            OpenWithAbove(parent);
        }
        return;
    case qvDocumentStep::Remove: {
        // Found in one walk with the toolkit's cookies: asking an item for its next sibling
        // searches its parent's children again.
        std::vector<wxTreeItemId> items;
        items.reserve(step.count);
        wxTreeItemIdValue cookie;
        wxTreeItemId child = GetFirstChild(parent, cookie);
        for (size_t i = 0; i < step.index && child.IsOk(); ++i)
            child = GetNextChild(parent, cookie);
        for (size_t i = 0; i < step.count && child.IsOk(); ++i, child = GetNextChild(parent, cookie))
            items.push_back(child);
        if (parent == root) {
            // How each was shown goes with it, for an undo that brings it back.
            for (const wxTreeItemId& item : items)
                TriggerData(item)->m_Trigger->shown = ShownOf(item);
        } else if (step.memo && !*step.memo) {
            // The group closes again as it was before the insert this undoes, while it still
            // has the items: Windows' tree keeps an empty item's open state.
            Collapse(parent);
        }
        // The last first, as each was put in after the one before it.
        for (size_t i = items.size(); i-- > 0;)
            Delete(items[i]);
        return;
    }
    case qvDocumentStep::Replace: {
        qvTreePath path = step.parent;
        path.push_back(step.index);
        const wxTreeItemId item = GetItemAt(path);
        const qvDocumentRecord* record = m_Document->GetRecord(path);
        if (!item.IsOk() || !record)
            return;
        static_cast<qvTreeItemData*>(GetItemData(item))->m_Object = const_cast<qvObject*>(record->GetObject());
        SetItemText(item, TitleOf(record->GetObject()));
        return;
    }
    case qvDocumentStep::MoveUp:
    case qvDocumentStep::MoveDown: {
        qvTreePath path = step.parent;
        path.push_back(step.index);
        const wxTreeItemId item = GetItemAt(path);
        const bool up = step.kind == qvDocumentStep::MoveUp;
        const wxTreeItemId other = up ? GetPrevSibling(item) : GetNextSibling(item);
        if (!item.IsOk() || !other.IsOk())
            return;
        if (up)
            qvTreeCtrl::MoveItemUp(item, 1);
        else
            qvTreeCtrl::MoveItemDown(item, 1);
        // A trigger whose items are not made takes its button along.
        if (parent == root)
            for (const size_t index : {step.index, up ? step.index - 1 : step.index + 1}) {
                const wxTreeItemId moved = TriggerItem(index);
                if (!AreItemsMade(moved))
                    SetItemHasChildren(moved, true);
            }
        return;
    }
    }
}

// --- The document's transitions

bool qvTriggerTreeCtrl::OpenFile(wxString path) {
    const bool opened =
        Fill([&](const qvDocument::ReportTaker& report) { return m_Document->Load(path, report); });
    if (!opened)
        qvShowMessageBox(nullptr, "Unable to find trigger file\n" + qvDescribeOpenFailure(path), "Message",
                         wxOK | wxCENTRE);
    return opened;
}

bool qvTriggerTreeCtrl::OpenRecoveryCopy(const wxString& copy, const qvRecoveryInfo& info) {
    return Fill([&](const qvDocument::ReportTaker& report) { return m_Document->Recover(copy, info, report); });
}

bool qvTriggerTreeCtrl::Fill(const std::function<bool(const qvDocument::ReportTaker&)>& load) {
    // The reader's errors wait until the tree is filled and shown: a box over a window
    // that is frozen half-way would stand on an unpainted window.
    std::vector<qvConfigFileReport> errors;
    const bool opened = load([&](const qvConfigFileReport& report) {
        if (report.kind == qvConfigFileReport::Error)
            errors.push_back(report);
    });
    if (opened && !errors.empty()) {
        wxSafeYield(nullptr, true); // paints the window, taking no input meanwhile
        for (const qvConfigFileReport& report : errors)
            ShowReaderError(report);
    }
    return opened;
}

void qvTriggerTreeCtrl::NewDocument() { m_Document->New(); }

bool qvTriggerTreeCtrl::SaveFile(wxString path) {
    wxString error;
    if (m_Document->Save(path, &error))
        return true;
    wxMessageBox(wxString::Format("The trigger file could not be saved:\n%s\n\n%s", path, error),
                 "Unable to save trigger file", wxOK | wxICON_ERROR | wxCENTRE);
    return false;
}

void qvTriggerTreeCtrl::WriteChildren(wxTreeItemId parent, qvTriggerFileWriter& file) {
    const qvTreePath path = GetItemPath(parent);
    if (path.size() == 1) { // a trigger's records, without the trigger's own line
        m_Document->Write({path[0], 0}, file);
        m_Document->Write({path[0], 1}, file);
    } else if (path.size() != 3) {
        m_Document->Write(path, file);
    }
}

wxString qvTriggerTreeCtrl::GetCopyText(wxTreeItemId item) {
    qvTriggerFileWriter file;
    if (item.IsOk() && item != GetRootItem())
        m_Document->Write(GetItemPath(item), file);
    return wxString::FromUTF8(file.GetText().data(), file.GetText().size());
}

// --- The editing commands

wxArrayString qvTriggerTreeCtrl::GetTypeString() {
    wxArrayString labels;
    auto set = [&labels](const char* add, const char* edit, const char* remove) {
        labels.push_back(add);
        labels.push_back(edit);
        labels.push_back(remove);
    };
    switch (GetItemType(GetSelection())) {
    case qvItemTrigger:
        set("Add trigger", "Edit trigger", "Remove trigger");
        break;
    case qvItemConditionGroup:
        set("Add condition", "-", "-");
        break;
    case qvItemCondition:
        set("Add condition", "Edit condition", "Remove condition");
        break;
    case qvItemActionGroup:
        set("Add action", "-", "-");
        break;
    case qvItemAction:
        set("Add action", "Edit action", "Remove action");
        break;
    default: // no selection, or the root
        set("Add trigger", "-", "-");
        break;
    }
    return labels;
}

void qvTriggerTreeCtrl::AddTreeItem() {
    const wxTreeItemId selection = GetSelection();
    switch (GetItemType(selection)) {
    case qvItemConditionGroup:
        AddNewConditionWizard(selection, nullptr);
        break;
    // A selected condition only tells which group is meant: the new one goes to the end of that
    // group, not next to the selection. Actions are treated alike.
    case qvItemCondition:
        AddNewConditionWizard(GetItemParent(selection), nullptr);
        break;
    case qvItemActionGroup:
        AddNewActionWizard(selection, nullptr);
        break;
    case qvItemAction:
        AddNewActionWizard(GetItemParent(selection), nullptr);
        break;
    case qvItemOther:
        break;
    default: // no selection, the root or a trigger: a new trigger goes to the end
        AddNewTriggerWizard(GetRootItem(), nullptr);
        break;
    }
}

void qvTriggerTreeCtrl::EditTreeItem() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (!IsRecord(type))
        return;
    qvObject* object = GetObject(selection);
    if (type == qvItemTrigger)
        AddNewTriggerWizard(selection, object);
    else if (type == qvItemCondition)
        AddNewConditionWizard(selection, object);
    else
        AddNewActionWizard(selection, object);
}

void qvTriggerTreeCtrl::ActivateItem(wxTreeItemId item) {
    if (!IsRecord(GetItemType(item))) {
        if (ItemHasChildren(item))
            Toggle(item);
        return;
    }
    if (GetSelection() != item)
        SelectItem(item);
    EditTreeItem();
}

void qvTriggerTreeCtrl::RemoveTreeItem() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (IsRecord(type))
        Submit(std::make_unique<qvRemoveCommand>("Remove " + GetRecordWord(type), GetItemPath(selection)));
}

void qvTriggerTreeCtrl::MoveItemUp() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (IsRecord(type) && GetPrevSibling(selection).IsOk())
        Submit(std::make_unique<qvMoveCommand>("Move " + GetRecordWord(type) + " up", GetItemPath(selection), true));
}

void qvTriggerTreeCtrl::MoveItemDown() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (IsRecord(type) && GetNextSibling(selection).IsOk())
        Submit(std::make_unique<qvMoveCommand>("Move " + GetRecordWord(type) + " down", GetItemPath(selection),
                                               false));
}

template <class Wizard, class Record> void qvTriggerTreeCtrl::RunWizard(wxTreeItemId item, qvObject* object) {
    auto* wizard = new Wizard(static_cast<Record*>(object), m_Parent);
    wizard->Run();
    std::unique_ptr<qvObject> result(wizard->GetObject());
    const bool finished = wizard->GetReturnCode() == wxID_OK;
    wizard->Destroy();
    SetFocus(); // Enter then acts on the tree's selection, not on the button that was pressed
    if (!finished)
        return; // the pages bound to the copy are never shown again
    const wxString word = GetRecordWord(qvClassInfoEnum::GetEnum(result.get()));
    if (object) {
        if (qvEqualObjects(*object, *result))
            return; // Finish without a change edits nothing: no step, and the load place stays
        Submit(std::make_unique<qvEditCommand>("Edit " + word, GetItemPath(item), std::move(result)));
        return;
    }
    auto add = std::make_unique<qvInsertCommand>("Add " + word);
    const qvTreePath parent = GetItemPath(item);
    if (std::is_same<Record, qvTriggerObject>::value) {
        std::vector<std::unique_ptr<qvDocumentTrigger>> triggers;
        triggers.push_back(std::make_unique<qvDocumentTrigger>());
        triggers.back()->trigger = qvDocumentRecord(std::move(result));
        triggers.back()->shown = ShownNew;
        add->AddTriggers(m_Document->GetTriggerCount(), std::move(triggers));
    } else if (parent.size() == 2) {
        std::vector<qvDocumentRecord> records;
        records.emplace_back(std::move(result));
        add->AddRecords(parent[0], parent[1], m_Document->GetChildCount(parent), std::move(records));
    }
    Submit(std::move(add));
}

void qvTriggerTreeCtrl::AddNewTriggerWizard(wxTreeItemId item, qvObject* object) {
    RunWizard<qvTriggerWizard, qvTriggerObject>(item, object);
}

void qvTriggerTreeCtrl::AddNewConditionWizard(wxTreeItemId item, qvObject* object) {
    RunWizard<qvConditionWizard, qvConditionObject>(item, object);
}

void qvTriggerTreeCtrl::AddNewActionWizard(wxTreeItemId item, qvObject* object) {
    RunWizard<qvActionWizard, qvActionObject>(item, object);
}

void qvTriggerTreeCtrl::CopyTreeItem() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (!selection.IsOk() || type == qvItemTriggerGroup || type == qvItemOther)
        return;
    wxClipboard* clipboard = wxTheClipboard;
    if (!clipboard->Open())
        return;
    clipboard->UsePrimarySelection(false); // the primary selection is the user's mouse text
    // The clipboard owns the data object from here on; it must not be deleted.
    clipboard->SetData(new wxTextDataObject(GetCopyText(selection)));
    clipboard->Close();
}

void qvTriggerTreeCtrl::CutTreeItem() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (!IsRecord(type))
        return;
    CopyTreeItem();
    Submit(std::make_unique<qvRemoveCommand>("Cut " + GetRecordWord(type), GetItemPath(selection)));
}

void qvTriggerTreeCtrl::DuplicateTreeItem() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (!IsRecord(type))
        return;
    const qvTreePath path = GetItemPath(selection);
    auto duplicate = std::make_unique<qvInsertCommand>("Duplicate " + GetRecordWord(type));
    // A copy was not read from the file: it has no load place and no pasted line.
    if (path.size() == 1) {
        std::vector<std::unique_ptr<qvDocumentTrigger>> copy;
        copy.push_back(m_Document->GetTrigger(path[0]).Clone(false));
        copy.back()->shown = ShownOf(selection); // shown as the one it copies
        duplicate->AddTriggers(path[0] + 1, std::move(copy));
    } else {
        std::vector<qvDocumentRecord> copy;
        copy.push_back(m_Document->GetRecord(path)->Clone(false));
        duplicate->AddRecords(path[0], path[1], path[2] + 1, std::move(copy));
    }
    Submit(std::move(duplicate));
}

namespace {

// True when the clipboard offers text whose bytes are not UTF-8: the toolkit then hands
// it over as no text at all. Only GTK takes text as UTF-8 bytes; Windows' is UTF-16.
bool IsClipboardTextUndecodable(wxClipboard& clipboard) {
#ifdef __WXGTK__
    wxCustomDataObject raw(wxDataFormat("UTF8_STRING"));
    if (!clipboard.IsSupported(raw.GetFormat()) || !clipboard.GetData(raw) || raw.GetSize() == 0)
        return false;
    const char* bytes = static_cast<const char*>(raw.GetData());
    size_t size = raw.GetSize();
    while (size > 0 && bytes[size - 1] == '\0') // some programs offer the terminator too
        --size;
    // FromUTF8 returns an empty string for bytes it cannot decode, so an empty result from a
    // non-empty input means invalid text. The size is tested again because the bytes may have been
    // nothing but terminators.
    return size > 0 && wxString::FromUTF8(bytes, size).empty();
#else
    (void)clipboard;
    return false;
#endif
}

} // namespace

void qvTriggerTreeCtrl::PasteTreeItem() {
    wxClipboard* clipboard = wxTheClipboard;
    if (!clipboard->Open())
        return;
    clipboard->UsePrimarySelection(false);
    wxTextDataObject data;
    const bool got = clipboard->IsSupported(wxDF_UNICODETEXT) && clipboard->GetData(data);
    // Asked only when the text arrived empty, and while the clipboard is still open, since the raw
    // bytes are read from it.
    const bool undecodable = got && data.GetText().empty() && IsClipboardTextUndecodable(*clipboard);
    // Closed before a message box or a question can appear: other programs cannot use the
    // clipboard while it is held open.
    clipboard->Close();
    if (undecodable)
        wxMessageBox("The clipboard text is not valid UTF-8.", "Paste", wxOK | wxICON_ERROR | wxCENTRE, m_Parent);
    else if (got)
        PasteText(data.GetText());
}


bool qvTriggerTreeCtrl::PasteText(const wxString& text) {
    qvPastedRecords records;
    wxString error;
    if (!qvReadPastedText(text, records, &error)) {
        wxMessageBox(error, "Paste", wxOK | wxICON_ERROR | wxCENTRE, m_Parent);
        return false;
    }
    const bool loose = !records.loose.conditions.empty() || !records.loose.actions.empty();
    if (!loose && records.triggers.empty()) {
        wxMessageBox("The clipboard holds no trigger, condition or action.", "Paste", wxOK | wxCENTRE, m_Parent);
        return false;
    }
    const wxTreeItemId selection = GetSelection();
    const qvTreePath selected = GetItemPath(selection);
    if (loose && selected.empty()) {
        wxMessageBox("Conditions and actions are pasted into a trigger: select the trigger, or one of its "
                     "records, first.",
                     "Paste", wxOK | wxCENTRE, m_Parent);
        return false;
    }
    // A word the reading replaces by something else would be saved as that, silently:
    // the user hears of it first, worded as check words it.
    const std::vector<wxString> words = m_PasteWords ? m_PasteWords(records.lines) : std::vector<wxString>();
    if (!words.empty()) {
        wxString message =
            wxString::Format("%zu %s in the pasted text %s not understood: ", words.size(),
                             words.size() == 1 ? "word" : "words", words.size() == 1 ? "is" : "are");
        for (size_t i = 0; i < words.size(); ++i)
            message << (i ? "; " : "") << words[i];
        message << ".";
        wxMessageDialog ask(m_Parent, message, "Paste", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE);
        ask.SetYesNoLabels("Paste", "Cancel");
        if (ask.ShowModal() != wxID_YES)
            return false;
    }
    // Each record keeps its line, so that the checks report its words until it is edited.
    const std::unordered_map<const qvObject*, wxString> lines(records.lines.begin(), records.lines.end());
    auto withLine = [&lines](qvDocumentRecord& record) {
        const auto line = lines.find(record.GetObject());
        if (line != lines.end())
            record.SetLine(line->second);
    };
    auto paste = std::make_unique<qvInsertCommand>("Paste");
    // Loose records after the selected record of their kind, else at the end of their group.
    auto addLoose = [&](size_t group, auto& list) {
        if (list.empty())
            return;
        const qvTreePath groupPath{selected[0], group};
        const size_t index = selected.size() == 3 && selected[1] == group ? selected[2] + 1
                                                                            : m_Document->GetChildCount(groupPath);
        std::vector<qvDocumentRecord> pasted;
        pasted.reserve(list.size());
        for (auto& record : list) {
            pasted.emplace_back(std::move(record));
            withLine(pasted.back());
        }
        paste->AddRecords(selected[0], group, index, std::move(pasted));
    };
    if (loose) {
        addLoose(0, records.loose.conditions);
        addLoose(1, records.loose.actions);
    }
    const uint8_t shown = records.triggers.size() <= LargePaste ? ShownNew : uint8_t(ShownOpen);
    std::vector<std::unique_ptr<qvDocumentTrigger>> triggers;
    triggers.reserve(records.triggers.size());
    for (qvTriggerEntry& entry : records.triggers) {
        triggers.push_back(qvDocumentTrigger::Of(entry));
        qvDocumentTrigger& trigger = *triggers.back();
        withLine(trigger.trigger);
        for (qvDocumentRecord& record : trigger.conditions)
            withLine(record);
        for (qvDocumentRecord& record : trigger.actions)
            withLine(record);
        trigger.shown = shown;
    }
    paste->AddTriggers(selected.empty() ? m_Document->GetTriggerCount() : selected[0] + 1, std::move(triggers));
    Submit(std::move(paste));
    return true;
}

namespace {

// The item's place among its siblings, counted from 0. It must not be the root or an invalid item:
// their path is empty and has no last element.
size_t IndexOf(const qvTriggerTreeCtrl& tree, wxTreeItemId item) { return tree.GetItemPath(item).back(); }

} // namespace

// Finds where a drop would put the source and changes nothing, so it also serves to choose the
// cursor while dragging. `parent` and `index` count only when the result is true; `index` may have
// been written before a refusal. It is counted with the source still at its old place.
bool qvTriggerTreeCtrl::GetDropPlace(wxTreeItemId source, wxTreeItemId target, bool lowerHalf, qvTreePath& parent,
                                     size_t& index) {
    const int sourceType = GetItemType(source);
    const int targetType = GetItemType(target);
    if (!IsRecord(sourceType) || !target.IsOk() || source == target)
        return false;
    wxTreeItemId destination;
    if (sourceType == qvItemTrigger) {
        if (targetType != qvItemTrigger)
            return false;
        destination = GetRootItem();
        // Only triggers heed the half of the row: on the upper half of the trigger at index 4 the
        // source goes to 4, on the lower half to 5.
        index = IndexOf(*this, target) + (lowerHalf ? 1 : 0);
    } else {
        const int groupType = sourceType == qvItemCondition ? qvItemConditionGroup : qvItemActionGroup;
        if (targetType == sourceType) {
            destination = GetItemParent(target);
            // A condition or an action goes in front of the one it is dropped on, whichever half
            // is hit. To reach the end of a group it is dropped on the group or on the trigger.
            index = IndexOf(*this, target);
        } else if (targetType == groupType) {
            destination = target;
            index = GetChildrenCount(target, false);
        } else if (targetType == qvItemTrigger) {
            wxTreeItemIdValue cookie;
            destination = GetFirstChild(target, cookie);
            if (groupType == qvItemActionGroup)
                destination = GetNextChild(target, cookie);
            index = GetChildrenCount(destination, false);
        } else {
            return false; // an action on a condition, a condition on "Actions", ...
        }
    }
    // Dropped where it stands: nothing to do.
    if (destination == GetItemParent(source)) {
        // As the source is still counted, a trigger at index 2 stays where it is for index 2
        // (before itself) and for 3 (before its next sibling). Both are refused, so no empty step
        // enters the history.
        const size_t at = IndexOf(*this, source);
        if (index == at || index == at + 1)
            return false;
    }
    parent = GetItemPath(destination);
    return true;
}

bool qvTriggerTreeCtrl::DropTreeItem(wxTreeItemId source, wxTreeItemId target, bool lowerHalf) {
    qvTreePath parent;
    size_t index = 0;
    if (!GetDropPlace(source, target, lowerHalf, parent, index))
        return false;
    Submit(std::make_unique<qvMoveToCommand>("Move " + GetRecordWord(GetItemType(source)), GetItemPath(source),
                                             std::move(parent), index));
    return true;
}

// The toolkit starts a drag only when the handler allows it, so returning early refuses groups.
// The motion handler is bound for the length of the drag and taken off in OnEndDrag.
void qvTriggerTreeCtrl::OnBeginDrag(wxTreeEvent& event) {
    if (!IsRecord(GetItemType(event.GetItem())))
        return;
    m_Dragged = event.GetItem();
    Bind(wxEVT_MOTION, &qvTriggerTreeCtrl::OnDragMotion, this);
    event.Allow();
}

// The item under `point` and whether the pointer is on its lower half; below the last
// item a trigger goes to the end, as if dropped on the last trigger's lower half.
static wxTreeItemId DropTarget(qvTriggerTreeCtrl& tree, wxPoint point, bool& lowerHalf) {
    int flags = 0;
    wxTreeItemId target = tree.HitTest(point, flags);
    lowerHalf = (flags & wxTREE_HITTEST_ONITEMLOWERPART) != 0;
    // In the space below the rows the last trigger stands in as target. A dragged condition or
    // action then lands at the end of its group in that trigger, as GetDropPlace looks at the half
    // for triggers alone. In an empty tree the target stays invalid.
    if (!target.IsOk() && (flags & wxTREE_HITTEST_BELOW || flags & wxTREE_HITTEST_NOWHERE)) {
        target = tree.GetLastChild(tree.GetRootItem());
        lowerHalf = true;
    }
    return target;
}

bool qvTriggerTreeCtrl::IsDropAllowed(wxPoint point) {
    bool lowerHalf = false;
    const wxTreeItemId target = DropTarget(*this, point, lowerHalf);
    qvTreePath parent;
    size_t index = 0;
    // The dragged item's own row counts as allowed although a drop there does nothing, so the drag
    // does not begin with a "no entry" cursor.
    return target.IsOk() && (target == m_Dragged || GetDropPlace(m_Dragged, target, lowerHalf, parent, index));
}

void qvTriggerTreeCtrl::OnDragMotion(wxMouseEvent& event) {
    event.Skip();
    if (!m_Dragged.IsOk())
        return;
    SetCursor(IsDropAllowed(event.GetPosition()) ? wxNullCursor : wxCursor(wxCURSOR_NO_ENTRY));
    // Near the top or bottom edge (or beyond it: the tree has the mouse while dragging)
    // the tree scrolls, a step at a time while the pointer stays there.
    const int band = FromDIP(20);
    const int y = event.GetPosition().y;
    // With a band of 20 pixels and a height of 400, y below 20 scrolls up, y from 380 on scrolls
    // down, and anything between stops. Positions outside the window fall in the same two ranges:
    // a negative y is up, one past the height is down.
    m_DragDirection = y < band ? -1 : y >= GetClientSize().y - band ? 1 : 0;
    // The timer is started only when it is not running: Start on a running timer begins its
    // interval again, so steady mouse movement would keep putting off the next step.
    if (m_DragDirection == 0)
        m_DragScroll.Stop();
    else if (!m_DragScroll.IsRunning())
        m_DragScroll.Start(80);
}

// Stops by itself at either end of the tree, when ScrollOneItem finds no further item. The next
// motion within a band starts it again.
void qvTriggerTreeCtrl::OnDragScrollTimer(wxTimerEvent&) {
    if (!m_Dragged.IsOk() || m_DragDirection == 0 || !ScrollOneItem(m_DragDirection))
        StopDragScroll();
}

void qvTriggerTreeCtrl::StopDragScroll() {
    m_DragScroll.Stop();
    m_DragDirection = 0;
}

// Brings the item beyond the one at the edge into view: the same on the generic and the
// native tree, which scroll differently.
bool qvTriggerTreeCtrl::ScrollOneItem(int direction) {
    const wxSize size = GetClientSize();
    int flags = 0;
    const int inside = FromDIP(4); // past the tree's margin
    const wxTreeItemId edge = HitTest(wxPoint(size.x / 2, direction < 0 ? inside : size.y - inside), flags);
    if (!edge.IsOk())
        return false;
    const wxTreeItemId beyond = direction < 0 ? PreviousShownRow(edge) : NextShownRow(edge);
    if (!beyond.IsOk())
        return false;
    EnsureVisible(beyond);
    return true;
}

void qvTriggerTreeCtrl::OnLeftDown(wxMouseEvent& event) {
    // Lets the tree handle the click as well; without it a click would no longer select or open
    // items.
    event.Skip();
    // A click on no item (below the last one) leaves nothing selected: the commands then
    // act as for no selection.
    int flags = 0;
    const wxTreeItemId selection = GetSelection();
    if (!HitTest(event.GetPosition(), flags).IsOk() && selection.IsOk() && selection != GetRootItem())
        Unselect();
}

void qvTriggerTreeCtrl::OnEndDrag(wxTreeEvent& event) {
    Unbind(wxEVT_MOTION, &qvTriggerTreeCtrl::OnDragMotion, this);
    StopDragScroll();
    SetCursor(wxNullCursor);
    // The dragged item is forgotten before the drop is carried out: a move re-creates items and
    // deletes the old ones, so m_Dragged would be left naming an item that is gone.
    const wxTreeItemId source = m_Dragged;
    m_Dragged = wxTreeItemId();
    bool lowerHalf = false;
    const wxTreeItemId target = DropTarget(*this, event.GetPoint(), lowerHalf);
    if (source.IsOk())
        DropTreeItem(source, target, lowerHalf);
}

namespace {

// Whether `text` holds `wanted` (already lower case), ignoring case, without copies.
bool ContainsFolded(const wxString& text, const std::wstring& wanted) {
    // Compares at each start position and lowers the text's characters one by one: "time" is found
    // in "Set Timer" at position 4. `wanted` is compared as it is, so a capital in it would not
    // match. An empty `wanted` fits any text, which is why FindTitle turns it away beforehand.
    const wchar_t* t = text.wc_str();
    const size_t length = text.length();
    if (wanted.size() > length)
        return false;
    for (size_t start = 0; start + wanted.size() <= length; ++start) {
        size_t i = 0;
        while (i < wanted.size() && static_cast<wchar_t>(std::towlower(static_cast<wint_t>(t[start + i]))) == wanted[i])
            ++i;
        if (i == wanted.size())
            return true;
    }
    return false;
}

// The rows of a trigger in the order the tree shows them when all is open: the trigger,
// "Conditions", its conditions, "Actions", its actions.
size_t RowsOf(const qvDocumentTrigger& trigger) { return 3 + trigger.conditions.size() + trigger.actions.size(); }

qvRecordPath PathOfRow(size_t index, const qvDocumentTrigger& trigger, size_t row) {
    const size_t conditions = trigger.conditions.size();
    if (row == 0)
        return {index};
    if (row == 1)
        return {index, 0};
    if (row < 2 + conditions)
        return {index, 0, row - 2};
    if (row == 2 + conditions)
        return {index, 1};
    return {index, 1, row - 3 - conditions};
}

size_t RowOfPath(const qvDocumentTrigger& trigger, const qvRecordPath& path) {
    if (path.size() == 1)
        return 0;
    const size_t group = path[1] == 0 ? 1 : 2 + trigger.conditions.size();
    return path.size() == 2 ? group : group + 1 + path[2];
}

} // namespace

wxTreeItemId qvTriggerTreeCtrl::FindTitle(const wxString& text, wxTreeItemId from, bool forward) {
    const std::wstring wanted = text.Lower().ToStdWstring();
    const size_t count = m_Document->GetTriggerCount();
    if (wanted.empty() || count == 0)
        return wxTreeItemId();
    // The walk goes through the document's rows from `from` and ends with it; from
    // nothing, the first (or last) row comes first.
    const qvTreePath fromPath = GetItemPath(from);
    size_t trigger = forward ? count - 1 : 0;
    size_t row = forward ? RowsOf(m_Document->GetTrigger(trigger)) - 1 : 0;
    if (!fromPath.empty() && m_Document->IsPlace(fromPath)) {
        trigger = fromPath[0];
        row = RowOfPath(m_Document->GetTrigger(trigger), fromPath);
    }
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += RowsOf(m_Document->GetTrigger(i));
    for (size_t step = 0; step < total; ++step) {
        if (forward) {
            if (++row >= RowsOf(m_Document->GetTrigger(trigger))) {
                trigger = (trigger + 1) % count;
                row = 0;
            }
        } else if (row-- == 0) {
            trigger = (trigger + count - 1) % count;
            row = RowsOf(m_Document->GetTrigger(trigger)) - 1;
        }
        const qvDocumentTrigger& at = m_Document->GetTrigger(trigger);
        const qvRecordPath path = PathOfRow(trigger, at, row);
        const wxString title = path.size() == 2 ? (path[1] == 0 ? ConditionsText : ActionsText)
                                                : TitleOf(m_Document->GetRecord(path)->GetObject());
        if (ContainsFolded(title, wanted))
            return MadeItemAt(path);
    }
    return wxTreeItemId();
}

bool qvTriggerTreeCtrl::ShowRecord(const wxTreeItemId& item) {
    if (!item.IsOk() || item == GetRootItem())
        return false;
    SelectItem(item);
    EnsureVisible(item);
    return true;
}

bool qvTriggerTreeCtrl::ShowRecord(const qvTreePath& path) {
    if (path.empty())
        return false;
    return ShowRecord(MadeItemAt(path));
}

// Gives the item itself when it is a trigger, else the trigger above it. For the root or an
// invalid item the result is invalid, which callers read as "no trigger is meant".
wxTreeItemId qvTriggerTreeCtrl::GetTriggerOf(wxTreeItemId item) {
    for (; item.IsOk() && item != GetRootItem(); item = GetItemParent(item))
        if (GetItemType(item) == qvItemTrigger)
            return item;
    return wxTreeItemId();
}

std::vector<wxTreeItemId> qvTriggerTreeCtrl::TriggersFor(wxTreeItemId selection) {
    const wxTreeItemId trigger = GetTriggerOf(selection);
    if (trigger.IsOk())
        return {trigger};
    // The hidden root cannot be expanded or collapsed: each trigger is.
    std::vector<wxTreeItemId> triggers;
    triggers.reserve(m_Document->GetTriggerCount());
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = GetRootItem();
    for (wxTreeItemId item = GetFirstChild(root, cookie); item.IsOk(); item = GetNextChild(root, cookie))
        triggers.push_back(item);
    return triggers;
}

bool qvTriggerTreeCtrl::ExpandAllTriggers(wxTreeItemId selection, const ExpandProgress& progress) {
    // The toolkit measures each new item's text when it lays the tree out, at the Thaw,
    // and walks every item then: in steps that grow while they take less than half a
    // second, so that progress can be said and the rest left, at few layouts.
    size_t step = 2000;
    const std::vector<wxTreeItemId> triggers = TriggersFor(selection);
    for (size_t done = 0; done < triggers.size();) {
        const wxLongLong start = wxGetLocalTimeMillis();
        Freeze();
        const size_t end = std::min(triggers.size(), done + step);
        for (; done < end; ++done)
            ExpandAllChildren(triggers[done]);
        Thaw();
        // No step takes more than an eighth, so the progress moves and a stop is soon heard.
        if (wxGetLocalTimeMillis() - start < 500)
            step = std::min(step * 2, std::max<size_t>(2000, triggers.size() / 8));
        if (progress && done < triggers.size() && !progress(done, triggers.size()))
            return false;
    }
    return true;
}

void qvTriggerTreeCtrl::ExpandAllTriggersShowingProgress(wxTreeItemId selection) {
    std::unique_ptr<wxProgressDialog> progress;
    ExpandAllTriggers(selection, [&](size_t done, size_t total) {
        if (total < 20000) // done within a second or so: no dialog to flash up
            return true;
        if (!progress)
            progress = std::make_unique<wxProgressDialog>(
                _("Expand All"), _("Opening every trigger with all below it..."), static_cast<int>(total),
                m_Parent, wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
        return progress->Update(static_cast<int>(done));
    });
    if (progress) { // the keys go back to the tree, not where the dialog left them
        progress.reset();
        SetFocus();
    }
}

void qvTriggerTreeCtrl::CollapseAllTriggers(wxTreeItemId selection) {
    const bool one = GetTriggerOf(selection).IsOk();
    Freeze();
    for (const wxTreeItemId& trigger : TriggersFor(selection)) {
        if (AreItemsMade(trigger)) // else closed, and nothing below it is an item to close
            CollapseAllChildren(trigger);
        if (one)
            SelectItem(trigger);
    }
    Thaw();
}
