// Feeds arbitrary text through the reading of pasted text: the clipboard's text as the
// editor hands it to the model (UTF-8, or Latin-1 where the bytes are no UTF-8). Pasted
// text must read as a file holding it reads: the same records, the loose conditions and
// actions where a file drops its orphans, and an error exactly where a file has one.
// What a paste gives must save as strict UTF-8 and paste again as the same records.
#include "fuzzhelpers.h"

#include "model/triggerdocument.h"
#include "triggerfile/configfile.h"

#include <wx/strconv.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>


namespace {

using qvFuzz::IsUtf8;
using qvFuzz::Utf8;

using qvFuzz::Setup;

// The pasted text as a file, read for comparison.
Setup& TheSetup() {
    static Setup setup("paste-fuzz");
    return setup;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        qvFuzz::Fail("cannot write", path);
}

std::string Compose(const qvPastedRecords& records) {
    qvTriggerFileWriter writer;
    for (const auto& condition : records.loose.conditions)
        writer.AddCondition(*condition);
    for (const auto& action : records.loose.actions)
        writer.AddAction(*action);
    for (const qvTriggerEntry& entry : records.triggers)
        writer.AddEntry(entry);
    return writer.TakeText();
}

struct FileRead {
    qvTriggerList list;
    size_t orphanConditions = 0;
    size_t orphanActions = 0;
    int errors = 0;
};

FileRead ReadAsFile(const std::string& path) {
    FileRead read;
    const qvScopedReportHook hook([&read](const qvConfigFileReport& report) {
        if (report.kind == qvConfigFileReport::Error)
            ++read.errors;
    });
    const bool opened =
        qvLoadTriggerFile(wxString::FromUTF8(path),
                          [&read](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile&) {
                              if (event == qvLoadEvent::OrphanCondition)
                                  ++read.orphanConditions;
                              else if (event == qvLoadEvent::OrphanAction)
                                  ++read.orphanActions;
                              qvAppendToTriggerList(read.list, event, std::move(record));
                          });
    FUZZ_CHECK(opened, "a regular file must open");
    return read;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Setup& setup = TheSetup();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());

    const qvScopedReportHook quiet([](const qvConfigFileReport&) {}); // what the paste does not listen to
    qvPastedRecords records;
    wxString error;
    const bool read = qvReadPastedText(text, records, &error);
    if (!read) {
        FUZZ_CHECK(error.StartsWith("Line "), Utf8(error));
        FUZZ_CHECK(records.triggers.empty() && records.loose.conditions.empty() &&
                       records.loose.actions.empty(),
                   Utf8(error));
    }
    FUZZ_CHECK(!records.loose.trigger, "loose records have no trigger");

    // The same text as a file: an error where the paste has one (a file's include is
    // followed, so only texts without one compare), else the same records.
    std::string utf8;
    qvAppendUtf8(utf8, text);
    const bool includes = utf8.find("#include") != std::string::npos;
    if (!includes && utf8.compare(0, 3, "\xef\xbb\xbf") != 0) {
        WriteFile(setup.file, utf8);
        const FileRead file = ReadAsFile(setup.file);
        FUZZ_CHECK(read == (file.errors == 0), Utf8(error));
        if (read) {
            FUZZ_CHECK(file.orphanConditions == records.loose.conditions.size() &&
                           file.orphanActions == records.loose.actions.size(),
                       utf8);
            FUZZ_CHECK(qvComposeTriggerFile(file.list) == qvComposeTriggerFile(records.triggers), utf8);
        }
    }
    if (!read)
        return 0;

    // Copying what was pasted pastes it again: the text settles within a few rounds
    // (what the format cannot carry is lost on the way, a cut line a little at a time).
    std::string saved = Compose(records);
    FUZZ_CHECK(IsUtf8(saved), saved);
    const std::string first = saved;
    bool settled = false;
    for (int round = 0; round < 5 && !settled; ++round) {
        qvPastedRecords again;
        wxString againError;
        if (!qvReadPastedText(wxString::FromUTF8(saved.data(), saved.size()), again, &againError))
            return 0; // a record that saves as an error (a name cut into a key, say): nothing to compare
        const std::string next = Compose(again);
        FUZZ_CHECK(IsUtf8(next), next);
        settled = next == saved;
        saved = next;
    }
    FUZZ_CHECK(settled, "copied once:\n" + first + "\nlast copied:\n" + saved);
    return 0;
}
