#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "test_support.h"

#include <memory>

namespace korvena {
class AuthService;
}

// Every QML test run gets real services on a temporary data folder.
class QmlTestSetup : public QObject {
    Q_OBJECT
public:
    QmlTestSetup();
    ~QmlTestSetup() override;

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    TestSupport m_support;
    std::unique_ptr<korvena::AuthService> m_auth;
};
