/*
 * Gets the backup passphrase from an environment variable or by reading one line from the terminal
 * with echo turned off, optionally asking a second time and comparing the two. The line buffer is
 * wiped with sodium_memzero once its bytes are taken, and Passphrase values wipe their bytes when
 * destroyed.
 */
#include "core/backup/passphrase_prompt.h"

#include <sodium.h>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace korvena::backup {

namespace {

// Returns nullopt when standard input is not a terminal, and always on non-Unix builds, so piped
// input is never read as a passphrase here.
std::optional<QByteArray> askOnce(const char *prompt, std::ostream &err)
{
#ifdef Q_OS_UNIX
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    err << prompt << std::flush;
    termios saved {};
    const bool haveTerminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios silent = saved;
        // Clearing ECHO hides the typed characters; TCSAFLUSH also drops input pending before the
        // prompt. The saved settings are restored after the read whether or not it succeeded.
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (haveTerminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's Enter was not echoed, so the newline is printed here to keep later output on its
    // own line.
    err << '\n';
    QByteArray bytes(line.data(), qsizetype(line.size()));
    // The std::string copy is wiped before the success check, so a failed read leaves no copy of a
    // partial line either.
    sodium_memzero(line.data(), line.size());
    if (!read)
        return std::nullopt;
    return bytes;
#else
    Q_UNUSED(prompt);
    Q_UNUSED(err);
    return std::nullopt;
#endif
}

} // namespace

Passphrase::~Passphrase()
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), std::size_t(bytes.size()));
}

std::optional<Passphrase> readPassphrase(bool confirm, std::ostream &err)
{
    // A non-empty environment variable wins outright: no terminal prompt, no emptiness message and
    // no confirmation even when `confirm` is set.
    if (const QByteArray env = qgetenv("KORVENA_BACKUP_PASSPHRASE"); !env.isEmpty())
        return Passphrase(env);
    auto first = askOnce("Hasło kopii zapasowej: ", err);
    if (!first) {
        err << "Brak hasła kopii: ustaw KORVENA_BACKUP_PASSPHRASE albo uruchom polecenie w terminalu.\n";
        return std::nullopt;
    }
    Passphrase passphrase(std::move(*first));
    if (passphrase.bytes.isEmpty()) {
        err << "Hasło kopii nie może być puste.\n";
        return std::nullopt;
    }
    if (confirm) {
        auto second = askOnce("Powtórz hasło: ", err);
        // A failed second read gives an empty `again`, and the `!second` test rejects it, so it
        // cannot match a passphrase.
        Passphrase again(second.value_or(QByteArray()));
        if (!second || again.bytes != passphrase.bytes) {
            err << "Hasła się różnią; nic nie zostało zapisane.\n";
            return std::nullopt;
        }
    }
    return passphrase;
}

} // namespace korvena::backup
