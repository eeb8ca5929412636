#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QString>

#include <nlohmann/json.hpp>

class QPagedPaintDevice;

namespace korvena {

// A report that could not be produced; what() carries the Polish reason.
class ReportError : public QException {
public:
    explicit ReportError(QString message)
        : _message(std::move(message))
        , _utf8(_message.toUtf8())
    {
    }
    const char *what() const noexcept override { return _utf8.constData(); }
    QString message() const { return _message; }
    void raise() const override { throw *this; }
    ReportError *clone() const override { return new ReportError(*this); }

private:
    QString _message;
    QByteArray _utf8;
};

// The diagnostic report (five chapters, for parents and specialists) and the printed diagnostic card,
// as PDF bytes and files; the print dialog belongs to the application (CardPrinter).
class DiagnosticPdfGenerator {
public:
    // Registers Roboto Regular and Bold from the resources; call once on the main thread at start-up.
    // Later calls do nothing. Returns false when a font could not be loaded.
    static bool registerFonts();

    // The report as PDF bytes. Safe off the UI thread once the fonts are registered. Throws ReportError.
    static QByteArray generateBytes(const nlohmann::ordered_json &record);
    // generateBytes on the thread pool; a failure arrives as ReportError in the future.
    static QFuture<QByteArray> generateBytesAsync(const nlohmann::ordered_json &record);
    // Writes the report to `path` through a temporary file; returns an error text, empty on success.
    static QString writeReportPdf(const nlohmann::ordered_json &record, const QString &path);

    // "Diagnoza_SI_" + name (or "Nieznane") with spaces as "_" + ".pdf".
    static QString documentName(const nlohmann::ordered_json &record);
    // Paints the card onto any paged device (a printer set up by its owner, or a PDF writer).
    // Throws ReportError.
    static void paintCard(const nlohmann::ordered_json &record, QPagedPaintDevice *device);
    // Writes the card as an A4 PDF through a temporary file; returns an error text, empty on success.
    static QString generateCardPdf(const nlohmann::ordered_json &record, const QString &path);
    // The card as A4 PDF bytes. Throws ReportError.
    static QByteArray generateCardBytes(const nlohmann::ordered_json &record);
};

} // namespace korvena
