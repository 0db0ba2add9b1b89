/*
 * Program entry: answers two options itself, otherwise readies the heap and lets wxEntry create
 * the application, run it and supply the exit code.
 */
#include "app/flarewickapp.h"
#include "app/heap.h"

#include <cstdio>
#include <cstring>

// --version and --help answer without a display; everything else goes to the toolkit.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        // The literals are joined at compile time, so FLAREWICK_VERSION must be a quoted string.
        std::puts("flarewick " FLAREWICK_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("Usage: flarewick [FILE]\n"
                  "\n"
                  "Edits a show controller's trigger file (trigger.txt): its triggers, the\n"
                  "conditions under which they act and the actions on the playbacks.\n"
                  "With FILE, the editor opens that file at start.\n"
                  "\n"
                  "  --help     show this help and exit\n"
                  "  --version  show the version and exit");
        return 0;
    }
    qvPrepareHeap();
    return wxEntry(argc, argv);
}

// Tells wxEntry which class to create; the NO_MAIN form, because main is defined above.
wxIMPLEMENT_APP_NO_MAIN(qvFlarewickApp);
