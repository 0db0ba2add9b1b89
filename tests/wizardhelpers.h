#pragma once

#include "guihelpers.h"
#include "wizard/wizard.h"
#include "wizard/wizardpage.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>
#endif

#include <chrono>
#include <functional>
#include <string>

// Answers a modal wizard by running `steps` on it: the wizard is built and on its first
// page, and the real page flow runs when the steps press its buttons.
template <class W> class ExpectWizard : public wxExpectModalBase<W, ExpectWizard<W>> {
public:
    explicit ExpectWizard(std::function<int(W*)> steps) : m_Steps(std::move(steps)) {}

protected:
    int OnInvoked(W* wizard) const override { return m_Steps(wizard); }

private:
    std::function<int(W*)> m_Steps;
};

// Presses a wizard button (wxID_FORWARD, wxID_BACKWARD or wxID_CANCEL) as a click would.
inline void Press(wxWizard* wizard, int id) {
    wxWindow* button = wizard->FindWindow(id);
    ASSERT_TRUE(button);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
    Pump();
}

inline wxString ForwardLabel(wxWizard* wizard) { return wizard->FindWindow(wxID_FORWARD)->GetLabel(); }

// The first static text of a page that says something and is not its note: its title.
inline std::string PageTitle(wxWindow* page) {
    auto* wizardPage = dynamic_cast<qvWizardPage*>(page);
    for (wxWindow* child : page->GetChildren())
        if (auto* text = wxDynamicCast(child, wxStaticText))
            if (!text->GetLabel().empty() && !(wizardPage && text->GetLabel() == wizardPage->GetNote()))
                return std::string(text->GetLabel().utf8_str());
    return "";
}

template <class T> T* FindControl(wxWindow* page) {
    for (wxWindow* child : page->GetChildren())
        if (auto* control = dynamic_cast<T*>(child))
            return control;
    return nullptr;
}

// A page as "id title [details]": a spin control's range and value, a radio box's
// selection and column count, a text field's text.
inline std::string DescribePage(qvWizardPage* page) {
    std::string text = std::to_string(page->GetPageId()) + " " + PageTitle(page);
    if (auto* spin = FindControl<wxSpinCtrl>(page))
        text += " [" + std::to_string(spin->GetMin()) + ".." + std::to_string(spin->GetMax()) + " = " +
                std::to_string(spin->GetValue()) + "]";
    if (auto* radio = FindControl<wxRadioBox>(page))
        text += " [" + std::to_string(radio->GetSelection()) + " of " + std::to_string(radio->GetCount()) + " in " +
                std::to_string(radio->GetColumnCount()) + "]";
    if (auto* field = FindControl<wxTextCtrl>(page))
        text += " ['" + std::string(field->GetValue().utf8_str()) + "']";
    return text;
}

// The chain from `first`, one page per line.
inline std::string DescribeChain(qvWizardPage* first) {
    std::string text;
    for (qvWizardPage* page = first; page; page = page->GetNextWizardPage())
        text += DescribePage(page) + "\n";
    return text;
}

// Sends a control the change event a user's action would, after its value was set.
inline void SendSpin(wxSpinCtrl* spin, int value) {
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetPosition(value);
    event.SetEventObject(spin);
    spin->HandleWindowEvent(event);
}

// Types text into a spinner as a user does: the toolkit sends a text event for each
// keystroke, and no spin event until the spinner takes the text as its value.
inline void TypeInto(wxSpinCtrl* spin, const wxString& text) {
    spin->SetValue(text);
    wxCommandEvent event(wxEVT_TEXT, spin->GetId());
    event.SetString(text);
    event.SetEventObject(spin);
    spin->HandleWindowEvent(event);
}

// Enter in a control of a wizard as the toolkit passes it on, which activates the
// dialog's default button (Next or Finish). wxGTK: a char event on the control. wxMSW:
// a key-down message through the event loop, which hands it to the default button before
// the control sees it. The button is clicked only once it is on screen, and (GTK) a
// moment later: show the wizard, and wait for the page to change or the wizard to end.
inline void PressEnter(wxWizard* wizard, wxWindow* control) {
    if (!wizard->IsShown())
        wizard->Show();
    Pump();
    wxWizardPage* before = wizard->GetCurrentPage();
#ifdef __WXMSW__
    ::PostMessage(static_cast<HWND>(control->MSWGetFocusHWND()), WM_KEYDOWN, VK_RETURN, 1);
#else
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = WXK_RETURN;
    event.SetId(control->GetId());
    event.SetEventObject(control);
    control->HandleWindowEvent(event);
#endif
    const auto start = std::chrono::steady_clock::now();
    while (wizard->GetCurrentPage() == before && wizard->GetReturnCode() == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        Pump();
}

// Pumps events until `done` holds or five seconds passed; returns whether it holds.
template <class F> bool PumpUntil(F done) {
    const auto start = std::chrono::steady_clock::now();
    while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        Pump();
        wxMilliSleep(10);
    }
    return done();
}

// Shows a running wizard and gives `control` the keyboard focus, so that keys pressed
// through the X server (wxUIActionSimulator) reach it as a user's keys would.
inline bool FocusForRealKeys(wxWizard* wizard, wxWindow* control) {
    wizard->Show();
    wizard->Raise();
    if (!PumpUntil([wizard] { return wizard->IsActive(); }))
        return false;
    control->SetFocus();
    return PumpUntil([control] { return wxWindow::FindFocus() == control; });
}

// Presses a key through the X server and lets the toolkit handle it.
inline void PressKey(int key) {
    wxUIActionSimulator().Char(key);
    Pump();
}

inline void SendRadio(wxRadioBox* radio, int selection) {
    radio->SetSelection(selection);
    wxCommandEvent event(wxEVT_RADIOBOX, radio->GetId());
    event.SetInt(selection);
    event.SetEventObject(radio);
    radio->HandleWindowEvent(event);
}

inline void Toggle(wxCheckListBox* list, unsigned item) {
    list->Check(item, !list->IsChecked(item));
    wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
    event.SetInt(static_cast<int>(item));
    event.SetEventObject(list);
    list->HandleWindowEvent(event);
}

inline void Click(wxCheckBox* box, bool value) {
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetInt(value);
    event.SetEventObject(box);
    box->HandleWindowEvent(event);
}

inline void Choose(wxComboBox* combo, int selection) {
    combo->SetSelection(selection);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetInt(selection);
    event.SetEventObject(combo);
    combo->HandleWindowEvent(event);
}
