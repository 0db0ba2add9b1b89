#include "triggerfile/filename.h"

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include <cerrno>
#include <string>
#include <unistd.h>

namespace {

// The toolkit's own file-name converter guesses UTF-8, then the locale, then Latin-1, and
// writes back UTF-8: "caf\xe9" would come back as "caf\xc3\xa9", another file. Its UTF-8
// converter with bytes mapped to private characters gives every byte back.
const wxMBConv& Converter() {
#ifdef _WIN32
    // Names are UTF-16 there, each with UTF-8 bytes; the calls that take bytes turn them
    // back into UTF-16 (the ANSI code page would lose a name in another script).
    return wxConvUTF8;
#else
    static const wxMBConvUTF8 converter(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return converter;
#endif
}

// Where the converter above puts a byte that is no UTF-8: wxUnicodePUA + byte.
constexpr wxUint32 FirstMappedByte = 0x100000 + 0x80;
constexpr wxUint32 LastMappedByte = 0x100000 + 0xff;

} // namespace

std::string qvFileNameBytes(const wxString& name) {
    const wxScopedCharBuffer bytes = name.mb_str(Converter());
    return std::string(bytes.data() ? bytes.data() : "", bytes.length());
}

wxString qvFileNameFromBytes(const char* bytes) {
    return wxString(bytes, Converter());
}

wxString qvFileNameForDisplay(const wxString& name) {
    wxString shown;
    shown.reserve(name.length());
    for (wxUniChar c : name) {
        const wxUint32 value = c.GetValue();
        shown += value >= FirstMappedByte && value <= LastMappedByte ? wxUniChar(0xfffd) : c;
    }
    return shown;
}

wxString qvAbsoluteFileName(const wxString& name) {
    if (name.empty() || wxIsAbsolutePath(name))
        return name;
#ifdef _WIN32
    wxFileName file(name);
    file.MakeAbsolute();
    return file.GetFullPath();
#else
    // The working folder's own bytes, which need not be text either.
    std::string folder(256, '\0');
    while (!getcwd(&folder[0], folder.size())) {
        if (errno != ERANGE)
            return name;
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    // "." and empty parts of the name say nothing and are dropped; ".." is kept.
    wxString path = qvFileNameFromBytes(folder.c_str());
    for (const wxString& part : wxSplit(name, '/', '\0'))
        if (!part.empty() && part != ".")
            path += (path.EndsWith("/") ? "" : "/") + part;
    return path;
#endif
}
