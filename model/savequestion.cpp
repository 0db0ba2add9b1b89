#include "model/savequestion.h"

qvReplaceQuestion qvReplaceQuestionFor(const qvReplaceFacts& facts) {
    if (!facts.exists)
        return qvReplaceQuestion::None;
    // A file with several names is written in place and keeps its owner. One the system
    // will not let us write is refused by the save with its reason: asking first would
    // only be followed by that refusal.
    if (facts.linked)
        return !facts.ownerWritable && facts.writable ? qvReplaceQuestion::ReadOnly : qvReplaceQuestion::None;
    // Any other file is replaced by a new one, ours unless we may give it its owner back.
    if (!facts.ownUser && !facts.mayChown)
        return qvReplaceQuestion::OtherOwner;
    return facts.ownerWritable ? qvReplaceQuestion::None : qvReplaceQuestion::ReadOnly;
}
