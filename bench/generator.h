#pragma once

#include <string>

// A trigger file of `triggers` triggers, each with a name comment, two conditions and
// two actions (seven lines with the empty line before each trigger). The same size
// always gives the same bytes, in the exact form the editor saves.
std::string GenerateTriggerFile(int triggers);
