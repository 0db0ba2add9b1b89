// Built as the base-only layers are built: a GUI header must not compile there, so that
// one included in the reader, the model or the analysis fails the build at once.
#include <wx/string.h>
#include <wx/window.h>

wxWindow* qvProbeWindow() { return nullptr; }
