#include "badfiles.h"
#include "model/fileidentity.h"
#include "tools/triggertool.h"

#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun Dump(const wxString& path) {
    ToolRun run;
    wxArrayString args;
    args.push_back("dump");
    args.push_back(path);
    run.status = qvRunTriggerTool(args, run.out, run.err);
    return run;
}

TEST(BadFilesTest, TheToolSaysWhatIsWrongAndDumpsWhatCouldBeRead) {
    TempDir dir;
    for (const BadFile& file : MakeBadFiles(dir)) {
        SCOPED_TRACE(file.name);
        std::string err;
        if (!file.opens)
            err = std::string(file.path.utf8_str()) + ": Unable to find trigger file\n";
        for (const BadFileReport& report : file.reports)
            err += std::string(report.file.utf8_str()) + ":" + std::to_string(report.line) + ":" +
                   std::to_string(report.column) + ": " +
                   (report.text.empty() ? std::string("syntax error") : std::string(report.text.utf8_str())) +
                   "\n";
        const ToolRun run = Dump(file.path);
        EXPECT_EQ(run.status, !file.opens ? 1 : file.reports.empty() ? 0 : 2);
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, file.tree);
    }
}

// What is no file at all is named as the editor's box names it.
TEST(BadFilesTest, AFolderAFifoOrADeviceIsNamed) {
    TempDir dir;
    const wxString fifo = dir.Path("fifo.txt");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    const std::pair<wxString, std::string> cases[] = {
        {dir.Dir(), "It is a folder, not a file."},
        {fifo, "It is a named pipe (FIFO), not a file."},
        {"/dev/null", "It is a device, not a file."},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        const ToolRun run = Dump(path);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string(path.utf8_str()) + ": Unable to find trigger file: " + reason + "\n");
        EXPECT_EQ(reason, std::string(qvDescribeOpenFailure(path).utf8_str()));
    }
}

// Root reads a file whatever its permissions, so the table above may find it readable.
// Here the tool runs as an unprivileged user when it can, and must not find the file.
TEST(BadFilesTest, AFileWithoutReadPermissionIsNotFound) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "trigger = poweron\n");
    ASSERT_EQ(chmod(path.fn_str(), 0), 0);
    ASSERT_EQ(chmod(dir.Dir().fn_str(), 0755), 0);
    const std::string expected = std::string(path.utf8_str()) + ": Unable to find trigger file\n";
    if (geteuid() != 0) {
        const ToolRun run = Dump(path);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, expected);
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(3);
        const ToolRun run = Dump(path);
        _exit(run.status == 1 && run.err == expected && run.out.empty() ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not drop privileges, 4: the file was read";
}

// The real program with its stdout as `setup` leaves it in the child, its stderr to a
// file; `args` are bytes, as the shell hands them over.
struct Executed {
    int status = -1;
    std::string err;
};

Executed Execute(const std::vector<std::string>& args, const std::function<void()>& setup,
                 const char* locale = "C.UTF-8") {
    TempDir scratch;
    const std::string errPath(scratch.Path("err").utf8_str());
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || dup2(err, 2) < 0)
            _exit(120);
        close(err);
        setup();
        setenv("LC_ALL", locale, 1);
        std::vector<char*> argv{const_cast<char*>(TRIGGERTOOL_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(TRIGGERTOOL_PATH, argv.data());
        _exit(121);
    }
    Executed run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.err = ReadBytes(scratch.Path("err"));
    return run;
}

std::function<void()> OutputTo(const std::string& path) {
    return [path] {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 1) < 0)
            _exit(122);
        close(fd);
    };
}

