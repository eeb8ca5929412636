#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::cli {

inline constexpr std::string_view analyzeUsage
    = "korvena analyze PLIK.json   (\"-\" czyta ze standardowego wejścia)";

// korvena analyze FILE.json | -
// Prints the engine's hypotheses as one compact JSON array and a newline.
// Exit status: 0 done, 2 wrong usage or unusable input (nothing on out), 1 output failed.
int runAnalyze(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);

} // namespace korvena::cli
