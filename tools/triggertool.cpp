#include "tools/triggertool.h"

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

std::string Location(const wxString& file, int line, int column) {
    return Utf8(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// Collects what the reader and the load report, in reading order.
class Diagnostics {
public:
    Diagnostics(Command command, std::string& err) : m_Command(command), m_Err(err) {}

    bool Reported() const { return m_Reported; }

    void OnReport(const qvConfigFileReport& report) {
        const std::string where = Location(report.file, report.line, report.column);
        switch (report.kind) {
        case qvConfigFileReport::Error: {
            const std::string text = report.text.empty() ? "syntax error" : Utf8(report.text);
            Emit(where + (m_Command == Command::Check ? "error: " : "") + text);
            break;
        }
        case qvConfigFileReport::Include:
            if (report.text.empty())
                Warn(where, "#include line without a file name is dropped");
            else
                Warn(where, "records of \"" + Utf8(report.text) +
                     "\" are saved into this file; the #include line is dropped");
            break;
        case qvConfigFileReport::LongLine:
            Warn(where, "line is longer than " + std::to_string(qvConfigFile::LineLength) +
                 " characters; the rest is cut");
            break;
        }
    }

    void OnLoad(qvLoadEvent event, const qvObject* record, const qvConfigFile& main) {
        if (m_Command != Command::Check)
            return;
        const qvConfigFile& reader = main.GetCurrentReader();
        const int line = reader.GetLineIndex();
        const std::string where = Location(reader.GetFileName(), line, 1);
        switch (event) {
        case qvLoadEvent::OrphanCondition:
            Warn(where, "condition before the first trigger is dropped");
            return;
        case qvLoadEvent::OrphanAction:
            Warn(where, "action before the first trigger is dropped");
            return;
        case qvLoadEvent::OtherKey:
            Warn(where, "line with the key \"" + Utf8(reader.GetKey()) + "\" is dropped");
            return;
        case qvLoadEvent::Trigger:
            Compare(reader, static_cast<const qvTriggerObject*>(record)->WriteLine());
            return;
        case qvLoadEvent::Condition:
            Compare(reader, static_cast<const qvConditionObject*>(record)->WriteLine());
            return;
        case qvLoadEvent::Action:
            Compare(reader, static_cast<const qvActionObject*>(record)->WriteLine());
            return;
        }
    }

private:
    // A record's saved text against the lines it was read from: the name comment
    // line (when the name came from another line) and the record line.
    void Compare(const qvConfigFile& reader, const wxString& written) {
        const int line = reader.GetLineIndex();
        wxString nameLine;
        wxString recordLine = written;
        const int lineEnd = written.Find("\r\n");
        if (lineEnd != wxNOT_FOUND) {
            nameLine = written.Left(lineEnd);
            recordLine = written.Mid(lineEnd + 2);
        }
        const int commentLine = reader.GetLastCommentLine();
        if (!nameLine.empty() && commentLine > 0 && commentLine != line &&
            reader.GetLine(commentLine - 1) != nameLine)
            Warn(Location(reader.GetFileName(), commentLine, 1), "name line is saved as \"" + Utf8(nameLine) +
                 "\"");
        const wxString& read = reader.GetLine(line - 1);
        if (read != recordLine || (commentLine == line && !nameLine.empty()))
            Warn(Location(reader.GetFileName(), line, 1), "record is saved as \"" +
                 Utf8(commentLine == line ? written : recordLine) + "\"");
    }

    void Warn(const std::string& where, const std::string& text) {
        if (m_Command == Command::Check)
            Emit(where + "warning: " + text);
    }

    void Emit(const std::string& line) {
        m_Err += line;
        m_Err += '\n';
        m_Reported = true;
    }

    Command m_Command;
    std::string& m_Err;
    bool m_Reported = false;
};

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

    Diagnostics diagnostics(command, err);
    qvScopedReportHook hook([&diagnostics](const qvConfigFileReport& report) { diagnostics.OnReport(report); });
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
    const bool opened = qvLoadTriggerFile(
        path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader) {
            diagnostics.OnLoad(event, record.get(), reader);
            triggers.Add(event, std::move(record));
        });
    if (!opened) {
        err += Utf8(qvFileNameForDisplay(path)) + ": Unable to find trigger file\n";
        return 1;
    }
    triggers.Finish();
    return diagnostics.Reported() ? 2 : 0;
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
