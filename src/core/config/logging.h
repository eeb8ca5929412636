#pragma once

#include <QLoggingCategory>

// One category an area, so that a warning names where it comes from and a test can fail on it.
namespace korvena {
Q_DECLARE_LOGGING_CATEGORY(lcStorage) // korvena.storage: database, record cipher, key file
Q_DECLARE_LOGGING_CATEGORY(lcSignIn) // korvena.signin: sign-in service and its backends
Q_DECLARE_LOGGING_CATEGORY(lcForm) // korvena.form: form state and its key-bound blocks
Q_DECLARE_LOGGING_CATEGORY(lcReports) // korvena.reports: PDF report, card, handbook
Q_DECLARE_LOGGING_CATEGORY(lcApp) // korvena.app: start-up, window, home list
} // namespace korvena
