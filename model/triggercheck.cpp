/*
 * Turns what a load meets into a list of findings and prints them. Reader reports come in through
 * OnReport and load events through OnLoad; both end in Add, which puts the finding at the end of
 * m_Findings. For a delivered record, OnLoad first makes its saved text in m_Saved, then Compare
 * sets that against the lines the reader still holds. Finish comes last, because it adds the
 * finding of a stopped load and then trims the list's room. Findings are moved about by swapping,
 * so that their texts are not copied.
 */
#include "model/triggercheck.h"

#include "model/tablehelpers.h"

#include <algorithm>
#include <string_view>

namespace {

// Borrows the characters of `text`, so the view is good only while that string lives unchanged.
// With `end` left at npos the count is larger than what remains, and substr cuts it to the end of
// the text. `start` must not be past the length, or substr throws.
std::wstring_view View(const wxString& text, size_t start = 0, size_t end = wxString::npos) {
    return std::wstring_view(text.wc_str(), text.length()).substr(start, end - start);
}

// `before` "TEXT" as the findings quote a line.
wxString Quoting(const wchar_t* before, std::wstring_view text) {
    wxString quoted;
    // The one character extra is the closing quote; the opening one is the last character of
    // `before`.
    quoted.reserve(std::char_traits<wchar_t>::length(before) + text.length() + 1);
    quoted += before;
    quoted.append(text.data(), text.length());
    quoted += L'"';
    return quoted;
}

} // namespace

// Swaps field by field, so a field added to qvFinding must be added here too: otherwise it stays
// behind when a list grows, shrinks or moves its findings forward.
void qvSwapFindings(qvFinding& a, qvFinding& b) {
    std::swap(a.kind, b.kind);
    a.file.swap(b.file);
    std::swap(a.line, b.line);
    std::swap(a.column, b.column);
    a.text.swap(b.text);
}

void qvSetFinding(qvFinding& finding, qvFinding::Kind kind, const wxString& file, int line, int column,
                  wxString& text) {
    finding.kind = kind;
    finding.file = file;
    finding.line = line;
    finding.column = column;
    // The caller's `text` holds the finding's former text afterwards, which is empty for a finding
    // just made.
    finding.text.swap(text);
}

const wxString& qvFinding::Rule() const {
    return qvFindingRule(kind);
}

namespace {

// Has no default: a kind without a case falls through to the empty name, as Error does on purpose,
// and is then printed without brackets.
wxString RuleName(qvFinding::Kind kind) {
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
    case qvFinding::Conflict:
        return L"conflict";
    case qvFinding::PowerCut:
        return L"power-cut";
    case qvFinding::Error:
        break;
    }
    return wxString();
}

} // namespace

const wxString& qvFindingRule(qvFinding::Kind kind) {
    // Made once: a check of a large file prints hundreds of thousands of them.
    static const std::vector<wxString> names = [] {
        std::vector<wxString> made;
        // The place in the list is the enumerator's value, so Error must stay the first kind and
        // PowerCut the last. A kind added after PowerCut would get the empty name until this bound
        // is moved.
        for (int k = qvFinding::Error; k <= qvFinding::PowerCut; ++k)
            made.push_back(RuleName(static_cast<qvFinding::Kind>(k)));
        return made;
    }();
    static const wxString none;
    const int index = static_cast<int>(kind);
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : none;
}

wxString qvFormatFinding(const qvFinding& finding, bool marked) {
    // Plain appending: a check of a large file formats hundreds of thousands of these.
    wxString line;
    const wxString& rule = finding.Rule();
    // The 40 covers the rest: 4 characters around the numbers, 9 for "warning: ", 3 for the
    // brackets and their space, and at most 11 for each of the two ints, 38 together.
    line.reserve(finding.file.length() + finding.text.length() + rule.length() + 40);
    Append(line, finding.file, L':', finding.line, L':', finding.column, L": ");
    if (marked)
        line += finding.kind == qvFinding::Error ? L"error: " : L"warning: ";
    line += finding.text;
    if (marked && !rule.empty())
        Append(line, L" [", rule, L']');
    return line;
}

void qvFileChecker::Add(qvFinding::Kind kind, const wxString& file, int line, int column, wxString text) {
    // Must come before emplace_back: with room already there the vector does not grow by itself,
    // which would copy the texts it holds.
    qvRoomForOneMore(m_Findings, qvSwapFindings);
    m_Findings.emplace_back();
    qvSetFinding(m_Findings.back(), kind, file, line, column, text);
}

