#include "tree/triggertreectrl.h"

#include "model/fileidentity.h"
#include "model/triggerdocument.h"
#include "tree/treeitemdata.h"
#include "triggerfile/configfile.h"
#include "wizard/actionwizard.h"
#include "wizard/conditionwizard.h"
#include "wizard/triggerwizard.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <type_traits>

wxDEFINE_EVENT(qvEVT_TREE_EDITED, wxCommandEvent);

wxBEGIN_EVENT_TABLE(qvTriggerTreeCtrl, qvTreeCtrl)
    EVT_TREE_ITEM_EXPANDED(wxID_ANY, qvTriggerTreeCtrl::OnExpand)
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

} // namespace

qvTriggerTreeCtrl::qvTriggerTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                     long style)
    : qvTreeCtrl(parent, id, position, size, style) {
    SetItemData(GetRootItem(), new qvTreeItemData(new qvTriggerGroupObject));
    m_History = std::make_unique<qvTreeHistory>([this] {
        wxCommandEvent edited(qvEVT_TREE_EDITED, GetId());
        edited.SetEventObject(this);
        ProcessWindowEvent(edited);
    });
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
        size_t index = 0;
        for (wxTreeItemId sibling = GetPrevSibling(item); sibling.IsOk(); sibling = GetPrevSibling(sibling))
            ++index;
        path.insert(path.begin(), index);
        item = GetItemParent(item);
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
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
        snapshot.children.push_back(TakeSnapshot(child));
    return snapshot;
}

wxTreeItemId qvTriggerTreeCtrl::InsertSnapshot(wxTreeItemId parent, size_t index, const qvTreeSnapshot& snapshot) {
    const bool wasMoving = m_Moving;
    m_Moving = true; // expanding restores a state and asks for nothing more
    const wxTreeItemId item = InsertItem(parent, index, snapshot.text, -1, -1,
                                         new qvTreeItemData(qvCloneObject(snapshot.object.get()).release()));
    InsertSnapshotChildren(item, snapshot);
    m_Moving = wasMoving;
    return item;
}

void qvTriggerTreeCtrl::InsertSnapshotChildren(wxTreeItemId item, const qvTreeSnapshot& snapshot) {
    for (const qvTreeSnapshot& child : snapshot.children) {
        const wxTreeItemId added = AppendRecord(item, child.text, qvCloneObject(child.object.get()).release());
        InsertSnapshotChildren(added, child);
    }
    // Only an item with children can be expanded.
    if (snapshot.expanded)
        Expand(item);
}

qvObject* qvTriggerTreeCtrl::ReplaceObject(wxTreeItemId item, qvObject* object) {
    auto* data = static_cast<qvTreeItemData*>(GetItemData(item));
    qvObject* previous = data->m_Object;
    data->m_Object = object;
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
    const wxTreeItemId root = GetRootItem();
    DeleteChildren(root);
    m_History->ClearCommands();
    ClearLoadCheck();

    wxTreeItemId conditions;
    wxTreeItemId actions;
    // The reader's errors wait until the tree is filled and shown: a box over a window
    // that is frozen half-way would stand on an unpainted window.
    std::vector<qvConfigFileReport> errors;
    const qvScopedReportHook hook([&](const qvConfigFileReport& report) {
        m_LoadCheck.OnReport(report);
        if (report.kind == qvConfigFileReport::Error)
            errors.push_back(report);
    });
    Freeze(); // one repaint for the whole file
    const bool opened = qvLoadTriggerFile(
        path,
        [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader) {
            m_LoadCheck.OnLoad(event, record.get(), reader);
            switch (event) {
            case qvLoadEvent::Trigger: {
                const wxString title = static_cast<qvTriggerObject*>(record.get())->GetTitle();
                const wxTreeItemId trigger = AppendRecord(root, title, record.release());
                conditions = AppendRecord(trigger, ConditionsText, new qvConditionGroupObject);
                actions = AppendRecord(trigger, ActionsText, new qvActionGroupObject);
                break;
            }
            case qvLoadEvent::Condition: {
                const wxString title = static_cast<qvConditionObject*>(record.get())->GetTitle();
                AppendRecord(conditions, title, record.release());
                break;
            }
            case qvLoadEvent::Action: {
                const wxString title = static_cast<qvActionObject*>(record.get())->GetTitle();
                AppendRecord(actions, title, record.release());
                break;
            }
            default: // dropped lines
                break;
            }
        },
        &m_LoadSummary);
    Thaw();
    if (!opened) {
        ClearLoadCheck();
        wxMessageBox("Unable to find trigger file\n" + qvDescribeOpenFailure(path), "Message", wxOK | wxCENTRE);
        return false;
    }
    m_LoadCheck.Finish(path, m_LoadSummary);
    if (!errors.empty()) {
        wxSafeYield(nullptr, true); // paints the window, taking no input meanwhile
        for (const qvConfigFileReport& report : errors)
            ShowReaderError(report);
    }
    return true;
}

void qvTriggerTreeCtrl::ClearLoadCheck() {
    m_LoadCheck = qvFileChecker();
    m_LoadSummary = qvLoadSummary();
}

bool qvTriggerTreeCtrl::SaveFile(wxString path) {
    qvTriggerFileWriter file;
    WriteChildren(GetRootItem(), file);
    wxString error;
    if (qvWriteFileSafely(path, file.TakeText(), &error))
        return true;
    wxMessageBox(wxString::Format("The trigger file could not be saved:\n%s\n\n%s", path, error),
                 "Unable to save trigger file", wxOK | wxICON_ERROR | wxCENTRE);
    return false;
}

void qvTriggerTreeCtrl::WriteChildren(wxTreeItemId parent, qvTriggerFileWriter& file) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie)) {
        const qvObject* object = static_cast<qvTreeItemData*>(GetItemData(child))->m_Object;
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
        if (ItemHasChildren(child))
            WriteChildren(child, file);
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
    if (!finished)
        return; // the pages bound to the copy are never shown again
    const auto* record = static_cast<Record*>(result.get());
    const wxString word = GetRecordWord(qvClassInfoEnum::GetEnum(record));
    if (object) {
        Submit(new qvEditCommand(this, "Edit " + word, GetItemPath(item), std::move(result)));
        return;
    }
    qvTreeSnapshot added;
    added.text = record->GetTitle();
    added.object = std::move(result);
    if (std::is_same<Record, qvTriggerObject>::value) {
        added.expanded = true; // a new trigger opens with all below it
        added.children.resize(2);
        added.children[0].text = ConditionsText;
        added.children[0].object = std::make_unique<qvConditionGroupObject>();
        added.children[0].expanded = true;
        added.children[1].text = ActionsText;
        added.children[1].object = std::make_unique<qvActionGroupObject>();
        added.children[1].expanded = true;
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
