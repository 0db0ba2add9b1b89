/*
 * Turns one condition record into an object and back into text, and describes it in words. The
 * reading constructor picks the type from the keyword and, for hours and dates, from the number of
 * items, then fills just the fields that type uses. Dates pass through SetDate(), whose two flags
 * record a missing day or month; DateText() and GetDefaultName() consult the same flags to leave
 * those parts out. The tables are shared between reading and writing, so their order is part of
 * the stored meaning.
 */
#include "model/conditionobject.h"

#include "model/tablehelpers.h"
#include "triggerfile/configfile.h"

#include <climits>

wxIMPLEMENT_DYNAMIC_CLASS(qvConditionObject, wxObject);

// Indexed by qvConditionType, so the order must follow the enum; the null ends the list.
const wchar_t* const qvConditionObject::ConditionTypeNames[] = {
    L"Closed", L"Open", L"Weekday", L"Hour", L"Hour Range", L"Date", L"Date Range", L"DMX On", L"DMX Off",
    nullptr};

// "dummy1" and "dummy2" keep positions equal to the types: ranges are written with
// "hour" and "date" and told apart by their item count.
const wchar_t* const qvConditionObject::ConditionIdentifier[] = {
    L"closed", L"open", L"weekday", L"hour", L"dummy1", L"date", L"dummy2", L"dmx_on", L"dmx_off", nullptr};

// A day's position is also its bit in m_Weekdays: "su" is bit 0 and "sa" is bit 6. DayTypeNames
// must keep the same order.
const wchar_t* const qvConditionObject::DayIdentifier[] = {L"su", L"mo", L"tu", L"we", L"th", L"fr", L"sa",
                                                           nullptr};

