#include "tree/triggertreectrl.h"

#include "model/triggerdocument.h"
#include "tree/treeitemdata.h"
#include "triggerfile/configfile.h"

#include <wx/msgdlg.h>

wxBEGIN_EVENT_TABLE(qvTriggerTreeCtrl, qvTreeCtrl)
    EVT_TREE_ITEM_EXPANDED(wxID_ANY, qvTriggerTreeCtrl::OnExpand)
wxEND_EVENT_TABLE()

namespace {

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

    wxTreeItemId conditions;
    wxTreeItemId actions;
    auto append = [this](const wxTreeItemId& parent, const wxString& text, qvObject* object) {
        return AppendItem(parent, text, -1, -1, new qvTreeItemData(object));
    };
    const qvScopedReportHook errors(ShowReaderError);
    Freeze(); // one repaint for the whole file
    const bool opened = qvLoadTriggerFile(
        path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile&) {
            switch (event) {
            case qvLoadEvent::Trigger: {
                const wxString title = static_cast<qvTriggerObject*>(record.get())->GetTitle();
                const wxTreeItemId trigger = append(root, title, record.release());
                conditions = append(trigger, "Conditions", new qvConditionGroupObject);
                actions = append(trigger, "Actions", new qvActionGroupObject);
                break;
            }
            case qvLoadEvent::Condition: {
                const wxString title = static_cast<qvConditionObject*>(record.get())->GetTitle();
                append(conditions, title, record.release());
                break;
            }
            case qvLoadEvent::Action: {
                const wxString title = static_cast<qvActionObject*>(record.get())->GetTitle();
                append(actions, title, record.release());
                break;
            }
            default: // dropped lines
                break;
            }
        });
    Thaw();
    if (!opened) {
        wxMessageBox("Unable to find trigger file", "Message", wxOK | wxCENTRE);
        return false;
    }
    return true;
}

bool qvTriggerTreeCtrl::SaveFile(wxString path) {
    qvTriggerFileWriter file;
    WriteChildren(GetRootItem(), file);
    wxString error;
    if (qvWriteFileSafely(path, file.GetText(), &error))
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
