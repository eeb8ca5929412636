#pragma once

#include "core/reports/handbook_pdf_generator.h"

#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvena::test {

// Runs the event loop until the future is done: the actions finish on the application's thread.
template <typename T> T await(QFuture<T> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return future.result();
}

QByteArray readAll(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// A handbook folder of its own and a temporary folder of its own (TMPDIR). `opened` lists what was
// handed to the browser, for fixtures that install an opener recording it (`opens`: whether opening
// "succeeds").
class HandbookFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the handbook and every image (each image's bytes differ) into the asset folder.
    void writeAssets(const QString &html);
    QString imageFile(const QString &name) const;
    QString tempFile(const QString &name) const;

    QTemporaryDir assets;
    QTemporaryDir temp;
    QStringList opened;
    bool opens = true;

private:
    QByteArray previousTmp;
};

} // namespace korvena::test
