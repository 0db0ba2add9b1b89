#include "model/triggercheck.h"

wxString qvFindingRule(qvFinding::Kind kind) {
    switch (kind) {
    case qvFinding::DroppedLine:
        return L"dropped-line";
    case qvFinding::DroppedComment:
        return L"comment-dropped";
    case qvFinding::Include:
        return L"include-inlined";
    case qvFinding::LongLine:
        return L"line-cut";
    case qvFinding::Changed:
        return L"saved-differently";
    case qvFinding::LoadStopped:
        return L"load-stopped";
    case qvFinding::NeverHolds:
        return L"never-holds";
    case qvFinding::NeverFires:
        return L"never-fires";
    case qvFinding::NoActions:
        return L"no-actions";
    case qvFinding::OutOfRange:
        return L"out-of-range";
    case qvFinding::LineTooLong:
        return L"line-too-long";
    case qvFinding::NotReadBack:
        return L"not-read-back";
    case qvFinding::NotUnderstood:
        return L"not-understood";
    case qvFinding::SameEvent:
        return L"same-event";
    case qvFinding::Error:
        break;
    }
    return wxString();
}

wxString qvFormatFinding(const qvFinding& finding, bool marked) {
    wxString line = wxString::Format("%s:%d:%d: ", finding.file, finding.line, finding.column);
    if (marked)
        line += finding.kind == qvFinding::Error ? "error: " : "warning: ";
    line += finding.text;
    if (marked && !finding.rule.empty())
        line += " [" + finding.rule + "]";
    return line;
}

void qvFileChecker::Add(qvFinding::Kind kind, const wxString& file, int line, int column, const wxString& text) {
    m_Findings.push_back(qvFinding{kind, file, line, column, text, qvFindingRule(kind)});
}

int qvFileChecker::Count(qvFinding::Kind kind) const {
    int count = 0;
    for (const qvFinding& finding : m_Findings)
        count += finding.kind == kind;
    return count;
}

void qvFileChecker::OnReport(const qvConfigFileReport& report) {
    if (report.kind == qvConfigFileReport::Error) {
        Add(qvFinding::Error, report.file, report.line, report.column,
            report.text.empty() ? wxString("syntax error") : report.text);
        return;
    }
    if (!m_Records)
        return;
    switch (report.kind) {
    case qvConfigFileReport::Include:
        if (report.text.empty())
            Add(qvFinding::DroppedLine, report.file, report.line, report.column,
                "#include line without a file name is dropped");
        else
            Add(qvFinding::Include, report.file, report.line, report.column,
                "records of \"" + report.text + "\" are saved into this file; the #include line is dropped");
        break;
    case qvConfigFileReport::LongLine:
        Add(qvFinding::LongLine, report.file, report.line, report.column,
            wxString::Format("line is longer than %d characters; the rest is cut", qvConfigFile::LineLength));
        break;
    case qvConfigFileReport::Comment:
        Add(qvFinding::DroppedComment, report.file, report.line, report.column, "comment is dropped");
        break;
    case qvConfigFileReport::Error:
        break;
    }
}

void qvFileChecker::OnLoad(qvLoadEvent event, const qvObject* record, const qvConfigFile& main) {
    if (!m_Records)
        return;
    const qvConfigFile& reader = main.GetCurrentReader();
    const int line = reader.GetLineIndex();
    const wxString& file = reader.GetFileName();
    auto dropped = [&](const wxString& text) {
        // A name comment of a dropped line goes with it, unless it stands on that line.
        const int commentLine = reader.GetLastCommentLine();
        if (commentLine > 0 && commentLine != line)
            Add(qvFinding::DroppedComment, file, commentLine, 1, "comment is dropped");
        Add(qvFinding::DroppedLine, file, line, 1, text);
    };
    switch (event) {
    case qvLoadEvent::OrphanCondition:
        dropped("condition before the first trigger is dropped");
        return;
    case qvLoadEvent::OrphanAction:
        dropped("action before the first trigger is dropped");
        return;
    case qvLoadEvent::OtherKey:
        dropped("line with the key \"" + wxString(reader.GetKey()) + "\" is dropped");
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

// A record's saved text against the lines it was read from: the name comment line
// (when the name came from another line) and the record line.
void qvFileChecker::Compare(const qvConfigFile& reader, const wxString& written) {
    const int line = reader.GetLineIndex();
    wxString nameLine;
    wxString recordLine = written;
    const int lineEnd = written.Find("\r\n");
    if (lineEnd != wxNOT_FOUND) {
        nameLine = written.Left(lineEnd);
        recordLine = written.Mid(lineEnd + 2);
    }
    const int commentLine = reader.GetLastCommentLine();
    if (!nameLine.empty() && commentLine > 0 && commentLine != line && reader.GetLine(commentLine - 1) != nameLine)
        Add(qvFinding::Changed, reader.GetFileName(), commentLine, 1, "name line is saved as \"" + nameLine + "\"");
    const wxString& read = reader.GetLine(line - 1);
    if (read != recordLine || (commentLine == line && !nameLine.empty()))
        Add(qvFinding::Changed, reader.GetFileName(), line, 1,
            "record is saved as \"" + (commentLine == line ? written : recordLine) + "\"");
}

void qvFileChecker::Finish(const wxString& path, const qvLoadSummary& summary) {
    if (summary.stopLine <= 0 || summary.stopLine >= summary.lineCount)
        return;
    wxString records;
    auto count = [&records](int number, const char* one, const char* many) {
        if (number == 0)
            return;
        if (!records.empty())
            records += ", ";
        records += wxString::Format("%d %s", number, number == 1 ? one : many);
    };
    count(summary.unreadTriggers, "trigger", "triggers");
    count(summary.unreadConditions, "condition", "conditions");
    count(summary.unreadActions, "action", "actions");
    if (records.empty())
        records = "no records";
    Add(qvFinding::LoadStopped, path, summary.stopLine, 1,
        wxString::Format("reading stops here: lines %d-%d (%s) are not loaded and a save drops them",
                         summary.stopLine + 1, summary.lineCount, records));
}
