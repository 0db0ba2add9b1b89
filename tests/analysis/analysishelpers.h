/*
 * Builds trigger records from text in memory, either a whole file with its views or a single
 * record. In both cases the reader is advanced to a line first, and the record's constructor then
 * takes its values from that reader.
 */
#pragma once

#include "analysis/triggerview.h"
#include "triggerfile/configfile.h"

#include <string>

// A trigger file's text loaded as the tool loads a file, from memory: the records with the
// line each was read from (file "t.txt").
struct LoadedText {
    qvTriggerList list;
    // Points into the records that `list` owns, so removing or replacing a record there leaves its
    // view dangling until the view is updated too.
    qvTriggerViews views;
};

inline LoadedText LoadText(const std::string& text) {
    LoadedText loaded;
    qvConfigFile reader(wxString(), CONFIG_KEY_VALUES);
    reader.ReadText(text);
    loaded.views.files.push_back("t.txt");
    while (reader.ProcessNextLine()) {
        const wxString key = reader.GetKey();
        const int line = reader.GetLineIndex();
        const qvRecordPlace place{0, line, reader.GetLine(static_cast<size_t>(line - 1))};
        if (key == "trigger") {
            // Both lists grow together, so back() means the same trigger in each; conditions and
            // actions before the first trigger are skipped.
            loaded.list.push_back(qvTriggerEntry{});
            loaded.list.back().trigger = std::make_unique<qvTriggerObject>(&reader);
            loaded.views.triggers.push_back(qvTriggerView{});
            loaded.views.triggers.back().trigger = {loaded.list.back().trigger.get(), place};
        } else if (key == "condition" && !loaded.list.empty()) {
            loaded.list.back().conditions.push_back(std::make_unique<qvConditionObject>(&reader));
            loaded.views.triggers.back().conditions.push_back(
                {loaded.list.back().conditions.back().get(), place});
        } else if (key == "action" && !loaded.list.empty()) {
            loaded.list.back().actions.push_back(std::make_unique<qvActionObject>(&reader));
            loaded.views.triggers.back().actions.push_back({loaded.list.back().actions.back().get(), place});
        }
    }
    return loaded;
}

// One record read from its line ("condition = hour, 3").
template <class Record> std::unique_ptr<Record> ReadRecord(const std::string& line) {
    qvConfigFile reader(wxString(), CONFIG_KEY_VALUES);
    reader.ReadText(line);
    reader.ProcessNextLine();
    return std::make_unique<Record>(&reader);
}
