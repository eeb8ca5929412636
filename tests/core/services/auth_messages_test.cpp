/*
 * Checks that AuthService::handleAuthException turns a captured exception into the Polish message
 * shown to the user. An AuthException is matched on its exact code. An unknown code falls back to
 * a fixed prefix plus the platform's own message. Any other std::exception gets a second prefix
 * plus its text, read as UTF-8. Anything else gets that second prefix with nothing after it.
 */
#include "core/services/auth_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace korvena {
namespace {

struct MessageCase {
    const char *name;
    // Each call builds a fresh exception_ptr for the row.
    std::function<std::exception_ptr()> error;
    QString expected;
};

// gtest finds this PrintTo through argument-dependent lookup, so a failing row is printed by name
// rather than as raw bytes.
void PrintTo(const MessageCase &c, std::ostream *os)
{
    *os << c.name;
}

std::exception_ptr authError(const char *code, const char *message)
{
    // The code is read as Latin-1 and the message as UTF-8, so non-ASCII text in a message
    // survives.
    return std::make_exception_ptr(AuthException(QString::fromLatin1(code), QString::fromUtf8(message)));
}

class AuthMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(AuthMessageTest, MapsFailureToPolishMessage)
{
    // Both sides are compared as std::string, so a mismatch prints as readable text.
    EXPECT_EQ(AuthService::handleAuthException(GetParam().error()).toStdString(),
        GetParam().expected.toStdString());
}

// The last row throws an int, which carries no text, so the expected message ends right after the
// prefix.
INSTANTIATE_TEST_SUITE_P(Codes, AuthMessageTest,
    ::testing::Values(
        MessageCase { "UserNotFound", [] { return authError("user-not-found", "no such user"); },
            QStringLiteral("Nie znaleziono użytkownika o tym adresie e-mail.") },
        MessageCase { "WrongPassword", [] { return authError("wrong-password", "bad password"); },
            QStringLiteral("Błędne hasło.") },
        MessageCase { "EmailAlreadyInUse", [] { return authError("email-already-in-use", "taken"); },
            QStringLiteral("Ten adres e-mail jest już zarejestrowany.") },
        MessageCase { "InvalidEmail", [] { return authError("invalid-email", "badly formatted"); },
            QStringLiteral("Nieprawidłowy format adresu e-mail.") },
        MessageCase { "WeakPassword", [] { return authError("weak-password", "too short"); },
            QStringLiteral("Hasło jest zbyt słabe (minimum 6 znaków).") },
        MessageCase { "UnknownCodeShowsPlatformMessage",
            [] { return authError("too-many-requests", "We have blocked all requests from this device."); },
            QStringLiteral("Wystąpił błąd autoryzacji: We have blocked all requests from this device.") },
        // Codes are matched exactly, as the platform sends them.
        MessageCase { "CodeInOtherCaseIsUnknown", [] { return authError("Wrong-Password", "bad password"); },
            QStringLiteral("Wystąpił błąd autoryzacji: bad password") },
        MessageCase { "NonAuthFailureShowsItsText",
            [] { return std::make_exception_ptr(std::runtime_error("accounts.db: disk I/O error")); },
            QStringLiteral("Wystąpił nieznany błąd: accounts.db: disk I/O error") },
        MessageCase { "NonAuthFailureTextIsUtf8",
            [] { return std::make_exception_ptr(std::runtime_error("Błąd dysku")); },
            QStringLiteral("Wystąpił nieznany błąd: Błąd dysku") },
        MessageCase { "NonStandardFailure", [] { return std::make_exception_ptr(42); },
            QStringLiteral("Wystąpił nieznany błąd: ") }),
    [](const ::testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace korvena
