#include "badfiles.h"
#include "tools/triggertool.h"

#include <grp.h>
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

} // namespace
