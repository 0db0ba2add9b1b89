#include "analysis/documentreader.h"

#include <functional>
#include <string>

namespace {

// One multiply a word: 70,000 records are mixed after a save.
void Mix(uint64_t& hash, uint64_t value) {
    hash = (hash ^ value) * 0x9e3779b97f4a7c15ULL;
    hash ^= hash >> 29;
}

// Reads triggers in the document's order: `previous` carries the last load place met
// from one trigger to the next.
struct Walker {
    const qvDocument& document;
    const std::vector<qvLoadedRecord>& loaded;
    qvDocumentPlaces* places;
    std::vector<int>* own; // each record's own load place, when kept
    qvReadingOrder previous;

    // The trigger at `position` into `view` (whose room is used again); its stamp.
    uint64_t Trigger(const qvDocumentTrigger& trigger, uint32_t position, qvTriggerView& view) {
        // Of the records and what their problems read of their lines, not of where the
        // lines stand: a save moves every line and changes no problem but their places.
        uint64_t stamp = 0xcbf29ce484222325ULL;
        view.conditions.clear();
        view.actions.clear();
        view.conditions.reserve(trigger.conditions.size());
        view.actions.reserve(trigger.actions.size());
        auto placed = Visit(trigger.trigger, position, -1, 0, stamp);
        view.trigger = {static_cast<const qvTriggerObject*>(placed.first), std::move(placed.second)};
        for (int32_t group = 0; group < 2; ++group) {
            Mix(stamp, ~uint64_t(0)); // where one group ends
            const std::vector<qvDocumentRecord>& records = trigger.Group(static_cast<size_t>(group));
            for (uint32_t index = 0; index < records.size(); ++index) {
                auto record = Visit(records[index], position, group, index, stamp);
                if (group == 0)
                    view.conditions.push_back(
                        {static_cast<const qvConditionObject*>(record.first), std::move(record.second)});
                else
                    view.actions.push_back(
                        {static_cast<const qvActionObject*>(record.first), std::move(record.second)});
            }
        }
        return stamp;
    }

    // A record taken from the reading before, now of trigger `position`.
    void Again(qvRecordPlaces::Record record, int load, uint32_t position) {
        if (load >= 0) {
            places->loaded[static_cast<size_t>(load)] = static_cast<int>(places->records.size());
            previous = {loaded[static_cast<size_t>(load)].findingsBefore, static_cast<size_t>(load)};
        }
        record.order = previous;
        record.trigger = position;
        places->records.push_back(record);
        own->push_back(load);
    }

private:
    // One look at each record: its object, its load place, its serial.
    std::pair<const qvObject*, qvRecordPlace> Visit(const qvDocumentRecord& record, uint32_t trigger,
                                                    int32_t group, uint32_t index, uint64_t& stamp) {
        const qvObject* object = record.GetObject();
        // Places of an earlier load (kept by the history) are no longer any.
        const int load =
            record.m_Loaded >= 0 && static_cast<size_t>(record.m_Loaded) < loaded.size() ? record.m_Loaded : -1;
        if (places) {
            if (load >= 0) {
                places->loaded[static_cast<size_t>(load)] = static_cast<int>(places->records.size());
                previous = {loaded[static_cast<size_t>(load)].findingsBefore, static_cast<size_t>(load)};
            }
            places->records.push_back({object, previous, trigger, group, index});
            if (own)
                own->push_back(load);
            Mix(stamp, record.GetSerial());
        }
        std::pair<const qvObject*, qvRecordPlace> placed(
            object, load >= 0 ? document.GetSession().GetLoadedPlace(loaded[static_cast<size_t>(load)])
                    // A pasted record stands on no line of a file, but its words are read as a loaded one's.
                    : !record.GetLine().empty() ? qvRecordPlace{-1, 0, record.GetLine()}
                                                : qvRecordPlace());
        if (places) {
            Mix(stamp, placed.second.line > 0 ? 1 : 0);
            if (!placed.second.text.empty())
                Mix(stamp, std::hash<std::wstring>()(placed.second.text.ToStdWstring()));
        }
        return placed;
    }
};

void StartReading(const qvDocument& document, qvTriggerViews& views, qvDocumentPlaces* places) {
    const size_t triggers = document.GetTriggerCount();
    views.files = document.GetSession().GetLoadedFiles();
    if (views.files.empty())
        views.files.emplace_back();
    views.triggers.resize(triggers);
    if (places) {
        places->records.clear();
        places->records.reserve(triggers * 5);
        places->loaded.assign(document.GetSession().GetLoadedRecords().size(), -1);
        places->stamps.clear();
        places->stamps.reserve(triggers);
    }
}

} // namespace

