#include "tools/triggertool.h"

#include "model/triggercheck.h"
#include "model/triggerdocument.h"
#include "triggerfile/configfile.h"
#include "triggerfile/filename.h"

#include <cerrno>
#include <cstring>

namespace {

const char Usage[] = "Usage: triggertool COMMAND FILE\n"
                     "\n"
                     "Reads a trigger file as the Flarewick editor does.\n"
                     "\n"
                     "Commands:\n"
                     "  dump FILE    print the tree the editor shows, one item per line\n"
                     "  format FILE  print exactly the bytes the editor saves for FILE\n"
                     "  check FILE   report what opening and saving FILE in the editor would\n"
                     "               change or lose\n"
                     "\n"
                     "Options:\n"
                     "  --help       show this help and exit\n"
                     "  --version    show the version and exit\n"
                     "\n"
                     "Diagnostics go to stderr as PATH:LINE:COLUMN: TEXT.\n"
                     "Exit status: 0 nothing reported, 1 FILE cannot be opened,\n"
                     "2 something was reported, 64 bad usage, 74 the output could not\n"
                     "be written whole.\n";

enum class Command { Dump, Format, Check };

std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// A text for the terminal: control characters from a file or its name are written as
// escapes, so that a file can neither drive the terminal nor break a diagnostic's line.
std::string Escaped(const wxString& text) {
    wxString safe;
    safe.reserve(text.length());
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        if (code == '\n')
            safe += "\\n";
        else if (code == '\r')
            safe += "\\r";
        else if (code == '\t')
            safe += "\\t";
        else if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            safe += wxString::Format("\\x%02x", code);
        else
            safe += c;
    }
    return Utf8(safe);
}

// Every command prints the reader's errors; check also marks them and prints what a
// save would change or lose.
bool PrintFindings(const std::vector<qvFinding>& findings, Command command, std::string& err) {
    bool reported = false;
    for (const qvFinding& finding : findings) {
        const bool error = finding.kind == qvFinding::Error;
        if (!error && command != Command::Check)
            continue;
        err += Escaped(qvFormatFinding(finding, command == Command::Check));
        err += '\n';
        reported = true;
    }
    return reported;
}

void Dump(const qvTriggerEntry& entry, std::string& out) {
    out += Utf8(entry.trigger->GetTitle()) + "\n  Conditions\n";
    for (const auto& condition : entry.conditions)
        out += "    " + Utf8(condition->GetTitle()) + "\n";
    out += "  Actions\n";
    for (const auto& action : entry.actions)
        out += "    " + Utf8(action->GetTitle()) + "\n";
}

} // namespace

int qvRunTriggerTool(const wxArrayString& args, std::string& out, std::string& err, const qvToolOutput& emit) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out += Usage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out += "triggertool " FLAREWICK_VERSION "\n";
        return 0;
    }
    Command command;
    if (args.size() == 2 && args[0] == "dump")
        command = Command::Dump;
    else if (args.size() == 2 && args[0] == "format")
        command = Command::Format;
    else if (args.size() == 2 && args[0] == "check")
        command = Command::Check;
    else {
        err += Usage;
        return 64;
    }
    const wxString& path = args[1];

    qvFileChecker checker(command == Command::Check);
    qvScopedReportHook hook([&checker](const qvConfigFileReport& report) { checker.OnReport(report); });
    // Each trigger is written out once the next one starts and the output goes on in
    // pieces, so a large file costs no more memory than a small one.
    qvTriggerFileWriter writer(out);
    qvTriggerStream triggers([&](const qvTriggerEntry& entry) {
        if (command == Command::Dump)
            Dump(entry, out);
        else if (command == Command::Format)
            writer.AddEntry(entry);
        if (emit && out.size() >= 64 * 1024)
            emit(out);
    });
    qvLoadSummary summary;
    const bool opened = qvLoadTriggerFile(
        path,
        [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader) {
            checker.OnLoad(event, record.get(), reader);
            triggers.Add(event, std::move(record));
        },
        &summary);
    if (!opened) {
        err += Escaped(qvFileNameForDisplay(path)) + ": Unable to find trigger file\n";
        return 1;
    }
    triggers.Finish();
    checker.Finish(path, summary);
    return PrintFindings(checker.GetFindings(), command, err) ? 2 : 0;
}

int qvRunTriggerToolOn(const wxArrayString& args, std::FILE* out, std::FILE* err) {
    int failure = 0; // errno of the first write to `out` that failed
    auto write = [&](std::string& text) {
        if (failure == 0 && !text.empty()) {
            errno = 0;
            if (std::fwrite(text.data(), 1, text.size(), out) != text.size())
                failure = errno ? errno : EIO;
        }
        text.clear(); // keeps its capacity for the next piece
    };
    std::string outText;
    std::string errText;
    int status = qvRunTriggerTool(args, outText, errText, write);
    write(outText);
    errno = 0;
    if (std::fflush(out) != 0 && failure == 0)
        failure = errno ? errno : EIO;
    errno = 0;
    if (std::fclose(out) != 0 && failure == 0)
        failure = errno ? errno : EIO;
    if (failure != 0) {
        errText += std::string("triggertool: cannot write the output: ") + std::strerror(failure) + "\n";
        status = 74;
    }
    std::fwrite(errText.data(), 1, errText.size(), err);
    std::fflush(err);
    return status;
}
