// Speed of the trigger file core: the reader alone, reading with records and titles,
// composing the saved text, and a whole load and save.
#include "generator.h"
#include "model/triggerdocument.h"
#include "triggerfile/configfile.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

// One generated file per size, written once for the whole run.
const std::string& FileFor(int triggers) {
    static std::map<int, std::string> paths;
    auto found = paths.find(triggers);
    if (found != paths.end())
        return found->second;
    const std::string path = "/tmp/flarewick-bench-" + std::to_string(getpid()) + "-" + std::to_string(triggers) +
                             ".txt";
    std::ofstream(path, std::ios::binary) << GenerateTriggerFile(triggers);
    return paths[triggers] = path;
}

void Quiet(const qvConfigFileReport&) {}

void BM_Reader(benchmark::State& state) {
    const wxString path = wxString::FromUTF8(FileFor(static_cast<int>(state.range(0))).c_str());
    const qvScopedReportHook quiet(Quiet);
    int64_t lines = 0;
    for (auto _ : state) {
        qvConfigFile file(path, CONFIG_KEY_VALUES);
        file.OpenFile();
        while (file.ProcessNextLine())
            benchmark::DoNotOptimize(file.GetItemCount());
        lines += static_cast<int64_t>(file.GetLineCount());
    }
    state.SetItemsProcessed(lines);
}

void BM_ReadRecordsAndTitles(benchmark::State& state) {
    const wxString path = wxString::FromUTF8(FileFor(static_cast<int>(state.range(0))).c_str());
    const qvScopedReportHook quiet(Quiet);
    for (auto _ : state) {
        size_t length = 0;
        qvLoadTriggerFile(path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile&) {
            if (event == qvLoadEvent::Trigger)
                length += static_cast<qvTriggerObject*>(record.get())->GetTitle().length();
            else if (event == qvLoadEvent::Condition)
                length += static_cast<qvConditionObject*>(record.get())->GetTitle().length();
            else if (event == qvLoadEvent::Action)
                length += static_cast<qvActionObject*>(record.get())->GetTitle().length();
        });
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}

qvTriggerList Load(const wxString& path) {
    qvTriggerList list;
    qvLoadTriggerFile(path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile&) {
        qvAppendToTriggerList(list, event, std::move(record));
    });
    return list;
}

void BM_Compose(benchmark::State& state) {
    const qvScopedReportHook quiet(Quiet);
    const qvTriggerList list = Load(wxString::FromUTF8(FileFor(static_cast<int>(state.range(0))).c_str()));
    for (auto _ : state)
        benchmark::DoNotOptimize(qvComposeTriggerFile(list));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}

// As the tool saves: each trigger written once read, the text then saved safely.
void BM_LoadAndSave(benchmark::State& state) {
    const qvScopedReportHook quiet(Quiet);
    const std::string& source = FileFor(static_cast<int>(state.range(0)));
    const wxString path = wxString::FromUTF8(source.c_str());
    const wxString target = wxString::FromUTF8((source + ".saved").c_str());
    for (auto _ : state) {
        qvTriggerFileWriter writer;
        qvTriggerStream triggers([&writer](const qvTriggerEntry& entry) { writer.AddEntry(entry); });
        qvLoadTriggerFile(path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile&) {
            triggers.Add(event, std::move(record));
        });
        triggers.Finish();
        qvWriteFileSafely(target, writer.TakeText());
    }
    std::remove((source + ".saved").c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}

BENCHMARK(BM_Reader)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsAndTitles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // core_bench --generate N FILE: the N-trigger file, for measuring the tools by hand.
    if (argc == 4 && std::string(argv[1]) == "--generate") {
        std::ofstream(argv[3], std::ios::binary) << GenerateTriggerFile(std::atoi(argv[2]));
        return 0;
    }
    wxInitializer init(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
