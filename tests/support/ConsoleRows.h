#pragma once
#include <cstddef>
#include <regex>
#include <string>
#include <vector>

namespace OrxTest {

// How many times a console said lines that start with the text: a row that counts its repeats
// ("... (repeated N times)") stands for N + 1.
inline size_t CountConsoleLinesStartingWith(const std::vector<std::string>& rows, const std::string& text) {
  const std::regex countSuffix(R"( \(repeated (\d+) times?\)\n?$)");
  size_t copies = 0;
  for (const std::string& row : rows) {
    if (row.rfind(text, 0) != 0) continue;
    std::smatch repeats;
    copies += std::regex_search(row, repeats, countSuffix) ? 1 + std::stoul(repeats[1]) : 1;
  }
  return copies;
}

}  // namespace OrxTest
