/*
 * Turns one action record into an object and back into text. The reading constructor starts from
 * the defaults and overwrites what the line supplies, and WriteLine() produces a line in the same
 * layout, with the name as a comment in front. The type value ties the parts together: it is the
 * position in both tables and selects the wording of the default name, which GetName() and
 * GetTitle() build on.
 */
#include "model/actionobject.h"

#include "model/tablehelpers.h"
#include "triggerfile/configfile.h"

wxIMPLEMENT_DYNAMIC_CLASS(qvActionObject, wxObject);

// Indexed by qvActionType, so the order must follow the enum; the null ends the list.
const wchar_t* const qvActionObject::ActionTypeNames[] = {L"Load", L"Start",   L"Loop",     L"Stop",
                                                          L"Hold", L"Restart", L"Continue", nullptr};

const wchar_t* const qvActionObject::ActionFileIdentifier[] = {L"load", L"start",   L"loop",     L"stop",
                                                               L"hold", L"restart", L"continue", nullptr};

qvActionObject::qvActionObject() { SetDefaults(); }

qvActionObject::qvActionObject(const qvActionObject* other) {
    // The fields have no initializers of their own, so each constructor sets the defaults first. A
    // new field belongs in SetDefaults() and in the copy below.
    SetDefaults();
    if (other) {
        m_Type = other->m_Type;
        m_Name = other->m_Name;
        m_Show = other->m_Show;
        m_Playback = other->m_Playback;
    }
}

// The playback number in front is optional; without it the playback stays 1.
qvActionObject::qvActionObject(qvConfigFile* file) {
    SetDefaults();
    if (const wchar_t* comment = file->GetLastComment())
        m_Name = comment;
    // Position of the keyword among the items: "2, start, 5" gives playback 2, keyword at 1 and
    // show 5 at 2, while "start, 5" has its keyword at 0 and its show at 1.
    int keyword = 0;
    if (file->GetType(0) == ITEM_NUMBER) {
        m_Playback = file->GetValue(0);
        keyword = 1;
    }
    const int type = file->GetStringIndex(ActionFileIdentifier, keyword);
    // An unknown keyword keeps the default type and show, but the name and playback already read
    // stay.
    if (type < 0)
        return;
    m_Type = type;
    if (type == ACTION_LOAD || type == ACTION_START || type == ACTION_LOOP)
        m_Show = file->GetValue(keyword + 1);
}

void qvActionObject::SetDefaults() {
    m_Type = ACTION_LOAD;
    m_Name.clear();
    m_Show = 1;
    m_Playback = 1;
}

wxString qvActionObject::WriteLine() const {
    wxString line;
    line.reserve(RecordTextReserve);
    if (!m_Name.empty())
        Append(line, L"// ", m_Name, L"\r\n");
    // The playback is written even when it is 1, so a line read as "start, 5" is saved as "1,
    // start, 5".
    Append(line, L"action = ", m_Playback, L", ");
    switch (m_Type) {
    case ACTION_LOAD:
    case ACTION_START:
    case ACTION_LOOP:
        Append(line, ActionFileIdentifier[m_Type], L", ", m_Show);
        break;
    case ACTION_STOP:
    case ACTION_HOLD:
    case ACTION_RESTART:
    case ACTION_CONTINUE:
        line += ActionFileIdentifier[m_Type];
        break;
    default:
        break;
    }
    return line;
}

wxString qvActionObject::GetDefaultName() const {
    switch (m_Type) {
    case ACTION_LOAD:
        return Concat(L"Load show ", m_Show, L" on playback ", m_Playback);
    case ACTION_START:
        return Concat(L"Start show ", m_Show, L" on playback ", m_Playback);
    case ACTION_LOOP:
        return Concat(L"Loop show ", m_Show, L" on playback ", m_Playback);
    case ACTION_STOP:
        return Concat(L"Stop playback ", m_Playback);
    case ACTION_HOLD:
        return Concat(L"Hold playback ", m_Playback);
    case ACTION_RESTART:
        return Concat(L"Restart playback ", m_Playback);
    case ACTION_CONTINUE:
        return Concat(L"Continue playback ", m_Playback);
    default:
        return wxString();
    }
}

wxString qvActionObject::GetName() const { return m_Name.empty() ? GetDefaultName() : m_Name; }

// A record named "Intro" that starts show 5 on playback 2 gives "Intro (Start show 5 on playback
// 2)"; without a name the default text stands alone, so it isn't shown twice.
wxString qvActionObject::GetTitle() const {
    return m_Name.empty() ? GetDefaultName() : Concat(m_Name, L" (", GetDefaultName(), L")");
}