qvRecordPath qvDocumentPlaces::PathOf(const Record& record) {
    if (record.group < 0)
        return qvRecordPath{record.trigger};
    return qvRecordPath{record.trigger, static_cast<size_t>(record.group), record.index};
}

qvTriggerViews qvViewsOfDocument(const qvDocument& document, qvDocumentPlaces* places) {
    qvTriggerViews views;
    StartReading(document, views, places);
    Walker walker{document, document.GetSession().GetLoadedRecords(), places, nullptr, {}};
    for (uint32_t position = 0; position < document.GetTriggerCount(); ++position) {
        const uint64_t stamp = walker.Trigger(document.GetTrigger(position), position, views.triggers[position]);
        if (places)
            places->stamps.push_back(stamp);
    }
    return views;
}

void qvDocumentReader::Read(qvTriggerViews& views, qvDocumentPlaces& places) {
    const uint64_t placesVersion = m_Document.GetSession().GetPlacesVersion();
    const bool whole = !m_Read || placesVersion != m_PlacesVersion;
    m_Read = true;
    m_PlacesVersion = placesVersion;
    // The reading before becomes the old one.
    std::swap(m_Triggers, m_OldTriggerIds);
    std::swap(m_Versions, m_OldVersions);
    std::swap(m_Begin, m_OldBegin);
    std::swap(m_Own, m_OldOwn);
    std::swap(views.triggers, m_OldTriggers);
    std::swap(places.records, m_OldRecords);
    std::swap(places.stamps, m_OldStamps);
    m_Triggers.clear();
    m_Versions.clear();
    m_Begin.clear();
    m_Own.clear();
    m_OldPositions.clear();
    m_TriggersRead = 0;

    const size_t triggers = m_Document.GetTriggerCount();
    StartReading(m_Document, views, &places);
    m_Triggers.reserve(triggers);
    m_Versions.reserve(triggers);
    m_Begin.reserve(triggers + 1);
    m_Own.reserve(triggers * 5);
    Walker walker{m_Document, m_Document.GetSession().GetLoadedRecords(), &places, &m_Own, {}};
    long shift = 0; // after an insert or a removal the old triggers stand this far away
    for (uint32_t position = 0; position < triggers; ++position) {
        const qvDocumentTrigger& trigger = m_Document.GetTrigger(position);
        m_Triggers.push_back(&trigger);
        m_Versions.push_back(trigger.version);
        m_Begin.push_back(static_cast<uint32_t>(places.records.size()));
        long before = whole ? -1 : FindBefore(&trigger, static_cast<size_t>(std::max(0L, position + shift)));
        if (before >= 0 && m_OldVersions[static_cast<size_t>(before)] != trigger.version)
            before = -1;
        if (before < 0) {
            ++m_TriggersRead;
            places.stamps.push_back(walker.Trigger(trigger, position, views.triggers[position]));
            continue;
        }
        const size_t old = static_cast<size_t>(before);
        shift = before - static_cast<long>(position);
        std::swap(views.triggers[position], m_OldTriggers[old]);
        places.stamps.push_back(m_OldStamps[old]);
        for (uint32_t record = m_OldBegin[old]; record < m_OldBegin[old + 1]; ++record)
            walker.Again(m_OldRecords[record], m_OldOwn[record], position);
    }
    m_Begin.push_back(static_cast<uint32_t>(places.records.size()));
    // The reading before is let go: two readings of a large file are not held at once. The
    // triggers taken from it keep their room (theirs was swapped in).
    std::vector<qvTriggerView>().swap(m_OldTriggers);
    std::vector<qvRecordPlaces::Record>().swap(m_OldRecords);
    std::vector<uint64_t>().swap(m_OldStamps);
    std::vector<int>().swap(m_OldOwn);
    std::vector<uint32_t>().swap(m_OldBegin);
    std::vector<uint64_t>().swap(m_OldVersions);
    std::vector<const qvDocumentTrigger*>().swap(m_OldTriggerIds);
    m_OldPositions = {};
}

long qvDocumentReader::FindBefore(const qvDocumentTrigger* trigger, size_t guess) {
    // An edit moves the triggers after it by a place or two: look there first.
    const size_t from = guess > 4 ? guess - 4 : 0;
    for (size_t i = from; i < m_OldTriggerIds.size() && i <= guess + 4; ++i)
        if (m_OldTriggerIds[i] == trigger)
            return static_cast<long>(i);
    if (m_OldPositions.empty())
        for (size_t i = 0; i < m_OldTriggerIds.size(); ++i)
            m_OldPositions.emplace(m_OldTriggerIds[i], static_cast<uint32_t>(i));
    const auto found = m_OldPositions.find(trigger);
    return found == m_OldPositions.end() ? -1 : static_cast<long>(found->second);
}
