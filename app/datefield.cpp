#include "app/datefield.h"

#include "analysis/readings.h"

#include <wx/calctrl.h>
#include <wx/dateevt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

wxString IsoText(const wxDateTime& date) {
    return date.IsValid() ? date.Format("%Y-%m-%d") : wxString();
}

// Text that does not parse gives an invalid date, which callers must test for. The toolkit counts
// months from 0, so 12 in "2026-12-16" becomes 11, December.
wxDateTime ParseIso(const wxString& text) {
    qvMoment moment;
    if (!qvParseDate(text, moment))
        return wxDefaultDateTime;
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(moment.day),
                      static_cast<wxDateTime::Month>(moment.month - 1), moment.year);
}

// The calendar that drops down: a day picked is taken at once, a double-click or Enter
// also closes it.
class CalendarPopup : public wxCalendarCtrl, public wxComboPopup {
public:
    explicit CalendarPopup(qvDateField* field) : m_Field(field) {}

    // The constructor only stores the field; the window exists from here on, so the handlers are
    // bound after the base class has created it.
    bool Create(wxWindow* parent) override {
        if (!wxCalendarCtrl::Create(parent, wxID_ANY, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                                    wxCAL_SHOW_SURROUNDING_WEEKS | wxCAL_SEQUENTIAL_MONTH_SELECTION))
            return false;
        // The field changes with each selection, so closing the calendar later does not take the
        // pick back.
        Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent&) { m_Field->PickDate(GetDate()); });
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { Dismiss(); });
        // Escape closes the calendar alone: the window around must not take it as its own.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE)
                Dismiss();
            else
                event.Skip();
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
                Dismiss();
            else
                event.Skip();
        });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    // Text that is not a date leaves the calendar on the day it already shows.
    void SetStringValue(const wxString& text) override {
        const wxDateTime date = ParseIso(text);
        if (date.IsValid())
            SetDate(date);
    }
    wxString GetStringValue() const override { return IsoText(GetDate()); }
    // At least as wide as the combo asks and never narrower than the calendar needs: a minimum of
    // 120 with a best width of 200 gives 200.
    wxSize GetAdjustedSize(int minWidth, int, int) override {
        const wxSize best = GetBestSize();
        return wxSize(std::max(minWidth, best.x), best.y);
    }

private:
    // Not owned: the field owns this popup and outlives it.
    qvDateField* m_Field;
};

} // namespace

qvDateField::qvDateField(wxWindow* parent, wxWindowID id, const wxDateTime& date)
    : wxComboCtrl(parent, id, IsoText(date)), m_Date(date.IsValid() ? date.GetDateOnly() : date) {
    SetPopupControl(new CalendarPopup(this));
    GetTextCtrl()->SetMaxLength(10);
    // Tab goes from the text to the next control, as the toolkit does only inside a panel:
    // elsewhere GTK stops once more on the field's own window, around the text.
    GetTextCtrl()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_TAB || event.HasModifiers())
            event.Skip();
        else
            Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
    });
    // The toolkit sizes a combo for no text in particular: room for a whole date.
    SetMinSize(wxSize(GetTextExtent("0000-00-00").x + GetButtonSize().x + FromDIP(36), -1));
    Bind(wxEVT_TEXT, &qvDateField::OnText, this);
    // GTK hands a label's letter to the field's own window, which cannot take the focus as
    // it holds the text (and says so on stderr): the letter is taken here first.
    const wxWindowList& siblings = parent->GetChildren();
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self != siblings.begin() && self != siblings.end()) {
        if (auto* label = dynamic_cast<wxStaticText*>(*std::prev(self))) {
            const wxString text = label->GetLabel();
            for (size_t i = 0; i + 1 < text.size() && !m_Mnemonic; ++i) {
                if (text[i] == '&' && text[i + 1] != '&')
                    m_Mnemonic = static_cast<wxChar>(wxTolower(text[i + 1]));
                else if (text[i] == '&')
                    ++i;
            }
        }
    }
    m_Window = wxGetTopLevelParent(this);
    if (m_Mnemonic && m_Window)
        m_Window->Bind(wxEVT_CHAR_HOOK, &qvDateField::OnWindowKey, this);
    GetTextCtrl()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        if (GetValue() != IsoText(m_Date))
            SetText(IsoText(m_Date));
        event.Skip();
    });
}

qvDateField::~qvDateField() {
    if (m_Mnemonic && m_Window)
        m_Window->Unbind(wxEVT_CHAR_HOOK, &qvDateField::OnWindowKey, this);
}

void qvDateField::OnWindowKey(wxKeyEvent& event) {
    if (event.GetModifiers() == wxMOD_ALT && wxTolower(event.GetKeyCode()) == m_Mnemonic && IsShownOnScreen() &&
        IsEnabled())
        GetTextCtrl()->SetFocus();
    else
        event.Skip();
}

