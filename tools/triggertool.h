#pragma once

#include <wx/arrstr.h>

#include <cstdio>
#include <functional>
#include <string>

// Takes output as it is made; it may empty the text it is given. False when the output
// has failed: making more of it would be lost work.
using qvToolOutput = std::function<bool(std::string& text)>;

// The command-line tool as a function, so that tests can run it in-process.
// `args` are the arguments after the program name; `out` and `err` receive the bytes
// for stdout and stderr. With `emit`, what gathers in `out` is handed to it now and
// then as well as left at the end, so that a large file's output is never held whole.
// Returns the exit status: 0 loaded with nothing reported, 1 file cannot be opened,
// 2 something was reported, 64 bad usage.
int qvRunTriggerTool(const wxArrayString& args, std::string& out, std::string& err,
                     const qvToolOutput& emit = {});

// The tool with its output on `out` and `err` (stdout and stderr in the program). Every
// write to `out` and `err`, their flushes and the closing of `out` are checked: output
// that did not arrive whole ends with "triggertool: cannot write the output: REASON" on
// `err` and status 74, so that "triggertool format x > y && mv y x" cannot replace x
// with a cut text. Nothing more is made after the first write to `out` that failed.
// Closes `out`.
int qvRunTriggerToolOn(const wxArrayString& args, std::FILE* out, std::FILE* err);
