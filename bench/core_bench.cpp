// Speed of the trigger file core: the reader alone, reading with records and titles,
// composing the saved text, and a whole load and save.
#include "analysis/problemfinder.h"
#include "analysis/schedule.h"
#include "analysis/timeline.h"
#include "generator.h"
#include "model/triggercheck.h"
#include "model/triggerdocument.h"
#include "tools/triggertool.h"
#include "triggerfile/configfile.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

// One generated file per size, written once for the whole run and removed at its end;
// `spaced`, the one whose every record line is saved differently (a load finding each).
const std::string& FileFor(int triggers, bool spaced = false) {
    static struct Files {
        std::map<std::pair<int, bool>, std::string> paths;
        ~Files() {
            for (const auto& path : paths)
                std::remove(path.second.c_str());
        }
    } files;
    auto found = files.paths.find({triggers, spaced});
    if (found != files.paths.end())
        return found->second;
    const std::string path = "/tmp/flarewick-bench-" + std::to_string(getpid()) + "-" +
                             std::to_string(triggers) + (spaced ? "-spaced" : "") + ".txt";
    std::ofstream(path, std::ios::binary) << GenerateTriggerFile(triggers, spaced);
    return files.paths[{triggers, spaced}] = path;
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

// The records with their places, as check and the editor hand them to the analysis.
struct PlacedList {
    qvTriggerList list;
    qvTriggerViews views;
};

std::unique_ptr<PlacedList> LoadPlaced(const std::string& file) {
    const wxString path = wxString::FromUTF8(file.c_str());
    auto placed = std::make_unique<PlacedList>();
    placed->views.files.push_back(path);
    qvLoadTriggerFile(path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader) {
        if (!record)
            return;
        const qvConfigFile& current = reader.GetCurrentReader();
        const int line = current.GetLineIndex();
        const qvRecordPlace place{0, line, current.GetLine(static_cast<size_t>(line - 1))};
        const qvObject* object = record.get();
        qvAppendToTriggerList(placed->list, event, std::move(record));
        if (event == qvLoadEvent::Trigger) {
            placed->views.triggers.push_back(qvTriggerView{});
            placed->views.triggers.back().trigger = {static_cast<const qvTriggerObject*>(object), place};
        } else if (event == qvLoadEvent::Condition) {
            placed->views.triggers.back().conditions.push_back({static_cast<const qvConditionObject*>(object), place});
        } else {
            placed->views.triggers.back().actions.push_back({static_cast<const qvActionObject*>(object), place});
        }
    });
    return placed;
}

