// `triggertool format` against `cat` of the same generated file, run alternately in one
// process so that both see the same machine:
//   tool_bench TRIGGERTOOL [TRIGGERS] [RUNS]
// Prints the median wall time of each (process start to exit, output to /dev/null) and
// their ratio.
#include "generator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double Run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return std::chrono::duration<double>(end - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tool_bench TRIGGERTOOL [TRIGGERS] [RUNS]\n");
        return 64;
    }
    const std::string tool = argv[1];
    const int triggers = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 11;
    const std::string file = "/tmp/flarewick-toolbench-" + std::to_string(getpid()) + ".txt";
    std::ofstream(file, std::ios::binary) << GenerateTriggerFile(triggers);

    const std::vector<std::string> cat = {"cat", file};
    const std::vector<std::string> format = {tool, "format", file};
    Run(cat); // page cache and loader warm for both
    Run(format);
    std::vector<double> catTimes;
    std::vector<double> formatTimes;
    for (int i = 0; i < runs; ++i) {
        catTimes.push_back(Run(cat));
        formatTimes.push_back(Run(format));
    }
    std::remove(file.c_str());
    const double catMedian = Median(catTimes);
    const double formatMedian = Median(formatTimes);
    std::printf("file:   %d triggers\n", triggers);
    std::printf("cat:    %.4f s (median of %d)\n", catMedian, runs);
    std::printf("format: %.4f s (median of %d)\n", formatMedian, runs);
    std::printf("ratio:  %.1f x\n", formatMedian / catMedian);
    return 0;
}
