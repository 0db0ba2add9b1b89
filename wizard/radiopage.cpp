#include "wizard/radiopage.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#ifdef __WXGTK__
// The few GTK functions the page needs, from the library the toolkit runs on (GTK's own
// headers are not among the build's packages); GtkWidget is declared by the toolkit.
extern "C" {
GtkWidget* gtk_window_get_focus(GtkWidget* window);
int gtk_widget_is_ancestor(GtkWidget* widget, GtkWidget* ancestor);
int gtk_toggle_button_get_active(GtkWidget* button);
void gtk_toggle_button_set_active(GtkWidget* button, int active);
}
#endif

namespace {
// After an arrow key, chooses the button that has the focus. wxGTK's box moves only the
// focus on arrow keys and does not say which button has it; native groups, and wxMSW's
// box, move the choice along.
void ChooseFocusedButton(wxRadioBox* radio) {
#ifdef __WXGTK__
    wxWindow* top = wxGetTopLevelParent(radio);
    GtkWidget* focus = top ? gtk_window_get_focus(top->GetHandle()) : nullptr;
    // Activating the button makes the box send its change event, as a click does.
    if (focus && gtk_widget_is_ancestor(focus, radio->GetHandle()) && !gtk_toggle_button_get_active(focus))
        gtk_toggle_button_set_active(focus, 1);
#else
    (void)radio;
#endif
}

bool IsArrowKey(int key) {
    switch (key) {
    case WXK_UP:
    case WXK_DOWN:
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_RIGHT:
        return true;
    default:
        return false;
    }
}
} // namespace

wxBEGIN_EVENT_TABLE(qvWizardPageRadio, qvWizardPage)
    EVT_RADIOBOX(wxID_ANY, qvWizardPageRadio::OnRadioChange)
wxEND_EVENT_TABLE()

qvWizardPageRadio::qvWizardPageRadio(qvWizard* wizard, int id, qvWizardPage* prev, int* value, wxString title,
                                     const wchar_t* const* entries, wxString note)
    : qvWizardPage(wizard, id, prev, note), m_Value(value) {
    wxArrayString choices;
    for (int i = 0; entries[i]; ++i)
        choices.push_back(entries[i]);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0), 0, wxALL, 5);
    // Long lists (the trigger types, the panel buttons) take two columns.
    m_RadioBox = new wxRadioBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices,
                                choices.size() > 9 ? 2 : 1, wxRA_SPECIFY_COLS);
    sizer->Add(m_RadioBox, 0, wxALL, 5);
    sizer->Add(m_NoteSizer, 0, wxALL, 5);
    SetSizer(sizer);
    // The focus has moved when the key comes up.
    m_RadioBox->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        event.Skip();
        if (IsArrowKey(event.GetKeyCode()))
            ChooseFocusedButton(m_RadioBox);
    });
    // An index outside the list (never produced by reading or by this page) shows the first entry.
    if (*m_Value >= 0 && *m_Value < static_cast<int>(choices.size()))
        m_RadioBox->SetSelection(*m_Value);
}

int qvWizardPageRadio::GetChoiceCount() const { return static_cast<int>(m_RadioBox->GetCount()); }

void qvWizardPageRadio::OnRadioChange(wxCommandEvent&) {
    *m_Value = m_RadioBox->GetSelection();
    UpdateNextPage();
}
