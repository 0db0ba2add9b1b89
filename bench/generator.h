#pragma once

#include <string>

// A trigger file of `triggers` triggers, each with a name comment, two conditions and
// two actions (seven lines with the empty line before each trigger). The same size
// always gives the same bytes, in the exact form the editor saves. With `spaced`, every
// record's line has two spaces after its first comma ("trigger = close,  1"): the
// records are the same, but each line is one that a save writes differently.
std::string GenerateTriggerFile(int triggers, bool spaced = false);

// `triggers` clock triggers that fire every hour, each at its own minute and second (3,600
// of them fire 86,400 times a day), each with one action.
std::string GenerateEveryHourFile(int triggers);

// `triggers` triggers of one event (contact 1 closing), each with a weekday and an hour
// condition and, with `dated`, a date, starting or stopping a show on one of the four
// playbacks: nearly every one conflicts with many before it. Without `dated` their
// conditions repeat every 168 triggers; with it nearly each has a time of its own (a day
// of the year and an hour), the most the conflict rule has to tell apart.
std::string GenerateOneEventFile(int triggers, bool dated = false);
