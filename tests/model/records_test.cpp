/*
 * Checks how single triggers, conditions and actions are read from trigger-file text, shown as a
 * title and written back. The text of a table row goes through a temporary file and the config
 * reader into a record object, whose title and written line are compared. The written line is then
 * read again and must give the same record, so odd input has to settle into one form after a
 * single pass. The remaining tests set fields directly to check defaults, copies, likeness, the
 * date helpers and the cut of long names.
 */
#include "model/actionobject.h"
#include "model/conditionobject.h"
#include "model/records.h"
#include "model/triggerobject.h"
#include "testhelpers.h"

#include <wx/convauto.h>

#include <memory>

namespace {

// Reads the last record of a text and returns its title and written text.
struct Record {
    std::string title;
    std::string written;
};

// Builds a T for each line the reader stops at and keeps the last. The result is null if there was
// none. T has to match the kind of record in the text, since nothing here checks it. The file and
// its folder are gone when the caller gets the record, so it must hold its values itself.
template <class T> std::unique_ptr<T> ReadLast(const std::string& text) {
    const ReportRecorder quiet; // some rows hold characters the reader reports
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", text);
    qvConfigFile file(path, CONFIG_KEY_VALUES);
    EXPECT_TRUE(file.Open(path, wxConvAuto()));
    std::unique_ptr<T> record;
    while (file.ProcessNextLine())
        record = std::make_unique<T>(&file);
    return record;
}

template <class T> Record Read(const std::string& text) {
    // A missing record gives a title that no row expects, so the test fails with a readable
    // message and does not dereference null.
    const auto record = ReadLast<T>(text);
    if (!record)
        return {"(nothing read)", ""};
    // utf8_str gives a temporary buffer; the strings copy it before it goes.
    return {std::string(record->GetTitle().utf8_str()), std::string(record->WriteLine().utf8_str())};
}

// Title and written text are spelled out separately because they often differ: the title is for
// the user, while the written text is the normal form of the input.
struct Case {
    const char* text;    // file text
    const char* title;   // GetTitle()
    const char* written; // WriteLine()
};

template <class T> void CheckCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The first pass may change the text, as "07h05" becomes "7h5:0". The second pass below
        // must leave it as it is.
        const Record record = Read<T>(c.text);
        EXPECT_EQ(record.title, c.title);
        EXPECT_EQ(record.written, c.written);
        // What is written reads back to the same record.
        const Record again = Read<T>(record.written);
        EXPECT_EQ(again.title, record.title);
        EXPECT_EQ(again.written, record.written);
    }
}

// A clock text with an "h" is a time of day, one without it a minute and second of every hour, and
// missing parts are 0: "7h30:" is 7:30:0. Keywords and button names match by exact case, so
// "Poweron" becomes a custom trigger and the button "Up" falls back to 1. Custom parameters are
// written after two spaces, which reading takes off again, so they do not grow. A number too large
// stops at 2147483647.
TEST(RecordsTest, Triggers) {
    CheckCases<qvTriggerObject>({
        {"trigger = poweron", "Power on", "trigger = poweron"},
        {"// Morning\ntrigger = close, 3", "Morning (Contact 3 close)", "// Morning\r\ntrigger = close, 3"},
        {"trigger = open, 12", "Contact 12 open", "trigger = open, 12"},
        {"trigger = clock, \"5:10\"", "Every hour at 5:10 (m:s)", "trigger = clock, \"5:10\""},
        {"trigger = clock, \"23h59:59\"", "At 23:59:59 (h:m:s)", "trigger = clock, \"23h59:59\""},
        {"trigger = clock, \"0h0:0\"", "At 0:0:0 (h:m:s)", "trigger = clock, \"0h0:0\""},
        {"trigger = clock, \"07h05\"", "At 7:5:0 (h:m:s)", "trigger = clock, \"7h5:0\""},
        {"trigger = clock, \"7h30:\"", "At 7:30:0 (h:m:s)", "trigger = clock, \"7h30:0\""},
        {"trigger = clock, \"h:x\"", "At 0:0:0 (h:m:s)", "trigger = clock, \"0h0:0\""},
        {"trigger = clock", "Every hour at 0:0 (m:s)", "trigger = clock, \"0:0\""},
        {"trigger = clock, 7h30:0", "At 7:30:0 (h:m:s)", "trigger = clock, \"7h30:0\""},
        {"trigger = midi_note_on, 60", "Midi note 60 on", "trigger = midi_note_on, 60"},
        {"trigger = midi_note_off, 61", "Midi note 61 off", "trigger = midi_note_off, 61"},
        {"trigger = midi_program, 5", "Midi program 5", "trigger = midi_program, 5"},
        {"trigger = midi_control, 7", "Midi control 7", "trigger = midi_control, 7"},
        {"trigger = dmx_on, 512", "DMX channel 512 on", "trigger = dmx_on, 512"},
        {"trigger = dmx_off, 2", "DMX channel 2 off", "trigger = dmx_off, 2"},
        {"trigger = dmx_off, x", "DMX channel 0 off", "trigger = dmx_off, 0"},
        {"trigger = qm370_rv, up", "QM370RV button 'Up'", "trigger = qm370_rv, up"},
        {"trigger = qm370_rv, 12", "QM370RV button '12'", "trigger = qm370_rv, 12"},
        {"trigger = qm370_rv, store", "QM370RV button 'Store'", "trigger = qm370_rv, store"},
        {"trigger = qm370_rv, Up", "QM370RV button '1'", "trigger = qm370_rv, 1"},
        {"trigger = myevent, some text", "myevent, some text", "trigger = myevent,  some text"},
        {"trigger = Poweron", "Poweron, ", "trigger = Poweron,  "},
        {"trigger = ", ", ", "trigger = ,  "},
        {"trigger = 5, x", "5, x", "trigger = 5,  x"},
        {"trigger = ,, x", ", ", "trigger = ,  "},
        {"trigger = close, 99999999999", "Contact 2147483647 close", "trigger = close, 2147483647"},
        {"// -- Show 1 --\ntrigger = poweron", "Show 1 -- (Power on)", "// Show 1 --\r\ntrigger = poweron"},
    });
}

