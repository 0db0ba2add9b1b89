#include "tree/triggertreectrl.h"

#include "model/fileidentity.h"
#include "model/triggerdocument.h"
#include "tree/treeitemdata.h"
#include "triggerfile/configfile.h"
#include "wizard/actionwizard.h"
#include "wizard/conditionwizard.h"
#include "wizard/triggerwizard.h"
#include "wizard/wizard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/time.h>
#include <wx/utils.h>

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
    case qvItemTrigger:
        return static_cast<const qvTriggerObject*>(object)->GetTitle();
    case qvItemCondition:
        return static_cast<const qvConditionObject*>(object)->GetTitle();
    case qvItemAction:
        return static_cast<const qvActionObject*>(object)->GetTitle();
    case qvItemConditionGroup:
        return ConditionsText;
    case qvItemActionGroup:
        return ActionsText;
    default:
        return wxString();
    }
}

void ForgetLoadPlaces(qvTreeSnapshot& snapshot) {
    snapshot.loaded = -1;
    snapshot.line.clear();
    for (qvTreeSnapshot& child : snapshot.children)
        ForgetLoadPlaces(child);
}

// Pasted records' lines as read, by record.
using PastedLines = std::unordered_map<const qvObject*, wxString>;

qvTreeSnapshot RecordSnapshot(std::unique_ptr<qvObject> object, const PastedLines* lines = nullptr) {
    qvTreeSnapshot snapshot;
    snapshot.text = TitleOf(object.get());
    if (lines) {
        const auto line = lines->find(object.get());
        if (line != lines->end())
            snapshot.line = line->second;
    }
    snapshot.object = std::move(object);
    return snapshot;
}

// More pasted triggers than this are shown open with their groups closed: the tree measures
// the text of every row it shows, and the groups' rows are four fifths of a large paste's.
const size_t LargePaste = 1000;

// A trigger as a new one is shown: open, with its two groups open (unless `groupsOpen` is false).
qvTreeSnapshot TriggerSnapshot(qvTriggerEntry & entry, const PastedLines* lines = nullptr,
                               bool groupsOpen = true) {
    qvTreeSnapshot trigger = RecordSnapshot(std::move(entry.trigger), lines);
    trigger.expanded = true;
    trigger.children.push_back(RecordSnapshot(std::make_unique<qvConditionGroupObject>()));
    trigger.children.push_back(RecordSnapshot(std::make_unique<qvActionGroupObject>()));
    for (auto& condition : entry.conditions)
        trigger.children[0].children.push_back(RecordSnapshot(std::move(condition), lines));
    for (auto& action : entry.actions)
        trigger.children[1].children.push_back(RecordSnapshot(std::move(action), lines));
    trigger.children[0].expanded = trigger.children[1].expanded = groupsOpen;
    return trigger;
}

size_t IndexOf(const qvTriggerTreeCtrl& tree, wxTreeItemId item) { return tree.GetItemPath(item).back(); }

} // namespace