// Output that did not arrive whole is an error of its own (74): "triggertool format x > y
// && mv y x" must not replace x with a cut text. A full device, a closed stdout, a file
// size limit reached part way, a full disk (where a tmpfs can be mounted).
TEST(BadFilesTest, OutputThatCannotBeWrittenIsAnError) {
    TempDir dir;
    const std::string small(dir.Write("small.txt", "trigger = poweron\nx y\n").utf8_str());
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "trigger = close, " + std::to_string(i) + "\naction = 1, start, 2\n";
    const std::string big(dir.Write("big.txt", text).utf8_str());
    const std::string diagnostic = small + ":2:3: syntax error\n";
    const std::string noSpace = "triggertool: cannot write the output: No space left on device\n";
    wxFileName::Mkdir(dir.Path("small-disk"));
    const bool tmpfs = mount("flarewick", dir.Path("small-disk").fn_str(), "tmpfs", 0, "size=64k") == 0;
    const std::string onTmpfs(dir.Path("small-disk/out.txt").utf8_str());
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::function<void()> setup;
        std::string err;
    } cases[] = {
        {"format to /dev/full", {"format", small}, OutputTo("/dev/full"), diagnostic + noSpace},
        {"dump to /dev/full", {"dump", big}, OutputTo("/dev/full"), noSpace},
        {"stdout closed",
         {"format", small},
         [] { close(1); },
         diagnostic + "triggertool: cannot write the output: Bad file descriptor\n"},
        {"file size limit",
         {"format", big},
         [&] {
             signal(SIGXFSZ, SIG_IGN);
             rlimit limit{64 << 10, 64 << 10};
             setrlimit(RLIMIT_FSIZE, &limit);
             OutputTo(std::string(dir.Path("limited.txt").utf8_str()))();
         },
         "triggertool: cannot write the output: File too large\n"},
        {"64 KiB tmpfs", {"dump", big}, OutputTo(onTmpfs), noSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.name == "64 KiB tmpfs" && !tmpfs) {
            std::printf("[ NOTE     ] no tmpfs can be mounted here; /dev/full stands in\n");
            continue;
        }
        const Executed run = Execute(c.args, c.setup);
        EXPECT_EQ(run.status, 74);
        EXPECT_EQ(run.err, c.err);
    }
    if (tmpfs)
        umount2(dir.Path("small-disk").fn_str(), MNT_DETACH);
    // Written whole, the same run succeeds as ever.
    const Executed whole = Execute({"dump", big}, OutputTo(std::string(dir.Path("whole.txt").utf8_str())));
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
}

std::function<void()> ErrorsTo(const std::string& path) {
    return [path] {
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd < 0 || dup2(fd, 2) < 0)
            _exit(122);
        close(fd);
    };
}

// check's findings are its output, on stderr: when they cannot be written whole, that is
// the same error (74) as for the other commands' output. An agenda and a timeline stop at
// their first write that failed: the whole span asked for here (880 million firings) takes
// about 40 seconds of CPU time, and the child may spend five.
TEST(BadFilesTest, FindingsAndAgendasThatCannotBeWritten) {
    TempDir dir;
    std::string dropped;
    for (int i = 0; i < 20000; ++i)
        dropped += "speed = " + std::to_string(i) + "\n";
    const std::string findings(
        dir.Write("findings.txt", "trigger = poweron\naction = 1, stop\n" + dropped).utf8_str());
    std::string hourly;
    // The first 1,000 alone: each firing a line of their timeline, 88 million in the span asked for.
    std::string fewer;
    for (int i = 0; i < 10000; ++i) {
        if (i == 1000)
            fewer = hourly;
        hourly += "trigger = clock, \"" + std::to_string(i % 60) + ":" + std::to_string(i / 60 % 60) +
                  "\"\naction = 1, start, 2\n";
    }
    const std::string every(dir.Write("hourly.txt", hourly).utf8_str());
    const std::string timeline(dir.Write("timeline.txt", fewer).utf8_str());
    const std::string noSpace = "triggertool: cannot write the output: No space left on device\n";
    auto withCpuLimit = [](const std::function<void()>& setup) {
        return [setup] {
            const rlimit cpu{5, 5};
            setrlimit(RLIMIT_CPU, &cpu);
            setup();
        };
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void()> setup;
        int status;
        std::string err; // what reaches the stderr file, when stderr is one
    } cases[] = {
        {"check's findings to a full device", {"check", findings}, ErrorsTo("/dev/full"), 74, ""},
        {"check's findings written whole",
         {"check", findings},
         OutputTo(std::string(dir.Path("out.txt").utf8_str())),
         2,
         ""},
        {"agenda to a full device",
         {"agenda", every, "--from", "2027-01-01", "--days", "3660"},
         withCpuLimit(OutputTo("/dev/full")),
         74,
         noSpace},
        {"timeline to a full device",
         {"timeline", timeline, "--from", "2027-01-01", "--days", "3660"},
         withCpuLimit(OutputTo("/dev/full")),
         74,
         noSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Executed run = Execute(c.args, c.setup);
        EXPECT_EQ(run.status, c.status);
        if (c.status == 74)
            EXPECT_EQ(run.err, c.err);
        else
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 20000) << run.err.substr(0, 200);
    }
}

