#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::gait {

inline constexpr std::string_view gaitFrameUsage
    = "korvena gait-frame ID KROK FAZA WYNIK.png [--size SZERxWYS] [--theme light|dark]";

// korvena gait-frame ID STEP PHASE OUT.png [--size WxH] [--theme light|dark]
// Writes one frame of a gait drawing as PNG (400x200, light theme unless told).
// Exit status: 0 written, 2 wrong usage (nothing written), 1 the file could not be saved.
int runGaitFrame(
    const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);

} // namespace korvena::gait
