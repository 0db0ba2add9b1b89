/*
 * Turns lines from the config reader into trigger, condition and action records, and turns records
 * back into the bytes of a file. Loading passes each record to a callback, which can collect them
 * with qvAppendToTriggerList or hand them on one trigger at a time through qvTriggerStream. Pasted
 * text takes the same reader but is accepted or refused as a whole. In the other direction
 * qvTriggerFileWriter joins the records' WriteLine() texts, each encoded by qvAppendUtf8. A
 * condition or action belongs to the nearest trigger before it, so order carries meaning
 * throughout.
 */
#include "model/triggerdocument.h"

#include <algorithm>

#include "triggerfile/configfile.h"
#include "triggerfile/filename.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The positions are the case numbers of the switches below and the indexes in CountUnreadRecords,
// so a new key goes before the nullptr that ends the table and after the present ones.
const wchar_t* const Keys[] = {L"trigger", L"condition", L"action", nullptr};

// The record kinds on the lines the reader never reached, told by their keys alone.
void CountUnreadRecords(const qvConfigFile& reader, qvLoadSummary& summary) {
    for (size_t index = static_cast<size_t>(reader.GetStopLine()); index < reader.GetLineCount(); ++index) {
        const wxString line = reader.GetLine(index);
        size_t start = 0;
        while (start < line.length() && line[start] == L' ')
            ++start;
        // The key ends at a space or at the equals sign, so "trigger=clock" and "  trigger =
        // clock" both give "trigger". An empty line gives an empty key, which matches nothing.
        size_t end = start;
        while (end < line.length() && line[end] != L' ' && line[end] != L'=')
            ++end;
        const wxString key = line.Mid(start, end - start);
        if (key == Keys[0])
            ++summary.unreadTriggers;
        else if (key == Keys[1])
            ++summary.unreadConditions;
        else if (key == Keys[2])
            ++summary.unreadActions;
    }
}

} // namespace

// Each record's constructor takes its values from the line the reader stands on, so a record is
// built before the next ProcessNextLine(). When the file cannot be opened, neither the callback
// nor `summary` is touched.
bool qvLoadTriggerFile(const wxString& path, const qvLoadCallback& callback, qvLoadSummary* summary) {
    qvConfigFile reader(path, CONFIG_KEY_VALUES);
    if (!reader.OpenFile())
        return false;
    bool haveTrigger = false;
    while (reader.ProcessNextLine()) {
        switch (reader.GetStringIndex(Keys, -1)) {
        case 0:
            // Set once and never cleared: only the lines before the first trigger are orphans, and
            // later conditions and actions have a trigger to join.
            haveTrigger = true;
            callback(qvLoadEvent::Trigger, std::make_unique<qvTriggerObject>(&reader), reader);
            break;
        case 1:
            if (haveTrigger)
                callback(qvLoadEvent::Condition, std::make_unique<qvConditionObject>(&reader), reader);
            else
                callback(qvLoadEvent::OrphanCondition, nullptr, reader);
            break;
        case 2:
            if (haveTrigger)
                callback(qvLoadEvent::Action, std::make_unique<qvActionObject>(&reader), reader);
            else
                callback(qvLoadEvent::OrphanAction, nullptr, reader);
            break;
        default:
            callback(qvLoadEvent::OtherKey, nullptr, reader);
            break;
        }
    }
    if (summary) {
        *summary = qvLoadSummary{};
        summary->lineCount = static_cast<int>(reader.GetLineCount());
        summary->stopLine = reader.GetStopLine();
        // A stop line of 0 means the file was read to its end; counting from there would report
        // every record as unread.
        if (summary->stopLine > 0)
            CountUnreadRecords(reader, *summary);
    }
    return true;
}

