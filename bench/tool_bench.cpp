// `triggertool format` and `triggertool check` against `cat` of the same generated file,
// run in turn in one process so that all three see the same machine, and `triggertool
// timeline` of the file for 7 and 365 days:
//   tool_bench TRIGGERTOOL [TRIGGERS] [RUNS] [--spaced] [--against OTHER]
// Prints the median wall time of each (process start to exit, output and check's report
// to /dev/null) and their ratios, and the median CPU time (user and system) of format and
// check: on a machine shared with others' builds the wall time mostly measures the wait
// for a core. With --spaced every record's line is one that a save writes differently:
// check reports every record. With --against, format and check of another build of the
// tool (the code before a change) run in the same turns.
//   tool_bench TRIGGERTOOL --schedule [RUNS] [--against OTHER] [--sizes N,N,...]
// The schedule as the file grows: `agenda` for 365 days and `timeline` for 7 and 365 days
// of generated files of 10k, 100k and 1M triggers (or the sizes given), each size's runs
// in turn with OTHER's, and how much 10 x the triggers costs. Files of a million
// triggers and more run at most 3 times.
//   tool_bench TRIGGERTOOL --plan [RUNS] [--sizes N,N,...]
// The show plan of a generated file (10k triggers, or the sizes given) for a week, as text
// and as HTML, against the target of 1 s each.
#include "generator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Times {
    double wall = 0;
    double cpu = 0; // the child's user and system time
};