qvTriggerTreeCtrl::qvTriggerTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                     long style)
    : qvTreeCtrl(parent, id, position, size, style), m_DragScroll(this), m_Session(wxGetProcessId()) {
    SetItemData(GetRootItem(), new qvTreeItemData(new qvTriggerGroupObject));
    Bind(wxEVT_TIMER, &qvTriggerTreeCtrl::OnDragScrollTimer, this, m_DragScroll.GetId());
    Bind(wxEVT_LEFT_DOWN, &qvTriggerTreeCtrl::OnLeftDown, this);
    m_History = std::make_unique<qvTreeHistory>([this] {
        m_FindOrder.clear(); // items were made and deleted
        wxCommandEvent edited(qvEVT_TREE_EDITED, GetId());
        edited.SetEventObject(this);
        ProcessWindowEvent(edited);
    });
    m_Session.SetHistoryDirty([this] { return m_History->IsDirty(); });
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

qvObject* qvTriggerTreeCtrl::GetObject(wxTreeItemId item) const {
    const auto* data = static_cast<qvTreeItemData*>(GetItemData(item));
    return data ? data->m_Object : nullptr;
}

qvTreeSnapshot qvTriggerTreeCtrl::TakeSnapshot(wxTreeItemId item) const {
    qvTreeSnapshot snapshot;
    snapshot.text = GetItemText(item);
    snapshot.object = qvCloneObject(GetObject(item));
    snapshot.expanded = IsExpanded(item);
    snapshot.loaded = GetLoadIndex(item);
    if (const auto* data = static_cast<qvTreeItemData*>(GetItemData(item)))
        snapshot.line = data->GetLine();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
        snapshot.children.push_back(TakeSnapshot(child));
    return snapshot;
}

wxTreeItemId qvTriggerTreeCtrl::InsertSnapshot(wxTreeItemId parent, size_t index, const qvTreeSnapshot& snapshot) {
    const bool wasMoving = m_Moving;
    m_Moving = true; // expanding restores a state and asks for nothing more
    auto* data = new qvTreeItemData(qvCloneObject(snapshot.object.get()).release());
    data->m_Loaded = snapshot.loaded;
    data->SetLine(snapshot.line);
    const wxTreeItemId item = InsertItem(parent, index, snapshot.text, -1, -1, data);
    InsertSnapshotChildren(item, snapshot);
    m_Moving = wasMoving;
    return item;
}

void qvTriggerTreeCtrl::InsertSnapshotChildren(wxTreeItemId item, const qvTreeSnapshot& snapshot) {
    for (const qvTreeSnapshot& child : snapshot.children) {
        const wxTreeItemId added = AppendRecord(item, child.text, qvCloneObject(child.object.get()).release());
        auto* data = static_cast<qvTreeItemData*>(GetItemData(added));
        data->m_Loaded = child.loaded;
        data->SetLine(child.line);
        InsertSnapshotChildren(added, child);
    }
    // Only an item with children can be expanded.
    if (snapshot.expanded)
        Expand(item);
}

int qvTriggerTreeCtrl::GetLoadIndex(wxTreeItemId item) const {
    const auto* data = item.IsOk() ? static_cast<qvTreeItemData*>(GetItemData(item)) : nullptr;
    // Places of an earlier load (kept by the history) are no longer any.
    return data && data->m_Loaded >= 0 && static_cast<size_t>(data->m_Loaded) < GetLoadedRecords().size() ? data->m_Loaded
                                                                                                 : -1;
}

qvObject* qvTriggerTreeCtrl::ReplaceObject(wxTreeItemId item, qvObject* object, int& loaded, wxString& line) {
    NoteChange(item);
    auto* data = static_cast<qvTreeItemData*>(GetItemData(item));
    qvObject* previous = data->m_Object;
    data->m_Object = object;
    data->m_Serial = qvTreeItemData::NextSerial();
    std::swap(data->m_Loaded, loaded);
    data->SwapLine(line);
    switch (GetItemType(item)) {
    case qvItemTrigger:
        SetItemText(item, static_cast<qvTriggerObject*>(object)->GetTitle());
        break;
    case qvItemCondition:
        SetItemText(item, static_cast<qvConditionObject*>(object)->GetTitle());
        break;
    case qvItemAction:
        SetItemText(item, static_cast<qvActionObject*>(object)->GetTitle());
        break;
    default:
        break;
    }
    return previous;
}

void qvTriggerTreeCtrl::Submit(wxCommand* command) { m_History->Submit(command); }

bool qvTriggerTreeCtrl::IsRecord(int type) {
    return type == qvItemTrigger || type == qvItemCondition || type == qvItemAction;
}

int qvTriggerTreeCtrl::GetItemType(wxTreeItemId item) {
    if (!item.IsOk())
        return qvItemTriggerGroup;
    const auto* data = static_cast<qvTreeItemData*>(GetItemData(item));
    // Only an item caught in the middle of a move has no payload.
    return data ? qvClassInfoEnum::GetEnum(data->m_Object) : qvItemOther;
}

void qvTriggerTreeCtrl::OnExpand(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (m_Moving || GetItemType(item) != qvItemTrigger)
        return;
    wxTreeItemIdValue cookie;
    Expand(GetFirstChild(item, cookie));
    Expand(GetLastChild(item));
}

bool qvTriggerTreeCtrl::OpenFile(wxString path) {
    const bool opened = Fill([&](const qvDocumentSession::RecordTaker& take,
                                 const qvDocumentSession::ReportTaker& report) {
        return m_Session.Load(path, take, report);
    });
    if (!opened)
        qvShowMessageBox(nullptr, "Unable to find trigger file\n" + qvDescribeOpenFailure(path), "Message",
                         wxOK | wxCENTRE);
    return opened;
}

bool qvTriggerTreeCtrl::OpenRecoveryCopy(const wxString& copy, const qvRecoveryInfo& info) {
    return Fill([&](const qvDocumentSession::RecordTaker& take, const qvDocumentSession::ReportTaker& report) {
        return m_Session.Recover(copy, info, take, report);
    });
}

bool qvTriggerTreeCtrl::Fill(const std::function<bool(const qvDocumentSession::RecordTaker&,
                                                      const qvDocumentSession::ReportTaker&)>& load) {
    const wxTreeItemId root = GetRootItem();
    DeleteChildren(root);
    m_History->ClearCommands();
    m_FindOrder.clear();

    qvHeldRecords* held = nullptr; // the current trigger's
    // The reader's errors wait until the tree is filled and shown: a box over a window
    // that is frozen half-way would stand on an unpainted window.
    std::vector<qvConfigFileReport> errors;
    Freeze(); // one repaint for the whole file
    const bool opened = load(
        [&](qvLoadEvent event, std::unique_ptr<qvObject> record, int place) {
            switch (event) {
            case qvLoadEvent::Trigger: {
                // Its records stay in its payload until its items are asked for.
                const wxString title = static_cast<qvTriggerObject*>(record.get())->GetTitle();
                auto* data = new qvTreeItemData(record.release());
                data->m_Loaded = place;
                data->m_Held = std::make_unique<qvHeldRecords>();
                held = data->m_Held.get();
                AppendItem(root, title, -1, -1, data);
                break;
            }
            case qvLoadEvent::Condition:
            case qvLoadEvent::Action: {
                auto data = std::make_unique<qvTreeItemData>(record.release());
                data->m_Loaded = place;
                if (event == qvLoadEvent::Action) {
                    held->records.push_back(std::move(data));
                } else {
                    held->records.insert(held->records.begin() + static_cast<long>(held->conditions),
                                         std::move(data));
                    ++held->conditions;
                }
                break;
            }
            default: // dropped lines
                break;
            }
        },
        [&](const qvConfigFileReport& report) {
            if (report.kind == qvConfigFileReport::Error)
                errors.push_back(report);
        });
    Thaw();
    if (opened && !errors.empty()) {
        wxSafeYield(nullptr, true); // paints the window, taking no input meanwhile
        for (const qvConfigFileReport& report : errors)
            ShowReaderError(report);
    }
    return opened;
}

void qvTriggerTreeCtrl::NewDocument() {
    DeleteChildren(GetRootItem());
    m_History->ClearCommands();
    m_FindOrder.clear();
    m_Session.New();
}

uint64_t qvTriggerTreeCtrl::GetSerial(wxTreeItemId item) const {
    const auto* data = item.IsOk() ? static_cast<qvTreeItemData*>(GetItemData(item)) : nullptr;
    return data ? data->m_Serial : 0;
}

qvTriggerTreeCtrl::Changes qvTriggerTreeCtrl::TakeChanges() {
    Changes changes = std::move(m_Changes);
    m_Changes = Changes();
    m_Changes.whole = false;
    m_LastNoted = nullptr;
    return changes;
}

void qvTriggerTreeCtrl::NoteChange(wxTreeItemId item) {
    const wxTreeItemId root = GetRootItem();
    if (m_Changes.whole || !item.IsOk())
        return;
    if (item == root) {
        m_Changes.whole = true;
        m_Changes.triggers.clear();
        return;
    }
    for (wxTreeItemId parent = GetItemParent(item); parent.IsOk() && parent != root;
         parent = GetItemParent(parent))
        item = parent;
    if (item.GetID() == m_LastNoted)
        return;
    m_LastNoted = item.GetID();
    m_Changes.triggers.insert(item.GetID());
    // Past this many, reading everything again is as quick and holds less.
    if (m_Changes.triggers.size() > GetChildrenCount(root, false) / 2 + 64) {
        m_Changes.whole = true;
        m_Changes.triggers.clear();
    }
}

void qvTriggerTreeCtrl::Delete(const wxTreeItemId& item) {
    NoteChange(item);
    qvTreeCtrl::Delete(item);
}

void qvTriggerTreeCtrl::DeleteChildren(const wxTreeItemId& item) {
    NoteChange(item);
    qvTreeCtrl::DeleteChildren(item);
}

void qvTriggerTreeCtrl::DeleteAllItems() {
    NoteChange(GetRootItem());
    qvTreeCtrl::DeleteAllItems();
}

void qvTriggerTreeCtrl::SetItemData(const wxTreeItemId& item, wxTreeItemData* data) {
    NoteChange(item);
    qvTreeCtrl::SetItemData(item, data);
    MarkHeld(item, data);
}

wxTreeItemId qvTriggerTreeCtrl::DoInsertItem(const wxTreeItemId& parent, size_t previous,
                                             const wxString& text, int image, int selectedImage,
                                             wxTreeItemData* data) {
    const wxTreeItemId item = qvTreeCtrl::DoInsertItem(parent, previous, text, image, selectedImage, data);
    MarkHeld(item, data);
    if (!m_MakingHeldItems)
        NoteChange(item);
    return item;
}

wxTreeItemId qvTriggerTreeCtrl::DoInsertAfter(const wxTreeItemId& parent, const wxTreeItemId& previous,
                                              const wxString& text, int image, int selectedImage,
                                              wxTreeItemData* data) {
    const wxTreeItemId item = qvTreeCtrl::DoInsertAfter(parent, previous, text, image, selectedImage, data);
    MarkHeld(item, data);
    if (!m_MakingHeldItems)
        NoteChange(item);
    return item;
}

void qvTriggerTreeCtrl::MarkHeld(const wxTreeItemId& item, wxTreeItemData* data) {
    // A moved trigger takes its payload, and with it the records it holds, to its new item.
    if (item.IsOk() && data && static_cast<qvTreeItemData*>(data)->m_Held)
        SetItemHasChildren(item, true);
}

const qvHeldRecords* qvTriggerTreeCtrl::GetHeldRecords(wxTreeItemId item) const {
    const auto* data = item.IsOk() ? static_cast<const qvTreeItemData*>(GetItemData(item)) : nullptr;
    return data ? data->m_Held.get() : nullptr;
}

void qvTriggerTreeCtrl::MakeHeldItems(const wxTreeItemId& item) const {
    auto* data = item.IsOk() ? static_cast<qvTreeItemData*>(GetItemData(item)) : nullptr;
    if (!data || !data->m_Held)
        return;
    const std::unique_ptr<qvHeldRecords> held = std::move(data->m_Held);
    // Asked for through the toolkit's const accessors; what they show does not change.
    auto* self = const_cast<qvTriggerTreeCtrl*>(this);
    m_MakingHeldItems = true;
    const wxTreeItemId conditions = self->AppendRecord(item, ConditionsText, new qvConditionGroupObject);
    const wxTreeItemId actions = self->AppendRecord(item, ActionsText, new qvActionGroupObject);
    for (size_t i = 0; i < held->records.size(); ++i) {
        qvTreeItemData* record = held->records[i].release();
        self->AppendItem(i < held->conditions ? conditions : actions, TitleOf(record->m_Object), -1, -1,
                         record);
    }
    m_MakingHeldItems = false;
}

void qvTriggerTreeCtrl::Expand(const wxTreeItemId& item) {
    MakeHeldItems(item);
    qvTreeCtrl::Expand(item);
}

void qvTriggerTreeCtrl::OnExpanding(wxTreeEvent& event) {
    event.Skip();
    MakeHeldItems(event.GetItem());
}

wxTreeItemId qvTriggerTreeCtrl::GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const {
    MakeHeldItems(item);
    return qvTreeCtrl::GetFirstChild(item, cookie);
}

wxTreeItemId qvTriggerTreeCtrl::GetLastChild(const wxTreeItemId& item) const {
    MakeHeldItems(item);
    return qvTreeCtrl::GetLastChild(item);
}

namespace {

// The items a trigger's held records become: its two groups and the records.
size_t ItemsHeld(const qvHeldRecords& held) { return 2 + held.records.size(); }

} // namespace

size_t qvTriggerTreeCtrl::GetChildrenCount(const wxTreeItemId& item, bool recursively) const {
    if (const qvHeldRecords* held = GetHeldRecords(item))
        return recursively ? ItemsHeld(*held) : 2;
    if (!recursively)
        return qvTreeCtrl::GetChildrenCount(item, false);
    // Counted here: Windows' tree counts through the accessors, which make items of held records.
    size_t count = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = qvTreeCtrl::GetFirstChild(item, cookie); child.IsOk();
         child = GetNextChild(item, cookie))
        count += 1 + GetChildrenCount(child, true);
    return count;
}

