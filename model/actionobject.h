#pragma once

#include "model/object.h"

#include <wx/string.h>

class qvConfigFile;

enum qvActionType {
    ACTION_LOAD = 0,
    ACTION_START,
    ACTION_LOOP,
    ACTION_STOP,
    ACTION_HOLD,
    ACTION_RESTART,
    ACTION_CONTINUE
};

// One "action" record: what the controller does to one of its playbacks.
class qvActionObject : public qvObject {
public:
    static const wchar_t* const ActionTypeNames[];
    static const wchar_t* const ActionFileIdentifier[];

    qvActionObject();
    explicit qvActionObject(qvConfigFile* file);
    // A copy of every field; null gives the defaults.
    explicit qvActionObject(const qvActionObject* other);

    wxString WriteLine() const;
    wxString GetDefaultName() const;
    wxString GetName() const;
    wxString GetTitle() const;
    void SetDefaults();

    int m_Type;
    wxString m_Name;
    int m_Show;
    int m_Playback;

private:
    wxDECLARE_DYNAMIC_CLASS(qvActionObject);
};
