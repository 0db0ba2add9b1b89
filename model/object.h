#pragma once

#include <wx/object.h>

// Base of every object a tree item carries. It adds nothing: kinds are told apart by
// their registered class name (qvClassInfoEnum), never by virtual methods.
class qvObject : public wxObject {
public:
    qvObject() = default;
    ~qvObject() override = default;
};

// Group objects mark the structural nodes of the tree: the hidden root, and each
// trigger's "Conditions" and "Actions" nodes.
class qvTriggerGroupObject : public qvObject {
public:
    qvTriggerGroupObject() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(qvTriggerGroupObject);
};

class qvConditionGroupObject : public qvObject {
public:
    qvConditionGroupObject() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(qvConditionGroupObject);
};

class qvActionGroupObject : public qvObject {
public:
    qvActionGroupObject() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(qvActionGroupObject);
};

// The kind of a tree item: the position of its object's class name in ClassNames.
enum qvItemType {
    qvItemTriggerGroup = 0,
    qvItemTrigger = 1,
    qvItemConditionGroup = 2,
    qvItemCondition = 3,
    qvItemActionGroup = 4,
    qvItemAction = 5,
    qvItemOther = 6
};

class qvClassInfoEnum {
public:
    static const wchar_t* const ClassNames[];
    // The object must not be null.
    static int GetEnum(const qvObject* object);
};
