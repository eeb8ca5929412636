#include "auth_emulator.h"

#include "core/services/firebase_auth_backend.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <memory>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace korvena::test {

namespace {

constexpr int kStartTimeoutMs = 120000;

} // namespace

quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

int httpRequest(const QByteArray &verb, const QUrl &url, int timeoutMs, QByteArray *body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, verb));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (body)
        *body = reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : -1;
}

LossyRelay::LossyRelay(QString upstreamHost)
    : m_upstreamHost(std::move(upstreamHost))
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection())
            serve(client);
    });
}

bool LossyRelay::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString LossyRelay::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
}

void LossyRelay::loseNextAnswer(QByteArray requestLinePart, QByteArray bodyPart)
{
    m_linePart = std::move(requestLinePart);
    m_bodyPart = std::move(bodyPart);
    m_lost = false;
}

void LossyRelay::serve(QTcpSocket *client)
{
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
        *buffer += client->readAll();
        // One whole request: its headers and the body they announce.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer->left(end);
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer->size() < end + 4 + length)
            return;
        const QByteArray body = buffer->mid(end + 4, length);
        const QByteArray requestLine = head.left(head.indexOf('\r'));
        buffer->remove(0, end + 4 + length);

        // Upstream on a connection of its own, closed after the answer.
        QByteArray forwarded;
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray lower = line.toLower();
            if (!lower.startsWith("connection:") && !lower.startsWith("keep-alive:"))
                forwarded += line.trimmed() + "\r\n";
        }
        forwarded += "Connection: close\r\n\r\n" + body;
        const bool lose
            = !m_linePart.isEmpty() && requestLine.contains(m_linePart) && body.contains(m_bodyPart);
        if (lose) {
            m_linePart.clear();
            m_lost = true;
        }
        auto *upstream = new QTcpSocket(client);
        auto answer = std::make_shared<QByteArray>();
        QObject::connect(upstream, &QTcpSocket::readyRead, upstream,
            [upstream, answer] { *answer += upstream->readAll(); });
        QObject::connect(upstream, &QTcpSocket::disconnected, client, [client, upstream, answer, lose] {
            *answer += upstream->readAll();
            upstream->deleteLater();
            if (!lose)
                client->write(*answer);
        });
        const QStringList hostPort = m_upstreamHost.split(QLatin1Char(':'));
        upstream->connectToHost(hostPort.value(0), quint16(hostPort.value(1).toUInt()));
        upstream->write(forwarded);
    });
}

FirebaseOptions emulatorOptions(const QString &host)
{
    FirebaseOptions o;
    o.apiKey = AuthEmulator::apiKey();
    o.projectId = AuthEmulator::projectId();
    o.emulatorHost = host;
    o.requestTimeoutMs = 5000;
    return o;
}

AuthEmulator::AuthEmulator() = default;

AuthEmulator::~AuthEmulator()
{
    stop();
}