// Weekdays are written from Sunday on, whatever their order in the text, and unknown ones are
// skipped. One hour is an exact match and two are a range; three fall back to the first alone. In
// a date a missing day or month means every one. In "1" to "31 dec" the start has no month, so the
// end loses its month as well. An unknown keyword gives the default, contact 1 closed, and its
// number is dropped.
TEST(RecordsTest, Conditions) {
    CheckCases<qvConditionObject>({
        {"condition = closed, 4", "Contact 4 is closed", "condition = closed, 4"},
        {"condition = open, 2", "Contact 2 is open", "condition = open, 2"},
        {"condition = weekday, sa, su", "Day is Sunday, Saturday", "condition = weekday, su, sa"},
        {"condition = weekday", "Day is ", "condition = weekday"},
        {"condition = weekday, mo, xx, , 3, fr", "Day is Monday, Friday", "condition = weekday, mo, fr"},
        {"condition = hour, 8", "Hour is 8", "condition = hour, 8"},
        {"condition = hour, 8, 17", "Hour from 8 to 17", "condition = hour, 8, 17"},
        {"condition = hour, 8, 17, 20", "Hour is 8", "condition = hour, 8"},
        {"condition = date, \"25 dec\"", "Date is December 25", "condition = date, \"25 dec\""},
        {"condition = date, \"25\"", "Date is every month 25", "condition = date, \"25\""},
        {"condition = date, \"dec\"", "Date is December every day", "condition = date, \"dec\""},
        {"condition = date, \"\"", "Date is every month every day", "condition = date, \"\""},
        {"condition = date, \"3 okt\"", "Date is Oktober 3", "condition = date, \"3 okt\""},
        {"condition = date, \"1 2 jan dec \"", "Date is January 12", "condition = date, \"12 jan\""},
        {"condition = date, \"1 jan\", \"31 dec\"", "Date is January 1 to December 31",
         "condition = date, \"1 jan\", \"31 dec\""},
        {"condition = date, \"jan\", \"dec\"", "Date is every day January to December ",
         "condition = date, \"jan\", \"dec\""},
        {"condition = date, \"1\", \"31 dec\"", "Date is every month 1 to 31", "condition = date, \"1\", \"31\""},
        {"condition = date, \"\", \"\"", "Date is every month every day to ", "condition = date, \"\", \"\""},
        {"condition = dmx_on, 10", "DMX channel 10 is on", "condition = dmx_on, 10"},
        {"condition = dmx_off, 11", "DMX channel 11 is off", "condition = dmx_off, 11"},
        {"// Named\ncondition = dummy1, 5", "Named (Contact 1 is closed)", "// Named\r\ncondition = closed, 1"},
        {"condition = dummy2", "Contact 1 is closed", "condition = closed, 1"},
        {"condition = Closed, 3", "Contact 1 is closed", "condition = closed, 1"},
        {"condition = ", "Contact 1 is closed", "condition = closed, 1"},
    });
}

