#pragma once

// The main window with helpers to drive it as a user would: buttons, menu commands,
// keys, wizards answered by expectations, and the tree read back as text.
#include "app/flarewick.h"
#include "app/flarewickapp.h"
#include "model/triggerdocument.h"
#include "tree/treeitemdata.h"
#include "tree/triggertreectrl.h"
#include "wizard/actionwizard.h"
#include "wizard/conditionwizard.h"
#include "wizard/radiopage.h"
#include "wizard/textpage.h"
#include "wizard/triggerwizard.h"
#include "treehelpers.h"
#include "wizardhelpers.h"

#include <wx/infobar.h>

// Answers a wizard: choose `type` on the first page, run `setting` on each page after
// it but the name page, type `name` (when given) and press Finish.
template <class W>
ExpectWizard<W> Answer(int type, std::function<void(qvWizardPage*)> setting = {}, const wxString& name = "") {
    return ExpectWizard<W>([=](W* w) {
        SendRadio(static_cast<qvWizardPageRadio*>(w->GetCurrentPage())->GetRadioBox(), type);
        Press(w, wxID_FORWARD);
        while (auto* page = static_cast<qvWizardPage*>(w->GetCurrentPage())) {
            if (!page->GetNext())
                break;
            if (setting)
                setting(page);
            Press(w, wxID_FORWARD);
        }
        if (!name.empty())
            static_cast<qvWizardPageTextCtrl*>(w->GetCurrentPage())->GetTextCtrl()->SetValue(name);
        Press(w, wxID_FORWARD);
        return w->GetReturnCode();
    });
}

template <class W> ExpectWizard<W> Cancel(int type) {
    return ExpectWizard<W>([=](W* w) {
        SendRadio(static_cast<qvWizardPageRadio*>(w->GetCurrentPage())->GetRadioBox(), type);
        Press(w, wxID_CANCEL);
        return w->GetReturnCode();
    });
}

class EditorTest : public testing::Test {
public: // the helpers serve tables of cases too
    void SetUp() override {
        m_Frame = qvShowMainWindow(wxArrayString());
        m_Tree = m_Frame->GetTree();
        WaitUntilStarted(m_Frame);
    }
    // What the window does once shown (the recovery offer, a file to open) is done.
    static void WaitUntilStarted(qvFlarewick* frame) {
        const wxLongLong start = wxGetLocalTimeMillis();
        do
            Pump();
        while (!frame->IsStarted() && wxGetLocalTimeMillis() - start < 5000);
    }
    void TearDown() override {
        if (m_Frame && !wxTheApp->IsScheduledForDestruction(m_Frame))
            m_Frame->Destroy();
        Pump();
    }

    void Button(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(m_Frame->FindWindow(id));
        m_Frame->FindWindow(id)->HandleWindowEvent(event);
        Pump();
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_Frame);
        m_Frame->ProcessWindowEvent(event);
    }
    void Key(int code, int modifiers = wxMOD_NONE) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.m_altDown = modifiers & wxMOD_ALT;
        wxTreeEvent event(wxEVT_TREE_KEY_DOWN, m_Tree);
        event.SetKeyEvent(key);
        m_Tree->HandleWindowEvent(event);
        Pump();
    }
    void Activate(wxTreeItemId item) {
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, m_Tree, item);
        m_Tree->HandleWindowEvent(event);
        Pump();
    }

    // A button of the bar above the tree pressed as the toolkit reports a click on it:
    // through the bar, which is GTK's own on GTK and the generic one with real buttons
    // elsewhere.
    void PressBar(int id) {
        wxInfoBar* bar = nullptr;
        for (wxWindow* child : m_Tree->GetParent()->GetParent()->GetChildren())
            if (auto* found = dynamic_cast<wxInfoBar*>(child))
                bar = found;
        ASSERT_TRUE(bar && bar->IsShown());
#ifdef __WXGTK__
        bar->GTKResponse(id);
#else
        wxWindow* button = bar->FindWindow(id);
        ASSERT_TRUE(button);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->HandleWindowEvent(event);
#endif
        Pump();
    }

    // Pumps events until `done` or a few seconds have passed.
    bool WaitFor(const std::function<bool()>& done) {
        const wxLongLong start = wxGetLocalTimeMillis();
        while (!done() && wxGetLocalTimeMillis() - start < 5000) {
            Pump();
            wxMilliSleep(5);
        }
        return done();
    }

    std::string Labels() {
        std::string labels;
        for (int id : {ID_BUTTON_ADD, ID_BUTTON_EDIT, ID_BUTTON_REMOVE, ID_BUTTON_UP, ID_BUTTON_DOWN})
            labels += std::string(m_Frame->FindWindow(id)->GetLabel().utf8_str()) + "|";
        return labels;
    }

    wxTreeItemId Child(wxTreeItemId parent, int index) {
        return TreeChild(m_Tree, parent, index);
    }
    wxTreeItemId Trigger(int index) {
        return Child(m_Tree->GetRootItem(), index);
    }
    wxTreeItemId Condition(int trigger, int index) {
        return Child(Child(Trigger(trigger), 0), index);
    }
    wxTreeItemId Action(int trigger, int index) {
        return Child(Child(Trigger(trigger), 1), index);
    }
    std::string Shape(wxTreeItemId parent = wxTreeItemId(), bool marks = true) {
        return TreeShape(m_Tree, parent, marks);
    }

    qvObject* Object(wxTreeItemId item) { return static_cast<qvTreeItemData*>(m_Tree->GetItemData(item))->m_Object; }

    // Every record as a save writes it.
    std::string Records() {
        qvTriggerFileWriter file;
        m_Tree->WriteChildren(m_Tree->GetRootItem(), file);
        return file.GetText();
    }

    void Open(const std::string& text) {
        m_Frame->OpenFile(m_Dir.Write("trigger.txt", text));
    }

    TempDir m_Dir;
    qvFlarewick* m_Frame = nullptr;
    qvTriggerTreeCtrl* m_Tree = nullptr;
};

