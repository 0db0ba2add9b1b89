#pragma once

#include <wx/string.h>

// Entry of a null-ended table, or an empty text when the index is outside it: record
// fields are plain ints and a bad one must not read past a table.
inline const wchar_t* TableEntry(const wchar_t* const* table, int index) {
    if (index < 0)
        return L"";
    for (int i = 0; table[i]; ++i)
        if (i == index)
            return table[i];
    return L"";
}