const wchar_t* const qvConditionObject::DayTypeNames[] = {
    L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday", nullptr};

// The controller reads "okt" for October.
const wchar_t* const qvConditionObject::MonthIdentifier[] = {
    L"jan", L"feb", L"mar", L"apr", L"may", L"jun", L"jul", L"aug", L"sep", L"okt", L"nov", L"dec", nullptr};

// Shares its positions with MonthIdentifier, since one m_Month value indexes both tables.
const wchar_t* const qvConditionObject::MonthTypeNames[] = {
    L"January", L"February", L"March",     L"April",   L"May",      L"June",     L"July",
    L"August",  L"September", L"Oktober",  L"November", L"December", nullptr};

qvConditionObject::qvConditionObject() { SetDefaults(); }

qvConditionObject::qvConditionObject(const qvConditionObject* other) {
    // The fields have no initializers of their own, so the defaults come first; a new field must
    // be added there and to the copy below.
    SetDefaults();
    if (other) {
        m_Type = other->m_Type;
        m_Name = other->m_Name;
        m_Contact = other->m_Contact;
        m_Weekdays = other->m_Weekdays;
        m_StartHour = other->m_StartHour;
        m_EndHour = other->m_EndHour;
        m_StartDate = other->m_StartDate;
        m_EndDate = other->m_EndDate;
        m_EveryMonth = other->m_EveryMonth;
        m_EveryDay = other->m_EveryDay;
        m_DmxChannel = other->m_DmxChannel;
    }
}

qvConditionObject::qvConditionObject(qvConfigFile* file) {
    SetDefaults();
    if (const wchar_t* comment = file->GetLastComment())
        m_Name = comment;
    // The count includes the keyword, so "hour, 8, 17" has three items and its values start at
    // item 1.
    const int count = file->GetItemCount();
    // Turns a null item into empty text, which SetDate() then reads as a date with neither day nor
    // month.
    auto text = [file](int index) {
        const wchar_t* s = file->GetString(index);
        return wxString(s ? s : L"");
    };
    switch (file->GetStringIndex(ConditionIdentifier, 0)) {
    case CONDITION_CONTACT_CLOSED:
    case CONDITION_CONTACT_OPEN:
        m_Type = file->GetStringIndex(ConditionIdentifier, 0);
        m_Contact = file->GetValue(1);
        break;
    case CONDITION_WEEKDAY:
        m_Type = CONDITION_WEEKDAY;
        // Drops the default Monday to Friday set before the listed days are added. "weekday, mo,
        // fr" gives 2 + 32 = 34; a word that isn't in DayIdentifier is skipped.
        m_Weekdays = 0;
        for (int i = 1; i < count; ++i) {
            const int day = file->GetStringIndex(DayIdentifier, i);
            if (day >= 0)
                m_Weekdays |= 1 << day;
        }
        break;
    case CONDITION_HOUR:
        // Three items make a range: "hour, 8, 17" runs from 8 to 17. With another count the type
        // is a single hour and m_EndHour keeps its default.
        m_Type = count == 3 ? CONDITION_HOUR_RANGE : CONDITION_HOUR;
        m_StartHour = file->GetValue(1);
        if (count == 3)
            m_EndHour = file->GetValue(2);
        break;
    case CONDITION_DATE:
        m_Type = count == 3 ? CONDITION_DATE_RANGE : CONDITION_DATE;
        // Both dates of a range go through SetDate() on the same object, so a day or month missing
        // from either one sets the flag for the whole condition.
        SetDate(text(1).Trim(true), &m_StartDate);
        if (count == 3)
            SetDate(text(2).Trim(true), &m_EndDate);
        break;
    case CONDITION_DMX_ON:
    case CONDITION_DMX_OFF:
        m_Type = file->GetStringIndex(ConditionIdentifier, 0);
        m_DmxChannel = file->GetValue(1);
        break;
    default: // unknown keyword or a placeholder: the default condition
        break;
    }
}

void qvConditionObject::SetDefaults() {
    m_Type = CONDITION_CONTACT_CLOSED;
    m_Name.clear();
    m_Contact = 1;
    // Bits 1 to 5: 2 + 4 + 8 + 16 + 32 = 62.
    m_Weekdays = 62; // Monday to Friday
    m_StartHour = 12;
    m_EndHour = 13;
    m_StartDate.m_Month = 0;
    m_StartDate.m_Day = 1;
    m_EndDate = m_StartDate;
    m_EveryMonth = false;
    m_EveryDay = false;
    m_DmxChannel = 1;
}

// Characters other than 0 to 9 are skipped without ending the number, so "1a2" gives 12.
int qvConditionObject::ContainsNumber(const wxString& text) {
    int result = -1;
    for (const wxUniChar ch : text) {
        const wxUniChar::value_type c = ch.GetValue();
        if (c < '0' || c > '9')
            continue;
        const int digit = c - '0';
        // Leaves the "no digit" value at the first digit, so the text "0" gives 0 and not -1.
        if (result < 0)
            result = 0;
        // The test comes before the multiplication, so the sum can't overflow. With a 32-bit int,
        // 214748364 followed by 7 still fits as 2147483647, while a following 8 gives INT_MAX, and
        // further digits leave it there.
        result = result > (INT_MAX - digit) / 10 ? INT_MAX : result * 10 + digit;
    }
    return result;
}

// Finds an entry anywhere in the text, with case counting: "12 march" matches "mar" and gives 2.
// If several entries occur, the earliest in the list wins, not the earliest in the text. The list
// must end with a null.
int qvConditionObject::ContainsFromList(const wxString& text, const wchar_t* const* list) {
    for (int i = 0; list[i]; ++i)
        if (text.Find(list[i]) != wxNOT_FOUND)
            return i;
    return -1;
}

// The flags are only ever set here, and count for both dates of a range.
void qvConditionObject::SetDate(wxString text, m_DateInfo* date) {
    // "24 dec" gives day 24 and month 11. "dec" alone gives day -1, which sets m_EveryDay below,
    // and "24" alone sets m_EveryMonth in the same way.
    date->m_Day = ContainsNumber(text);
    date->m_Month = ContainsFromList(text, MonthIdentifier);
    // The -1 is replaced as well as flagged, so it doesn't stay behind in the date; the flag is
    // what tells the writers to ignore the stored day.
    if (date->m_Day == -1) {
        m_EveryDay = true;
        date->m_Day = 1;
    }
    if (date->m_Month == -1) {
        m_EveryMonth = true;
        date->m_Month = 1;
    }
}

// The counterpart of SetDate(): a flagged part is left out, so reading the text again sets the
// same flag. December 24 becomes "24 dec", any day in December becomes "dec", and with both flags
// set the text is empty.
wxString qvConditionObject::DateText(const m_DateInfo& date) const {
    wxString text;
    if (!m_EveryDay)
        AppendPart(text, date.m_Day);
    if (!m_EveryMonth) {
        // The space belongs between day and month, so it is added just when a day was written.
        if (!m_EveryDay)
            text += L' ';
        text += TableEntry(MonthIdentifier, date.m_Month);
    }
    return text;
}

wxString qvConditionObject::WriteLine() const {
    wxString line;
    line.reserve(RecordTextReserve);
    // The name goes on a comment line of its own in front of the record, where the reading
    // constructor picks it up again.
    if (!m_Name.empty())
        Append(line, L"// ", m_Name, L"\r\n");
    line += L"condition = ";
    switch (m_Type) {
    case CONDITION_CONTACT_CLOSED:
        Append(line, L"closed, ", m_Contact);
        break;
    case CONDITION_CONTACT_OPEN:
        Append(line, L"open, ", m_Contact);
        break;
    case CONDITION_WEEKDAY:
        line += L"weekday";
        // Days come out in table order from Sunday, whatever order they were read in: 34 gives
        // "weekday, mo, fr".
        for (int day = 0; day < 7; ++day)
            if (m_Weekdays & (1 << day))
                Append(line, L", ", DayIdentifier[day]);
        break;
    case CONDITION_HOUR:
        Append(line, L"hour, ", m_StartHour);
        break;
    case CONDITION_HOUR_RANGE:
        Append(line, L"hour, ", m_StartHour, L", ", m_EndHour);
        break;
    case CONDITION_DATE:
        Append(line, L"date, \"", DateText(m_StartDate), L'"');
        break;
    case CONDITION_DATE_RANGE:
        Append(line, L"date, \"", DateText(m_StartDate), L"\", \"", DateText(m_EndDate), L'"');
        break;
    case CONDITION_DMX_ON:
        Append(line, L"dmx_on, ", m_DmxChannel);
        break;
    case CONDITION_DMX_OFF:
        Append(line, L"dmx_off, ", m_DmxChannel);
        break;
    default:
        break;
    }
    return line;
}

wxString qvConditionObject::GetDefaultName() const {
    wxString text;
    switch (m_Type) {
    case CONDITION_CONTACT_CLOSED:
        return Concat(L"Contact ", m_Contact, L" is closed");
    case CONDITION_CONTACT_OPEN:
        return Concat(L"Contact ", m_Contact, L" is open");
    case CONDITION_WEEKDAY:
        text = L"Day is ";
        for (int day = 0; day < 7; ++day) {
            if (!(m_Weekdays & (1 << day)))
                continue;
            // Text that still equals the prefix means no day was added yet, so the comma is
            // skipped before the first one: 34 gives "Day is Monday, Friday". Changing the prefix
            // means changing it here too.
            if (text != L"Day is ")
                text += L", ";
            text += DayTypeNames[day];
        }
        return text;
    case CONDITION_HOUR:
        return Concat(L"Hour is ", m_StartHour);
    case CONDITION_HOUR_RANGE:
        return Concat(L"Hour from ", m_StartHour, L" to ", m_EndHour);
    case CONDITION_DATE:
        text = L"Date is ";
        // The month comes before the day here, unlike in the written line: "24 dec" is described
        // as "Date is December 24".
        if (m_EveryMonth)
            text += L"every month ";
        else
            Append(text, TableEntry(MonthTypeNames, m_StartDate.m_Month), L' ');
        if (m_EveryDay)
            text += L"every day";
        else
            AppendPart(text, m_StartDate.m_Day);
        return text;
    case CONDITION_DATE_RANGE:
        text = L"Date is ";
        // The flags hold for both ends, so their words appear once, ahead of the first date. Days
        // 1 to 15 with m_EveryMonth set give "Date is every month 1 to 15".
        if (m_EveryMonth)
            text += L"every month ";
        if (m_EveryDay)
            text += L"every day ";
        if (!m_EveryMonth)
            Append(text, TableEntry(MonthTypeNames, m_StartDate.m_Month), L' ');
        if (!m_EveryDay)
            Append(text, m_StartDate.m_Day, L' ');
        text += L"to ";
        if (!m_EveryMonth)
            Append(text, TableEntry(MonthTypeNames, m_EndDate.m_Month), L' ');
        if (!m_EveryDay)
            AppendPart(text, m_EndDate.m_Day);
        return text;
    case CONDITION_DMX_ON:
        return Concat(L"DMX channel ", m_DmxChannel, L" is on");
    case CONDITION_DMX_OFF:
        return Concat(L"DMX channel ", m_DmxChannel, L" is off");
    default:
        return text;
    }
}

wxString qvConditionObject::GetName() const { return m_Name.empty() ? GetDefaultName() : m_Name; }

// A condition named "Night" for hours 20 to 23 gives "Night (Hour from 20 to 23)"; without a name
// the default text is used alone.
wxString qvConditionObject::GetTitle() const {
    return m_Name.empty() ? GetDefaultName() : Concat(m_Name, L" (", GetDefaultName(), L")");
}
