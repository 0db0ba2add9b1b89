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
    m_Problems = &m_Finder.FindKept(views, places.stamps, places.lines);
    m_MainFile = views.files.empty() ? wxString() : views.files.front();
    m_LoadFindings = &loadFindings;
    const qvProblemFinder::Change& change = m_Finder.GetChange();
    // The rows follow the finder's change where they are of the same load, and of the
    // triggers that change came from.
    const bool follow = m_RowsKept && !change.whole && m_Loaded == &loaded && m_LoadedCount == loaded.size() &&
                        m_LoadCount == loadFindings.size() && m_LoadData == loadFindings.data() &&
                        places.stamps.size() == views.triggers.size() &&
                        places.begins.size() == views.triggers.size() + 1 &&
                        m_TriggerCount == change.oldEnd + (views.triggers.size() - change.newEnd);
    m_Rows.resize(std::min(m_Rows.size(), m_MergedRows)); // the power-cut rows come again after them
    if (!follow || !FollowRows(views, places, loadFindings, loaded)) {
        MakeRows(places, loadFindings, loaded);
        ++m_RowsMade;
    }
    m_RowsKept = true;
    m_MergedRows = m_Rows.size();
    m_Loaded = &loaded;
    m_LoadedCount = loaded.size();
    m_LoadCount = loadFindings.size();
    m_LoadData = loadFindings.data();
    m_TriggerCount = views.triggers.size();
    // check --from prints the power-cut warnings after everything else.
    AddPowerCuts(views, places, today, follow);
}

