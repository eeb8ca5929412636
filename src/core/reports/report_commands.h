#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class QGuiApplication;

namespace korvena::reports {

// korvena report FILE.json OUT.pdf  /  korvena card FILE.json OUT.pdf
// args are the words after the command's name (the cli dispatcher's handler form).
// Exit status: 0 written, 2 wrong usage or unusable input (nothing written), 1 the PDF could not be
// produced or saved (an existing OUT.pdf is left as it was).
int runReport(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);
int runCard(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);

inline constexpr const char *reportUsage = "korvena report PLIK.json WYNIK.pdf";
inline constexpr const char *cardUsage = "korvena card PLIK.json WYNIK.pdf";

// A QGuiApplication for a command that paints PDFs (offscreen without a display); null when one exists.
std::unique_ptr<QGuiApplication> guiApplicationForPdf();

// QPdfWriter needs a QGuiApplication: one is made (offscreen without a display) when the process has
// no application yet; the caller keeps it for as long as it paints.
std::unique_ptr<QGuiApplication> ensureGuiApplication();

// The same from main()'s argv: argv[1] is "report" or "card".
int runReportCommand(int argc, char **argv);
int runCardCommand(int argc, char **argv);

} // namespace korvena::reports