// `allowed` is the exit status that counts as success besides 0 (check's 2: it reported).
Times Run(const std::vector<std::string>& command, int allowed = 0) {
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != allowed)) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {std::chrono::duration<double>(end - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double Median(const std::vector<Times>& runs, double Times::*which) {
    std::vector<double> times;
    for (const Times& run : runs)
        times.push_back(run.*which);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

struct ScheduleTimes {
    std::vector<Times> agenda, week, year;
};

int BenchSchedule(const std::string& tool, const std::string& other, int runs,
                  const std::vector<int>& sizes) {
    const std::vector<std::string> tools =
        other.empty() ? std::vector<std::string>{tool} : std::vector<std::string>{tool, other};
    // By tool, by size.
    std::vector<std::vector<ScheduleTimes>> times(tools.size(), std::vector<ScheduleTimes>(sizes.size()));
    for (size_t size = 0; size < sizes.size(); ++size) {
        const std::string file = "/tmp/flarewick-toolbench-" + std::to_string(getpid()) + ".txt";
        std::ofstream(file, std::ios::binary) << GenerateTriggerFile(sizes[size]);
        auto command = [&file](const std::string& which, const char* what, const char* days) {
            return std::vector<std::string>{which, what, file, "--from", "2027-01-01", "--days", days};
        };
        Run({"cat", file});
        const int turns = sizes[size] >= 1000000 ? std::min(runs, 3) : runs;
        for (int i = 0; i < turns; ++i)
            for (size_t t = 0; t < tools.size(); ++t) {
                times[t][size].agenda.push_back(Run(command(tools[t], "agenda", "365"), 2));
                times[t][size].week.push_back(Run(command(tools[t], "timeline", "7"), 2));
                times[t][size].year.push_back(Run(command(tools[t], "timeline", "365"), 2));
            }
        std::remove(file.c_str());
        std::printf("%d triggers (medians of %d, wall / CPU):\n", sizes[size], turns);
        for (size_t t = 0; t < tools.size(); ++t) {
            const ScheduleTimes& s = times[t][size];
            std::printf("  %-40s agenda 365 days %8.3f / %8.3f s, timeline 7 days %8.3f / %8.3f s, "
                        "365 days %8.3f / %8.3f s\n",
                        tools[t].c_str(), Median(s.agenda, &Times::wall), Median(s.agenda, &Times::cpu),
                        Median(s.week, &Times::wall), Median(s.week, &Times::cpu),
                        Median(s.year, &Times::wall), Median(s.year, &Times::cpu));
        }
        std::fflush(stdout);
    }
    std::printf("10 x the triggers, wall (CPU):\n");
    for (size_t t = 0; t < tools.size(); ++t) {
        std::printf("  %s\n", tools[t].c_str());
        const struct {
            const char* name;
            std::vector<Times> ScheduleTimes::*runs;
        } kinds[] = {{"agenda 365 days", &ScheduleTimes::agenda},
                     {"timeline 7 days", &ScheduleTimes::week},
                     {"timeline 365 days", &ScheduleTimes::year}};
        for (const auto& kind : kinds) {
            std::printf("    %-18s", kind.name);
            for (size_t size = 1; size < sizes.size(); ++size) {
                const std::vector<Times>& before = times[t][size - 1].*kind.runs;
                const std::vector<Times>& after = times[t][size].*kind.runs;
                std::printf("  %d to %d: %5.1f x (%5.1f x)", sizes[size - 1], sizes[size],
                            Median(after, &Times::wall) / Median(before, &Times::wall),
                            Median(after, &Times::cpu) / Median(before, &Times::cpu));
            }
            std::printf("\n");
        }
    }
    return 0;
}

int BenchPlan(const std::string& tool, int runs, const std::vector<int>& sizes) {
    for (const int size : sizes) {
        const std::string file = "/tmp/flarewick-toolbench-" + std::to_string(getpid()) + ".txt";
        std::ofstream(file, std::ios::binary) << GenerateTriggerFile(size);
        auto command = [&](const char* format) {
            return std::vector<std::string>{tool,     "plan", file,       "--from", "2027-01-01",
                                            "--days", "7",    "--format", format};
        };
        Run({"cat", file});
        std::vector<Times> text, html;
        for (int i = 0; i < runs; ++i) {
            text.push_back(Run(command("text"), 2));
            html.push_back(Run(command("html"), 2));
        }
        std::remove(file.c_str());
        std::printf(
            "plan of %d triggers for a week (medians of %d, wall / CPU): text %.3f / %.3f s, html %.3f / "
            "%.3f s (target: 1 s each)\n",
            size, runs, Median(text, &Times::wall), Median(text, &Times::cpu), Median(html, &Times::wall),
            Median(html, &Times::cpu));
    }
    return 0;
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto spacedOption = std::find(args.begin(), args.end(), "--spaced");
    const bool spaced = spacedOption != args.end();
    if (spaced)
        args.erase(spacedOption);
    std::string other;
    bool otherMissing = false;
    const auto againstOption = std::find(args.begin(), args.end(), "--against");
    if (againstOption != args.end()) {
        otherMissing = againstOption + 1 == args.end();
        if (!otherMissing)
            other = *(againstOption + 1);
        args.erase(againstOption, otherMissing ? args.end() : againstOption + 2);
    }
    const auto planOption = std::find(args.begin(), args.end(), "--plan");
    const bool plan = planOption != args.end();
    if (plan)
        args.erase(planOption);
    const auto scheduleOption = std::find(args.begin(), args.end(), "--schedule");
    const bool schedule = scheduleOption != args.end();
    if (schedule)
        args.erase(scheduleOption);
    std::vector<int> sizes = {10000, 100000, 1000000};
    const auto sizesOption = std::find(args.begin(), args.end(), "--sizes");
    const bool sizesGiven = sizesOption != args.end() && sizesOption + 1 != args.end();
    if (sizesGiven) {
        sizes.clear();
        std::string list = *(sizesOption + 1);
        for (size_t at = 0; at < list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            sizes.push_back(std::atoi(list.substr(at, comma - at).c_str()));
            at = comma + 1;
        }
        args.erase(sizesOption, sizesOption + 2);
    }
    if (plan && !args.empty())
        return BenchPlan(args[0], args.size() > 1 ? std::atoi(args[1].c_str()) : 5,
                         sizesGiven ? sizes : std::vector<int>{10000});
    if (schedule && !args.empty() && !otherMissing)
        return BenchSchedule(args[0], other, args.size() > 1 ? std::atoi(args[1].c_str()) : 5, sizes);
    if (args.empty() || otherMissing) {
        std::fprintf(stderr,
                     "usage: tool_bench TRIGGERTOOL [TRIGGERS] [RUNS] [--spaced] [--against OTHER]\n"
                     "       tool_bench TRIGGERTOOL --schedule [RUNS] [--against OTHER] [--sizes N,N,...]\n"
                     "       tool_bench TRIGGERTOOL --plan [RUNS] [--sizes N,N,...]\n");
        return 64;
    }
    const std::string tool = args[0];
    const int triggers = args.size() > 1 ? std::atoi(args[1].c_str()) : 100000;
    const int runs = args.size() > 2 ? std::atoi(args[2].c_str()) : 11;
    const std::string file = "/tmp/flarewick-toolbench-" + std::to_string(getpid()) + ".txt";
    std::ofstream(file, std::ios::binary) << GenerateTriggerFile(triggers, spaced);

    const std::vector<std::string> cat = {"cat", file};
    const std::vector<std::string> format = {tool, "format", file};
    const std::vector<std::string> check = {tool, "check", file};
    const std::vector<std::string> otherFormat = {other, "format", file};
    const std::vector<std::string> otherCheck = {other, "check", file};
    const std::vector<std::string> week = {tool, "timeline", file, "--from", "2027-01-01", "--days", "7"};
    const std::vector<std::string> year = {tool, "timeline", file, "--from", "2027-01-01", "--days", "365"};
    Run(cat); // page cache and loader warm for all
    Run(format);
    Run(check, 2);
    if (!other.empty())
        Run(otherCheck, 2);
    std::vector<Times> catTimes;
    std::vector<Times> formatTimes;
    std::vector<Times> checkTimes;
    std::vector<Times> otherFormatTimes;
    std::vector<Times> otherCheckTimes;
    std::vector<Times> weekTimes;
    std::vector<Times> yearTimes;
    for (int i = 0; i < runs; ++i) {
        catTimes.push_back(Run(cat));
        formatTimes.push_back(Run(format));
        checkTimes.push_back(Run(check, 2));
        if (!other.empty()) {
            otherFormatTimes.push_back(Run(otherFormat));
            otherCheckTimes.push_back(Run(otherCheck, 2));
        }
        weekTimes.push_back(Run(week, 2));
        yearTimes.push_back(Run(year, 2));
    }
    std::remove(file.c_str());
    const double catMedian = Median(catTimes, &Times::wall);
    const double formatMedian = Median(formatTimes, &Times::wall);
    const double checkMedian = Median(checkTimes, &Times::wall);
    const double formatCpu = Median(formatTimes, &Times::cpu);
    const double checkCpu = Median(checkTimes, &Times::cpu);
    std::printf("file:   %d triggers%s\n", triggers, spaced ? ", every record line saved differently" : "");
    std::printf("cat:    %.4f s (median of %d)\n", catMedian, runs);
    std::printf("format: %.4f s, CPU %.4f s (medians of %d)\n", formatMedian, formatCpu, runs);
    std::printf("check:  %.4f s, CPU %.4f s (medians of %d)\n", checkMedian, checkCpu, runs);
    std::printf("ratio:  format %.1f x cat, check %.1f x format (CPU %.1f x)\n", formatMedian / catMedian,
                checkMedian / formatMedian, checkCpu / formatCpu);
    if (!other.empty()) {
        const double otherFormatMedian = Median(otherFormatTimes, &Times::wall);
        const double otherCheckMedian = Median(otherCheckTimes, &Times::wall);
        const double otherFormatCpu = Median(otherFormatTimes, &Times::cpu);
        const double otherCheckCpu = Median(otherCheckTimes, &Times::cpu);
        std::printf("against %s: format %.4f s, CPU %.4f s; check %.4f s, CPU %.4f s; check %.1f x format "
                    "(CPU %.1f x)\n",
                    other.c_str(), otherFormatMedian, otherFormatCpu, otherCheckMedian, otherCheckCpu,
                    otherCheckMedian / otherFormatMedian, otherCheckCpu / otherFormatCpu);
    }
    std::printf("timeline: 7 days %.4f s, 365 days %.4f s (median of %d)\n", Median(weekTimes, &Times::wall),
                Median(yearTimes, &Times::wall), runs);
    return 0;
}
