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
// new positions (their stamps too, so the views see them as unchanged). The triggers
// before the first changed one and after the last are not looked at again: their part of
// the reading moves as a whole.
class qvDocumentReader {
public:
    explicit qvDocumentReader(const qvDocument& document) : m_Document(document) {}
    // Brings `views` and `places` (given to every call, and changed by nothing else) up
    // to date with the document.
    void Read(qvTriggerViews& views, qvDocumentPlaces& places);
    // How many triggers the last Read read from the document.
    size_t GetTriggersRead() const { return m_TriggersRead; }

private:
    // Reads every trigger, as the first reading and one after new load places do.
    void ReadWhole(qvTriggerViews& views, qvDocumentPlaces& places);
    // Whether trigger `position` of the document is the reading's trigger `before`.
    bool Same(size_t before, size_t position) const;

    const qvDocument& m_Document;
    bool m_Read = false;
    uint64_t m_PlacesVersion = 0;
    size_t m_TriggersRead = 0;
    // Of the reading: each trigger and its version, each record's own load place (-1 for
    // none); where each trigger's records start is the places' own.
    std::vector<const qvDocumentTrigger*> m_Triggers;
    std::vector<uint64_t> m_Versions;
    std::vector<int> m_Own;
    // Room for the triggers between the first and the last changed one, kept between reads.
    std::vector<qvTriggerView> m_Middle;
    std::vector<qvRecordPlaces::Record> m_MiddleRecords;
    std::vector<int> m_MiddleOwn;
    std::vector<uint64_t> m_MiddleStamps;
    std::vector<uint32_t> m_MiddleBegin;
    std::unordered_map<const qvDocumentTrigger*, uint32_t> m_OldPositions; // made only for a long middle
};
