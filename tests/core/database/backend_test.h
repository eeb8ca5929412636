#pragma once

#include "storage_test_support.h"

#include "support/pg_test_server.h"

#include <QString>
#include <QStringList>

namespace korvena::test {

enum class Backend { Local, Server };

// A StorageTest run once with the rows in the local file and once on a PostgreSQL server (a fresh
// database of its own on the test program's server, through KORVENA_DATABASE_URL).
class BackendTest : public StorageTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool onServer() const { return GetParam() == Backend::Server; }
    // Runs statements on the rows' own store, past the program: the local file or the server's
    // database. Empty on success, else the error.
    QString rawExec(const QString &sql);
    // First column of every row.
    QStringList rawColumn(const QString &sql);

    // Set up for Backend::Server.
    PgTestServer *_server = nullptr;
    QString _database;
};

// A fresh database on the shared test server with KORVENA_DATABASE_URL pointing at it (the helper
// closed first); the name is returned in `name`. Fails the test when the server does not start.
QString useFreshServerDatabase(QString *name);

std::string backendName(const ::testing::TestParamInfo<Backend> &info);

} // namespace korvena::test
