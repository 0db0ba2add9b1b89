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