void qvProblemList::MakeRows(const qvRecordPlaces& places,
                             const std::vector<qvFinding>& findings, const std::vector<qvLoadedRecord>& loaded) {
    const std::vector<const qvKeptProblem*>& problems = *m_Problems;
    const std::vector<uint32_t>& begins = m_Finder.GetBegins();
    // Each problem's record, found in the document's order, which is the finder's; and
    // the lines with a not-understood word, whose saved-differently findings they replace.
    std::vector<qvReadingOrder> orders(problems.size());
    std::vector<int> problemPlaces(problems.size(), -1);
    std::vector<uint32_t> triggerOf(problems.size());
    std::set<std::pair<wxString, int>> notUnderstood;
    size_t cursor = 0;
    uint32_t trigger = 0;
    for (size_t i = 0; i < problems.size(); ++i) {
        while (trigger + 1 < begins.size() && begins[trigger + 1] <= i)
            ++trigger;
        triggerOf[i] = trigger;
        const qvKeptProblem& problem = *problems[i];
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

    const std::vector<qvListEntry> merged = qvMergeFindings(load, problems.size(), orders, notUnderstood);
    m_Rows.clear();
    m_Keys.clear();
    m_Rows.reserve(merged.size() + m_PowerCuts.size()); // those of the last update, as a guess
    m_Keys.reserve(merged.size());
    for (const qvListEntry& entry : merged) {
        if (entry.load && gone[entry.index])
            continue;
        const int place = entry.load ? loadPlaces[entry.index] : problemPlaces[entry.index];
        Row row{entry.load ? LoadFinding : RecordProblem, place >= 0, static_cast<uint32_t>(entry.index), {}};
        if (place >= 0)
            row.place = PlaceOf(places.records[static_cast<size_t>(place)]);
        m_Rows.push_back(row);
        if (entry.load) {
            m_Keys.push_back({static_cast<uint32_t>(entry.index), Key::Load, 0, 0});
        } else {
            const qvReadingOrder& order = orders[entry.index];
            const uint32_t t = triggerOf[entry.index];
            m_Keys.push_back({static_cast<uint32_t>(order.findingsBefore), static_cast<uint32_t>(order.order), t,
                              static_cast<uint32_t>(entry.index - begins[t])});
        }
    }
}

bool qvProblemList::FollowRows(const qvTriggerViews& views, const qvRecordPlaces& places,
                               const std::vector<qvFinding>& findings, const std::vector<qvLoadedRecord>& loaded) {
    const std::vector<const qvKeptProblem*>& problems = *m_Problems;
    const std::vector<uint32_t>& begins = m_Finder.GetBegins();
    const qvProblemFinder::Change& change = m_Finder.GetChange();
    const std::vector<qvRecordPlaces::Record>& records = places.records;
    const size_t count = views.triggers.size();
    const size_t first = change.first;
    const size_t oldEnd = change.oldEnd;
    const size_t newEnd = change.newEnd;
    const long shift = static_cast<long>(newEnd) - static_cast<long>(oldEnd);
    // A record read from the file stands at its own load place; one made since at the one before it.
    auto own = [&](size_t record) {
        const size_t load = records[record].order.order;
        return load < places.loaded.size() && places.loaded[load] == static_cast<int>(record);
    };
    // After the stretch, the records up to the first one read from the file take their
    // reading order from it: their triggers' rows are made again too.
    size_t againEnd = newEnd;
    if (newEnd < count) {
        size_t record = places.begins[newEnd];
        while (record < records.size() && !own(record))
            ++record;
        if (record != places.begins[newEnd])
            againEnd = record < records.size() ? records[record].trigger + 1 : count;
    }
    const size_t againOldEnd = againEnd - newEnd + oldEnd;
    std::vector<uint32_t> othersBefore; // the finder's others as they stood then
    for (const uint32_t other : change.others)
        if (other < first || other >= againEnd)
            othersBefore.push_back(other < first ? other : static_cast<uint32_t>(other - shift));

    // The load findings of the stretch's records: the findings before each record and after
    // the one read before it go to it.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (size_t record = places.begins[first]; record < places.begins[newEnd]; ++record)
        if (own(record) && records[record].order.order < loaded.size()) {
            const size_t load = records[record].order.order;
            const uint32_t from = load > 0 ? loaded[load - 1].findingsBefore : 0;
            if (from < loaded[load].findingsBefore)
                ranges.emplace_back(from, loaded[load].findingsBefore);
        }
    std::sort(ranges.begin(), ranges.end());
    auto ofStretch = [&ranges](uint32_t finding) {
        const auto at = std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(finding, ~uint32_t(0)));
        return at != ranges.begin() && finding < (at - 1)->second;
    };
    // A load finding's row as its record stands now; false where it is left out.
    auto loadRow = [&](uint32_t finding, Row& row) {
        const auto at = std::upper_bound(
            loaded.begin(), loaded.end(), finding,
            [](uint32_t i, const qvLoadedRecord& record) { return i < record.findingsBefore; });
        const size_t after = static_cast<size_t>(at - loaded.begin());
        const int place = after == loaded.size() || after >= places.loaded.size() ? -1 : places.loaded[after];
        const qvFinding& f = findings[finding];
        row = Row{LoadFinding, place >= 0, finding, {}};
        if (f.kind != qvFinding::Changed) {
            if (place >= 0)
                row.place = PlaceOf(records[static_cast<size_t>(place)]);
            return true;
        }
        if (place < 0)
            return false; // its record is gone
        // A not-understood word of its line replaces it: a problem of the record on that line.
        row.place = PlaceOf(records[static_cast<size_t>(place)]);
        const uint32_t t = row.place.trigger;
        for (uint32_t k = begins[t]; k < begins[t + 1]; ++k) {
            const qvKeptProblem& problem = *problems[k];
            if (problem.kind == qvFinding::NotUnderstood && problem.line == f.line &&
                m_Finder.FileOf(problem) == f.file)
                return false;
        }
        return true;
    };

    // The rows made again, in check's order.
    std::vector<std::pair<Key, Row>> fresh;
    auto addTrigger = [&](size_t t) {
        const qvTriggerView& view = views.triggers[t];
        for (uint32_t k = begins[t]; k < begins[t + 1]; ++k) {
            const qvKeptProblem& problem = *problems[k];
            const size_t offset = problem.group < 0    ? 0
                                  : problem.group == 0 ? 1 + problem.index
                                                       : 1 + view.conditions.size() + problem.index;
            const size_t record = places.begins[t] + offset;
            if (record >= places.begins[t + 1] || records[record].object != problem.record)
                return false; // not where the finder has it: made afresh
            const qvReadingOrder& order = records[record].order;
            fresh.push_back({Key{static_cast<uint32_t>(order.findingsBefore), static_cast<uint32_t>(order.order),
                                 static_cast<uint32_t>(t),
                                 k - begins[t]},
                             Row{RecordProblem, true, k, PlaceOf(records[record])}});
        }
        return true;
    };
    for (size_t t = first; t < againEnd; ++t)
        if (!addTrigger(t))
            return false;
    for (const uint32_t other : change.others)
        if ((other < first || other >= againEnd) && !addTrigger(other))
            return false;
    for (const auto& range : ranges)
        for (uint32_t finding = range.first; finding < range.second; ++finding) {
            // Those with a row are looked at where the row is.
            const Key key{finding, Key::Load, 0, 0};
            if (std::binary_search(m_Keys.begin(), m_Keys.end(), key))
                continue;
            Row row;
            if (loadRow(finding, row))
                fresh.push_back({key, row});
        }
    std::sort(fresh.begin(), fresh.end(),
              [](const std::pair<Key, Row>& a, const std::pair<Key, Row>& b) { return a.first < b.first; });

    // The rows before, in place: the ones of the triggers looked at again left out, the
    // others moved with their triggers; then the fresh ones among them, from the end.
    size_t kept = 0;
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        Row row = m_Rows[i];
        Key key = m_Keys[i];
        if (row.source == RecordProblem) {
            const uint32_t t = key.trigger;
            if ((t >= first && t < againOldEnd) || std::binary_search(othersBefore.begin(), othersBefore.end(), t))
                continue;
            const uint32_t now = t >= oldEnd ? static_cast<uint32_t>(t + shift) : t;
            key.trigger = now;
            row.place.trigger = now;
            row.index = begins[now] + key.problem;
        } else if ((row.hasPlace && row.place.trigger >= first && row.place.trigger < oldEnd) ||
                   ofStretch(row.index)) {
            if (!loadRow(row.index, row))
                continue;
        } else if (row.hasPlace && row.place.trigger >= oldEnd) {
            row.place.trigger = static_cast<uint32_t>(row.place.trigger + shift);
        }
        m_Rows[kept] = row;
        m_Keys[kept] = key;
        ++kept;
    }
    m_Rows.resize(kept + fresh.size());
    m_Keys.resize(kept + fresh.size());
    for (size_t at = kept + fresh.size(), old = kept, next = fresh.size(); next > 0;) {
        --at;
        if (old > 0 && fresh[next - 1].first < m_Keys[old - 1]) {
            --old;
            m_Rows[at] = m_Rows[old];
            m_Keys[at] = m_Keys[old];
        } else {
            --next;
            m_Rows[at] = fresh[next].second;
            m_Keys[at] = fresh[next].first;
        }
    }
    return true;
}

