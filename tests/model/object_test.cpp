/*
 * Pins the class numbering and the text tables that the trigger, condition and action objects
 * share. One test builds one object of each class in table order and checks that its number, its
 * registered name and an object created from its class information agree. The other flattens each
 * null-terminated wide table into UTF-8 strings and compares it whole, so an added, dropped, moved
 * or respelled entry fails.
 */
#include "model/actionobject.h"
#include "model/conditionobject.h"
#include "model/object.h"
#include "model/triggerobject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stops at the null pointer that ends a table, so a table passed here must have one. The length is
// part of the result, and a missing or extra entry shows up as well as a changed one.
std::vector<std::string> Entries(const wchar_t* const* table) {
    std::vector<std::string> entries;
    for (int i = 0; table[i]; ++i)
        entries.emplace_back(wxString(table[i]).utf8_str());
    return entries;
}

using Names = std::vector<std::string>;

TEST(ObjectTest, GetEnumFollowsTheRegisteredClassNames) {
    // The order here is the expected numbering: position i must get number i from GetEnum. The
    // plain qvObject comes last and gets 6, one past the six names.
    const std::unique_ptr<qvObject> objects[] = {
        std::make_unique<qvTriggerGroupObject>(), std::make_unique<qvTriggerObject>(),
        std::make_unique<qvConditionGroupObject>(), std::make_unique<qvConditionObject>(),
        std::make_unique<qvActionGroupObject>(), std::make_unique<qvActionObject>(), std::make_unique<qvObject>()};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(qvClassInfoEnum::GetEnum(objects[i].get()), i);
        // Index 6 of ClassNames is the closing null, so the plain object has no name to compare.
        if (i < 6) {
            EXPECT_STREQ(objects[i]->GetClassInfo()->GetClassName(), qvClassInfoEnum::ClassNames[i]);
            // The registered base is wxObject although these classes convert to qvObject, so
            // wxWidgets' runtime class information does not list qvObject as their parent.
            EXPECT_STREQ(objects[i]->GetClassInfo()->GetBaseClassName1(), L"wxObject");
            // The class information can create objects of its class.
            std::unique_ptr<wxObject> created(objects[i]->GetClassInfo()->CreateObject());
            EXPECT_EQ(qvClassInfoEnum::GetEnum(static_cast<qvObject*>(created.get())), i);
        }
    }
}

// The order of every table is data: the file format and the wizards index them.
TEST(ObjectTest, TablesArePinned) {
    EXPECT_EQ(Entries(qvClassInfoEnum::ClassNames),
              (Names{"qvTriggerGroupObject", "qvTriggerObject", "qvConditionGroupObject", "qvConditionObject",
                     "qvActionGroupObject", "qvActionObject"}));
    EXPECT_EQ(Entries(qvTriggerObject::TriggerTypeNames),
              (Names{"Power On", "Contact Close", "Contact Open", "Clock", "Midi Note On", "Midi Note Off",
                     "Midi Program", "Midi Control", "DMX On", "DMX Off", "QM370RV", "Custom"}));
    // One entry shorter than the type names: "Custom", index 11, has no file word of its own.
    EXPECT_EQ(Entries(qvTriggerObject::TriggerFileIdentifier),
              (Names{"poweron", "close", "open", "clock", "midi_note_on", "midi_note_off", "midi_program",
                     "midi_control", "dmx_on", "dmx_off", "qm370_rv"}));
    EXPECT_EQ(Entries(qvTriggerObject::Qm370FileIdentifier),
              (Names{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "up", "down", "out", "store"}));
    EXPECT_EQ(Entries(qvTriggerObject::Qm370ButtonNames),
              (Names{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "Up", "Down", "Out", "Store"}));
    EXPECT_EQ(Entries(qvConditionObject::ConditionTypeNames),
              (Names{"Closed", "Open", "Weekday", "Hour", "Hour Range", "Date", "Date Range", "DMX On", "DMX Off"}));
    // The dummies hold indexes 4 and 6 so that later words stay level with their type names:
    // "dmx_on" is 7 in both tables.
    EXPECT_EQ(Entries(qvConditionObject::ConditionIdentifier),
              (Names{"closed", "open", "weekday", "hour", "dummy1", "date", "dummy2", "dmx_on", "dmx_off"}));
    EXPECT_EQ(Entries(qvConditionObject::DayIdentifier), (Names{"su", "mo", "tu", "we", "th", "fr", "sa"}));
    EXPECT_EQ(Entries(qvConditionObject::DayTypeNames),
              (Names{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));
    EXPECT_EQ(Entries(qvConditionObject::MonthIdentifier),
              (Names{"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "okt", "nov", "dec"}));
    EXPECT_EQ(Entries(qvConditionObject::MonthTypeNames),
              (Names{"January", "February", "March", "April", "May", "June", "July", "August", "September",
                     "Oktober", "November", "December"}));
    EXPECT_EQ(Entries(qvActionObject::ActionTypeNames),
              (Names{"Load", "Start", "Loop", "Stop", "Hold", "Restart", "Continue"}));
    EXPECT_EQ(Entries(qvActionObject::ActionFileIdentifier),
              (Names{"load", "start", "loop", "stop", "hold", "restart", "continue"}));
}

} // namespace
