#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korvena::backup {

// One stored diagnosis offered for a child's export.
struct ExportCandidate {
    qint64 id = 0;
    QString name;
    QString createdAt;
};

// The diagnoses stored under the same child's name as row `id` (compared as the list's search does:
// case-insensitive, spaces around ignored), newest first with `id` itself first. nullopt with
// `error` set when the database cannot be read or there is no such row.
std::optional<QList<ExportCandidate>> childDiagnoses(qint64 id, QString *error);

// Writes one ZIP at `outPath` with, for each row of `ids`, the report PDF, the card PDF and the record
// as indented UTF-8 JSON, and a note on what each file is. Rows are read through DatabaseHelper; the
// PDFs need a QGuiApplication. `outPath` appears only when complete. Empty on success; `badInput`
// tells a row that is missing or does not open from a failure to write.
QString exportDiagnoses(const QList<qint64> &ids, const QString &outPath,
    const std::function<void(double)> &progress = {}, bool *badInput = nullptr);

// The note's name inside the archive and the names of one diagnosis's files.
QString exportNoteName();
QString exportFolderName(const ExportCandidate &row);

} // namespace korvena::backup
