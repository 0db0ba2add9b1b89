#include "analysis/problemlist.h"

#include <algorithm>

void qvProblemList::Update(const qvTriggerViews& views, const qvRecordPlaces& places,
                           const std::vector<qvFinding>& loadFindings, const std::vector<qvLoadedRecord>& loaded,
                           uint64_t placesVersion) {
    m_Problems = m_Finder.FindKept(views, places.stamps);
    m_MainFile = views.files.empty() ? wxString() : views.files.front();

    // Each problem's record, found in the document's order, which is the finder's.
    std::vector<qvReadingOrder> orders(m_Problems.size());
    std::vector<int> problemPlaces(m_Problems.size(), -1);
    std::vector<const qvFinding*> problems(m_Problems.size());
    size_t cursor = 0;
    for (size_t i = 0; i < m_Problems.size(); ++i) {
        problems[i] = &m_Problems[i]->finding;
        const qvObject* record = m_Problems[i]->record;
        const size_t start = cursor;
        while (cursor < places.records.size() && places.records[cursor].object != record)
            ++cursor;
        if (cursor == places.records.size()) { // not in order after all: look everywhere once
            cursor = 0;
            while (cursor < start && places.records[cursor].object != record)
                ++cursor;
            if (cursor == start)
                continue;
        }
        orders[i] = places.records[cursor].order;
        problemPlaces[i] = static_cast<int>(cursor);
    }

    // The load's findings of the file as opened; a record's own (a line saved
    // differently) only while that record is there as it was read. Each goes to the
    // record read after it.
    if (m_LoadVersion != placesVersion) {
        m_LoadFindings = loadFindings;
        m_LoadVersion = placesVersion;
    }
    const std::vector<qvFinding>& findings = m_LoadFindings;
    m_Load.clear();
    std::vector<int> loadPlaces;
    std::vector<char> gone;
    // Both lists are in reading order: one walk through the records finds each finding's.
    size_t after = 0;
    for (size_t i = 0; i < findings.size(); ++i) {
        while (after < loaded.size() && loaded[after].findingsBefore <= i)
            ++after;
        const int place = after == loaded.size() || after >= places.loaded.size() ? -1 : places.loaded[after];
        m_Load.push_back(&findings[i]);
        loadPlaces.push_back(place);
        // A line saved differently is its record's: it goes with the record's edit. It is
        // left out only after the merge, whose reading order counts every finding.
        gone.push_back(findings[i].kind == qvFinding::Changed && place < 0);
    }

    m_Rows.clear();
    for (const qvListEntry& entry : qvMergeFindings(m_Load, problems, orders)) {
        if (entry.load && gone[entry.index])
            continue;
        const int place = entry.load ? loadPlaces[entry.index] : problemPlaces[entry.index];
        Row row{entry.load, static_cast<uint32_t>(entry.index), place >= 0, {}};
        if (place >= 0)
            row.place = places.records[static_cast<size_t>(place)];
        m_Rows.push_back(row);
    }
}