unsigned int qvTriggerTreeCtrl::GetCount() const {
    return static_cast<unsigned int>(qvTreeCtrl::GetCount() + HeldItems());
}

size_t qvTriggerTreeCtrl::HeldItems() const {
    // Only triggers hold records, and they are the root's children.
    const wxTreeItemId root = GetRootItem();
    size_t count = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId trigger = root.IsOk() ? qvTreeCtrl::GetFirstChild(root, cookie) : wxTreeItemId();
         trigger.IsOk(); trigger = GetNextChild(root, cookie))
        if (const qvHeldRecords* held = GetHeldRecords(trigger))
            count += ItemsHeld(*held);
    return count;
}

bool qvTriggerTreeCtrl::SaveFile(wxString path) {
    qvTriggerFileWriter file;
    std::vector<std::pair<qvTreeItemData*, int>> lines;
    lines.reserve(GetCount());
    WriteChildren(GetRootItem(), file, &lines);
    wxString error;
    if (qvWriteFileSafely(path, file.TakeText(), &error)) {
        std::vector<int> savedLines(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            savedLines[i] = lines[i].second;
            qvTreeItemData* data = lines[i].first;
            data->m_Loaded = static_cast<int>(i);
            data->SetLine(wxString()); // a pasted record now stands at its saved line, as loaded ones do
        }
        m_Session.Saved(path, savedLines);
        // The places the history keeps are of the reading before: they would name lines
        // of other records now.
        m_History->ForgetLoadPlaces();
        m_History->MarkAsSaved();
        return true;
    }
    wxMessageBox(wxString::Format("The trigger file could not be saved:\n%s\n\n%s", path, error),
                 "Unable to save trigger file", wxOK | wxICON_ERROR | wxCENTRE);
    return false;
}

