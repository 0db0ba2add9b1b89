#pragma once

// What a window's mnemonics do, for the tests that walk the editor's windows: each letter
// is used once, so that Alt and the letter acts at once instead of moving the focus from
// one control to the other, and each label's letter reaches a control (the toolkit gives
// a label's mnemonic to the next control made after it).

#include <wx/bookctrl.h>
#include <wx/control.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

#include <map>
#include <string>

// The letter after the single "&" of a label, in lower case; 0 for none ("&&" is an "&").
inline wxChar MnemonicLetter(const wxString& label) {
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&')
            continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<wxChar>(wxTolower(label[i + 1]));
    }
    return 0;
}

namespace mnemonics_detail {

inline void Walk(wxWindow* window, wxWindow* page, std::map<wxChar, wxString>& used, std::string& faults) {
    auto offer = [&](const wxString& label) {
        const wxChar letter = MnemonicLetter(label);
        if (!letter)
            return;
        auto [at, added] = used.emplace(letter, label);
        if (!added)
            faults += wxString::Format("\"%s\" and \"%s\" share Alt+%c\n", at->second, label, letter).utf8_str();
    };
    if (auto* radio = dynamic_cast<wxRadioBox*>(window)) {
        for (unsigned i = 0; i < radio->GetCount(); ++i)
            offer(radio->GetString(i));
    }
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            offer(book->GetPageText(i));
    }
    if (dynamic_cast<wxControl*>(window) && !dynamic_cast<wxBookCtrlBase*>(window))
        offer(window->GetLabel());

    // The toolkit hands a label's letter to the next child made after it that takes the
    // focus, shown or not, unless another label comes first.
    const wxStaticText* waiting = nullptr;
    auto lost = [&] {
        if (waiting)
            faults += wxString::Format("\"%s\" names no control\n", waiting->GetLabel()).utf8_str();
    };
    for (wxWindow* child : window->GetChildren()) {
        const bool isPage = dynamic_cast<wxWizardPage*>(child) != nullptr;
        if (child->IsTopLevel() || (isPage && child != page))
            continue;
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            lost();
            waiting = MnemonicLetter(text->GetLabel()) ? text : nullptr;
        } else if (child->AcceptsFocusFromKeyboard()) {
            waiting = nullptr;
        }
        if (isPage || child->IsShown())
            Walk(child, page, used, faults);
    }
    lost();
}

} // namespace mnemonics_detail

// What is wrong with the mnemonics of a window as shown, one line each; empty when nothing
// is. Of a wizard's pages only `page` counts, with the wizard's own buttons.
inline std::string MnemonicFaults(wxWindow* window, wxWindow* page = nullptr) {
    std::map<wxChar, wxString> used;
    std::string faults;
    mnemonics_detail::Walk(window, page, used, faults);
    return faults;
}
