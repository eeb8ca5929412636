/*
 * Defines the logging categories that logging.h declares, one per area of the program.
 */
#include "core/config/logging.h"

namespace korvena {
Q_LOGGING_CATEGORY(lcStorage, "korvena.storage")
Q_LOGGING_CATEGORY(lcSignIn, "korvena.signin")
Q_LOGGING_CATEGORY(lcForm, "korvena.form")
Q_LOGGING_CATEGORY(lcReports, "korvena.reports")
Q_LOGGING_CATEGORY(lcApp, "korvena.app")
} // namespace korvena
