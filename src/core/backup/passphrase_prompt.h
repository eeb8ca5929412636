#pragma once

#include <QByteArray>

#include <iosfwd>
#include <optional>

namespace korvena::backup {

// Wipes its bytes when it goes.
struct Passphrase {
    QByteArray bytes;
    Passphrase() = default;
    explicit Passphrase(QByteArray b)
        : bytes(std::move(b))
    {
    }
    Passphrase(Passphrase &&) = default;
    Passphrase &operator=(Passphrase &&) = default;
    ~Passphrase();
};

// KORVENA_BACKUP_PASSPHRASE, else asked on the terminal without echo (twice when `confirm`).
// nullopt with a message on `err` when there is none, the two differ, or there is no terminal.
std::optional<Passphrase> readPassphrase(bool confirm, std::ostream &err);

} // namespace korvena::backup
