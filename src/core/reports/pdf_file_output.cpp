// DiagnosticPdfGenerator: the report and the card as PDF bytes and files.
#include "core/reports/diagnostic_pdf_generator.h"

#include "core/config/logging.h"
#include "core/record/record_view.h"
#include "core/reports/diagnostic_documents.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPdfWriter>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <mutex>

namespace korvena {

using Json = nlohmann::ordered_json;
using namespace pdf;
using documents::fontFamilyName;

namespace {

// Font registration runs once per process; fontsLoaded keeps its result for every later call.
std::once_flag fontsOnce;
bool fontsLoaded = false;

// Throws before any document is built when the fonts are missing, so no output is painted in a
// fallback face.
void ensureFonts()
{
    DiagnosticPdfGenerator::registerFonts();
    if (!fontsLoaded)
        throw ReportError(QStringLiteral("Nie można wczytać czcionek Roboto"));
}

// Returns an empty string on success, otherwise the error text. write signals failure by throwing
// a std::exception, which discards the temporary file so that nothing appears at path.
QString saveAtomically(const QString &path, const std::function<void(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("nie można utworzyć pliku %1: %2").arg(path, file.errorString());
    try {
        write(file);
    } catch (const std::exception &e) {
        file.cancelWriting();
        return QString::fromUtf8(e.what());
    }
    if (!file.commit())
        return QStringLiteral("nie można zapisać pliku %1: %2").arg(path, file.errorString());
    return {};
}

} // namespace

bool DiagnosticPdfGenerator::registerFonts()
{
    std::call_once(fontsOnce, [] {
        // A face registered before the system fonts are listed loses to a system face of the
        // same name (Debian's Roboto, or a WOFF2 Material Icons that is slow to decode);
        // registered after them, it replaces it.
        (void)QFontDatabase::families();
        const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Roboto-Regular.ttf"));
        const int bold = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Roboto-Bold.ttf"));
        // Both faces must load, and both must report the family name the documents ask for; a file
        // that loads under another family still counts as failure.
        fontsLoaded = regular >= 0 && bold >= 0
            && QFontDatabase::applicationFontFamilies(regular).contains(fontFamilyName)
            && QFontDatabase::applicationFontFamilies(bold).contains(fontFamilyName);
        if (!fontsLoaded)
            qCWarning(lcReports, "Błąd czcionek: nie można wczytać Roboto z zasobów");
    });
    // Calls after the first return the stored result without retrying.
    return fontsLoaded;
}

QByteArray DiagnosticPdfGenerator::generateBytes(const Json &record)
{
    // The fonts are checked first; a ReportError from ensureFonts passes out unchanged.
    ensureFonts();
    try {
        PdfDocument doc = documents::buildReport(RecordView(record));
        return doc.toPdf(QStringLiteral("Karta Diagnostyczna SI"));
    } catch (const ReportError &) {
        throw;
    } catch (const std::exception &e) {
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

QFuture<QByteArray> DiagnosticPdfGenerator::generateBytesAsync(const Json &record)
{
    // Forcing registration here makes the call_once body run on this thread, not on a pool thread;
    // the worker's ensureFonts then only reads the stored result.
    registerFonts(); // on the caller's thread, normally the UI thread
    // record is captured by copy, so the caller's JSON may change or go away once this returns.
    return QtConcurrent::run([record] { return generateBytes(record); });
}

// Returns an empty string on success, or the ReportError message. The file is opened only after
// the bytes are complete, so a generation error writes nothing.
QString DiagnosticPdfGenerator::writeReportPdf(const Json &record, const QString &path)
{
    QByteArray bytes;
    try {
        bytes = generateBytes(record);
    } catch (const ReportError &e) {
        return e.message();
    }
    return saveAtomically(path, [&](QIODevice &out) {
        // A short write throws, which makes saveAtomically cancel the file.
        if (out.write(bytes) != bytes.size())
            throw std::runtime_error(out.errorString().toStdString());
    });
}

QString DiagnosticPdfGenerator::documentName(const Json &record)
{
    // A missing name gives "Diagnoza_SI_Nieznane.pdf". Only spaces are replaced, e.g. "a b" gives
    // "Diagnoza_SI_a_b.pdf"; other characters stay as they are.
    QString name = documents::textOr(RecordView(record), "name", QStringLiteral("Nieznane"));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("Diagnoza_SI_") + name + QStringLiteral(".pdf");
}

// The device must already have its page set up; the card is painted straight onto it.
void DiagnosticPdfGenerator::paintCard(const Json &record, QPagedPaintDevice *device)
{
    ensureFonts();
    try {
        PdfDocument doc = documents::buildCard(RecordView(record));
        doc.paint(device);
    } catch (const ReportError &) {
        throw;
    } catch (const std::exception &e) {
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

// Unlike generateCardPdf, errors leave this function as exceptions rather than as a returned
// message.
QByteArray DiagnosticPdfGenerator::generateCardBytes(const Json &record)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in an inner scope so that it is gone before bytes is returned.
        QPdfWriter writer(&buffer);
        setupA4(&writer);
        writer.setCreator(QStringLiteral("Korvena"));
        writer.setTitle(documentName(record));
        paintCard(record, &writer);
    }
    return bytes;
}

QString DiagnosticPdfGenerator::generateCardPdf(const Json &record, const QString &path)
{
    // The writer is destroyed at the end of the lambda, before saveAtomically commits the file.
    return saveAtomically(path, [&](QIODevice &out) {
        QPdfWriter writer(&out);
        setupA4(&writer);
        writer.setCreator(QStringLiteral("Korvena"));
        writer.setTitle(documentName(record));
        paintCard(record, &writer);
    });
}

} // namespace korvena