qvFinding qvProblemList::GetFinding(const Row& row) const {
    switch (row.source) {
    case LoadFinding:
        if (m_LoadFindings && row.index < m_LoadFindings->size())
            return (*m_LoadFindings)[row.index];
        return qvFinding{qvFinding::Error, wxString(), 0, 0, wxString()};
    case RecordProblem:
        return m_Finder.FindingOf(*(*m_Problems)[row.index]);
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
                                 const qvMoment& today, bool follow) {
    // Only the clock and power-on triggers make the timeline: an edit of any other
    // trigger, or one coming or going between them, leaves the warnings as they were.
    // Not one stamp a trigger: nothing to go by, so they are worked out every time.
    const bool stamped = places.stamps.size() == views.triggers.size();
    auto timed = [&views](size_t i) {
        const int type = views.triggers[i].trigger.record->m_Type;
        return type == TRIGGER_CLOCK || type == TRIGGER_POWER_ON;
    };
    bool changed = false;
    if (follow && stamped && m_TimedStamps.size() == m_TimedPositions.size()) {
        // Those of the finder's changed stretch alone are looked at; the others move with it.
        const qvProblemFinder::Change& change = m_Finder.GetChange();
        const auto from = std::lower_bound(m_TimedPositions.begin(), m_TimedPositions.end(), change.first);
        const auto to = std::lower_bound(from, m_TimedPositions.end(), change.oldEnd);
        const size_t begin = static_cast<size_t>(from - m_TimedPositions.begin());
        const size_t end = static_cast<size_t>(to - m_TimedPositions.begin());
        m_TimedStampsNow.clear();
        m_TimedPositionsNow.clear();
        for (size_t i = change.first; i < change.newEnd; ++i)
            if (timed(i)) {
                m_TimedStampsNow.push_back(places.stamps[i]);
                m_TimedPositionsNow.push_back(static_cast<uint32_t>(i));
            }
        changed = !std::equal(m_TimedStamps.begin() + static_cast<std::ptrdiff_t>(begin),
                              m_TimedStamps.begin() + static_cast<std::ptrdiff_t>(end), m_TimedStampsNow.begin(),
                              m_TimedStampsNow.end());
        const long shift = static_cast<long>(change.newEnd) - static_cast<long>(change.oldEnd);
        for (size_t k = end; k < m_TimedPositions.size(); ++k)
            m_TimedPositions[k] = static_cast<uint32_t>(m_TimedPositions[k] + shift);
        m_TimedStamps.erase(m_TimedStamps.begin() + static_cast<std::ptrdiff_t>(begin),
                            m_TimedStamps.begin() + static_cast<std::ptrdiff_t>(end));
        m_TimedStamps.insert(m_TimedStamps.begin() + static_cast<std::ptrdiff_t>(begin), m_TimedStampsNow.begin(),
                             m_TimedStampsNow.end());
        m_TimedPositions.erase(m_TimedPositions.begin() + static_cast<std::ptrdiff_t>(begin),
                               m_TimedPositions.begin() + static_cast<std::ptrdiff_t>(end));
        m_TimedPositions.insert(m_TimedPositions.begin() + static_cast<std::ptrdiff_t>(begin),
                                m_TimedPositionsNow.begin(), m_TimedPositionsNow.end());
    } else {
        m_TimedStampsNow.clear();
        m_TimedPositions.clear();
        for (size_t i = 0; i < views.triggers.size(); ++i)
            if (timed(i)) {
                m_TimedStampsNow.push_back(stamped ? places.stamps[i] : 0);
                m_TimedPositions.push_back(static_cast<uint32_t>(i));
            }
        changed = m_TimedStampsNow != m_TimedStamps;
        m_TimedStamps.swap(m_TimedStampsNow);
    }
    const bool sameDay = m_PowerCutDay.year == today.year && m_PowerCutDay.month == today.month &&
                         m_PowerCutDay.day == today.day;
    if (!m_PowerCutsKnown || !sameDay || changed) {
        m_PowerCutDay = qvMoment{today.year, today.month, today.day, 0, 0, 0};
        m_PowerCutsKnown = stamped;
        ++m_PowerCutRuns;
        // No date after 9999-12-31 is read or written: the week is cut there.
        const long long left =
            qvDaysFromCivil(9999, 12, 31) - qvDaysFromCivil(today.year, today.month, today.day) + 1;
        const int days = static_cast<int>(std::min<long long>(m_PowerCutDays, left));
        m_Timeline.Update(views, stamped ? &places.stamps : nullptr);
        m_PowerCuts = days > 0 ? m_Timeline.PowerCutProblems(views, m_PowerCutDay, days) : std::vector<qvProblem>();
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
