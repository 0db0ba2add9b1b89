#include "wizard/datepage.h"
#include "widgets/messagebox.h"
#include "wizard/wizard.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace {
enum { MonthId = 6000, DayId = 6001, EveryMonthId = 6002, EveryDayId = 6003 };

// Keys further apart than this start a new search in a list.
constexpr std::chrono::milliseconds TypingPause(1000);

constexpr int MonthCount = 12;

// The most days a month (0-11) has: February has 29 in leap years.
int LongestMonth(int month) {
    static const int days[MonthCount] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month];
}

// The day is checked against 31 whatever the month: 30 February is listed, but Exists is false for
// it.
bool IsListed(const qvConditionObject::m_DateInfo& date) {
    return date.m_Month >= 0 && date.m_Month < MonthCount && date.m_Day >= 1 && date.m_Day <= 31;
}

// Call only after IsListed has passed, since the month is used as a table index unchecked.
bool Exists(const qvConditionObject::m_DateInfo& date) {
    return date.m_Day <= LongestMonth(date.m_Month);
}

// Whether any day there is lies in the range, which compares dates in calendar order and
// wraps past the year's end when the start comes after the end.
bool AnyDayInRange(const qvConditionObject::m_DateInfo& start, const qvConditionObject::m_DateInfo& end) {
    // 32 is more than the days of any month, so the numbers keep calendar order: 30 February is 1
    // * 32 + 30 = 62, 1 March is 2 * 32 + 1 = 65.
    const int from = start.m_Month * 32 + start.m_Day;
    const int to = end.m_Month * 32 + end.m_Day;
    for (int month = 0; month < MonthCount; ++month) {
        for (int day = 1; day <= LongestMonth(month); ++day) {
            const int at = month * 32 + day;
            // From 30 December (382) to 2 January (2) the second form applies: days from 382 on or
            // up to 2 match.
            if (from <= to ? from <= at && at <= to : at >= from || at <= to)
                return true;
        }
    }
    // Reached for 30 to 31 February, for example: 62 to 63 falls between 29 February (61) and 1
    // March (65).
    return false;
}

// "1st", "22nd", "30th": a day of a month.
wxString Ordinal(int day) {
    const char* suffix = "th";
    if (day % 10 == 1 && day != 11)
        suffix = "st";
    else if (day % 10 == 2 && day != 12)
        suffix = "nd";
    else if (day % 10 == 3 && day != 13)
        suffix = "rd";
    return wxString::Format("%d%s", day, suffix);
}
} // namespace

const char qvWizardPageConditionDate::RefusalMessage[] = "At least a day or a month should be selected.";
const char qvWizardPageConditionDate::RefusalCaption[] = "Message";

namespace {
void ShowRefusal() {
    qvShowMessageBox(nullptr, qvWizardPageConditionDate::RefusalMessage, qvWizardPageConditionDate::RefusalCaption,
                     wxOK | wxCENTRE);
}
} // namespace

wxBEGIN_EVENT_TABLE(qvWizardPageConditionDate, qvWizardPage)
    EVT_COMBOBOX(wxID_ANY, qvWizardPageConditionDate::OnComboEvent)
    EVT_CHECKBOX(wxID_ANY, qvWizardPageConditionDate::OnCheckEvent)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, qvWizardPageConditionDate::OnPageChanged)
wxEND_EVENT_TABLE()

