// A lesson's check: a condition on what the console report says after a
// step's last frame (docs/lesson-format.md), read by the same small grammar
// as the page's, with the same words for what is wrong with one:
//
//   check     = condition { "and" condition }
//   condition = quantity op number
//   op        = "==" | "!=" | "<" | "<=" | ">" | ">="
#pragma once

#include <string>
#include <vector>

struct LessonCondition {
  // In its one spelling: "step", "vector.q", "record 2 angle".
  std::string quantity;
  std::string op;
  double value = 0.0;
};

using LessonCheck = std::vector<LessonCondition>;

// Reads `text` into `check`; false with what is wrong in `error`.
bool parseLessonCheck(const std::string& text, LessonCheck& check, std::string& error);
