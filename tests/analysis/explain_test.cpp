/*
 * Checks the English wording that the explain functions give for triggers and their records. The
 * first two tests are tables: trigger-file text is read into records, and the resulting sentence
 * or part is compared with the expected one in full. The third test sets record fields by hand to
 * reach values that reading does not produce, and builds a trigger view from them. The last one
 * checks that the table of texts and the enumeration that indexes it agree. The tests share no
 * state, so a new wording case usually needs only a new row.
 */
#include "analysishelpers.h"
#include "testhelpers.h"

#include "analysis/explain.h"

namespace {

// Each trigger kind, condition kind and action kind in a sentence, with the ways
// conditions are read together, left out, wrapped past midnight or the year's end, and
// the reasons a trigger never acts.
TEST(ExplainTest, SentencesOfTriggers) {
    struct Row {
        // Written as a file would hold it, a newline after each record. A comment line before a
        // record becomes its name, as in the row whose condition is quoted as "Spring (Date is
        // April 31)". A row must hold exactly one trigger, or the loop below stops the test.
        const char* records; // one trigger with its conditions and actions
        // The whole sentence, with its capital letter and full stop, so a change to a shared
        // wording shows in many rows at once.
        const char* sentence;
    };
    // Conditions of one kind are expected to be read together as what they have in common. Hours
    // 20 to 10 cover 20-23 and 0-10; with hours 8 to 22 that leaves 8-10 and 20-22, said as "from
    // 8:00 to 10:59 and from 20:00 to 22:59". Days 10 to 25 with days 20 to 5 leave 20 to 25.
    // Weekdays Monday to Friday with Wednesday to Saturday leave Wednesday to Friday. Where
    // nothing is left, as with hours 9 and 10, the sentence turns into "Never acts" with the
    // reason.
    const Row rows[] = {
        // The examples.
        {"trigger = clock, \"9h0:0\"\ncondition = weekday, mo, tu, we, th, fr\n"
         "condition = date, \"2 jan\", \"23 dec\"\naction = 1, loop, 1\n",
         "Every Monday to Friday at 9:00, from 2 January to 23 December: loop show 1 on playback 1."},
        {"trigger = close, 1\ncondition = weekday, mo, tu, we, th, fr\ncondition = hour, 9, 16\n"
         "action = 3, start, 3\n",
         "When contact 1 closes, Monday to Friday from 9:00 to 16:59: start show 3 on playback 3."},
        {"trigger = qm370_rv, 1\naction = 2, restart\n",
         "When panel button 1 is pressed: restart playback 2."},
        {"trigger = close, 1\ncondition = closed, 2\ncondition = open, 2\naction = 1, stop\n",
         "Never acts: contact 2 must be both closed and open."},

        // Every event.
        {"trigger = poweron\naction = 1, load, 1\n", "At power-on: load show 1 on playback 1."},
        {"trigger = open, 2\naction = 1, stop\n", "When contact 2 opens: stop playback 1."},
        {"trigger = clock, \"19h30:15\"\naction = 1, stop\n", "Every day at 19:30:15: stop playback 1."},
        {"trigger = clock, \"0h5:0\"\naction = 1, stop\n", "Every day at 0:05: stop playback 1."},
        {"trigger = clock, \"30:0\"\naction = 1, stop\n", "At 30 minutes past every hour: stop playback 1."},
        {"trigger = clock, \"0:0\"\naction = 1, stop\n", "At the start of every hour: stop playback 1."},
        {"trigger = clock, \"1:1\"\naction = 1, stop\n",
         "At 1 minute and 1 second past every hour: stop playback 1."},
        {"trigger = clock, \"0:45\"\naction = 1, stop\n", "At 45 seconds past every hour: stop playback 1."},
        {"trigger = clock, \"15:30\"\naction = 1, stop\n",
         "At 15 minutes and 30 seconds past every hour: stop playback 1."},
        {"trigger = midi_note_on, 60\naction = 1, stop\n", "When MIDI note 60 is played: stop playback 1."},
        {"trigger = midi_note_off, 60\naction = 1, stop\n",
         "When MIDI note 60 is released: stop playback 1."},
        {"trigger = midi_program, 5\naction = 1, stop\n", "When MIDI program 5 is chosen: stop playback 1."},
        {"trigger = midi_control, 7\naction = 1, stop\n", "When MIDI controller 7 changes: stop playback 1."},
        {"trigger = dmx_on, 7\naction = 1, stop\n", "When DMX channel 7 switches on: stop playback 1."},
        {"trigger = dmx_off, 512\naction = 1, stop\n", "When DMX channel 512 switches off: stop playback 1."},
        {"trigger = qm370_rv, up\naction = 1, stop\n", "When panel button Up is pressed: stop playback 1."},
        {"trigger = qm370_rv, store\naction = 1, stop\n",
         "When panel button Store is pressed: stop playback 1."},
        {"trigger = go\naction = 1, stop\n", "When custom event \"go\" happens: stop playback 1."},
        {"trigger = go, {2} fast\naction = 1, stop\n",
         "When custom event \"go\" happens with parameters \"{2} fast\": stop playback 1."},
        // Values outside the wizards' are said as they are; check reports them.
        {"trigger = close, 9\naction = 9, start, 0\n", "When contact 9 closes: start show 0 on playback 9."},
        {"trigger = midi_note_on, 200\naction = 1, stop\n", "When MIDI note 200 is played: stop playback 1."},

        // Weekdays: ranges of three days or more, Monday first, past Sunday where they go on.
        {"trigger = close, 1\ncondition = weekday, mo, we, fr\naction = 1, stop\n",
         "When contact 1 closes, Monday, Wednesday and Friday: stop playback 1."},
        {"trigger = close, 1\ncondition = weekday, sa, su\naction = 1, stop\n",
         "When contact 1 closes, Saturday and Sunday: stop playback 1."},
        {"trigger = close, 1\ncondition = weekday, fr, sa, su, mo\naction = 1, stop\n",
         "When contact 1 closes, Friday to Monday: stop playback 1."},
        {"trigger = close, 1\ncondition = weekday, su, mo, tu, th\naction = 1, stop\n",
         "When contact 1 closes, Thursday and Sunday to Tuesday: stop playback 1."},
        {"trigger = clock, \"8h0:0\"\ncondition = weekday, su\naction = 1, stop\n",
         "Every Sunday at 8:00: stop playback 1."},
        {"trigger = close, 1\ncondition = weekday, mo, tu, we, th, fr, sa, su\naction = 1, stop\n",
         "When contact 1 closes: stop playback 1."},
        {"trigger = close, 1\ncondition = weekday, mo, tu, we, th, fr\ncondition = weekday, we, th, fr, sa\n"
         "action = 1, stop\n",
         "When contact 1 closes, Wednesday to Friday: stop playback 1."},

        // Hours: to the end of the last hour; across midnight where no weekday or date
        // condition judges the day, else the day's two ends.
        {"trigger = close, 1\ncondition = hour, 7\naction = 1, stop\n",
         "When contact 1 closes, from 7:00 to 7:59: stop playback 1."},
        {"trigger = close, 1\ncondition = hour, 0, 23\naction = 1, stop\n",
         "When contact 1 closes: stop playback 1."},
        {"trigger = close, 1\ncondition = hour, 22, 2\naction = 1, stop\n",
         "When contact 1 closes, from 22:00 to 2:59: stop playback 1."},
        {"trigger = close, 1\ncondition = weekday, fr\ncondition = hour, 22, 2\naction = 1, stop\n",
         "When contact 1 closes, Friday from 0:00 to 2:59 and from 22:00 to 23:59: stop playback 1."},
        {"trigger = close, 1\ncondition = date, \"31 dec\"\ncondition = hour, 23, 0\naction = 1, stop\n",
         "When contact 1 closes, from 0:00 to 0:59 and from 23:00 to 23:59, on 31 December: stop playback "
         "1."},
        {"trigger = close, 1\ncondition = hour, 20, 10\ncondition = hour, 8, 22\naction = 1, stop\n",
         "When contact 1 closes, from 8:00 to 10:59 and from 20:00 to 22:59: stop playback 1."},
        {"trigger = clock, \"15:0\"\ncondition = hour, 22, 2\naction = 1, stop\n",
         "At 15 minutes past every hour, from 22:00 to 2:59: stop playback 1."},
        {"trigger = clock, \"15:0\"\ncondition = weekday, mo\ncondition = hour, 9, 16\naction = 1, stop\n",
         "At 15 minutes past every hour, Monday from 9:00 to 16:59: stop playback 1."},
        // A daily clock trigger fires in its own hour: its hour conditions add nothing.
        {"trigger = clock, \"7h30:0\"\ncondition = hour, 7, 8\naction = 1, stop\n",
         "Every day at 7:30: stop playback 1."},

        // Dates: whole months, days of every month, dates; past the month's and the year's end.
        {"trigger = clock, \"7h5:0\"\ncondition = date, \"24 dec\"\naction = 1, stop\n",
         "At 7:05 on 24 December: stop playback 1."},
        {"trigger = clock, \"7h0:0\"\ncondition = date, \"1\"\naction = 1, stop\n",
         "At 7:00 on the 1st of every month: stop playback 1."},
        {"trigger = clock, \"7h0:0\"\ncondition = weekday, mo\ncondition = date, \"24 dec\"\naction = 1, "
         "stop\n",
         "Every Monday at 7:00, on 24 December: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"24\"\naction = 1, stop\n",
         "At power-on, on the 24th of every month: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"dec\"\naction = 1, stop\n",
         "At power-on, in December: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"nov\", \"feb\"\naction = 1, stop\n",
         "At power-on, from November to February: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"1 dec\", \"31 jan\"\naction = 1, stop\n",
         "At power-on, from December to January: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"15 dec\", \"10 jan\"\naction = 1, stop\n",
         "At power-on, from 15 December to 10 January: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"25\", \"5\"\naction = 1, stop\n",
         "At power-on, from the 25th to the 5th of every month: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"29 feb\"\naction = 1, stop\n",
         "At power-on, on 29 February (in leap years): stop playback 1."},
        {"trigger = poweron\ncondition = date, \"1 feb\", \"29 feb\"\naction = 1, stop\n",
         "At power-on, in February: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"1 feb\", \"28 feb\"\naction = 1, stop\n",
         "At power-on, from 1 February to 28 February: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"30 feb\", \"5 mar\"\naction = 1, stop\n",
         "At power-on, from 1 March to 5 March: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"31\"\naction = 1, stop\n",
         "At power-on, on the 31st of every month: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"1 jan\", \"31 dec\"\ncondition = date, \"1\", \"31\"\n"
         "condition = date, \"jan\", \"dec\"\naction = 1, stop\n",
         "At power-on: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"1\", \"5\"\ncondition = date, \"jun\", \"aug\"\naction = 1, "
         "stop\n",
         "At power-on, from 1 June to 5 June, from 1 July to 5 July and from 1 August to 5 August: stop "
         "playback 1."},
        {"trigger = poweron\ncondition = date, \"10\", \"25\"\ncondition = date, \"20\", \"5\"\naction = 1, "
         "stop\n",
         "At power-on, from the 20th to the 25th of every month: stop playback 1."},
        {"trigger = poweron\ncondition = date, \"1 nov\", \"28 feb\"\ncondition = date, \"dec\", \"jan\"\n"
         "action = 1, stop\n",
         "At power-on, from December to January: stop playback 1."},
        {"trigger = close, 1\ncondition = weekday, sa, su\ncondition = hour, 10, 17\n"
         "condition = date, \"jun\", \"aug\"\naction = 1, stop\n",
         "When contact 1 closes, Saturday and Sunday from 10:00 to 17:59, from June to August: stop playback "
         "1."},

        // Inputs, ascending, each once; the event's own input is set by the event.
        {"trigger = clock, \"19h30:0\"\ncondition = open, 2\naction = 2, loop, 3\n",
         "Every day at 19:30, if contact 2 is open: loop show 3 on playback 2."},
        {"trigger = poweron\ncondition = dmx_on, 5\ncondition = closed, 3\ncondition = open, 1\n"
         "condition = dmx_off, 2\naction = 1, stop\n",
         "At power-on, if contact 1 is open, contact 3 is closed, DMX channel 2 is off and DMX channel 5 is "
         "on: "
         "stop playback 1."},
        {"trigger = close, 1\ncondition = closed, 1\ncondition = closed, 2\ncondition = closed, 2\n"
         "action = 1, stop\n",
         "When contact 1 closes, if contact 2 is closed: stop playback 1."},
        {"trigger = dmx_off, 7\ncondition = dmx_off, 7\naction = 1, stop\n",
         "When DMX channel 7 switches off: stop playback 1."},
        {"trigger = close, 1\ncondition = weekday, mo\ncondition = open, 4\naction = 1, stop\n",
         "When contact 1 closes, Monday, if contact 4 is open: stop playback 1."},

        // Actions in file order.
        {"trigger = poweron\naction = 1, load, 1\naction = 2, start, 2\naction = 3, loop, 3\naction = 4, "
         "stop\n"
         "action = 1, hold\naction = 2, restart\naction = 3, continue\n",
         "At power-on: load show 1 on playback 1, start show 2 on playback 2, loop show 3 on playback 3, "
         "stop playback 4, hold playback 1, restart playback 2 and continue playback 3."},
        {"trigger = close, 3\naction = 3, start, 3\naction = 4, stop\n",
         "When contact 3 closes: start show 3 on playback 3 and stop playback 4."},
        {"trigger = close, 3\n", "When contact 3 closes: do nothing (the trigger has no actions)."},

        // Never acts, in check's words.
        {"trigger = close, 3\ncondition = open, 3\naction = 1, stop\n",
         "Never acts: its event closes contact 3 and its condition \"Contact 3 is open\" needs it open."},
        {"trigger = dmx_on, 5\ncondition = dmx_on, 6\ncondition = dmx_off, 6\naction = 1, stop\n",
         "Never acts: DMX channel 6 must be both on and off."},
        {"trigger = clock, \"7h75:0\"\naction = 1, stop\n",
         "Never acts: its clock time never comes: minute 75 is outside 0-59."},
        {"trigger = close, 1\n// Spring\ncondition = date, \"31 apr\"\naction = 1, stop\n",
         "Never acts: its condition \"Spring (Date is April 31)\" never holds."},
        {"trigger = close, 1\ncondition = weekday\naction = 1, stop\n",
         "Never acts: its condition \"Day is \" never holds."},
        {"trigger = close, 1\ncondition = hour, 9\ncondition = hour, 10\naction = 1, stop\n",
         "Never acts: its hour conditions have no hour in common."},
        {"trigger = clock, \"7h30:0\"\ncondition = hour, 9, 16\naction = 1, stop\n",
         "Never acts: its clock time 7:30:00 lies outside its hour conditions."},
        {"trigger = close, 1\ncondition = weekday, mo\ncondition = weekday, tu\naction = 1, stop\n",
         "Never acts: its weekday conditions have no day in common."},
        {"trigger = close, 1\ncondition = date, \"dec\"\ncondition = date, \"jan\"\naction = 1, stop\n",
         "Never acts: its date conditions have no day in common."},
    };
    // Rows are independent of each other, so their order matters only for reading. A wrong
    // sentence is reported and the loop goes on, which shows every differing row in one run.
    for (const Row& row : rows) {
        // The checks below stand on the same source lines for each row, so a failure message needs
        // the row's own text to tell which one failed. The trace ends with the loop body.
        SCOPED_TRACE(row.records);
        // Kept in a local because a view refers to its records by pointer: the loaded text has to
        // outlive the call that explains it.
        const LoadedText loaded = LoadText(row.records);
        // An assertion rather than an expectation, since the next line takes element 0. It ends
        // the whole test, so the rows after a badly formed one are not checked.
        ASSERT_EQ(loaded.views.triggers.size(), 1u);
        // The expected text is converted as UTF-8 explicitly, so the comparison does not depend on
        // the locale the tests run in.
        EXPECT_EQ(qvExplainTrigger(loaded.views.triggers[0]), wxString::FromUTF8(row.sentence));
    }
}

// A record's part of the sentence, read on its own.
TEST(ExplainTest, PartsOfRecords) {
    // The parts are what one record says without its neighbours: they start with a small letter
    // and have no full stop. No other condition can change them, so hours 22 to 2 stay "from 22:00
    // to 2:59", where the sentences above split them at midnight once a weekday or date condition
    // is present.
    struct Row {
        const char* line;
        const char* part;
    };
    // A clock text with an "h" names an hour and gives a daily time; without it the two numbers
    // are minute and second of every hour, so "20:5" is 20 minutes and 5 seconds past. An
    // impossible time is still worded as an event here, with its reason in brackets, while a whole
    // sentence turns it into "Never acts".
    const Row triggers[] = {
        {"trigger = poweron", "at power-on"},
        {"trigger = close, 2", "when contact 2 closes"},
        {"trigger = clock, \"9h0:0\"", "every day at 9:00"},
        {"trigger = clock, \"20:5\"", "at 20 minutes and 5 seconds past every hour"},
        {"trigger = clock, \"25h0:0\"", "at a clock time that never comes (hour 25 is outside 0-23)"},
        {"trigger = clock, \"0:60\"", "at a clock time that never comes (second 60 is outside 0-59)"},
        {"trigger = qm370_rv, down", "when panel button Down is pressed"},
    };
    // The ordinals need the rows from 11 to 13 as well as 21 to 23: the last digit decides the
    // ending, except that 11, 12 and 13 take "th". Several refused values are the first ones
    // outside their range, such as hour 24, contact 5, DMX channel 513 and day 32, so a limit that
    // is off by one fails here. "31 apr" is refused with the month named, but a range from 30 to
    // 30 February gets the reason that no day lies in it.
    const Row conditions[] = {
        {"condition = closed, 2", "contact 2 is closed"},
        {"condition = open, 4", "contact 4 is open"},
        {"condition = dmx_on, 5", "DMX channel 5 is on"},
        {"condition = dmx_off, 6", "DMX channel 6 is off"},
        {"condition = weekday, mo, tu, we, th, fr", "Monday to Friday"},
        {"condition = weekday, mo, tu, we, th, fr, sa, su", "every day"},
        {"condition = hour, 7", "from 7:00 to 7:59"},
        {"condition = hour, 22, 2", "from 22:00 to 2:59"},
        {"condition = hour, 5, 5", "from 5:00 to 5:59"},
        {"condition = hour, 0, 23", "at any hour"},
        {"condition = date, \"24 dec\"", "on 24 December"},
        {"condition = date, \"1 okt\", \"31 okt\"", "in October"},
        {"condition = date, \"1 jan\", \"31 dec\"", "every day"},
        {"condition = date, \"2\"", "on the 2nd of every month"},
        {"condition = date, \"3\"", "on the 3rd of every month"},
        {"condition = date, \"4\"", "on the 4th of every month"},
        {"condition = date, \"11\"", "on the 11th of every month"},
        {"condition = date, \"12\"", "on the 12th of every month"},
        {"condition = date, \"13\"", "on the 13th of every month"},
        {"condition = date, \"21\"", "on the 21st of every month"},
        {"condition = date, \"22\"", "on the 22nd of every month"},
        {"condition = date, \"23\"", "on the 23rd of every month"},
        {"condition = date, \"30\", \"1\"", "from the 30th to the 1st of every month"},
        {"condition = date, \"jun\", \"jun\"", "in June"},
        // Values the reading refuses: check's reason.
        {"condition = hour, 25", "never holds: hour 25 is outside 0-23"},
        {"condition = hour, 8, 24", "never holds: hour 24 is outside 0-23"},
        {"condition = closed, 5", "never holds: contact 5 is outside 1-4"},
        {"condition = dmx_on, 513", "never holds: DMX channel 513 is outside 1-512"},
        {"condition = weekday", "never holds: no day of the week is set"},
        {"condition = date, \"31 apr\"", "never holds: day 31 does not exist in April"},
        {"condition = date, \"32\"", "never holds: day 32 is outside 1-31"},
        {"condition = date, \"30 feb\", \"30 feb\"", "never holds: no day of the year lies in the range"},
    };
    // The line names the playback first and the show last, while the text says them the other way
    // round: "1, load, 4" becomes "load show 4 on playback 1". Different numbers in the rows with
    // a show make a mix-up of the two visible. The other four verbs take no show.
    const Row actions[] = {
        {"action = 1, load, 4", "load show 4 on playback 1"},
        {"action = 2, start, 5", "start show 5 on playback 2"},
        {"action = 3, loop, 6", "loop show 6 on playback 3"},
        {"action = 4, stop", "stop playback 4"},
        {"action = 1, hold", "hold playback 1"},
        {"action = 2, restart", "restart playback 2"},
        {"action = 3, continue", "continue playback 3"},
    };
    // Each part is asked for twice: from the function for the record's own class, and from
    // qvExplainRecord, which gets a pointer and has to find out the kind itself. Both must give
    // the same text.
    for (const Row& row : triggers) {
        SCOPED_TRACE(row.line);
        // The class given to ReadRecord has to fit the key at the start of the line, which is why
        // the three tables have a loop each.
        const auto record = ReadRecord<qvTriggerObject>(row.line);
        EXPECT_EQ(qvExplainEvent(*record), row.part);
        EXPECT_EQ(qvExplainRecord(record.get()), row.part);
    }
    // The rows with refused values need a record as well, because it is dereferenced below: the
    // refusal shows in the text, not as a null record.
    for (const Row& row : conditions) {
        SCOPED_TRACE(row.line);
        const auto record = ReadRecord<qvConditionObject>(row.line);
        EXPECT_EQ(qvExplainCondition(*record), row.part);
        EXPECT_EQ(qvExplainRecord(record.get()), row.part);
    }
    // Unknown action kinds cannot come from a line, so they are left to the next test.
    for (const Row& row : actions) {
        SCOPED_TRACE(row.line);
        const auto record = ReadRecord<qvActionObject>(row.line);
        EXPECT_EQ(qvExplainAction(*record), row.part);
        EXPECT_EQ(qvExplainRecord(record.get()), row.part);
    }
    // No record gives an empty text, so a caller with nothing selected needs no test of its own.
    EXPECT_EQ(qvExplainRecord(nullptr), "");
    // A group is an object too, but neither trigger, condition nor action. It must give an empty
    // text and not be taken for one of the three.
    const qvConditionGroupObject group;
    EXPECT_EQ(qvExplainRecord(&group), "");
}

// Kinds and values no file gives, which the editor's records could still hold: said
// without reading past a table.
TEST(ExplainTest, KindsNoFileGives) {
    // One trigger serves several checks, and each step changes only the field it names: the others
    // keep what the step before left in them.
    qvTriggerObject trigger;
    trigger.m_Type = TRIGGER_PANEL_BUTTON;
    // With 16 buttons counted from 0 the last index is 15, so 16 is the first one past the end of
    // a table of names.
    trigger.m_Button = 16;
    EXPECT_EQ(qvExplainEvent(trigger), "when panel button 16, not one of the panel's 16 buttons, is pressed");
    // The other end: a test against the upper limit alone would let -1 through and read before the
    // table.
    trigger.m_Button = -1;
    EXPECT_EQ(qvExplainEvent(trigger), "when panel button -1, not one of the panel's 16 buttons, is pressed");
    // The button is still -1 here, and the expected text shows that it plays no part once the kind
    // is not a panel button.
    trigger.m_Type = 40;
    EXPECT_EQ(qvExplainEvent(trigger), "when an event of unknown kind 40 happens");
    qvConditionObject condition;
    // An unknown condition counts as one that never holds, not as one that is always met. The view
    // below depends on that.
    condition.m_Type = 12;
    EXPECT_EQ(qvExplainCondition(condition), "never holds: condition kind 12 is not known");
    qvActionObject action;
    action.m_Type = 9;
    // The number is said as it is stored, without an offset, and is named even though the kind of
    // action is unknown.
    action.m_Playback = 2;
    EXPECT_EQ(qvExplainAction(action), "do an action of unknown kind 9 on playback 2");

    // Built by hand, since no file text leads to these records. It only points at the locals
    // above, which therefore have to stay alive while it is used.
    qvTriggerView view;
    // Replaces the unknown kind 40 by a known event, so that the two sentences below depend only
    // on the condition and the action.
    trigger.m_Type = TRIGGER_POWER_ON;
    view.trigger.record = &trigger;
    // The second member of the entry is left empty, as there is no further information on a record
    // that was not read.
    view.conditions.push_back({&condition, {}});
    // The quotes are empty because the condition has no name and its kind has no description. The
    // verdict also goes before the missing actions: nothing is said of a trigger that does
    // nothing.
    EXPECT_EQ(qvExplainTrigger(view), "Never acts: its condition \"\" never holds.");
    // Has to go before the next check, or the same condition would make the trigger "Never acts"
    // again and the action would not be reached.
    view.conditions.clear();
    view.actions.push_back({&action, {}});
    // The event's part gets its capital letter only in the sentence: on its own it reads "at
    // power-on". An unknown action does not stop the trigger from acting, unlike an unknown
    // condition.
    EXPECT_EQ(qvExplainTrigger(view), "At power-on: do an action of unknown kind 9 on playback 2.");
}

// The texts are one table, in the order of qvExplainText: the names at their places.
TEST(ExplainTest, TextsTable) {
    size_t count = 0;
    // Relies on the null entry that ends the table; the count leaves it out.
    while (qvExplainTexts[count])
        ++count;
    // An entry added to the table but not to the enumeration, or the other way round, makes the
    // two numbers differ. Two entries that changed places would not, so the checks below look at
    // single places.
    EXPECT_EQ(count, static_cast<size_t>(qvExplainTextCount));
    // The pattern that joins the two halves: with "At power-on" and "stop playback 1" it gives "At
    // power-on: stop playback 1." The STREQ form compares the characters; a plain EXPECT_EQ would
    // compare the two pointers.
    EXPECT_STREQ(qvExplainTexts[qvExplainSentence], L"{1}: {2}.");
    EXPECT_STREQ(qvExplainTexts[qvExplainNoActions], L"do nothing (the trigger has no actions)");
    EXPECT_STREQ(qvExplainTexts[qvExplainSunday], L"Sunday");
    // The days have to stand in one unbroken run from Sunday, since a day is found by adding its
    // number to the first. This order is the table's own: the sentences list days from Monday.
    EXPECT_STREQ(qvExplainTexts[qvExplainSunday + 6], L"Saturday");
    EXPECT_STREQ(qvExplainTexts[qvExplainJanuary], L"January");
    // The months are one run as well. A place inside it and the last one are checked, so a month
    // missing or doubled before October shows here, and one after it in the next line.
    EXPECT_STREQ(qvExplainTexts[qvExplainJanuary + 9], L"October");
    EXPECT_STREQ(qvExplainTexts[qvExplainJanuary + 11], L"December");
}

} // namespace
