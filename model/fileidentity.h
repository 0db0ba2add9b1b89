#pragma once

#include <wx/string.h>

#include <cstdint>

// What a file on disk was when the editor last read or wrote it, so that a change made
// since by another program can be noticed before it is overwritten.
struct qvFileIdentity {
    bool exists = false;
    uint64_t device = 0; // the volume the file is on
    uint64_t inode = 0;  // the file on it (on Windows, its file index)
    uint64_t size = 0;
    int64_t modified = 0;            // seconds since the epoch
    int32_t modifiedNanoseconds = 0; // within that second
    // When the file's status last changed (also by a write, a rename or a chmod); no
    // program can set it back, as `touch -d`, `cp -p`, `rsync -t` and `tar` do the other.
    int64_t changed = 0;
    int32_t changedNanoseconds = 0;
    uint64_t hash = 0; // of the bytes
    // The file had been written less than the file system's time step before it was
    // looked at: a write after that may have left its times as they were.
    bool recent = false;

    // Reads the file at `path` to hash it; an identity that does not exist when it cannot.
    static qvFileIdentity Of(const wxString& path);

    // True when the file at `path` is not what this identity says: a file that is now
    // there and differs in its size (then it is not read) or its bytes (read only when
    // its place or times differ, or when they were taken too soon after a write to tell).
    // A file that has gone is no change: writing it loses nothing.
    bool ChangedOnDisk(const wxString& path) const;

    // One line of text that FromText() reads back, for a recovery copy's information.
    wxString ToText() const;
    // False, leaving `identity` as it was, when `text` is not what ToText() writes.
    static bool FromText(const wxString& text, qvFileIdentity* identity);
};

// Why a file could not be opened, for the line under "Unable to find trigger file".
wxString qvDescribeOpenFailure(const wxString& path);
// The same reason where the path names something that is no file at all (a folder, a
// FIFO, a device), which the tool names too; empty for anything else.
wxString qvDescribeNotAFile(const wxString& path);
