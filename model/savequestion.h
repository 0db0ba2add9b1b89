#pragma once

#include <wx/string.h>

// What a save over an existing file should ask first, because the file on disk says
// the user did not mean it to be written: it is read-only, or it belongs to another
// user and a save would make it the user's own.
enum class qvReplaceQuestion { None, ReadOnly, OtherOwner };

// Facts about the file and the user a save would act on, so that the rule can be tried
// for any user without being one.
struct qvReplaceFacts {
    bool exists = false;
    bool ownerWritable = false; // the write bit that applies to the user is set
    bool writable = false;      // the system lets the user write it
    bool linked = false;        // more than one name: a save writes it in place
    bool ownUser = false;       // the user owns it
    bool mayChown = false;      // the user may give a file any owner (as root)
};

qvReplaceQuestion qvReplaceQuestionFor(const qvReplaceFacts& facts);
// The facts of the file at `path` (following links, as a save does) for this process.
qvReplaceFacts qvReplaceFactsOf(const wxString& path);
