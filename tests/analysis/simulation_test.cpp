/*
 * Checks the helpers that turn an event into a word and back, and the one that lists the inputs a
 * trigger file names. The first test drives a table: each row finds its kind by word, builds the
 * event word, parses it again and compares the fields. The second loads a short trigger text and
 * compares the sorted numbers taken from its conditions.
 */
#include "analysishelpers.h"
#include "testhelpers.h"

#include "analysis/simulation.h"

#include <algorithm>

namespace {

// Each kind's word, as the simulate window builds it, reads back as that kind's event.
TEST(EventWordTest, EachKindReadsBack) {
    // Number, text and parameters go to qvEventWord for each kind, and the kind decides which of
    // them it uses: the poweron row passes 7, x and y, and its word holds none of them.
    struct Row {
        const char* word;
        int number;
        const char* text;
        const char* parameters;
        const char* expected;
    };
    const Row rows[] = {{"poweron", 7, "x", "y", "poweron"},
                        {"close", 3, "", "", "close:3"},
                        {"open", 4, "", "", "open:4"},
                        {"clock", 3, "", "", "clock"},
                        {"midi_note_on", 0, "", "", "midi_note_on:0"},
                        {"midi_note_off", 127, "", "", "midi_note_off:127"},
                        {"midi_program", 5, "", "", "midi_program:5"},
                        {"midi_control", 6, "", "", "midi_control:6"},
                        {"dmx_on", 512, "", "", "dmx_on:512"},
                        {"dmx_off", 1, "", "", "dmx_off:1"},
                        {"button", 12, "", "", "button:up"},
                        {"custom", 0, "go", "", "custom:go"},
                        {"custom", 0, "go", "fast", "custom:go:fast"}};
    // The table covers 12 kinds in 13 rows, custom coming twice.
    ASSERT_EQ(qvEventKinds().size(), 12u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        const auto kind = std::find_if(qvEventKinds().begin(), qvEventKinds().end(),
                                       [&](const qvEventKind& k) { return wxString(k.word) == row.word; });
        ASSERT_NE(kind, qvEventKinds().end());
        const wxString word = qvEventWord(*kind, row.number, row.text, row.parameters);
        EXPECT_EQ(word, row.expected);
        qvEvent event;
        ASSERT_TRUE(qvParseEvent(word, event));
        EXPECT_EQ(event.type, kind->type);
        // The number is compared only where the word carries it: clock is given 3 but its word
        // drops it, while button 12 travels as "up" and must come back as 12.
        if (kind->needs == qvEventNeeds::Number || kind->needs == qvEventNeeds::Button) {
            EXPECT_EQ(event.number, row.number);
        }
        EXPECT_EQ(event.withParameters, kind->needs == qvEventNeeds::Text && *row.parameters != 0);
    }
    EXPECT_EQ(qvButtonWords().size(), static_cast<size_t>(qvButtonRange.max + 1));
    EXPECT_EQ(qvButtonWords()[15], "store");
}

TEST(NamedInputsTest, ContactsAndChannelsInRangeOnce) {
    const LoadedText loaded = LoadText("trigger = poweron\n"
                                       "condition = closed, 3\n"
                                       "condition = dmx_off, 40\n"
                                       "condition = hour, 3\n"
                                       "condition = open, 9\n" // outside 1-4: never holds
                                       "trigger = close, 2\n"  // an event, not a condition
                                       "condition = open, 1\n"
                                       "condition = open, 3\n"
                                       "condition = dmx_on, 7\n"
                                       "condition = dmx_on, 600\n");
    const qvNamedInputs named = qvInputsNamed(loaded.views);
    // 3 is named by closed and by open but listed once; the 3 of hour is no contact.
    EXPECT_EQ(named.contacts, (std::vector<int>{1, 3}));
    // 40 comes first in the text, so the order is by number; 600 is left out.
    EXPECT_EQ(named.dmxChannels, (std::vector<int>{7, 40}));
}

} // namespace