void qvTriggerTreeCtrl::WriteChildren(wxTreeItemId parent, qvTriggerFileWriter& file,
                                      std::vector<std::pair<qvTreeItemData*, int>>* lines) {
    // A trigger's held records are written as its items would be: conditions, then actions.
    if (const qvHeldRecords* held = GetHeldRecords(parent)) {
        for (size_t i = 0; i < held->records.size(); ++i) {
            qvTreeItemData* record = held->records[i].get();
            if (i < held->conditions)
                file.AddCondition(*static_cast<const qvConditionObject*>(record->m_Object));
            else
                file.AddAction(*static_cast<const qvActionObject*>(record->m_Object));
            if (lines)
                lines->emplace_back(record, file.GetLineCount());
        }
        return;
    }
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie)) {
        auto* data = static_cast<qvTreeItemData*>(GetItemData(child));
        const qvObject* object = data->m_Object;
        switch (GetItemType(child)) {
        case qvItemTrigger:
            file.AddTrigger(*static_cast<const qvTriggerObject*>(object));
            break;
        case qvItemCondition:
            file.AddCondition(*static_cast<const qvConditionObject*>(object));
            break;
        case qvItemAction:
            file.AddAction(*static_cast<const qvActionObject*>(object));
            break;
        default:
            break;
        }
        if (lines && IsRecord(GetItemType(child)))
            lines->emplace_back(data, file.GetLineCount());
        if (ItemHasChildren(child))
            WriteChildren(child, file, lines);
    }
}

