/*
 * Maps a tree item's object to its qvItemType by looking up its registered wxWidgets class name in
 * a table.
 */
#include "model/object.h"

#include <cwchar>

wxIMPLEMENT_DYNAMIC_CLASS(qvTriggerGroupObject, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(qvConditionGroupObject, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(qvActionGroupObject, wxObject);

// Same order as qvItemType, since GetEnum returns the index; the closing null ends its count.
const wchar_t* const qvClassInfoEnum::ClassNames[] = {
    L"qvTriggerGroupObject", L"qvTriggerObject",     L"qvConditionGroupObject",
    L"qvConditionObject",    L"qvActionGroupObject", L"qvActionObject",
    nullptr};

int qvClassInfoEnum::GetEnum(const qvObject* object) {
    const wxChar* name = object->GetClassInfo()->GetClassName();
    int count = 0;
    while (ClassNames[count])
        ++count;
    for (int i = 0; i < count; ++i)
        if (std::wcscmp(ClassNames[i], name) == 0)
            return i;
    // A subclass registered under its own name lands here too.
    return qvItemOther;
}
