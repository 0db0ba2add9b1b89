#pragma once

#include <wx/string.h>

#include <string>

// File names as the system holds them: bytes, which need not be text in any encoding.
// A name taken from the system and given back to it is the same bytes, whatever the
// locale; a name that is text (typed into a file or a dialog) becomes its UTF-8 bytes.

// The system's bytes for `name`.
std::string qvFileNameBytes(const wxString& name);
// The name of the system's bytes `bytes`: valid UTF-8 reads as text, any other byte
// becomes a character of its own that qvFileNameBytes turns back into that byte.
wxString qvFileNameFromBytes(const char* bytes);
// The name to show: bytes that are no text shown as U+FFFD.
wxString qvFileNameForDisplay(const wxString& name);
// `name` from the working folder, as the system resolves it: ".." is kept (through a
// link, it is not the folder above the link), "." and repeated slashes are dropped.
// Unchanged when it is absolute already or the working folder is unknown.
wxString qvAbsoluteFileName(const wxString& name);