wxTreeItemId qvTriggerTreeCtrl::AppendRecord(wxTreeItemId parent, const wxString& text, qvObject* object) {
    return AppendItem(parent, text, -1, -1, new qvTreeItemData(object));
}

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
    qvObject* object = static_cast<qvTreeItemData*>(GetItemData(selection))->m_Object;
    if (type == qvItemTrigger)
        AddNewTriggerWizard(selection, object);
    else if (type == qvItemCondition)
        AddNewConditionWizard(selection, object);
    else
        AddNewActionWizard(selection, object);
}

void qvTriggerTreeCtrl::RemoveTreeItem() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (IsRecord(type))
        Submit(new qvRemoveCommand(this, "Remove " + GetRecordWord(type), GetItemPath(selection)));
}

void qvTriggerTreeCtrl::MoveItemUp() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (IsRecord(type) && GetPrevSibling(selection).IsOk())
        Submit(new qvMoveCommand(this, "Move " + GetRecordWord(type) + " up", GetItemPath(selection), true));
}

void qvTriggerTreeCtrl::MoveItemDown() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (IsRecord(type) && GetNextSibling(selection).IsOk())
        Submit(new qvMoveCommand(this, "Move " + GetRecordWord(type) + " down", GetItemPath(selection), false));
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
        Submit(new qvEditCommand(this, "Edit " + word, GetItemPath(item), std::move(result)));
        return;
    }
    qvTreeSnapshot added;
    if (std::is_same<Record, qvTriggerObject>::value) {
        qvTriggerEntry entry;
        entry.trigger.reset(static_cast<qvTriggerObject*>(result.release()));
        added = TriggerSnapshot(entry);
    } else {
        added = RecordSnapshot(std::move(result));
    }
    Submit(new qvInsertCommand(this, "Add " + word, GetItemPath(item), GetChildrenCount(item, false),
                               std::move(added)));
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

