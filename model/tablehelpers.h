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

// Record texts are built by plain appending: the toolkit's printf-style formatting (and
// its conversion of narrow literals) cost more than the rest of a load and save. An int
// is appended as "%d" writes it.
inline void AppendPart(wxString& text, int value) {
    wchar_t digits[12];
    int count = 0;
    long long rest = value;
    const bool negative = rest < 0;
    if (negative)
        rest = -rest;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative)
        text += L'-';
    while (count > 0)
        text += digits[--count];
}
inline void AppendPart(wxString& text, const wchar_t* part) { text += part; }
inline void AppendPart(wxString& text, const wxString& part) { text += part; }
inline void AppendPart(wxString& text, wchar_t part) { text += part; }

template <class... Parts> void Append(wxString& text, const Parts&... parts) { (AppendPart(text, parts), ...); }

// Room for a usual record line or title at once, instead of growing through several
// allocations on the way.
constexpr size_t RecordTextReserve = 64;

template <class... Parts> wxString Concat(const Parts&... parts) {
    wxString text;
    text.reserve(RecordTextReserve);
    Append(text, parts...);
    return text;
}
