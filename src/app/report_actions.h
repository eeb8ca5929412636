#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace korvena {

// Report commands a page starts with a record it holds as JSON text.
class ReportActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ReportActions *instance();
    static ReportActions *create(QQmlEngine *, QJSEngine *);

    // Prints the diagnostic card through the system print dialog. Returns the text for the red
    // message bar, empty when printed or cancelled.
    Q_INVOKABLE QString printCard(const QString &recordJson);

    // Tests: the print dialog is skipped and the card goes to this PDF file; empty restores the dialog.
    Q_INVOKABLE void printToFileForTesting(const QString &pdfPath);
    // Tests: the document name of the last card sent to the test file.
    Q_INVOKABLE QString lastPrintedDocumentForTesting() const { return m_lastDocument; }

private:
    explicit ReportActions(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QString m_lastDocument;
};

} // namespace korvena
