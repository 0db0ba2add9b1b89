#pragma once

#include "model/object.h"

#include <wx/string.h>

class qvConfigFile;

enum qvConditionType {
    CONDITION_CONTACT_CLOSED = 0,
    CONDITION_CONTACT_OPEN,
    CONDITION_WEEKDAY,
    CONDITION_HOUR,
    CONDITION_HOUR_RANGE,
    CONDITION_DATE,
    CONDITION_DATE_RANGE,
    CONDITION_DMX_ON,
    CONDITION_DMX_OFF
};

// One "condition" record: a test that must hold for its trigger to act.
class qvConditionObject : public qvObject {
public:
    static const wchar_t* const ConditionTypeNames[];
    static const wchar_t* const ConditionIdentifier[];
    static const wchar_t* const DayIdentifier[];
    static const wchar_t* const DayTypeNames[];
    static const wchar_t* const MonthIdentifier[];
    static const wchar_t* const MonthTypeNames[];

    // A month position (0 is January) and a day of the month.
    struct m_DateInfo {
        int m_Month;
        int m_Day;
    };

    qvConditionObject();
    explicit qvConditionObject(qvConfigFile* file);
    // A copy of every field; null gives the defaults.
    explicit qvConditionObject(const qvConditionObject* other);

    wxString WriteLine() const;
    wxString GetDefaultName() const;
    wxString GetName() const;
    wxString GetTitle() const;
    void SetDefaults();

    void SetDate(wxString text, m_DateInfo* date);
    // All digits of the text read as one number (saturating at INT_MAX); -1 when none.
    static int ContainsNumber(const wxString& text);
    static int ContainsFromList(const wxString& text, const wchar_t* const* list);

    int m_Type;
    wxString m_Name;
    int m_Contact;
    int m_Weekdays;
    int m_StartHour;
    int m_EndHour;
    m_DateInfo m_StartDate;
    m_DateInfo m_EndDate;
    bool m_EveryMonth;
    bool m_EveryDay;
    int m_DmxChannel;

private:
    wxString DateText(const m_DateInfo& date) const;

    wxDECLARE_DYNAMIC_CLASS(qvConditionObject);
};