bool qvTriggerTreeCtrl::ShowRecord(const wxTreeItemId& item) {
    if (!item.IsOk() || item == GetRootItem())
        return false;
    SelectItem(item);
    EnsureVisible(item);
    return true;
}

bool qvTriggerTreeCtrl::ShowRecord(const qvTreePath& path) {
    const wxTreeItemId root = GetRootItem();
    if (path.empty() || !root.IsOk() || path.front() >= GetChildrenCount(root, false))
        return false;
    return ShowRecord(GetItemAt(path));
}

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

void qvTriggerTreeCtrl::CollapseAllTriggers(wxTreeItemId selection) {
    const bool one = GetTriggerOf(selection).IsOk();
    Freeze();
    for (const wxTreeItemId& trigger : TriggersFor(selection)) {
        if (!GetHeldRecords(trigger)) // closed, and nothing below it is an item to close
            CollapseAllChildren(trigger);
        if (one)
            SelectItem(trigger);
    }
    Thaw();
}

wxString qvTriggerTreeCtrl::GetCopyText(wxTreeItemId item) {
    qvTriggerFileWriter file;
    switch (GetItemType(item)) {
    case qvItemTrigger:
        file.AddTrigger(*static_cast<const qvTriggerObject*>(GetObject(item)));
        WriteChildren(item, file);
        break;
    case qvItemCondition:
        file.AddCondition(*static_cast<const qvConditionObject*>(GetObject(item)));
        break;
    case qvItemAction:
        file.AddAction(*static_cast<const qvActionObject*>(GetObject(item)));
        break;
    case qvItemConditionGroup:
    case qvItemActionGroup:
        WriteChildren(item, file);
        break;
    default:
        break;
    }
    return wxString::FromUTF8(file.GetText().data(), file.GetText().size());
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
    clipboard->SetData(new wxTextDataObject(GetCopyText(selection)));
    clipboard->Close();
}

void qvTriggerTreeCtrl::CutTreeItem() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (!IsRecord(type))
        return;
    CopyTreeItem();
    Submit(new qvRemoveCommand(this, "Cut " + GetRecordWord(type), GetItemPath(selection)));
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
    const bool undecodable = got && data.GetText().empty() && IsClipboardTextUndecodable(*clipboard);
    clipboard->Close();
    if (undecodable)
        wxMessageBox("The clipboard text is not valid UTF-8.", "Paste", wxOK | wxICON_ERROR | wxCENTRE, m_Parent);
    else if (got)
        PasteText(data.GetText());
}

