// The power-on triggers made from the schedule, on the generated files.
#include "analysis/poweron.h"
#include "generator.h"
#include "model/triggerdocument.h"
#include "triggerfile/configfile.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void Quiet(const qvConfigFileReport&) {}

// A generated file loaded: N triggers (a quarter of them clock triggers on two weekdays and
// a date range each), or with `everyHour` N clock triggers that fire every hour.
std::unique_ptr<qvTriggerList> Load(int triggers, bool everyHour) {
    const std::string path = "/tmp/flarewick-poweron-bench-" + std::to_string(getpid()) + "-" +
                             std::to_string(triggers) + (everyHour ? "h" : "") + ".txt";
    std::ofstream(path, std::ios::binary)
        << (everyHour ? GenerateEveryHourFile(triggers) : GenerateTriggerFile(triggers));
    auto list = std::make_unique<qvTriggerList>();
    const qvScopedReportHook quiet(Quiet);
    qvLoadTriggerFile(path,
                      [&list](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile&) {
                          if (record)
                              qvAppendToTriggerList(*list, event, std::move(record));
                      });
    std::remove(path.c_str());
    return list;
}

void Generate(benchmark::State& state, bool everyHour) {
    const auto list = Load(static_cast<int>(state.range(0)), everyHour);
    const qvTriggerViews views = qvViewsOf(*list);
    size_t made = 0, remainders = 0;
    for (auto _ : state) {
        const qvPowerOnResult result = qvMakePowerOnTriggers(views);
        made = result.triggers.size();
        remainders = result.remainders.size();
    }
    state.counters["triggers"] = static_cast<double>(made);
    state.counters["remainders"] = static_cast<double>(remainders);
}

void BM_PowerOnTriggers(benchmark::State& state) {
    Generate(state, false);
}
void BM_PowerOnTriggersEveryHour(benchmark::State& state) {
    Generate(state, true);
}

// The generated file with its clock triggers' second action dropped: their shows go on
// playing, so there is a schedule to restore (on two weekdays in a date range each).
void BM_PowerOnTriggersPlaying(benchmark::State& state) {
    const auto list = Load(static_cast<int>(state.range(0)), false);
    for (qvTriggerEntry& entry : *list)
        if (entry.trigger->m_Type == TRIGGER_CLOCK && entry.actions.size() > 1)
            entry.actions.pop_back();
    const qvTriggerViews views = qvViewsOf(*list);
    size_t made = 0, remainders = 0;
    for (auto _ : state) {
        const qvPowerOnResult result = qvMakePowerOnTriggers(views);
        made = result.triggers.size();
        remainders = result.remainders.size();
    }
    state.counters["triggers"] = static_cast<double>(made);
    state.counters["remainders"] = static_cast<double>(remainders);
}

BENCHMARK(BM_PowerOnTriggers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerOnTriggersPlaying)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerOnTriggersEveryHour)->Arg(3600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    wxInitializer initializer;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
