#include "app/flarewickapp.h"

wxIMPLEMENT_APP(qvFlarewickApp);
