#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Prints the recovery code on one sheet through the system print dialog.
class RecoveryCodePrinter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // When set (tests), the sheet goes to this PDF file without a dialog.
    Q_PROPERTY(QString pdfPath READ pdfPath WRITE setPdfPath NOTIFY pdfPathChanged)

public:
    explicit RecoveryCodePrinter(QObject *parent = nullptr);

    QString pdfPath() const { return m_pdfPath; }
    void setPdfPath(const QString &path);

    // Empty on success or cancel; otherwise the message for the message bar.
    Q_INVOKABLE QString print(const QString &code, const QString &name, const QString &email);

signals:
    void pdfPathChanged();

private:
    QString m_pdfPath;
};
