#include "tools/triggertool.h"
#include "triggerfile/filename.h"

#include <wx/init.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace {

// A closed stdout would be taken by the next file the tool opens, and the output written
// into that file. Held by /dev/null opened for reading, writing to it fails as it should.
void HoldClosedOutputs() {
#ifndef _WIN32
    for (int fd = 1; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
#endif
}

// Output as the bytes written: Windows' C library would turn each LF into CR LF.
void WriteBytesAsTheyAre() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

// The arguments as the system holds them: bytes on Linux; on Windows UTF-16, of which
// argv has the ANSI code page's version, where a name in another script is lost.
wxArrayString Arguments(int argc, char** argv) {
    wxArrayString args;
#ifdef _WIN32
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            args.push_back(wxString(wide[i]));
        LocalFree(wide);
        return args;
    }
#endif
    for (int i = 1; i < argc; ++i)
        args.push_back(qvFileNameFromBytes(argv[i]));
    return args;
}

} // namespace

int main(int argc, char** argv) {
    HoldClosedOutputs();
    WriteBytesAsTheyAre();
    std::setlocale(LC_CTYPE, ""); // texts in the user's encoding
    // The toolkit would drop an argument that is not text in the locale (a file name in
    // another encoding): it is given none, and names are taken as the system's bytes.
    int toolkitArgc = 1;
    wxInitializer init(toolkitArgc, argv);
    if (!init.IsOk()) {
        std::fputs("triggertool: cannot initialise wxWidgets\n", stderr);
        return 1;
    }
    return qvRunTriggerToolOn(Arguments(argc, argv), stdout, stderr);
}
