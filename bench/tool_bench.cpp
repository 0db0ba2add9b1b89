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
    if (args.empty() || otherMissing) {
        std::fprintf(stderr,
                     "usage: tool_bench TRIGGERTOOL [TRIGGERS] [RUNS] [--spaced] [--against OTHER]\n");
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
