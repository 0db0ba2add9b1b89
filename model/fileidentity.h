#pragma once

#include <wx/string.h>

#include <cstdint>

// What a file on disk was when the editor last read or wrote it, so that a change made
// since by another program can be noticed before it is overwritten.
struct qvFileIdentity {
    bool exists = false;
    uint64_t size = 0;
    int64_t modified = 0; // seconds since the epoch
    uint64_t hash = 0;    // of the bytes

    // Reads the file at `path` to hash it; an identity that does not exist when it cannot.
    static qvFileIdentity Of(const wxString& path);

    // True when the file at `path` is not what this identity says: a file that is now
    // there and differs in its bytes (the size and time are looked at first). A file
    // that has gone is no change: writing it loses nothing.
    bool ChangedOnDisk(const wxString& path) const;
};

// Why a file could not be opened, for the line under "Unable to find trigger file".
wxString qvDescribeOpenFailure(const wxString& path);