// A leading number is the playback. Without it the playback is 1 and the next number is the show,
// as in "start, 3". An unknown word becomes "load, 1" but keeps the playback, so "4, jump, 3"
// loads show 1 on playback 4. A negative number first gives the whole default, and the "stop"
// after it is lost too.
TEST(RecordsTest, Actions) {
    CheckCases<qvActionObject>({
        {"action = 1, load, 1", "Load show 1 on playback 1", "action = 1, load, 1"},
        {"action = 2, start, 5", "Start show 5 on playback 2", "action = 2, start, 5"},
        {"action = 3, loop, 7", "Loop show 7 on playback 3", "action = 3, loop, 7"},
        {"action = 4, stop", "Stop playback 4", "action = 4, stop"},
        {"// Pause\naction = 2, hold", "Pause (Hold playback 2)", "// Pause\r\naction = 2, hold"},
        {"action = 5, restart", "Restart playback 5", "action = 5, restart"},
        {"action = 6, continue", "Continue playback 6", "action = 6, continue"},
        {"action = stop", "Stop playback 1", "action = 1, stop"},
        {"action = start, 3", "Start show 3 on playback 1", "action = 1, start, 3"},
        {"action = 4, jump, 3", "Load show 1 on playback 4", "action = 4, load, 1"},
        {"action = ", "Load show 1 on playback 1", "action = 1, load, 1"},
        {"action = -2, stop", "Load show 1 on playback 1", "action = 1, load, 1"},
    });
}

TEST(RecordsTest, DefaultsAndCopies) {
    qvTriggerObject trigger;
    EXPECT_EQ(trigger.GetTitle(), "Power on");
    EXPECT_EQ(trigger.WriteLine(), "trigger = poweron");
    trigger.m_Type = TRIGGER_CUSTOM;
    trigger.m_CustomTrigger = "go";
    trigger.m_CustomParameters = "now";
    trigger.m_Name = "Named";
    // A custom trigger does not write its contact, so equal written lines would not show whether
    // the copy has it; the check on m_Contact does.
    trigger.m_Contact = 9;
    const qvTriggerObject copy(&trigger);
    EXPECT_EQ(copy.WriteLine(), trigger.WriteLine());
    EXPECT_EQ(copy.m_Contact, 9);
    EXPECT_EQ(copy.GetName(), "Named");
    EXPECT_EQ(copy.GetTitle(), "Named (go, now)");
    // The cast picks the copying constructor, because a bare nullptr would fit the one that takes
    // a config file as well. A null source gives the defaults.
    const qvTriggerObject fromNull(static_cast<qvTriggerObject*>(nullptr));
    EXPECT_EQ(fromNull.GetTitle(), "Power on");
    EXPECT_TRUE(fromNull.m_CustomTrigger.empty());

    // Changing the type clears nothing.
    trigger.m_Type = TRIGGER_CONTACT_CLOSE;
    trigger.m_Contact = 3;
    trigger.m_Type = TRIGGER_MIDI_NOTE_ON;
    EXPECT_EQ(trigger.m_Contact, 3);

    qvConditionObject condition;
    EXPECT_EQ(condition.GetTitle(), "Contact 1 is closed");
    // 62 is 2 + 4 + 8 + 16 + 32, bits 1 to 5: the five days from Monday to Friday that the title
    // below lists.
    EXPECT_EQ(condition.m_Weekdays, 62);
    condition.m_Type = CONDITION_WEEKDAY;
    EXPECT_EQ(condition.GetDefaultName(), "Day is Monday, Tuesday, Wednesday, Thursday, Friday");
    condition.m_Type = CONDITION_DATE_RANGE;
    // The month comes first, then the day.
    condition.m_StartDate = {2, 5};
    condition.m_EndDate = {10, 6};
    // With this set the months 2 and 10 are still copied, but the written range holds the days 5
    // and 6 alone.
    condition.m_EveryMonth = true;
    const qvConditionObject conditionCopy(&condition);
    EXPECT_EQ(conditionCopy.m_EndDate.m_Month, 10);
    EXPECT_TRUE(conditionCopy.m_EveryMonth);
    EXPECT_EQ(conditionCopy.WriteLine(), "condition = date, \"5\", \"6\"");
    // A condition made from null has the default end hour, here 13.
    EXPECT_EQ(qvConditionObject(static_cast<qvConditionObject*>(nullptr)).m_EndHour, 13);

    qvActionObject action;
    EXPECT_EQ(action.WriteLine(), "action = 1, load, 1");
    action.m_Type = ACTION_STOP;
    // A stop action writes no show, so again the field itself is compared and not the text.
    action.m_Show = 7;
    EXPECT_EQ(qvActionObject(&action).m_Show, 7);

    // Out-of-range fields show and write nothing rather than reading past a table.
    trigger.m_Type = 99;
    EXPECT_EQ(trigger.GetDefaultName(), "");
    trigger.m_Type = TRIGGER_PANEL_BUTTON;
    // 40 is no known button, so its name is written as nothing. The comment line in front comes
    // from m_Name, which was set at the start and has been kept since.
    trigger.m_Button = 40;
    EXPECT_EQ(trigger.WriteLine(), "// Named\r\ntrigger = qm370_rv, ");
}

