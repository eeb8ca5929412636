#pragma once

#include <QString>

#include <memory>

class QQmlApplicationEngine;

namespace korvena {

class AuthService;

// The program's start-up steps, each finished before the next; every step returns an
// error text (empty on success) so a failure ends start-up before any page is shown.
namespace startup {

QString probeSqlite();
QString prepareDataDirectory();
void checkRecordKey(); // warns once about a record key that cannot be used
QString startAuthentication(std::unique_ptr<AuthService> &service);
void registerFonts();
void prepareEngine(QQmlApplicationEngine &engine);
QString loadRootView(QQmlApplicationEngine &engine);

// The whole sequence after the toolkit exists; keeps `service` alive for the process.
QString run(QQmlApplicationEngine &engine, std::unique_ptr<AuthService> &service);

} // namespace startup
} // namespace korvena
