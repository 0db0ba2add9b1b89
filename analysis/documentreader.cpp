#include "analysis/documentreader.h"

#include <functional>
#include <string>

namespace {

// One multiply a word: 70,000 records are mixed after a save.
void Mix(uint64_t& hash, uint64_t value) {
    hash = (hash ^ value) * 0x9e3779b97f4a7c15ULL;
    hash ^= hash >> 29;
}

// The toolkit's strings have no move: places and views change hands by swaps.
void SwapPlace(qvRecordPlace& a, qvRecordPlace& b) {
    std::swap(a.file, b.file);
    std::swap(a.line, b.line);
    a.text.swap(b.text);
}

void SwapViews(qvTriggerView& a, qvTriggerView& b) {
    std::swap(a.trigger.record, b.trigger.record);
    SwapPlace(a.trigger.place, b.trigger.place);
    a.conditions.swap(b.conditions);
    a.actions.swap(b.actions);
}

// Reads triggers in the document's order: `previous` carries the last load place met
// from one trigger to the next.
struct Walker {
    const qvDocument& document;
    const std::vector<qvLoadedRecord>& loaded;
    qvDocumentPlaces* places;
    std::vector<qvRecordPlaces::Record>* records; // where the records' places go, with places
    std::vector<int>* own;                        // each record's own load place, when kept
    size_t base;                                  // where the first of `records` stands in places->records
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
        view.trigger.record = static_cast<const qvTriggerObject*>(placed.first);
        SwapPlace(view.trigger.place, placed.second);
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
            places->loaded[static_cast<size_t>(load)] = static_cast<int>(base + records->size());
            previous = {loaded[static_cast<size_t>(load)].findingsBefore, static_cast<size_t>(load)};
        }
        record.order = previous;
        record.trigger = position;
        records->push_back(record);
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
                places->loaded[static_cast<size_t>(load)] = static_cast<int>(base + records->size());
                previous = {loaded[static_cast<size_t>(load)].findingsBefore, static_cast<size_t>(load)};
            }
            records->push_back({object, previous, trigger, group, index});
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
        places->begins.clear();
        places->begins.reserve(triggers + 1);
    }
}

// `range` [begin, end) of `v` becomes `with`; the elements after it move by the difference.
template <class T> void Splice(std::vector<T>& v, size_t begin, size_t end, const std::vector<T>& with) {
    const size_t common = std::min(end - begin, with.size());
    std::copy(with.begin(), with.begin() + static_cast<std::ptrdiff_t>(common),
              v.begin() + static_cast<std::ptrdiff_t>(begin));
    if (with.size() > common)
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(begin + common),
                 with.begin() + static_cast<std::ptrdiff_t>(common), with.end());
    else
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(begin + common),
                v.begin() + static_cast<std::ptrdiff_t>(end));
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
    Walker walker{document, document.GetSession().GetLoadedRecords(), places,
                  places ? &places->records : nullptr, nullptr, 0, {}};
    for (uint32_t position = 0; position < document.GetTriggerCount(); ++position) {
        if (places)
            places->begins.push_back(static_cast<uint32_t>(places->records.size()));
        const uint64_t stamp = walker.Trigger(document.GetTrigger(position), position, views.triggers[position]);
        if (places)
            places->stamps.push_back(stamp);
    }
    if (places) {
        places->begins.push_back(static_cast<uint32_t>(places->records.size()));
        places->lines = document.GetSession().GetPlacesVersion() + 1;
    }
    return views;
}

bool qvDocumentReader::Same(size_t before, size_t position) const {
    const qvDocumentTrigger& trigger = m_Document.GetTrigger(position);
    return m_Triggers[before] == &trigger && m_Versions[before] == trigger.version;
}