// What the editor would run after each edit: every problem of the loaded records.
void FindProblems(benchmark::State& state, bool spaced) {
    const qvScopedReportHook quiet(Quiet);
    const auto placed = LoadPlaced(FileFor(static_cast<int>(state.range(0)), spaced));
    size_t problems = 0;
    for (auto _ : state)
        problems = qvFindProblems(placed->views).size();
    state.counters["problems"] = static_cast<double>(problems);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FindProblems(benchmark::State& state) {
    FindProblems(state, false);
}
void BM_FindProblemsSpaced(benchmark::State& state) {
    FindProblems(state, true);
}

// The conflict rule where every trigger shares one event: the finder as the editor runs it.
void FindProblemsOneEvent(benchmark::State& state, bool dated) {
    const qvScopedReportHook quiet(Quiet);
    const std::string path =
        "/tmp/flarewick-bench-one-event-" + std::to_string(state.range(0)) + (dated ? "-dated" : "") + ".txt";
    std::ofstream(path, std::ios::binary) << GenerateOneEventFile(static_cast<int>(state.range(0)), dated);
    const auto placed = LoadPlaced(path);
    std::remove(path.c_str());
    size_t problems = 0;
    for (auto _ : state)
        problems = qvFindProblems(placed->views).size();
    state.counters["problems"] = static_cast<double>(problems);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_FindProblemsOneEvent(benchmark::State& state) {
    FindProblemsOneEvent(state, false);
}
void BM_FindProblemsOneEventDated(benchmark::State& state) {
    FindProblemsOneEvent(state, true);
}

// Opening's core as the editor and check do it: reader, records, and the load check
// comparing every record's saved text with its line.
void LoadCheck(benchmark::State& state, bool spaced) {
    const wxString path = wxString::FromUTF8(FileFor(static_cast<int>(state.range(0)), spaced).c_str());
    size_t findings = 0;
    for (auto _ : state) {
        qvFileChecker checker;
        qvScopedReportHook hook([&checker](const qvConfigFileReport& report) { checker.OnReport(report); });
        qvTriggerList list;
        qvLoadSummary summary;
        qvLoadTriggerFile(
            path,
            [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader) {
                checker.OnLoad(event, record.get(), reader);
                qvAppendToTriggerList(list, event, std::move(record));
            },
            &summary);
        checker.Finish(path, summary);
        findings = checker.GetFindings().size();
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadCheck(benchmark::State& state) {
    LoadCheck(state, false);
}
void BM_LoadCheckSpaced(benchmark::State& state) {
    LoadCheck(state, true);
}

// `triggertool check` in process, its report made but not written.
void Check(benchmark::State& state, bool spaced) {
    wxArrayString args;
    args.push_back("check");
    args.push_back(wxString::FromUTF8(FileFor(static_cast<int>(state.range(0)), spaced).c_str()));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        std::string err;
        qvRunTriggerTool(args, out, err);
        bytes = err.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Check(benchmark::State& state) {
    Check(state, false);
}
void BM_CheckSpaced(benchmark::State& state) {
    Check(state, true);
}

// The schedule of the loaded records for N days (the firings counted, not printed).
void BM_Agenda(benchmark::State& state) {
    const qvScopedReportHook quiet(Quiet);
    const auto placed = LoadPlaced(FileFor(static_cast<int>(state.range(0))));
    const int days = static_cast<int>(state.range(1));
    size_t firings = 0;
    for (auto _ : state) {
        firings = 0;
        qvForEachFiring(placed->views, qvMoment{2027, 1, 1, 0, 0, 0}, days, [&firings](const qvFiring&) { ++firings; });
    }
    state.counters["firings"] = static_cast<double>(firings);
    state.SetItemsProcessed(state.iterations() * state.range(0) * days);
}

// What the schedule window keeps for a span: the firings counted, then indexed (4 bytes
// each), up to the window's million.
void BM_ScheduleIndex(benchmark::State& state) {
    const qvScopedReportHook quiet(Quiet);
    const auto placed = LoadPlaced(FileFor(static_cast<int>(state.range(0))));
    const int days = static_cast<int>(state.range(1));
    size_t firings = 0;
    for (auto _ : state)
        firings = qvScheduleIndex(placed->views, qvMoment{2027, 1, 1, 0, 0, 0}, days, 1000000).size();
    state.counters["firings"] = static_cast<double>(firings);
}

// 3,600 triggers firing every hour: 31.5 million firings in a year, given up once past the million.
void BM_ScheduleIndexPastTheLimit(benchmark::State& state) {
    const qvScopedReportHook quiet(Quiet);
    const std::string path = "/tmp/flarewick-bench-" + std::to_string(getpid()) + "-every-hour.txt";
    std::ofstream(path, std::ios::binary) << GenerateEveryHourFile(3600);
    const auto placed = LoadPlaced(path);
    std::remove(path.c_str());
    bool over = false;
    for (auto _ : state)
        over = qvScheduleIndex(placed->views, qvMoment{2027, 1, 1, 0, 0, 0}, 365, 1000000).IsOverLimit();
    state.counters["over"] = over;
}

// The loaded records of N triggers; with `powerOn`, their contact triggers made power-on
// triggers (a quarter of them, each with weekday and date conditions, all on playback 1).
std::unique_ptr<PlacedList> LoadForTimeline(int triggers, bool powerOn) {
    auto placed = LoadPlaced(FileFor(triggers));
    if (powerOn)
        for (qvTriggerEntry& entry : placed->list)
            if (entry.trigger->m_Type == TRIGGER_CONTACT_CLOSE)
                entry.trigger->m_Type = TRIGGER_POWER_ON;
    return placed;
}

// Each playback's timeline for N days as `triggertool timeline` writes it, the text handed
// on in pieces as the tool does.
void Timeline(benchmark::State& state, bool powerOn) {
    const qvScopedReportHook quiet(Quiet);
    const auto placed = LoadForTimeline(static_cast<int>(state.range(0)), powerOn);
    const int days = static_cast<int>(state.range(1));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        bytes = 0;
        qvWriteTimeline(placed->views, qvMoment{2027, 1, 1, 0, 0, 0}, days, out, [&bytes](std::string& text) {
            bytes += text.size();
            text.clear();
            return true;
        });
        bytes += out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Timeline(benchmark::State& state) {
    Timeline(state, false);
}
void BM_TimelinePowerOn(benchmark::State& state) {
    Timeline(state, true);
}

// The timeline of a week with the file's clock triggers made to fire on 29 February only
// (on their two weekdays each, or, with a third argument of 1, on Mondays only): the
// scheduled state comes from the last leap day on such a weekday, years before the span
// (2024 for the two weekdays, 2016 for Mondays), and every firing since.
void BM_TimelineLeapDays(benchmark::State& state) {
    const qvScopedReportHook quiet(Quiet);
    const auto placed = LoadForTimeline(static_cast<int>(state.range(0)), false);
    const bool mondays = state.range(2) == 1;
    for (qvTriggerEntry& entry : placed->list)
        if (entry.trigger->m_Type == TRIGGER_CLOCK)
            for (auto& condition : entry.conditions) {
                if (condition->m_Type == CONDITION_WEEKDAY && mondays)
                    condition->m_Weekdays = 1 << 1;
                if (condition->m_Type == CONDITION_DATE_RANGE) {
                    condition->m_Type = CONDITION_DATE;
                    condition->m_EveryMonth = condition->m_EveryDay = false;
                    condition->m_StartDate.m_Month = 1;
                    condition->m_StartDate.m_Day = 29;
                }
            }
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        qvWriteTimeline(placed->views, qvMoment{2027, 1, 1, 0, 0, 0}, static_cast<int>(state.range(1)), out);
        bytes = out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The power-cut warnings of a week, as check --from asks for them.
void BM_PowerCuts(benchmark::State& state) {
    const qvScopedReportHook quiet(Quiet);
    const auto placed = LoadForTimeline(static_cast<int>(state.range(0)), true);
    size_t cuts = 0;
    for (auto _ : state)
        cuts = qvPowerCutProblems(placed->views, qvMoment{2027, 1, 1, 0, 0, 0}, 7).size();
    state.counters["cuts"] = static_cast<double>(cuts);
}

BENCHMARK(BM_Reader)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsAndTitles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindProblems)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindProblemsSpaced)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindProblemsOneEvent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindProblemsOneEventDated)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCheck)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCheckSpaced)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckSpaced)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Agenda)
    ->Args({1000, 365})
    ->Args({10000, 36})
    ->Args({10000, 365})
    ->Args({10000, 3650})
    ->Args({100000, 365})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleIndex)
    ->Args({1000, 365})
    ->Args({10000, 7})
    ->Args({10000, 365})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleIndexPastTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timeline)
    ->Args({1000, 365})
    ->Args({10000, 7})
    ->Args({10000, 365})
    ->Args({100000, 7})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelinePowerOn)->Args({10000, 7})->Args({10000, 365})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineLeapDays)->Args({10000, 7, 0})->Args({10000, 7, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerCuts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // core_bench --generate N FILE: the N-trigger file, for measuring the tools by hand;
    // --generate-spaced: the same records, each line saved differently.
    // --generate-one-event N FILE: N triggers of one event, conflicting (GenerateOneEventFile).
    if (argc == 4 && std::string(argv[1]) == "--generate-one-event") {
        std::ofstream(argv[3], std::ios::binary) << GenerateOneEventFile(std::atoi(argv[2]));
        return 0;
    }
    if (argc == 4 && (std::string(argv[1]) == "--generate" || std::string(argv[1]) == "--generate-spaced")) {
        std::ofstream(argv[3], std::ios::binary)
            << GenerateTriggerFile(std::atoi(argv[2]), std::string(argv[1]) == "--generate-spaced");
        return 0;
    }
    wxInitializer init(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
