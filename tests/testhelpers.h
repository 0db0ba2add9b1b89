#pragma once

#include "triggerfile/configfile.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Lets GoogleTest print wxString values as text.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text.utf8_str() << '"'; }

// A fresh directory that is removed with everything in it.
class TempDir {
public:
    TempDir() {
#ifdef _WIN32
        // No mkdtemp in Windows' C library: a fresh name in the user's temporary folder.
        for (int attempt = 0; m_Path.empty(); ++attempt) {
            const wxString name = wxFileName::GetTempDir() +
                                  wxString::Format("\\flarewick-test-%lu-%d", wxGetProcessId(), attempt);
            if (!wxDirExists(name) && wxMkdir(name))
                m_Path = name;
        }
#else
        char name[] = "/tmp/flarewick-test-XXXXXX";
        m_Path = wxString::FromUTF8(mkdtemp(name));
#endif
    }
    ~TempDir() { wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE); }
    wxString Path(const wxString& name) const { return m_Path + wxFileName::GetPathSeparator() + name; }
    const wxString& Dir() const { return m_Path; }

    // Writes raw bytes and returns the path.
    wxString Write(const wxString& name, const std::string& bytes) const {
        const wxString path = Path(name);
        std::ofstream(std::string(path.utf8_str()), std::ios::binary) << bytes;
        return path;
    }

    std::vector<wxString> Entries() const {
        std::vector<wxString> names;
        wxDir dir(m_Path);
        wxString name;
        for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
            names.push_back(name);
        return names;
    }

private:
    wxString m_Path;
};

#ifdef _WIN32
// A program run as the shell would run it, its output and errors going to files; its
// exit code. Windows' shell quotes with double quotes and drops the outer pair of the
// line, and std::system returns the exit code itself.
inline int RunProgram(std::string program, const std::vector<std::string>& args, const wxString& out,
                      const wxString& err) {
    for (char& c : program)
        c = c == '/' ? '\\' : c;
    std::string command = "\"\"" + program + "\"";
    for (const std::string& arg : args)
        command += " \"" + arg + "\"";
    command += " >\"" + std::string(out.utf8_str()) + "\" 2>\"" + std::string(err.utf8_str()) + "\"\"";
    return std::system(command.c_str());
}
#endif

inline std::string ReadBytes(const wxString& path) {
    std::ifstream in(std::string(path.utf8_str()), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Records every report of the reader while it lives.
class ReportRecorder {
public:
    ReportRecorder()
        : m_Hook([this](const qvConfigFileReport& report) { m_Reports.push_back(report); }) {}

    const std::vector<qvConfigFileReport>& Reports() const { return m_Reports; }

    std::vector<qvConfigFileReport> Errors() const {
        std::vector<qvConfigFileReport> errors;
        for (const auto& report : m_Reports)
            if (report.kind == qvConfigFileReport::Error)
                errors.push_back(report);
        return errors;
    }

    // "LINE:COLUMN:TEXT" per error, joined with "|": easy to compare in a table.
    std::string ErrorSummary() const {
        std::string summary;
        for (const auto& report : Errors()) {
            if (!summary.empty())
                summary += "|";
            summary += std::to_string(report.line) + ":" + std::to_string(report.column) + ":" +
                       std::string(report.text.utf8_str());
        }
        return summary;
    }

private:
    std::vector<qvConfigFileReport> m_Reports;
    qvScopedReportHook m_Hook;
};
