/*
 * Copies, titles and compares tree objects through their base class. Each function asks
 * qvClassInfoEnum::GetEnum() for the kind, then casts to the class of that kind with no check at
 * run time, so class names and enum values must agree. A record kind without a case of its own
 * falls to the defaults: copied as a trigger group, untitled, and equal to any other of its kind.
 */
#include "model/records.h"

#include "model/actionobject.h"
#include "model/conditionobject.h"
#include "model/triggerobject.h"

// `object` must not be null, as GetEnum() takes none; the caller owns the copy.
std::unique_ptr<qvObject> qvCloneObject(const qvObject* object) {
    switch (qvClassInfoEnum::GetEnum(object)) {
    case qvItemTrigger:
        return std::make_unique<qvTriggerObject>(static_cast<const qvTriggerObject*>(object));
    case qvItemCondition:
        return std::make_unique<qvConditionObject>(static_cast<const qvConditionObject*>(object));
    case qvItemAction:
        return std::make_unique<qvActionObject>(static_cast<const qvActionObject*>(object));
    case qvItemConditionGroup:
        return std::make_unique<qvConditionGroupObject>();
    case qvItemActionGroup:
        return std::make_unique<qvActionGroupObject>();
    // Both qvItemTriggerGroup and qvItemOther end here, so a copy of the latter changes its kind.
    default:
        return std::make_unique<qvTriggerGroupObject>();
    }
}

wxString qvRecordTitle(const qvObject* object) {
    // Null is turned into qvItemOther before GetEnum() can see it, and so gets the empty title.
    switch (object ? qvClassInfoEnum::GetEnum(object) : qvItemOther) {
    case qvItemTrigger:
        return static_cast<const qvTriggerObject*>(object)->GetTitle();
    case qvItemCondition:
        return static_cast<const qvConditionObject*>(object)->GetTitle();
    case qvItemAction:
        return static_cast<const qvActionObject*>(object)->GetTitle();
    default:
        return wxString();
    }
}

bool qvEqualObjects(const qvObject& a, const qvObject& b) {
    const int kind = qvClassInfoEnum::GetEnum(&a);
    // Must come before the casts: `b` is cast to the class that the kind of `a` selects.
    if (kind != qvClassInfoEnum::GetEnum(&b))
        return false;
    switch (kind) {
    case qvItemTrigger: {
        const auto& x = static_cast<const qvTriggerObject&>(a);
        const auto& y = static_cast<const qvTriggerObject&>(b);
        // Every field listed counts whatever m_Type is: DMX channels 1 and 2 make two triggers
        // differ even when all else matches. A field added to the class must be added here too, or
        // a change to it alone passes for none.
        return x.m_Type == y.m_Type && x.m_Name == y.m_Name && x.m_Contact == y.m_Contact &&
               x.m_EveryHour == y.m_EveryHour && x.m_Hours == y.m_Hours && x.m_Minutes == y.m_Minutes &&
               x.m_Seconds == y.m_Seconds && x.m_MidiNumber == y.m_MidiNumber &&
               x.m_DmxChannel == y.m_DmxChannel && x.m_Button == y.m_Button &&
               x.m_CustomTrigger == y.m_CustomTrigger && x.m_CustomParameters == y.m_CustomParameters;
    }
    case qvItemCondition: {
        const auto& x = static_cast<const qvConditionObject&>(a);
        const auto& y = static_cast<const qvConditionObject&>(b);
        auto sameDate = [](const qvConditionObject::m_DateInfo& p, const qvConditionObject::m_DateInfo& q) {
            return p.m_Month == q.m_Month && p.m_Day == q.m_Day;
        };
        return x.m_Type == y.m_Type && x.m_Name == y.m_Name && x.m_Contact == y.m_Contact &&
               x.m_Weekdays == y.m_Weekdays && x.m_StartHour == y.m_StartHour && x.m_EndHour == y.m_EndHour &&
               sameDate(x.m_StartDate, y.m_StartDate) && sameDate(x.m_EndDate, y.m_EndDate) &&
               x.m_EveryMonth == y.m_EveryMonth && x.m_EveryDay == y.m_EveryDay &&
               x.m_DmxChannel == y.m_DmxChannel;
    }
    case qvItemAction: {
        const auto& x = static_cast<const qvActionObject&>(a);
        const auto& y = static_cast<const qvActionObject&>(b);
        return x.m_Type == y.m_Type && x.m_Name == y.m_Name && x.m_Show == y.m_Show &&
               x.m_Playback == y.m_Playback;
    }
    default: // the group objects hold nothing
        return true;
    }
}