std::unique_ptr<qvInsertCommand> qvTriggerTreeCtrl::MakeInsert(const wxString& name, wxTreeItemId parent,
                                                               size_t index, qvTreeSnapshot snapshot) {
    return std::make_unique<qvInsertCommand>(this, name, GetItemPath(parent), index, std::move(snapshot));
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
    const wxTreeItemId trigger = GetTriggerOf(selection);
    if (loose && !trigger.IsOk()) {
        wxMessageBox("Conditions and actions are pasted into a trigger: select the trigger, or one of its "
                     "records, first.",
                     "Paste", wxOK | wxCENTRE, m_Parent);
        return false;
    }
    // A word the reading replaces by something else would be saved as that, silently:
    // the user hears of it first, worded as check words it.
    const std::vector<wxString> words =
        m_PasteWords ? m_PasteWords(records.lines) : std::vector<wxString>();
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
    const PastedLines lines(records.lines.begin(), records.lines.end());
    auto paste = std::make_unique<qvInsertCommand>(this, "Paste");
    // Loose records after the selected record of their kind, else at the end of their group.
    auto addLoose = [&](int group, int kind, auto& list) {
        if (list.empty())
            return;
        wxTreeItemIdValue cookie;
        wxTreeItemId parent = GetFirstChild(trigger, cookie);
        if (group == 1)
            parent = GetNextChild(trigger, cookie);
        const size_t index = GetItemType(selection) == kind && GetItemParent(selection) == parent
                                 ? IndexOf(*this, selection) + 1
                                 : GetChildrenCount(parent, false);
        std::vector<qvTreeSnapshot> snapshots;
        snapshots.reserve(list.size());
        for (auto& record : list)
            snapshots.push_back(RecordSnapshot(std::move(record), &lines));
        paste->Add(GetItemPath(parent), index, std::move(snapshots));
    };
    if (loose) {
        addLoose(0, qvItemCondition, records.loose.conditions);
        addLoose(1, qvItemAction, records.loose.actions);
    }
    std::vector<qvTreeSnapshot> triggers;
    triggers.reserve(records.triggers.size());
    for (qvTriggerEntry& entry : records.triggers)
        triggers.push_back(TriggerSnapshot(entry, &lines, records.triggers.size() <= LargePaste));
    paste->Add(qvTreePath(),
               trigger.IsOk() ? IndexOf(*this, trigger) + 1 : GetChildrenCount(GetRootItem(), false),
               std::move(triggers));
    Submit(paste.release());
    return true;
}

void qvTriggerTreeCtrl::DuplicateTreeItem() {
    const wxTreeItemId selection = GetSelection();
    const int type = GetItemType(selection);
    if (!IsRecord(type))
        return;
    qvTreeSnapshot copy = TakeSnapshot(selection);
    ForgetLoadPlaces(copy); // a copy was not read from the file
    Submit(MakeInsert("Duplicate " + GetRecordWord(type), GetItemParent(selection), IndexOf(*this, selection) + 1,
                      std::move(copy))
               .release());
}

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
        index = IndexOf(*this, target) + (lowerHalf ? 1 : 0);
    } else {
        const int groupType = sourceType == qvItemCondition ? qvItemConditionGroup : qvItemActionGroup;
        if (targetType == sourceType) {
            destination = GetItemParent(target);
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
    Submit(new qvMoveToCommand(this, "Move " + GetRecordWord(GetItemType(source)), GetItemPath(source),
                               std::move(parent), index));
    return true;
}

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
    m_DragDirection = y < band ? -1 : y >= GetClientSize().y - band ? 1 : 0;
    if (m_DragDirection == 0)
        m_DragScroll.Stop();
    else if (!m_DragScroll.IsRunning())
        m_DragScroll.Start(80);
}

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

// One row of Find's walk through a trigger: an item, or what trigger's held records will
// become (`held` a position among them, or HeldConditions / HeldActions for its groups).
struct FindRow {
    wxTreeItemId item;
    long held;
};
const long HeldConditions = -1;
const long HeldActions = -2;

