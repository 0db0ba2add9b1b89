// What a save over an existing file asks first, for every kind of file and user.
#include "model/savequestion.h"

#include <gtest/gtest.h>

TEST(ReplaceQuestionTest, AsksWhereTheFileSaysItWasNotMeantToBeWritten) {
    using Q = qvReplaceQuestion;
    struct Case {
        const char* name;
        qvReplaceFacts facts;
        Q question;
    } cases[] = {
        // exists, ownerWritable, writable, linked, ownUser, mayChown
        {"no file", {false, false, false, false, false, false}, Q::None},
        {"own writable file", {true, true, true, false, true, false}, Q::None},
        {"own read-only file", {true, false, false, false, true, false}, Q::ReadOnly},
        {"read-only file of root's own", {true, false, true, false, true, true}, Q::ReadOnly},
        {"another user's file", {true, true, true, false, false, false}, Q::OtherOwner},
        {"another user's read-only file", {true, false, false, false, false, false}, Q::OtherOwner},
        {"another user's file, as root", {true, true, true, false, false, true}, Q::None},
        // Written in place, keeping its owner: a file the system lets us write is asked
        // about when read-only; one it does not is refused by the save itself.
        {"linked read-only file we may not write", {true, false, false, true, true, false}, Q::None},
        {"linked read-only file we may write", {true, false, true, true, true, true}, Q::ReadOnly},
        {"another user's linked file", {true, true, true, true, false, false}, Q::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qvReplaceQuestionFor(c.facts), c.question);
    }
}