// A file name is the system's bytes: one that is no UTF-8 opens in any locale, and is
// shown with U+FFFD for what cannot be shown.
TEST(BadFilesTest, ANameThatIsNoTextOpens) {
    TempDir dir;
    const std::string folder(dir.Dir().utf8_str());
    const std::string name = folder + "/caf\xe9.txt";
    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("trigger = poweron \nx y\n", file); // the space is not saved: check warns
    std::fclose(file);
    const std::string shown = folder + "/caf\xef\xbf\xbd.txt";
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        const std::string out = folder + "/out.txt";
        Executed run = Execute({"dump", name}, OutputTo(out), locale);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, shown + ":2:3: syntax error\n");
        EXPECT_EQ(ReadBytes(wxString::FromUTF8(out.c_str())), "Power on\n  Conditions\n  Actions\n");
        // check's warnings name the file as its errors do.
        run = Execute({"check", name}, OutputTo(out), locale);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(shown + ":2:3: error: syntax error\n"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(shown + ":1:1: warning: "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("caf\xf4"), std::string::npos) << run.err;
        run = Execute({"dump", folder + "/missing\xff.txt"}, OutputTo(out), locale);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, folder + "/missing\xef\xbf\xbd.txt: Unable to find trigger file\n");
    }
    unlink(name.c_str()); // the toolkit could not name it to remove it
}

// An include name is text: a Latin-1 file naming "caf\xe9.txt" means the file named
// "café.txt", whose name the system holds as UTF-8, not the file named by that byte.
TEST(BadFilesTest, ALatin1IncludeNameOpensTheFileOfThatName) {
    TempDir dir;
    dir.Write(wxString::FromUTF8("caf\xc3\xa9.txt"), "action = 1, stop\n");
    const std::string byteNamed = std::string(dir.Dir().utf8_str()) + "/caf\xe9.txt";
    std::FILE* file = std::fopen(byteNamed.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("action = 2, stop\n", file);
    std::fclose(file);
    const ToolRun run = Dump(dir.Write("trigger.txt", "trigger = poweron\n#include = caf\xe9.txt\n"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, PowerOnWith({"Stop playback 1"}));
    unlink(byteNamed.c_str());
}

// The tool takes FILE as the editor does, from the working folder to an absolute path,
// so a file without a folder part resolves its includes as with one; the path shown is
// the one typed. An absolute include name is read from beside the file in both.
TEST(BadFilesTest, ABareFileNameReadsAsTheEditorReadsIt) {
    TempDir dir;
    const wxString inc = dir.Write("inc.txt", "action = 1, stop\nx y\n");
    dir.Write("trigger.txt",
              "trigger = poweron\n#include = \"" + std::string(inc.utf8_str()) + "\"\n#include = inc.txt\n");
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Dir()));
    const ToolRun bare = Dump("trigger.txt");
    const ToolRun dotted = Dump("./trigger.txt");
    const ToolRun absolute = Dump(dir.Path("trigger.txt"));
    wxSetWorkingDirectory(cwd);
    EXPECT_EQ(bare.err, "trigger.txt:2:1: Unable to open include file\ninc.txt:2:3: syntax error\n");
    EXPECT_EQ(dotted.err, "./trigger.txt:2:1: Unable to open include file\n./"
                          "/inc.txt:2:3: syntax error\n");
    const std::string shown(dir.Dir().utf8_str());
    EXPECT_EQ(absolute.err, shown + "/trigger.txt:2:1: Unable to open include file\n" + shown +
                                "/"
                                "/inc.txt:2:3: syntax error\n");
    for (const ToolRun* run : {&bare, &dotted, &absolute}) {
        EXPECT_EQ(run->status, 2);
        EXPECT_EQ(run->out, PowerOnWith({"Stop playback 1"}));
    }
}

} // namespace