// The trigger and everything below it, in the order the tree shows them when all is open.
void RowsOf(const qvTriggerTreeCtrl& tree, wxTreeItemId trigger, std::vector<FindRow>& rows) {
    rows.clear();
    rows.push_back({trigger, 0});
    if (const qvHeldRecords* held = tree.GetHeldRecords(trigger)) {
        const long count = static_cast<long>(held->records.size());
        const long conditions = static_cast<long>(held->conditions);
        rows.push_back({wxTreeItemId(), HeldConditions});
        for (long i = 0; i < conditions; ++i)
            rows.push_back({wxTreeItemId(), i});
        rows.push_back({wxTreeItemId(), HeldActions});
        for (long i = conditions; i < count; ++i)
            rows.push_back({wxTreeItemId(), i});
        return;
    }
    wxTreeItemIdValue groupCookie;
    for (wxTreeItemId group = tree.GetFirstChild(trigger, groupCookie); group.IsOk();
         group = tree.GetNextChild(trigger, groupCookie)) {
        rows.push_back({group, 0});
        wxTreeItemIdValue cookie;
        for (wxTreeItemId record = tree.GetFirstChild(group, cookie); record.IsOk();
             record = tree.GetNextChild(group, cookie))
            rows.push_back({record, 0});
    }
}

} // namespace

wxTreeItemId qvTriggerTreeCtrl::FindTitle(const wxString& text, wxTreeItemId from, bool forward) {
    const wxTreeItemId root = GetRootItem();
    std::wstring wanted = text.Lower().ToStdWstring();
    if (wanted.empty())
        return wxTreeItemId();
    // Edits and loads empty it; this is the safety net.
    if (m_FindOrder.size() != GetChildrenCount(root, false))
        m_FindOrder.clear();
    if (m_FindOrder.empty())
        m_FindOrder = TriggersFor(root);
    const std::vector<wxTreeItemId>& order = m_FindOrder;
    const size_t count = order.size();
    if (count == 0)
        return wxTreeItemId();
    // The walk starts at `from` (its trigger, and its row there) and ends with it; from
    // nothing, the first (or last) item comes first.
    std::vector<FindRow> rows;
    size_t startTrigger = forward ? count - 1 : 0;
    long startRow = 0;
    const wxTreeItemId fromTrigger = GetTriggerOf(from);
    if (fromTrigger.IsOk())
        startTrigger =
            static_cast<size_t>(std::find(order.begin(), order.end(), fromTrigger) - order.begin()) % count;
    RowsOf(*this, order[startTrigger], rows);
    if (fromTrigger.IsOk())
        startRow = std::find_if(rows.begin(), rows.end(),
                                [&from](const FindRow& row) { return row.item == from; }) -
                   rows.begin();
    if (!fromTrigger.IsOk() ? forward : startRow >= static_cast<long>(rows.size()))
        startRow = static_cast<long>(rows.size()) - 1;
    for (size_t step = 0; step <= count; ++step) {
        const size_t trigger =
            forward ? (startTrigger + step) % count : (startTrigger + count - step % count) % count;
        if (step > 0)
            RowsOf(*this, order[trigger], rows);
        const qvHeldRecords* held = GetHeldRecords(order[trigger]);
        const long last = static_cast<long>(rows.size()) - 1;
        // The start trigger's rows after `from` first, the ones up to it at the very end.
        long row = step == 0 ? startRow + (forward ? 1 : -1) : forward ? 0 : last;
        const long end = step == count ? startRow : forward ? last : 0;
        for (; forward ? row <= end : row >= end; row += forward ? 1 : -1) {
            const FindRow& at = rows[static_cast<size_t>(row)];
            const wxString title = at.item.IsOk()               ? GetItemText(at.item)
                                   : at.held == HeldConditions ? ConditionsText
                                   : at.held == HeldActions    ? ActionsText
                                   : TitleOf(held->records[static_cast<size_t>(at.held)]->m_Object);
            const bool found = ContainsFolded(title, wanted);
            if (!found)
                continue;
            if (at.item.IsOk())
                return at.item;
            // Found among held records: they become items, the same rows in the same order.
            MakeHeldItems(order[trigger]);
            RowsOf(*this, order[trigger], rows);
            return rows[static_cast<size_t>(row)].item;
        }
    }
    return wxTreeItemId();
}