// A code point that UTF-8 cannot hold (a lone surrogate) is written as U+FFFD: the
// toolkit's converter would give nothing for the whole line. Where wchar_t is 16 bits
// (Windows) a character beyond U+FFFF is a surrogate pair. Written straight into room
// made ahead (at most three bytes per UTF-16 or UTF-32 unit below U+10000, four above).
void qvAppendUtf8(std::string& out, const wxString& text) {
    const wchar_t* chars = text.wc_str();
    const size_t length = text.length();
    // The ASCII start of the text (most often all of it) one byte a character, without
    // first making room for four.
    size_t ascii = 0;
    while (ascii < length && static_cast<uint32_t>(chars[ascii]) < 0x80)
        ++ascii;
    // Text already in `out` stays, as the writer appends line after line to one string. The resize
    // comes before the pointer is taken, because growing the string can move its bytes.
    const size_t start = out.size();
    out.resize(start + ascii + 4 * (length - ascii));
    char* p = &out[start];
    for (size_t i = 0; i < ascii; ++i)
        *p++ = static_cast<char>(chars[i]);
    for (size_t i = ascii; i < length; ++i) {
        uint32_t c = static_cast<uint32_t>(chars[i]);
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length) {
            const uint32_t low = static_cast<uint32_t>(chars[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half of a pair carries ten bits. D83D DE00 gives 10000 + (3D << 10) + 200 =
                // 1F600 (hexadecimal), written below as F0 9F 98 80. The extra step of `i` keeps
                // the low half from being encoded again.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Must follow the joining of pairs: a joined character is beyond U+FFFF by now, so only a
        // half without its partner is still in the surrogate range.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        // The branches write the leading bytes and the line after them writes the last six bits
        // for all lengths. U+00E9 becomes C3 A9: C0 | 3, then 80 | 29.
        if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    // Cuts off the room that was not used; "é" alone reserved four bytes and wrote two.
    out.resize(static_cast<size_t>(p - out.data()));
}

bool qvReadPastedText(const wxString& text, qvPastedRecords& records, wxString* error) {
    qvConfigFile reader("pasted text", CONFIG_KEY_VALUES);
    std::string utf8;
    qvAppendUtf8(utf8, text);
    wxString first;
    const qvScopedReportHook hook([&](const qvConfigFileReport& report) {
        // Only the first error is kept, since later ones may just follow from it; reports of other
        // kinds do not refuse the text.
        if (report.kind != qvConfigFileReport::Error || !first.empty())
            return;
        const wxString line = report.line >= 1 && static_cast<size_t>(report.line) <= reader.GetLineCount()
                                  ? reader.GetLine(static_cast<size_t>(report.line - 1))
                                  : wxString();
        first = wxString::Format("Line %d:%d of the pasted text: %s\n%s", report.line, report.column,
                                 report.text.empty() ? wxString("syntax error") : report.text, line);
    });
    // After the hook: reading the text reports what it holds that is no character.
    reader.ReadText(utf8, false);
    // Whatever the caller had in `records` is replaced, not added to.
    records = qvPastedRecords{};
    while (reader.ProcessNextLine()) {
        const qvObject* last = nullptr;
        switch (reader.GetStringIndex(Keys, -1)) {
        case 0:
            records.triggers.push_back(qvTriggerEntry{});
            records.triggers.back().trigger = std::make_unique<qvTriggerObject>(&reader);
            last = records.triggers.back().trigger.get();
            break;
        case 1: {
            // Unlike a file load, which drops records before the first trigger, a paste keeps them
            // in `loose`. That entry's trigger stays null, so it must not be given to AddEntry(),
            // which dereferences the trigger.
            qvTriggerEntry& entry = records.triggers.empty() ? records.loose : records.triggers.back();
            entry.conditions.push_back(std::make_unique<qvConditionObject>(&reader));
            last = entry.conditions.back().get();
            break;
        }
        case 2: {
            qvTriggerEntry& entry = records.triggers.empty() ? records.loose : records.triggers.back();
            entry.actions.push_back(std::make_unique<qvActionObject>(&reader));
            last = entry.actions.back().get();
            break;
        }
        default: // other keys: dropped, as a load drops them
            continue;
        }
        // `last` points at the record itself, not at the unique_ptr holding it, so it stays valid
        // when the vectors grow. It is valid only as long as the record lives.
        records.lines.emplace_back(last, reader.GetLine(static_cast<size_t>(reader.GetLineIndex() - 1)));
    }
    // Checked after the loop because errors can be reported while lines are being processed, when
    // earlier records are already stored.
    if (first.empty())
        return true;
    if (error)
        *error = first;
    // Nothing of a refused text is handed over, not even the records read before the error.
    records = qvPastedRecords{};
    return false;
}

void qvTriggerFileWriter::AddLine(const wxString& line) {
    // Taken before the append so that only the new bytes are searched for line ends. A record with
    // a name, "// Doors" and its trigger line, counts as two.
    const size_t start = m_Out->size();
    qvAppendUtf8(*m_Out, line);
    m_Out->append("\r\n");
    // A name line and a line end inside a name count as reading counts them.
    m_Lines += static_cast<int>(std::count(m_Out->begin() + static_cast<std::ptrdiff_t>(start), m_Out->end(), '\n'));
}

void qvTriggerFileWriter::AddTrigger(const qvTriggerObject& trigger) {
    m_Out->append("\r\n");
    // The empty line counts too: a first trigger with a one-line name has the empty line as 1, its
    // name as 2 and its record as 3, which is what GetLineCount() then returns.
    ++m_Lines;
    AddLine(trigger.WriteLine());
}

void qvTriggerFileWriter::AddCondition(const qvConditionObject& condition) { AddLine(condition.WriteLine()); }

void qvTriggerFileWriter::AddAction(const qvActionObject& action) { AddLine(action.WriteLine()); }

void qvTriggerFileWriter::AddEntry(const qvTriggerEntry& entry) {
    AddTrigger(*entry.trigger);
    for (const auto& condition : entry.conditions)
        AddCondition(*condition);
    for (const auto& action : entry.actions)
        AddAction(*action);
}

// The casts are not checked at run time, so `event` must tell the record's real type. A condition
// or action needs a trigger in the list already, as back() of an empty list is undefined;
// qvLoadTriggerFile keeps to this by sending orphan events, which fall to the default and add
// nothing.
void qvAppendToTriggerList(qvTriggerList& list, qvLoadEvent event, std::unique_ptr<qvObject> record) {
    switch (event) {
    case qvLoadEvent::Trigger:
        list.push_back(qvTriggerEntry{});
        list.back().trigger.reset(static_cast<qvTriggerObject*>(record.release()));
        break;
    case qvLoadEvent::Condition:
        list.back().conditions.emplace_back(static_cast<qvConditionObject*>(record.release()));
        break;
    case qvLoadEvent::Action:
        list.back().actions.emplace_back(static_cast<qvActionObject*>(record.release()));
        break;
    default:
        break;
    }
}

std::string qvComposeTriggerFile(const qvTriggerList& list) {
    qvTriggerFileWriter writer;
    for (const qvTriggerEntry& entry : list)
        writer.AddEntry(entry);
    return writer.TakeText();
}

void qvTriggerStream::Add(qvLoadEvent event, std::unique_ptr<qvObject> record) {
    // The previous trigger is complete only when the next one begins, so it is handed on before
    // the new one is added. This keeps at most one trigger in m_Current; before the first there is
    // nothing to hand on.
    if (event == qvLoadEvent::Trigger)
        Finish();
    qvAppendToTriggerList(m_Current, event, std::move(record));
}

// Must also be called once after the load, or the last trigger never reaches the handler. The
// records are destroyed on return, so the handler may not keep the reference or pointers into the
// entry.
void qvTriggerStream::Finish() {
    for (const qvTriggerEntry& entry : m_Current)
        m_Handler(entry);
    m_Current.clear();
}