void qvFileChecker::Forget(size_t count) {
    // A count above the list's size empties the list.
    count = std::min(count, m_Findings.size());
    if (count == 0)
        return;
    // Swaps each kept finding `count` places forward, which carries the dropped ones to the end.
    // With a b c d e and a count of 2 the steps give c b a d e, c d a b e and c d e b a; the last
    // two are then erased.
    for (size_t i = count; i < m_Findings.size(); ++i)
        qvSwapFindings(m_Findings[i - count], m_Findings[i]);
    m_Findings.erase(m_Findings.end() - static_cast<std::ptrdiff_t>(count), m_Findings.end());
}

int qvFileChecker::Count(qvFinding::Kind kind) const {
    int count = 0;
    for (const qvFinding& finding : m_Findings)
        count += finding.kind == kind;
    return count;
}

void qvFileChecker::OnReport(const qvConfigFileReport& report) {
    // Handled before the m_Records test, because errors are kept in both modes.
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
    // The place of a finding comes from the reader that is current, not from `main` itself, so
    // file name, line and comment line belong together.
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
    // Cleared before the event is looked at, so that SavedText() is empty after an event without a
    // record.
    m_Saved.clear();
    auto keep = [this](wxString text) { m_Saved.swap(text); }; // the toolkit's strings have no move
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
        // The casts here are unchecked: the event alone says which class `record` has, so the two
        // must match.
        keep(static_cast<const qvTriggerObject*>(record)->WriteLine());
        break;
    case qvLoadEvent::Condition:
        keep(static_cast<const qvConditionObject*>(record)->WriteLine());
        break;
    case qvLoadEvent::Action:
        keep(static_cast<const qvActionObject*>(record)->WriteLine());
        break;
    }
    Compare(reader, m_Saved);
}

// A record's saved text against the lines it was read from: the name comment line
// (when the name came from another line) and the record line. Every record of a load
// comes here: nothing is copied unless it differs.
void qvFileChecker::Compare(const qvConfigFile& reader, const wxString& written) {
    // A written text is either the record alone or a name line, CR LF and the record. For "//
    // Spring\r\nX" lineEnd is 9 and recordStart 11; without a line break the record starts at 0.
    const int line = reader.GetLineIndex();
    const size_t lineEnd = written.find(L"\r\n");
    const bool named = lineEnd != wxString::npos && lineEnd > 0;
    const size_t recordStart = lineEnd == wxString::npos ? 0 : lineEnd + 2;
    const int commentLine = reader.GetLastCommentLine();
    // Only a name read from a line of its own is compared here. Line numbers count from 1 and
    // GetLine from 0, hence the minus one.
    if (named && commentLine > 0 && commentLine != line &&
        View(reader.GetLine(static_cast<size_t>(commentLine - 1))) != View(written, 0, lineEnd))
        Add(qvFinding::Changed, reader.GetFileName(), commentLine, 1,
            Quoting(L"name line is saved as \"", View(written, 0, lineEnd)));
    // A name that stood on the record's own line is saved as a line before it, which is a change
    // even if the record's words are the same. The finding then quotes the written text from its
    // start, name included.
    if (View(reader.GetLine(static_cast<size_t>(line - 1))) != View(written, recordStart) ||
        (commentLine == line && named))
        Add(qvFinding::Changed, reader.GetFileName(), line, 1,
            Quoting(L"record is saved as \"", View(written, commentLine == line ? 0 : recordStart)));
}

void qvFileChecker::Finish(const wxString& path, const qvLoadSummary& summary) {
    AddStopped(path, summary);
    // The editor keeps the findings as long as the document.
    qvFitRoom(m_Findings, qvSwapFindings);
}

void qvFileChecker::AddStopped(const wxString& path, const qvLoadSummary& summary) {
    // A stopLine of 0 means the file was read to its end, and an error on the last line leaves
    // nothing after it to lose.
    if (summary.stopLine <= 0 || summary.stopLine >= summary.lineCount)
        return;
    wxString records;
    // Adds one part of the list and skips zeros: 1 trigger, 2 conditions and 0 actions give "1
    // trigger, 2 conditions".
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