// A copy is alike in every field; a field the kind does not use still counts (a wizard
// that changed it changed the record), and kinds never match each other.
TEST(RecordsTest, CopiesAndLikeness) {
    qvTriggerObject trigger;
    trigger.m_Type = TRIGGER_CLOCK;
    trigger.m_Hours = 9;
    qvConditionObject condition;
    condition.m_Type = CONDITION_DATE_RANGE;
    condition.m_EndDate = {12, 24};
    qvActionObject action;
    action.m_Show = 5;
    qvConditionGroupObject group;
    // The list type is written out because the four pointers have different types, and the
    // compiler cannot find a common one from the braces.
    for (const qvObject* object : std::initializer_list<const qvObject*>{&trigger, &condition, &action, &group}) {
        const std::unique_ptr<qvObject> copy = qvCloneObject(object);
        // The clone is made through a base pointer, so its kind is checked before its fields: it
        // must be the derived type and not a plain base object.
        EXPECT_EQ(qvClassInfoEnum::GetEnum(copy.get()), qvClassInfoEnum::GetEnum(object));
        EXPECT_TRUE(qvEqualObjects(*copy, *object));
    }
    qvTriggerObject other(&trigger);
    // A clock trigger has no use for a contact, and still this one difference makes the two
    // unlike.
    other.m_Contact = 4;
    EXPECT_FALSE(qvEqualObjects(other, trigger));
    qvConditionObject later(&condition);
    // The difference is one level down, in the day of a nested date.
    later.m_EndDate.m_Day = 25;
    EXPECT_FALSE(qvEqualObjects(later, condition));
    qvActionObject named(&action);
    named.m_Name = "Doors";
    EXPECT_FALSE(qvEqualObjects(named, action));
    // Both groups are empty and differ in nothing but their kind.
    EXPECT_FALSE(qvEqualObjects(group, qvActionGroupObject()));
}

TEST(RecordsTest, DateHelpers) {
    // Hides the file's own Case within this test. The number joins all digits of the text, so "1
    // 12" gives 112 and "x9y9" gives 99. The month is an index from 0, so "okt" is 9, and it
    // matches by exact case, so "Dec" is not found. Both give -1 if there is nothing to find, and
    // a number too large stops at 2147483647.
    struct Case {
        const char* text;
        int number;
        int month;
    } cases[] = {
        {"", -1, -1},           {"25 dec", 25, 11},          {"1 12", 112, -1},
        {"jan dec", -1, 0},     {"Dec", -1, -1},             {"x9y9", 99, -1},
        {"okt", -1, 9},         {"99999999999999", 2147483647, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qvConditionObject::ContainsNumber(c.text), c.number);
        EXPECT_EQ(qvConditionObject::ContainsFromList(c.text, qvConditionObject::MonthIdentifier), c.month);
    }

    qvConditionObject condition;
    // Starts at 5 and 5 so that the 1 and 1 expected below can come from SetDate alone.
    qvConditionObject::m_DateInfo date{5, 5};
    // The text holds neither a digit nor a month, which sets both flags and gives day and month
    // the value 1.
    condition.SetDate("nothing", &date);
    EXPECT_TRUE(condition.m_EveryDay);
    EXPECT_TRUE(condition.m_EveryMonth);
    EXPECT_EQ(date.m_Day, 1);
    EXPECT_EQ(date.m_Month, 1);
    // The flags are set by reading, never cleared.
    condition.SetDate("3 mar", &date);
    EXPECT_TRUE(condition.m_EveryDay);
    EXPECT_EQ(date.m_Day, 3);
    // The month is the index from 0, so March is 2.
    EXPECT_EQ(date.m_Month, 2);
}

TEST(RecordsTest, LongTextsComeBackCut) {
    // 140 characters are more than a name keeps; the first 127 come back and the other 13 are lost
    // without an error.
    const std::string name(140, 'n');
    qvTriggerObject trigger;
    trigger.m_Name = wxString(name);
    // Read would give the title and the written line, while this test needs the name field itself.
    const auto again = ReadLast<qvTriggerObject>(std::string(trigger.WriteLine().utf8_str()));
    // Fatal, because the next line dereferences the record.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->m_Name, wxString(name.substr(0, 127)));
}

} // namespace