qvWizardPageConditionDate::qvWizardPageConditionDate(qvWizard* wizard, int id, qvWizardPage* prev,
                                                     qvConditionObject* condition,
                                                     qvConditionObject::m_DateInfo* date, wxString title,
                                                     wxString note)
    : qvWizardPage(wizard, id, prev, note), m_Condition(condition), m_Date(date) {
    wxArrayString months;
    const int monthCount = GetEntryCount(qvConditionObject::MonthTypeNames);
    for (int i = 0; i < monthCount; ++i)
        months.push_back(qvConditionObject::MonthTypeNames[i]);
    wxArrayString days;
    for (int day = 1; day <= 31; ++day)
        days.push_back(wxString::Format("%d", day));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0), 0, wxALL, 5);
    sizer->Add(heading, 0, wxBOTTOM, 0);

    // A month or day read from a file that the lists do not hold shows as no choice;
    // the condition keeps it until the user picks one.
    const bool monthKnown = m_Date->m_Month >= 0 && m_Date->m_Month < monthCount;
    const wxString month = monthKnown ? months[m_Date->m_Month] : wxString();
    auto* choice = new wxBoxSizer(wxHORIZONTAL);
    m_MonthCombo = new wxComboBox(this, MonthId, month, wxDefaultPosition, wxDefaultSize, months, wxCB_READONLY);
    m_DayCombo = new wxComboBox(this, DayId, wxString::Format("%d", m_Date->m_Day), wxDefaultPosition,
                                wxDefaultSize, days, wxCB_READONLY);
    // The lists take no text; typing picks an entry instead. A read-only list sends no
    // char events on GTK, so the keys are taken as they go down.
    m_MonthCombo->Bind(wxEVT_KEY_DOWN, &qvWizardPageConditionDate::OnListKey, this);
    m_DayCombo->Bind(wxEVT_KEY_DOWN, &qvWizardPageConditionDate::OnListKey, this);
    Bind(wxEVT_CHAR_HOOK, &qvWizardPageConditionDate::OnTabKey, this);
    choice->Add(m_MonthCombo, 0, wxALL, 0);
    choice->Add(m_DayCombo, 0, wxALL, 0);
    sizer->Add(choice, 0, wxALL, 5);

    auto* everyMonth = new wxBoxSizer(wxHORIZONTAL);
    m_EveryMonthCheck = new wxCheckBox(this, EveryMonthId, "Every month", wxDefaultPosition, wxDefaultSize, 0);
    everyMonth->Add(m_EveryMonthCheck, 0, wxALL, 0);
    sizer->Add(everyMonth, 0, wxALL, 5);

    auto* everyDay = new wxBoxSizer(wxHORIZONTAL);
    m_EveryDayCheck = new wxCheckBox(this, EveryDayId, "Every day", wxDefaultPosition, wxDefaultSize, 0);
    ShowFlags();
    everyDay->Add(m_EveryDayCheck, 0, wxALL, 0);
    sizer->Add(everyDay, 0, wxALL, 5);
    sizer->Add(m_NoteSizer, 0, wxALL, 5);
    SetSizer(sizer);

    wxArrayString notes;
    qvConditionObject single;
    single.m_Type = CONDITION_DATE;
    for (int month = 0; month < MonthCount; ++month)
        for (int day = LongestMonth(month) + 1; day <= 31; ++day)
            notes.push_back(DateNote(single, {month, day}));
    ReserveNoteWidth(notes);
    ShowNote();
}

wxString qvWizardPageConditionDate::DateNote(const qvConditionObject& condition,
                                             const qvConditionObject::m_DateInfo& date) {
    // With either flag the page leaves the month or the day open, and a day that some
    // months have.
    if (condition.m_EveryMonth || condition.m_EveryDay || !IsListed(date) || Exists(date))
        return wxString();
    wxString note = wxString::Format("%s never has a %s day", qvConditionObject::MonthTypeNames[date.m_Month],
                                     Ordinal(date.m_Day));
    bool never = condition.m_Type == CONDITION_DATE;
    // A range with one impossible end can still hold: 30 February to 5 March takes in real days.
    // If either end is not in the lists, never stays false and the note makes no such claim.
    if (condition.m_Type == CONDITION_DATE_RANGE && IsListed(condition.m_StartDate) &&
        IsListed(condition.m_EndDate))
        never = !AnyDayInRange(condition.m_StartDate, condition.m_EndDate);
    return note + (never ? ": this condition never holds." : ".");
}

void qvWizardPageConditionDate::ShowNote() {
    SetNote(DateNote(*m_Condition, *m_Date));
}

void qvWizardPageConditionDate::OnComboEvent(wxCommandEvent& event) {
    switch (event.GetId()) {
    case DayId: {
        long day = 0;
        // Text that is no number, such as an empty choice, leaves the stored day as it was.
        if (m_DayCombo->GetValue().ToLong(&day, 10))
            m_Date->m_Day = static_cast<int>(day);
        break;
    }
    case MonthId:
        m_Date->m_Month = m_MonthCombo->GetCurrentSelection();
        break;
    default:
        break;
    }
    ShowNote();
    UpdateNextPage();
}

// SetValue sends no event, so the lists have to be enabled or greyed here as well.
void qvWizardPageConditionDate::ShowFlags() {
    m_EveryMonthCheck->SetValue(m_Condition->m_EveryMonth);
    m_MonthCombo->Enable(!m_Condition->m_EveryMonth);
    m_EveryDayCheck->SetValue(m_Condition->m_EveryDay);
    m_DayCombo->Enable(!m_Condition->m_EveryDay);
}

