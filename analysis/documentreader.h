#pragma once

#include "analysis/problemlist.h"
#include "analysis/triggerview.h"
#include "model/document.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// Where the document's records stand, with the document place of each.
struct qvDocumentPlaces : qvRecordPlaces {
    static qvRecordPath PathOf(const Record& record);
};

// The document's records as the analysis reads them: trigger i of the views is the
// document's trigger i. The views point into the document's records, so they are good
// only until the next edit.
qvTriggerViews qvViewsOfDocument(const qvDocument& document, qvDocumentPlaces* places = nullptr);

// The document's one reading, kept up to date: after an edit only the triggers whose
// version changed are read again, the others are taken from the reading before at their
// new positions (their stamps too, so the views see them as unchanged).
class qvDocumentReader {
public:
    explicit qvDocumentReader(const qvDocument& document) : m_Document(document) {}
    // Brings `views` and `places` (given to every call, and changed by nothing else) up
    // to date with the document.
    void Read(qvTriggerViews& views, qvDocumentPlaces& places);
    // How many triggers the last Read read from the document.
    size_t GetTriggersRead() const { return m_TriggersRead; }

private:
    // Where `trigger` stood in the reading before, near `guess`; -1 for nowhere.
    long FindBefore(const qvDocumentTrigger* trigger, size_t guess);

    const qvDocument& m_Document;
    bool m_Read = false;
    uint64_t m_PlacesVersion = 0;
    size_t m_TriggersRead = 0;
    // Of the reading (and, while one is made, of the one before): each trigger and its
    // version, the first of its records (one more at the end), each record's load place.
    std::vector<const qvDocumentTrigger*> m_Triggers, m_OldTriggerIds;
    std::vector<uint64_t> m_Versions, m_OldVersions;
    std::vector<uint32_t> m_Begin, m_OldBegin;
    std::vector<int> m_Own, m_OldOwn;
    std::vector<qvTriggerView> m_OldTriggers;
    std::vector<qvRecordPlaces::Record> m_OldRecords;
    std::vector<uint64_t> m_OldStamps;
    std::unordered_map<const qvDocumentTrigger*, uint32_t> m_OldPositions; // made only when a guess misses
};
