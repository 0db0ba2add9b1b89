#include "analysis/problemlist.h"

#include "analysis/timeline.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace {

// The coming week, as check --from looks at it.
const int MostPowerCutDays = 3660;

qvProblemList::Place PlaceOf(const qvRecordPlaces::Record& record) {
    return {record.trigger, record.group, record.index};
}

} // namespace

void qvProblemList::Update(const qvTriggerViews& views, const qvRecordPlaces& places,
                           const std::vector<qvFinding>& loadFindings,
                           const std::vector<qvLoadedRecord>& loaded, const qvMoment& today) {
    m_Problems = m_Finder.FindKept(views, places.stamps);
    m_MainFile = views.files.empty() ? wxString() : views.files.front();

    // Each problem's record, found in the document's order, which is the finder's; and
    // the lines with a not-understood word, whose saved-differently findings they replace.
    std::vector<qvReadingOrder> orders(m_Problems.size());
    std::vector<int> problemPlaces(m_Problems.size(), -1);
    std::set<std::pair<wxString, int>> notUnderstood;
    size_t cursor = 0;
    for (size_t i = 0; i < m_Problems.size(); ++i) {
        const qvKeptProblem& problem = *m_Problems[i];
        if (problem.kind == qvFinding::NotUnderstood)
            notUnderstood.emplace(m_Finder.FileOf(problem), problem.line);
        const qvObject* record = problem.record;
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
    m_LoadFindings = &loadFindings;
    const std::vector<qvFinding>& findings = loadFindings;
    std::vector<const qvFinding*> load(findings.size());
    std::vector<int> loadPlaces(findings.size());
    std::vector<char> gone(findings.size());
    // Both lists are in reading order: one walk through the records finds each finding's.
    size_t after = 0;
    for (size_t i = 0; i < findings.size(); ++i) {
        while (after < loaded.size() && loaded[after].findingsBefore <= i)
            ++after;
        const int place = after == loaded.size() || after >= places.loaded.size() ? -1 : places.loaded[after];
        load[i] = &findings[i];
        loadPlaces[i] = place;
        // A line saved differently is its record's: it goes with the record's edit. It is
        // left out only after the merge, whose reading order counts every finding.
        gone[i] = findings[i].kind == qvFinding::Changed && place < 0;
    }

    const std::vector<qvListEntry> merged = qvMergeFindings(load, m_Problems.size(), orders, notUnderstood);
    m_Rows.clear();
    m_Rows.reserve(merged.size() + m_PowerCuts.size()); // those of the last update, as a guess
    for (const qvListEntry& entry : merged) {
        if (entry.load && gone[entry.index])
            continue;
        const int place = entry.load ? loadPlaces[entry.index] : problemPlaces[entry.index];
        Row row{entry.load ? LoadFinding : RecordProblem, place >= 0, static_cast<uint32_t>(entry.index), {}};
        if (place >= 0)
            row.place = PlaceOf(places.records[static_cast<size_t>(place)]);
        m_Rows.push_back(row);
    }
    // check --from prints the power-cut warnings after everything else.
    AddPowerCuts(views, places, today);
}

qvFinding qvProblemList::GetFinding(const Row& row) const {
    switch (row.source) {
    case LoadFinding:
        if (m_LoadFindings && row.index < m_LoadFindings->size())
            return (*m_LoadFindings)[row.index];
        return qvFinding{qvFinding::Error, wxString(), 0, 0, wxString()};
    case RecordProblem:
        return m_Finder.FindingOf(*m_Problems[row.index]);
    default:
        return m_PowerCuts[row.index].finding;
    }
}

void qvProblemList::SetPowerCutDays(int days) {
    days = std::max(1, std::min(days, MostPowerCutDays));
    if (days != m_PowerCutDays)
        m_PowerCutsKnown = false; // worked out again at the next update
    m_PowerCutDays = days;
}

void qvProblemList::AddPowerCuts(const qvTriggerViews& views, const qvRecordPlaces& places,
                                 const qvMoment& today) {
    // Only the clock and power-on triggers make the timeline: an edit of any other
    // trigger, or one coming or going between them, leaves the warnings as they were.
    m_TimedStampsNow.clear();
    m_TimedPositions.clear();
    // Not one stamp a trigger: nothing to go by, so they are worked out every time.
    const bool stamped = places.stamps.size() == views.triggers.size();
    for (size_t i = 0; i < views.triggers.size(); ++i) {
        const int type = views.triggers[i].trigger.record->m_Type;
        if (type == TRIGGER_CLOCK || type == TRIGGER_POWER_ON) {
            m_TimedStampsNow.push_back(stamped ? places.stamps[i] : 0);
            m_TimedPositions.push_back(static_cast<uint32_t>(i));
        }
    }
    const bool sameDay = m_PowerCutDay.year == today.year && m_PowerCutDay.month == today.month &&
                         m_PowerCutDay.day == today.day;
    if (!m_PowerCutsKnown || !sameDay || m_TimedStampsNow != m_TimedStamps) {
        m_TimedStamps.swap(m_TimedStampsNow);
        m_PowerCutDay = qvMoment{today.year, today.month, today.day, 0, 0, 0};
        m_PowerCutsKnown = stamped;
        ++m_PowerCutRuns;
        // No date after 9999-12-31 is read or written: the week is cut there.
        const long long left =
            qvDaysFromCivil(9999, 12, 31) - qvDaysFromCivil(today.year, today.month, today.day) + 1;
        const int days = static_cast<int>(std::min<long long>(m_PowerCutDays, left));
        m_PowerCuts = days > 0 ? qvPowerCutProblems(views, m_PowerCutDay, days) : std::vector<qvProblem>();
        // Each warning's trigger among the clock and power-on triggers, by its record.
        using Timed = std::pair<const qvObject*, size_t>;
        const auto byRecord = [](const Timed& a, const Timed& b) {
            return std::less<const qvObject*>()(a.first, b.first);
        };
        std::vector<Timed> timed;
        if (!m_PowerCuts.empty())
            for (size_t k = 0; k < m_TimedPositions.size(); ++k)
                timed.emplace_back(views.triggers[m_TimedPositions[k]].trigger.record, k);
        std::sort(timed.begin(), timed.end(), byRecord);
        m_PowerCutTriggers.clear();
        for (const qvProblem& cut : m_PowerCuts) {
            const auto found = std::lower_bound(timed.begin(), timed.end(), Timed(cut.record, 0), byRecord);
            m_PowerCutTriggers.push_back(
                found != timed.end() && found->first == cut.record ? found->second : m_TimedPositions.size());
        }
    }

    for (size_t i = 0; i < m_PowerCuts.size(); ++i) {
        Row row{PowerCut, false, static_cast<uint32_t>(i), {}};
        const size_t k = m_PowerCutTriggers[i];
        if (k < m_TimedPositions.size()) {
            // The trigger's own record is the first of its position's, in document order.
            const uint32_t position = m_TimedPositions[k];
            // Kept from the last time: the trigger's line may stand elsewhere now (a save).
            const qvRecordPlace& at = views.triggers[position].trigger.place;
            if (views.triggers[position].trigger.record == m_PowerCuts[i].record) {
                const size_t file = static_cast<size_t>(std::max(at.file, 0));
                m_PowerCuts[i].finding.file = file < views.files.size() ? views.files[file] : wxString();
                m_PowerCuts[i].finding.line = at.line;
            }
            const auto record = std::lower_bound(
                places.records.begin(), places.records.end(), position,
                [](const qvRecordPlaces::Record& r, uint32_t trigger) { return r.trigger < trigger; });
            if (record != places.records.end() && record->trigger == position && record->group < 0 &&
                record->object == m_PowerCuts[i].record) {
                row.hasPlace = true;
                row.place = PlaceOf(*record);
            }
        }
        m_Rows.push_back(row);
    }
}
