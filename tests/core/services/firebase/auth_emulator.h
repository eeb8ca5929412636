#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

namespace korvena {
struct FirebaseOptions;
}

namespace korvena::test {

// The Auth emulator of firebase-tools, run by the test on free ports of 127.0.0.1.
class AuthEmulator {
public:
    AuthEmulator();
    ~AuthEmulator();
    AuthEmulator(const AuthEmulator &) = delete;
    AuthEmulator &operator=(const AuthEmulator &) = delete;

    // Starts it and waits until it answers; returns an error text, empty on success.
    QString start();
    void stop();
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // "127.0.0.1:PORT", the form of FIREBASE_AUTH_EMULATOR_HOST.
    QString host() const;
    static QString projectId() { return QStringLiteral("demo-korvena"); }
    // The emulator takes any web API key of the usual shape.
    static QString apiKey() { return QStringLiteral("AIzaSyTest-Korvena-Emulator-Key-0000000"); }

    // Deletes every account (the emulator's own REST call).
    bool clearAccounts();
    // The code of the latest password-reset e-mail to `email` the emulator "sent"; empty if none.
    QString passwordResetCode(const QString &email);
    // What the e-mail's link does: sets `newPassword` with that code. False when refused.
    bool resetPassword(const QString &oobCode, const QString &newPassword);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A relay on 127.0.0.1 between the backend and the emulator, on the test's thread. It passes every
// request on, and can keep the answer to the next one whose request line and body contain given
// texts: the platform acts on it, the client hears nothing and times out (an answer lost on the way).
class LossyRelay {
public:
    explicit LossyRelay(QString upstreamHost);
    bool listen();
    QString host() const;
    void loseNextAnswer(QByteArray requestLinePart, QByteArray bodyPart);
    bool lostOne() const { return m_lost; }

private:
    void serve(QTcpSocket *client);

    QTcpServer m_server;
    QString m_upstreamHost;
    QByteArray m_linePart;
    QByteArray m_bodyPart;
    bool m_lost = false;
};

// The backend's options for an emulator at `host`, with short request timeouts.
FirebaseOptions emulatorOptions(const QString &host);

// The shared emulator of this test binary, started on first use and stopped at exit.
AuthEmulator &sharedEmulator();
// Empty when the shared emulator runs; otherwise why it does not.
QString sharedEmulatorError();
// The shared emulator, running and without accounts: empty, or why not.
QString readySharedEmulator();
void stopSharedEmulator();

// A free TCP port on 127.0.0.1 at the time of the call.
quint16 freePort();

// A blocking HTTP request on the calling thread; the status, or -1 without a reply.
int httpRequest(const QByteArray &verb, const QUrl &url, int timeoutMs, QByteArray *body = nullptr);

} // namespace korvena::test
