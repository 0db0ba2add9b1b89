#pragma once

#include <wx/arrstr.h>

#include <string>

// The command-line tool as a function, so that tests can run it in-process.
// `args` are the arguments after the program name; `out` and `err` receive the bytes
// for stdout and stderr. Returns the exit status: 0 loaded with nothing reported,
// 1 file cannot be opened, 2 something was reported, 64 bad usage.
int qvRunTriggerTool(const wxArrayString& args, std::string& out, std::string& err);