// Sends no date event itself. m_Date is set before the text, so a text handler running for this
// change would find the same day and stay silent.
void qvDateField::SetDate(const wxDateTime& date) {
    m_Date = date.IsValid() ? date.GetDateOnly() : date;
    SetText(IsoText(date));
}

void qvDateField::PickDate(const wxDateTime& date) {
    if (!date.IsValid())
        return;
    // Compared before SetDate overwrites m_Date. Picking the same day again still rewrites the
    // text but sends no event.
    const bool changed = !m_Date.IsValid() || !m_Date.IsSameDate(date);
    SetDate(date);
    if (!changed)
        return;
    wxDateEvent event(this, m_Date, wxEVT_DATE_CHANGED);
    ProcessWindowEvent(event);
}

void qvDateField::OnText(wxCommandEvent& event) {
    event.Skip();
    // A date is taken once it is whole; until then the last one stands.
    const wxDateTime date = ParseIso(GetValue());
    if (date.IsValid() && (!m_Date.IsValid() || !m_Date.IsSameDate(date))) {
        // Stored before the event goes out, because handlers run at once and may read the field's
        // date.
        m_Date = date;
        wxDateEvent changed(this, m_Date, wxEVT_DATE_CHANGED);
        ProcessWindowEvent(changed);
    }
}

namespace {

// The keys of the toolkit's time field, with what a person expects added: its text shows
// "HH:MM:SS" and highlights the part that keys change, which is how the part is known.
class TimeParts {
public:
    TimeParts(wxTimePickerCtrl* time, wxTextCtrl* text) : m_Time(time), m_Text(text) {}

    void OnKey(wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (m_Forwarding) {
            event.Skip();
            return;
        }
        if (event.GetModifiers() == wxMOD_ALT || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
            // The toolkit's field keeps every key it has no use for but Tab, so that Alt and
            // a letter (the window's mnemonics) and Enter (the default button) would never
            // reach the window: they pass as Tab does.
            m_Whole = false;
            event.m_keyCode = WXK_TAB;
            event.Skip();
            return;
        }
        if (event.HasModifiers()) {
            event.Skip();
            return;
        }
        const bool digit = (key >= '0' && key <= '9') || (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9);
        // GTK's raw code is the key's symbol as typed, where the key code is the key's
        // unshifted one (";" on many keyboards).
        if (event.GetUnicodeKey() == ':' || event.GetRawKeyCode() == ':') {
            // As in "9:30": the separator ends the part.
            if (Part() < Seconds)
                Forward(WXK_RIGHT);
            m_Whole = false;
            return;
        }
        if (!digit) {
            m_Whole = false;
            event.Skip();
            return;
        }
        int part = Part();
        if (m_Whole && part < Seconds) {
            Forward(WXK_RIGHT);
            part = Part();
        }
        m_Whole = false;
        Forward(event);
        if (Part() != part) {
            // The toolkit moved on after the part's second digit: back to the part, now whole.
            Forward(WXK_LEFT);
            m_Whole = true;
        } else if (part < Seconds) {
            // A first digit that no second can follow ("7" of the hour) makes the part whole too.
            int values[3] = {0, 0, 0};
            m_Time->GetTime(&values[0], &values[1], &values[2]);
            m_Whole = values[part] * 10 > (part == Hours ? 23 : 59);
        }
    }

    // A click or the focus choose the part anew.
    void Forget() { m_Whole = false; }

private:
    enum { Hours, Minutes, Seconds };

    int Part() const {
        long from = 0, to = 0;
        m_Text->GetSelection(&from, &to);
        return static_cast<int>(std::min<long>(from / 3, Seconds + 1)); // "HH:MM:SS AM"
    }

    // Lets the toolkit's field take a key as if it was typed.
    void Forward(wxKeyEvent& event) {
        m_Forwarding = true;
        wxKeyEvent copy(event);
        m_Text->HandleWindowEvent(copy);
        m_Forwarding = false;
    }
    void Forward(int key) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(m_Text);
        Forward(event);
    }

    wxTimePickerCtrl* m_Time;
    wxTextCtrl* m_Text;
    bool m_Whole = false;      // the highlighted part has taken all the digits it can
    bool m_Forwarding = false; // a key is being handed to the toolkit's field
};

} // namespace

void qvTypeTimeByParts(wxTimePickerCtrl* time) {
    wxTextCtrl* text = nullptr;
    for (wxWindow* child : time->GetChildren())
        if (auto* found = dynamic_cast<wxTextCtrl*>(child))
            text = found;
    if (!text)
        return; // a native field
    // Bound after the toolkit's own handlers, so called before them.
    auto parts = std::make_shared<TimeParts>(time, text);
    text->Bind(wxEVT_KEY_DOWN, [parts](wxKeyEvent& event) { parts->OnKey(event); });
    text->Bind(wxEVT_LEFT_DOWN, [parts](wxMouseEvent& event) {
        parts->Forget();
        event.Skip();
    });
    text->Bind(wxEVT_SET_FOCUS, [parts](wxFocusEvent& event) {
        parts->Forget();
        event.Skip();
    });
}
