// What the fuzz targets share: failing loudly (an abort libFuzzer keeps the input of),
// wx assertions as failures, and strict UTF-8.
#pragma once

#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

namespace qvFuzz {

[[noreturn]] inline void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::qvFuzz::Fail(#condition, detail);                                                              \
    } while (false)

inline std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

inline void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg) {
    Fail("wx assertion",
         Utf8(file) + ":" + std::to_string(line) + " " + Utf8(func) + ": " + Utf8(cond) + " " + Utf8(msg));
}

// Initialises wx once: assertions fail the run, logging is off.
inline void InitialiseToolkit() {
    static wxInitializer init;
    static bool configured = false;
    if (configured)
        return;
    if (!init.IsOk())
        Fail("wx initialisation", "");
    wxSetAssertHandler(FailOnAssert);
    wxLog::EnableLogging(false);
    configured = true;
}

// Strict UTF-8: no surrogates, nothing beyond U+10FFFF, no overlong forms.
inline bool IsUtf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 1;
        unsigned long value = lead;
        if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            value = lead & 0x07;
        } else if (lead >= 0xe0) {
            length = 3;
            value = lead & 0x0f;
        } else if (lead >= 0xc2 && lead < 0xe0) {
            length = 2;
            value = lead & 0x1f;
        } else if (lead >= 0x80) {
            return false;
        }
        if (lead > 0xf4 || i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3f);
        }
        const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

// A scratch file of the fuzz run's own, named after the target.
inline std::string TempFile(const std::string& prefix) {
#ifdef _WIN32
    std::string name =
        std::string(std::getenv("TEMP") ? std::getenv("TEMP") : ".") + "\\" + prefix + "-XXXXXX";
    if (!_mktemp(&name[0]))
        Fail("cannot name a work file", name);
#else
    std::string name =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + prefix + "-XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0)
        Fail("cannot make a work file", name);
    close(fd);
#endif
    return name;
}

// What a target sets up once: the toolkit, and a work file removed at the end.
struct Setup {
    explicit Setup(const std::string& prefix) : file(TempFile(prefix)) { InitialiseToolkit(); }
    ~Setup() { unlink(file.c_str()); }
    std::string file;
};

} // namespace qvFuzz
