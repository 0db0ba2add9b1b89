#pragma once

#include <wx/string.h>
#include <wx/treebase.h>

#include <cstdint>
#include <memory>
#include <vector>

class qvObject;
class qvTreeItemData;

// A loaded trigger's records while its item has no children yet: its payload holds them
// until something asks the tree for the trigger's children (opening it, a walk of its
// items). A large file's closed triggers are then one item each rather than seven.
struct qvHeldRecords {
    std::vector<std::unique_ptr<qvTreeItemData>> records; // the conditions, then the actions
    size_t conditions = 0;
};

// A tree item's payload: it owns the item's model object.
class qvTreeItemData : public wxTreeItemData {
public:
    explicit qvTreeItemData(qvObject* object) : m_Object(object), m_Serial(NextSerial()) {}
    ~qvTreeItemData() override;

    qvTreeItemData(const qvTreeItemData&) = delete;
    qvTreeItemData& operator=(const qvTreeItemData&) = delete;

    // Replaced only by an edit, which deletes the old object first.
    qvObject* m_Object;
    // The record's position among those the file was read with (the tree's load
    // places); -1 for a record made or changed since.
    int m_Loaded = -1;
    // A pasted record's line as read, for the checks that read its words again (a loaded
    // record's is in its load place); empty for others. It goes when the record changes.
    // Held apart: few records have one, and every item has a payload.
    const wxString& GetLine() const { return m_Line ? *m_Line : Empty(); }
    void SwapLine(wxString& line);
    void SetLine(const wxString& line) {
        wxString copy(line);
        SwapLine(copy);
    }
    // Never given twice in a run and renewed when the object is replaced: a payload
    // with the same serial holds the same record, wherever its item has moved.
    uint64_t m_Serial;

    static uint64_t NextSerial();

    // A trigger's records not yet made items; null for every other payload.
    std::unique_ptr<qvHeldRecords> m_Held;

private:
    static const wxString& Empty();
    std::unique_ptr<wxString> m_Line;
};
