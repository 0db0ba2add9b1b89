#include "tools/triggertool.h"

#include <wx/init.h>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, ""); // file names and arguments in the user's encoding
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::fputs("triggertool: cannot initialise wxWidgets\n", stderr);
        return 1;
    }
    wxArrayString args;
    for (int i = 1; i < argc; ++i)
        args.push_back(wxString(argv[i]));
    std::string out;
    std::string err;
    auto write = [](std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        text.clear(); // keeps its capacity for the next piece
    };
    const int status = qvRunTriggerTool(args, out, err, write);
    write(out);
    std::fflush(stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}