void qvDocumentReader::ReadWhole(qvTriggerViews& views, qvDocumentPlaces& places) {
    const size_t triggers = m_Document.GetTriggerCount();
    views.triggers.clear();
    StartReading(m_Document, views, &places);
    m_Triggers.clear();
    m_Versions.clear();
    places.begins.clear();
    m_Own.clear();
    m_Triggers.reserve(triggers);
    m_Versions.reserve(triggers);
    m_Own.reserve(triggers * 5);
    // The lines of records that keep their stamps stay until the next load places.
    places.lines = m_Document.GetSession().GetPlacesVersion() + 1;
    Walker walker{m_Document, m_Document.GetSession().GetLoadedRecords(), &places, &places.records, &m_Own, 0, {}};
    for (uint32_t position = 0; position < triggers; ++position) {
        const qvDocumentTrigger& trigger = m_Document.GetTrigger(position);
        m_Triggers.push_back(&trigger);
        m_Versions.push_back(trigger.version);
        places.begins.push_back(static_cast<uint32_t>(places.records.size()));
        places.stamps.push_back(walker.Trigger(trigger, position, views.triggers[position]));
    }
    places.begins.push_back(static_cast<uint32_t>(places.records.size()));
    m_TriggersRead = triggers;
}

void qvDocumentReader::Read(qvTriggerViews& views, qvDocumentPlaces& places) {
    const uint64_t placesVersion = m_Document.GetSession().GetPlacesVersion();
    const size_t before = m_Triggers.size();
    const std::vector<wxString>& files = m_Document.GetSession().GetLoadedFiles();
    const bool sameFiles = files.empty() ? views.files.size() == 1 && views.files.front().empty()
                                         : views.files == files;
    // New load places move every record's line: everything is read again.
    if (!m_Read || placesVersion != m_PlacesVersion || !sameFiles || views.triggers.size() != before ||
        places.stamps.size() != before || places.begins.size() != before + 1) {
        m_Read = true;
        m_PlacesVersion = placesVersion;
        ReadWhole(views, places);
        return;
    }
    m_TriggersRead = 0;
    // An edit changes a few triggers in one stretch (a move two, a paste a run): those
    // before and after it are the reading's own, only moved.
    const size_t triggers = m_Document.GetTriggerCount();
    size_t first = 0;
    while (first < before && first < triggers && Same(first, first))
        ++first;
    size_t after = 0;
    while (after < before - first && after < triggers - first && Same(before - 1 - after, triggers - 1 - after))
        ++after;
    const size_t oldEnd = before - after;
    const size_t newEnd = triggers - after;
    if (first == oldEnd && first == newEnd)
        return;
    const uint32_t recordsBegin = places.begins[first];
    const uint32_t recordsEnd = places.begins[oldEnd];

    // The changed stretch, read into room of its own: the triggers of the stretch before
    // that are still there (moved) are taken from it, the others read.
    const std::vector<qvLoadedRecord>& loaded = m_Document.GetSession().GetLoadedRecords();
    for (uint32_t record = recordsBegin; record < recordsEnd; ++record)
        if (m_Own[record] >= 0)
            places.loaded[static_cast<size_t>(m_Own[record])] = -1; // unless taken again
    const size_t count = newEnd - first;
    if (m_Middle.size() < count)
        m_Middle.resize(count);
    m_MiddleRecords.clear();
    m_MiddleOwn.clear();
    m_MiddleStamps.clear();
    m_MiddleBegin.clear();
    m_OldPositions.clear();
    Walker walker{m_Document, loaded, &places, &m_MiddleRecords, &m_MiddleOwn, recordsBegin,
                  recordsBegin > 0 ? places.records[recordsBegin - 1].order : qvReadingOrder()};
    const bool mapped = oldEnd - first > 16;
    if (mapped)
        for (size_t i = first; i < oldEnd; ++i)
            m_OldPositions.emplace(m_Triggers[i], static_cast<uint32_t>(i));
    for (size_t position = first; position < newEnd; ++position) {
        const qvDocumentTrigger& trigger = m_Document.GetTrigger(position);
        m_MiddleBegin.push_back(static_cast<uint32_t>(recordsBegin + m_MiddleRecords.size()));
        long old = -1;
        if (mapped) {
            const auto found = m_OldPositions.find(&trigger);
            if (found != m_OldPositions.end())
                old = found->second;
        } else {
            for (size_t i = first; old < 0 && i < oldEnd; ++i)
                if (m_Triggers[i] == &trigger)
                    old = static_cast<long>(i);
        }
        if (old >= 0 && m_Versions[static_cast<size_t>(old)] != trigger.version)
            old = -1;
        qvTriggerView& view = m_Middle[position - first];
        const uint32_t at = static_cast<uint32_t>(position);
        if (old < 0) {
            ++m_TriggersRead;
            m_MiddleStamps.push_back(walker.Trigger(trigger, at, view));
            continue;
        }
        const size_t from = static_cast<size_t>(old);
        SwapViews(view, views.triggers[from]);
        m_MiddleStamps.push_back(places.stamps[from]);
        for (uint32_t record = places.begins[from]; record < places.begins[from + 1]; ++record)
            walker.Again(places.records[record], m_Own[record], at);
    }

    // The stretch goes in; what comes after it moves as a whole.
    std::vector<qvTriggerView>& all = views.triggers;
    if (newEnd > oldEnd) {
        if (triggers > all.capacity()) { // grown by swaps: a copy of every view would cost more
            std::vector<qvTriggerView> bigger;
            bigger.reserve(triggers + triggers / 4);
            bigger.resize(before);
            for (size_t i = 0; i < before; ++i)
                SwapViews(bigger[i], all[i]);
            all.swap(bigger);
        }
        all.resize(triggers);
        for (size_t i = before; i-- > oldEnd;)
            SwapViews(all[i + (newEnd - oldEnd)], all[i]);
    } else if (newEnd < oldEnd) {
        for (size_t i = oldEnd; i < before; ++i)
            SwapViews(all[i - (oldEnd - newEnd)], all[i]);
        all.resize(triggers);
    }
    for (size_t i = 0; i < count; ++i)
        SwapViews(all[first + i], m_Middle[i]);
    if (m_Middle.size() > 64) // the room of a paste is not kept
        std::vector<qvTriggerView>().swap(m_Middle);

    std::vector<const qvDocumentTrigger*> ids(count);
    std::vector<uint64_t> versions(count);
    for (size_t i = 0; i < count; ++i) {
        ids[i] = &m_Document.GetTrigger(first + i);
        versions[i] = ids[i]->version;
    }
    Splice(m_Triggers, first, oldEnd, ids);
    Splice(m_Versions, first, oldEnd, versions);
    Splice(places.stamps, first, oldEnd, m_MiddleStamps);
    Splice(places.begins, first, oldEnd, m_MiddleBegin);
    Splice(places.records, recordsBegin, recordsEnd, m_MiddleRecords);
    Splice(m_Own, recordsBegin, recordsEnd, m_MiddleOwn);
    const long shift = static_cast<long>(newEnd) - static_cast<long>(oldEnd);
    const long recordShift =
        static_cast<long>(m_MiddleRecords.size()) - static_cast<long>(recordsEnd - recordsBegin);
    for (size_t i = newEnd; i < places.begins.size(); ++i)
        places.begins[i] = static_cast<uint32_t>(static_cast<long>(places.begins[i]) + recordShift);
    const size_t rest = recordsBegin + m_MiddleRecords.size();
    // A record made since stands where the record before it does: those after the stretch
    // up to the first loaded one follow what the stretch ends with.
    bool ordered = false;
    for (size_t record = rest; record < places.records.size(); ++record) {
        qvRecordPlaces::Record& r = places.records[record];
        const int load = m_Own[record];
        if (!ordered) {
            ordered = load >= 0;
            if (!ordered)
                r.order = walker.previous;
        }
        if (shift == 0 && recordShift == 0 && ordered)
            break;
        r.trigger = static_cast<uint32_t>(static_cast<long>(r.trigger) + shift);
        if (load >= 0)
            places.loaded[static_cast<size_t>(load)] = static_cast<int>(record);
    }
    if (m_MiddleRecords.capacity() > 4096) {
        std::vector<qvRecordPlaces::Record>().swap(m_MiddleRecords);
        std::vector<int>().swap(m_MiddleOwn);
    }
}
