#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korvena::compare {

// korvena compare PLIK.json... --out WYNIK.pdf
// Each file holds one visit: a diagnosis record, or a patients row ({"id", "name", "data_json",
// "created_at"}) whose time stamp orders the visits. Exit status: 0 written, 2 wrong usage or
// unusable input (nothing written), 1 the PDF could not be produced or saved.
int runCompare(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);

inline constexpr const char *compareUsage = "korvena compare PLIK.json... --out WYNIK.pdf";

} // namespace korvena::compare
