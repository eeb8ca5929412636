#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace korvena::test {

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolResult runTool(const QString &program, const QStringList &args);
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// pdftotext -layout with runs of blanks collapsed to one and today's dates masked.
QString pdfText(const QString &path, int firstPage = 0, int lastPage = 0);
// One page's text with every blank removed (footers may be split by the extractor).
QString pageTextNoSpace(const QString &path, int page);
int pdfPageCount(const QString &path);
QString pdfFonts(const QString &path);
// qpdf --check passes and no warning is printed.
bool qpdfCheck(const QString &path, QString *details = nullptr);

// Compares with tests/reports/pdf/golden/<name>; on mismatch writes <name>.actual next to it and
// returns the diff (empty when equal).
std::string compareGolden(const QString &name, const QString &actual);

// A record in which every key the report and the card read holds a Polish text.
nlohmann::ordered_json fullRecord();
// A note of `words` numbered words ("słowo1 słowo2 ...").
QString numberedNote(int words);

} // namespace korvena::test
