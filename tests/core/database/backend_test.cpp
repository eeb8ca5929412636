/*
 * Implements BackendTest's setup and raw access for both stores. On the server backend each test
 * gets a freshly created database, which the program finds through KORVENA_DATABASE_URL and which
 * TearDown drops. The local backend leaves that variable unset. rawExec and rawColumn go past
 * DatabaseHelper to whichever store is in use.
 */
#include "backend_test.h"

#include "core/database/db_helper.h"

#include <QAtomicInt>
#include <QCoreApplication>

namespace korvena::test {

// Names are t<pid>_<n>, drawn from an atomic counter, so tests and processes running at once get
// different databases.
QString useFreshServerDatabase(QString *name)
{
    static QAtomicInt counter;
    QString error;
    PgTestServer *server = PgTestServer::shared(&error);
    EXPECT_NE(server, nullptr) << error.toStdString();
    if (!server)
        return {};
    DatabaseHelper::instance().close();
    *name
        = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    const QString url = server->createDatabase(*name, &error);
    EXPECT_FALSE(url.isEmpty()) << error.toStdString();
    qputenv("KORVENA_DATABASE_URL", url.toUtf8());
    return url;
}

void BackendTest::SetUp()
{
    StorageTest::SetUp();
    // Unset first, so a URL left by an earlier server test does not send a local run to the
    // server.
    qunsetenv("KORVENA_DATABASE_URL");
    if (onServer()) {
        ASSERT_FALSE(useFreshServerDatabase(&_database).isEmpty());
        _server = PgTestServer::shared();
    }
}

void BackendTest::TearDown()
{
    StorageTest::TearDown();
    qunsetenv("KORVENA_DATABASE_URL");
    if (_server)
        _server->dropDatabase(_database);
}

QString BackendTest::rawExec(const QString &sql)
{
    if (!onServer())
        return RawDb(databasePath()).exec(sql);
    QString error;
    _server->query(_database, sql, &error);
    return error;
}

QStringList BackendTest::rawColumn(const QString &sql)
{
    if (!onServer())
        return RawDb(databasePath()).column(sql);
    QStringList column;
    // The server returns each row as a line of '|'-separated fields, and section keeps the first
    // field.
    for (const QString &line : _server->query(_database, sql))
        column << line.section(u'|', 0, 0);
    return column;
}

std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Server ? "Server" : "Local";
}

INSTANTIATE_TEST_SUITE_P(
    Backends, BackendTest, ::testing::Values(Backend::Local, Backend::Server), backendName);

} // namespace korvena::test
