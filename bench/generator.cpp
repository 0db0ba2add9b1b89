/*
 * Builds trigger file text in memory for the benchmarks, as CRLF lines with a blank line before
 * each trigger. Each value is worked out from the trigger's index by remainders, with nothing
 * random, so equal arguments give equal text and runs can be compared. The three generators share
 * no state; they differ in how far their triggers spread over events and times.
 */
#include "generator.h"

std::string GenerateTriggerFile(int triggers, bool spaced) {
    static const char* const Days[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
    static const char* const Months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "okt", "nov", "dec"};
    std::string text;
    text.reserve(static_cast<size_t>(triggers) * 170);
    for (int i = 0; i < triggers; ++i) {
        const std::string n = std::to_string(i);
        const std::string playback = std::to_string(i % 4 + 1);
        text += "\r\n// Trigger number " + n + "\r\n";
        switch (i % 4) {
        case 0:
            text += "trigger = close, " + playback + "\r\n";
            break;
        case 1:
            text += "trigger = clock, \"" + std::to_string(i % 24) + "h" + std::to_string(i % 60) + ":0\"\r\n";
            break;
        case 2:
            text += "trigger = midi_note_on, " + std::to_string(i % 128) + "\r\n";
            break;
        default:
            text += "trigger = dmx_on, " + std::to_string(i % 512 + 1) + "\r\n";
            break;
        }
        // The offset of 3 keeps the two weekdays different for every index.
        text += std::string("condition = weekday, ") + Days[i % 7] + ", " + Days[(i + 3) % 7] + "\r\n";
        // Days stop at 28 so that each exists in every month. The range may run over the year's
        // end: index 8 gives "9 sep" to "9 feb".
        text += "condition = date, \"" + std::to_string(i % 28 + 1) + " " + Months[i % 12] + "\", \"" +
                std::to_string(i % 28 + 1) + " " + Months[(i + 5) % 12] + "\"\r\n";
        text += "action = " + playback + ", start, " + std::to_string(i % 99 + 1) + "\r\n";
        text += "action = " + playback + ", stop\r\n";
    }
    if (!spaced)
        return text;
    std::string lines;
    lines.reserve(text.size() + static_cast<size_t>(triggers) * 5);
    size_t start = 0;
    while (start < text.size()) {
        // Relies on every line ending in CRLF, the last one too: a failed find would wrap round to
        // 1 here.
        const size_t end = text.find("\r\n", start) + 2;
        const size_t comma = text.find(',', start);
        // Blank lines hold no comma of their own, so the one found lies past `end` and they are
        // copied unchanged.
        if (text.compare(start, 2, "//") != 0 && comma < end) {
            lines.append(text, start, comma + 1 - start);
            lines += ' ';
            lines.append(text, comma + 1, end - comma - 1);
        } else {
            lines.append(text, start, end - start);
        }
        start = end;
    }
    return lines;
}

std::string GenerateEveryHourFile(int triggers) {
    std::string text;
    for (int i = 0; i < triggers; ++i) {
        // Minute and second without an hour: index 75 gives "1:15". Times stay distinct up to 3600
        // triggers, then repeat.
        text +=
            "\r\ntrigger = clock, \"" + std::to_string(i / 60 % 60) + ":" + std::to_string(i % 60) + "\"\r\n";
        text += "action = " + std::to_string(i % 4 + 1) + ", start, " + std::to_string(i % 99 + 1) + "\r\n";
    }
    return text;
}

std::string GenerateOneEventFile(int triggers, bool dated) {
    static const char* const Days[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
    static const char* const Months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "okt", "nov", "dec"};
    std::string text;
    for (int i = 0; i < triggers; ++i) {
        text += "\r\n// Trigger number " + std::to_string(i) + "\r\ntrigger = close, 1\r\n";
        text += std::string("condition = weekday, ") + Days[i % 7] + ", " + Days[(i + 2) % 7] + "\r\n";
        // With dates, the day changes at each trigger, the hour every 28 and the month every 672
        // (28 * 24), so a combination returns only after 8064. Index 700 gives hour 1 on "1 feb".
        const int hour = dated ? i / 28 % 24 : i % 24;
        text += "condition = hour, " + std::to_string(hour) + ", " + std::to_string((hour + 5) % 24) + "\r\n";
        if (dated)
            text +=
                "condition = date, \"" + std::to_string(i % 28 + 1) + " " + Months[i / 672 % 12] + "\"\r\n";
        const std::string playback = std::to_string(i % 4 + 1);
        text += i % 3 == 0 ? "action = " + playback + ", stop\r\n"
                           : "action = " + playback + ", start, " + std::to_string(i % 5 + 1) + "\r\n";
    }
    return text;
}
