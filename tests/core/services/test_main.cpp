#include "core/config/app_config.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The service delivers its results through the Qt event loop, so the tests need an application object.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // The records database of a sign-in lives in a folder of the run, never the user's; a configured
    // key keeps the sign-in tests free of key slots (the slot tests clear it for themselves).
    QTemporaryDir data;
    korvena::AppConfig::setDataDirectory(data.filePath(QStringLiteral("dane")));
    qputenv("KORVENA_RECORD_KEY", "Sign-in-tests-key-0123456789abcd");
    return RUN_ALL_TESTS();
}
