#include "model/actionobject.h"

#include "triggerfile/configfile.h"

wxIMPLEMENT_DYNAMIC_CLASS(qvActionObject, wxObject);

const wchar_t* const qvActionObject::ActionTypeNames[] = {L"Load", L"Start",   L"Loop",     L"Stop",
                                                          L"Hold", L"Restart", L"Continue", nullptr};

const wchar_t* const qvActionObject::ActionFileIdentifier[] = {L"load", L"start",   L"loop",     L"stop",
                                                               L"hold", L"restart", L"continue", nullptr};

qvActionObject::qvActionObject() { SetDefaults(); }

qvActionObject::qvActionObject(const qvActionObject* other) {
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
    int keyword = 0;
    if (file->GetType(0) == ITEM_NUMBER) {
        m_Playback = file->GetValue(0);
        keyword = 1;
    }
    const int type = file->GetStringIndex(ActionFileIdentifier, keyword);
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
    if (!m_Name.empty())
        line << "// " << m_Name << "\r\n";
    line << "action = " << m_Playback << ", ";
    switch (m_Type) {
    case ACTION_LOAD:
    case ACTION_START:
    case ACTION_LOOP:
        line << ActionFileIdentifier[m_Type] << ", " << m_Show;
        break;
    case ACTION_STOP:
    case ACTION_HOLD:
    case ACTION_RESTART:
    case ACTION_CONTINUE:
        line << ActionFileIdentifier[m_Type];
        break;
    default:
        break;
    }
    return line;
}

wxString qvActionObject::GetDefaultName() const {
    switch (m_Type) {
    case ACTION_LOAD:
        return wxString::Format("Load show %d on playback %d", m_Show, m_Playback);
    case ACTION_START:
        return wxString::Format("Start show %d on playback %d", m_Show, m_Playback);
    case ACTION_LOOP:
        return wxString::Format("Loop show %d on playback %d", m_Show, m_Playback);
    case ACTION_STOP:
        return wxString::Format("Stop playback %d", m_Playback);
    case ACTION_HOLD:
        return wxString::Format("Hold playback %d", m_Playback);
    case ACTION_RESTART:
        return wxString::Format("Restart playback %d", m_Playback);
    case ACTION_CONTINUE:
        return wxString::Format("Continue playback %d", m_Playback);
    default:
        return wxString();
    }
}

wxString qvActionObject::GetName() const { return m_Name.empty() ? GetDefaultName() : m_Name; }

wxString qvActionObject::GetTitle() const {
    return m_Name.empty() ? GetDefaultName() : m_Name + " (" + GetDefaultName() + ")";
}