void qvWizardPageConditionDate::OnPageChanged(wxWizardEvent& event) {
    // The other page of a range may have changed the flags or the other date.
    if (event.GetPage() == this) {
        ShowFlags();
        ShowNote();
    }
    event.Skip();
}

// Tries the text typed so far plus the key from the top of the list, then the key alone from the
// entry after the current one. In the day list, 1 then 2 picks 1, then 12; pressing 3 repeatedly
// gives 3, 30, 31 and 3 again, as nothing begins with 33. On return typed holds the text that
// matched, or is empty.
int qvWizardPageConditionDate::FindTypedEntry(const wxArrayString& entries, int current, wxString& typed,
                                              wxChar key) {
    const int count = static_cast<int>(entries.size());
    // Key-down events give letters in upper case, so case is ignored on both sides.
    auto begins = [&entries](int i, const wxString& start) { return entries[i].Lower().StartsWith(start.Lower()); };
    const wxString longer = typed + key;
    for (int i = 0; i < count; ++i) {
        if (begins(i, longer)) {
            typed = longer;
            return i;
        }
    }
    typed = wxString(key);
    for (int step = 1; step <= count; ++step) {
        // Without a selection the search starts at entry 0; otherwise the current entry comes
        // last, after the wrap.
        const int i = ((current < 0 ? -1 : current) + step) % count;
        if (begins(i, typed))
            return i;
    }
    typed.clear();
    return wxNOT_FOUND;
}

void qvWizardPageConditionDate::OnListKey(wxKeyEvent& event) {
    auto* list = dynamic_cast<wxComboBox*>(event.GetEventObject());
    const wxChar key = event.GetUnicodeKey();
    // Shift makes a capital letter, which picks the same entries: only Ctrl and Alt make
    // the key a command.
    if (!list || key == WXK_NONE || !wxIsgraph(key) || event.HasModifiers()) {
        event.Skip();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (list != m_TypedList || now - m_LastKey > TypingPause)
        m_Typed.clear();
    m_TypedList = list;
    m_LastKey = now;
    const int found = FindTypedEntry(list->GetStrings(), list->GetSelection(), m_Typed, key);
    if (found == wxNOT_FOUND)
        return;
    // As if the entry was chosen from the list: the page stores it and rebuilds.
    list->SetSelection(found);
    wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
    chosen.SetInt(found);
    chosen.SetString(list->GetString(found));
    chosen.SetEventObject(list);
    list->HandleWindowEvent(chosen);
}

// To GTK a read-only list is a text and an arrow button, two stops for Tab: between the
// fields of the page Tab and Shift+Tab go from field to field, and at its ends they leave
// it as they always do.
void qvWizardPageConditionDate::OnTabKey(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_TAB || event.HasModifiers()) {
        event.Skip();
        return;
    }
    std::vector<wxWindow*> fields;
    for (wxWindow* child : GetChildren())
        if (child->IsShownOnScreen() && child->IsEnabled() && child->CanAcceptFocusFromKeyboard())
            fields.push_back(child);
    const auto at = std::find(fields.begin(), fields.end(), wxWindow::FindFocus());
    if (at == fields.end()) {
        event.Skip();
        return;
    }
    if (!event.ShiftDown() && at + 1 != fields.end())
        (*(at + 1))->SetFocus();
    else if (event.ShiftDown() && at != fields.begin())
        (*(at - 1))->SetFocus();
    else
        event.Skip();
}

// Returns the box's final state, which the caller stores as the flag. A new tick is taken back
// while the other flag is set.
bool qvWizardPageConditionDate::OnEveryCheck(wxCheckBox* box, wxComboBox* combo, bool otherFlag) {
    if (!box->GetValue()) {
        combo->Enable(true);
    } else if (otherFlag) {
        ShowRefusal();
        box->SetValue(false);
    } else {
        combo->Enable(false);
    }
    return box->GetValue();
}

void qvWizardPageConditionDate::OnCheckEvent(wxCommandEvent& event) {
    switch (event.GetId()) {
    case EveryMonthId:
        m_Condition->m_EveryMonth = OnEveryCheck(m_EveryMonthCheck, m_MonthCombo, m_Condition->m_EveryDay);
        break;
    case EveryDayId:
        m_Condition->m_EveryDay = OnEveryCheck(m_EveryDayCheck, m_DayCombo, m_Condition->m_EveryMonth);
        break;
    default:
        break;
    }
    // Setting a flag empties the note, and clearing it may bring the note back.
    ShowNote();
    UpdateNextPage();
}