QString AuthEmulator::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString AuthEmulator::start()
{
    const QString root = qEnvironmentVariable("KORVENA_TEST_SOURCE_DIR");
    const QString cli
        = QDir(root).filePath(QStringLiteral("node_modules/firebase-tools/lib/bin/firebase.js"));
    if (root.isEmpty() || !QFile::exists(cli))
        return QStringLiteral("firebase-tools is not installed (%1 is missing): run `npm ci` in %2 "
                              "(scripts/setup.sh does)")
            .arg(cli, root);
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return QStringLiteral("node is not on PATH; the Auth emulator runs on Node.js");
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder for the emulator");

    m_port = freePort();
    const quint16 hubPort = freePort();
    const quint16 loggingPort = freePort();
    if (!m_port || !hubPort || !loggingPort)
        return QStringLiteral("no free port on 127.0.0.1");
    const QString config = m_dir.filePath(QStringLiteral("firebase.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1").arg(config);
    file.write(
        QStringLiteral(R"({"emulators":{"auth":{"host":"127.0.0.1","port":%1},)"
                       R"("hub":{"host":"127.0.0.1","port":%2},"logging":{"host":"127.0.0.1","port":%3},)"
                       R"("ui":{"enabled":false},"singleProjectMode":true}})")
            .arg(m_port)
            .arg(hubPort)
            .arg(loggingPort)
            .toUtf8());
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CI skips the CLI's message-of-the-day fetch; its config store stays in the temporary folder.
    env.insert(QStringLiteral("CI"), QStringLiteral("true"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("FIREBASE_AUTH_EMULATOR_HOST"));
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_dir.path());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
    // A test binary that crashes takes the emulator with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    m_process.start(node,
        { cli, QStringLiteral("emulators:start"), QStringLiteral("--only"), QStringLiteral("auth"),
            QStringLiteral("--project"), projectId(), QStringLiteral("--config"), config });
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("cannot start node: %1").arg(m_process.errorString());

    const QUrl probe(QStringLiteral("http://%1/").arg(host()));
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning)
            return QStringLiteral("the Auth emulator exited:\n%1")
                .arg(QString::fromUtf8(m_process.readAll()));
        if (httpRequest("GET", probe, 1000) == 200)
            return {};
        m_process.waitForReadyRead(200);
    }
    const QString output = QString::fromUtf8(m_process.readAll());
    stop();
    return QStringLiteral("the Auth emulator did not answer within %1 s:\n%2")
        .arg(kStartTimeoutMs / 1000)
        .arg(output);
}

void AuthEmulator::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool AuthEmulator::clearAccounts()
{
    const QUrl url(QStringLiteral("http://%1/emulator/v1/projects/%2/accounts").arg(host(), projectId()));
    return httpRequest("DELETE", url, 10000) == 200;
}

QString AuthEmulator::passwordResetCode(const QString &email)
{
    const QUrl url(QStringLiteral("http://%1/emulator/v1/projects/%2/oobCodes").arg(host(), projectId()));
    QByteArray body;
    if (httpRequest("GET", url, 10000, &body) != 200)
        return {};
    QString code;
    for (const QJsonValue &entry :
        QJsonDocument::fromJson(body).object().value(QStringLiteral("oobCodes")).toArray()) {
        const QJsonObject o = entry.toObject();
        if (o.value(QStringLiteral("email")).toString() == email
            && o.value(QStringLiteral("requestType")).toString() == QLatin1String("PASSWORD_RESET"))
            code = o.value(QStringLiteral("oobCode")).toString();
    }
    return code;
}

bool AuthEmulator::resetPassword(const QString &oobCode, const QString &newPassword)
{
    const QUrl url(QStringLiteral("http://%1/identitytoolkit.googleapis.com/v1/accounts:resetPassword?key=%2")
                       .arg(host(), apiKey()));
    const QByteArray body = QJsonDocument(
        QJsonObject { { QStringLiteral("oobCode"), oobCode },
            { QStringLiteral("newPassword"),
                newPassword } }).toJson(QJsonDocument::Compact);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(10000);
    std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

namespace {

std::unique_ptr<AuthEmulator> &sharedSlot()
{
    static std::unique_ptr<AuthEmulator> emulator;
    return emulator;
}

QString &sharedError()
{
    static QString error;
    return error;
}

} // namespace

AuthEmulator &sharedEmulator()
{
    auto &slot = sharedSlot();
    if (!slot) {
        slot = std::make_unique<AuthEmulator>();
        sharedError() = slot->start();
    }
    return *slot;
}

QString sharedEmulatorError()
{
    sharedEmulator();
    return sharedError();
}

QString readySharedEmulator()
{
    if (const QString error = sharedEmulatorError(); !error.isEmpty())
        return error;
    if (!sharedEmulator().clearAccounts())
        return QStringLiteral("the Auth emulator did not delete its accounts");
    return {};
}

void stopSharedEmulator()
{
    sharedSlot().reset();
}

} // namespace korvena::test
