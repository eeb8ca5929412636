/*
 * Runs the local account backend against a temporary data folder and checks registration, sign-in
 * with address normalisation, the platform refusal codes and the order in which they are checked.
 * It also covers the remembered session across restarts, what the accounts and session files
 * reveal and their permissions, damaged stores and hashes, and the cost fields of the hash format.
 * The fixture's start builds a backend at the minimum cost and initializes it. Each call acts as a
 * fresh program run on the same folder, so state shared between runs lives only in the files.
 * Refusals are compared by the code string that refusalCode extracts, and other failures are told
 * apart by a fixed prefix.
 */
#include "core/services/auth_service.h"
#include "core/services/local_auth_backend.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

namespace korvena {
namespace {

// The test address is already in the trimmed, lower-case form the backend stores, so returned
// users can be compared with it directly.
const QString kEmail = QStringLiteral("anna@example.com");
// Seven characters, above the five-character passwords that the weak-password rows refuse.
const QString kPassword = QStringLiteral("secret1");

// The code of the platform refusal thrown by call, or a note saying what happened instead.
std::string refusalCode(const std::function<void()> &call)
{
    // An AuthException yields its code, and any other std::exception yields its text behind a
    // fixed prefix that the damaged-hash test looks for. Returning normally yields a note that
    // matches no refusal code.
    try {
        call();
    } catch (const AuthException &e) {
        // Every refusal must also carry a message, so each refusal case checks this as well.
        EXPECT_FALSE(e.message().isEmpty());
        return e.code().toStdString();
    } catch (const std::exception &e) {
        return std::string("non-auth failure: ") + e.what();
    }
    return "no refusal";
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unopenable file reads as empty, and callers that need content assert on that.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned modeOf(const QString &path)
{
    struct stat st { };
    // A failed stat returns 0, a mode no expectation uses, so a missing file fails the permission
    // checks instead of crashing them.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Only the permission bits are kept: an owner read/write file gives 0600 whatever its type
    // bits are.
    return st.st_mode & 0777;
}

class LocalAuthBackendTest : public ::testing::Test {
protected:
    // Each call is a fresh program run on the same data folder.
    std::unique_ptr<LocalAuthBackend> start(const QString &folder = {})
    {
        // An empty folder argument means the fixture's temporary directory. minimumCost keeps
        // password derivation cheap; the interactive-cost test builds its own backend with the
        // default cost.
        auto backend = std::make_unique<LocalAuthBackend>(
            folder.isEmpty() ? dir.path() : folder, LocalAuthBackend::minimumCost());
        // initialize is where the folder is created or rejected, as the last two tests show, so it
        // runs before any other call.
        backend->initialize();
        return backend;
    }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // Removed with its contents when the fixture is destroyed, so each test starts with an empty
    // store.
    QTemporaryDir dir;
};

TEST_F(LocalAuthBackendTest, RegistersAndSignsInWithNormalisedAddress)
{
    auto backend = start();
    // Surrounding spaces and mixed case are folded away, so the stored address equals the test
    // constant.
    const AuthUser created = backend->createUser(QStringLiteral("  Anna@Example.COM "), kPassword);
    EXPECT_EQ(created.email, kEmail);
    EXPECT_TRUE(created.displayName.isEmpty());
    // The id is 32 characters, and the expression finds any character outside lower-case hex
    // digits.
    EXPECT_EQ(created.uid.size(), 32);
    EXPECT_FALSE(created.uid.contains(QRegularExpression(QStringLiteral("[^0-9a-f]"))));

    // The rename returns the same id with the new name, and the name then survives into a later
    // sign-in.
    const AuthUser named = backend->updateDisplayName(created, QStringLiteral("Anna Nowak"));
    EXPECT_EQ(named.uid, created.uid);
    EXPECT_EQ(named.displayName, QStringLiteral("Anna Nowak"));

    // Sign-in normalises the address the same way registration does.
    const AuthUser signedIn = backend->signIn(QStringLiteral("ANNA@example.com"), kPassword);
    EXPECT_EQ(signedIn.uid, created.uid);
    EXPECT_EQ(signedIn.email, kEmail);
    EXPECT_EQ(signedIn.displayName, QStringLiteral("Anna Nowak"));

    // A second account gets its own id.
    EXPECT_NE(
        backend->createUser(QStringLiteral("ola@example.com"), QStringLiteral("zażółć")).uid, created.uid);
}

TEST_F(LocalAuthBackendTest, NamingAnUnknownAccountIsRefused)
{
    auto backend = start();
    // An id that matches no stored account is refused with user-not-found.
    EXPECT_EQ(refusalCode([&] {
        backend->updateDisplayName(AuthUser { QStringLiteral("00ff"), kEmail, {} }, QStringLiteral("X"));
    }),
        "user-not-found");
}

// Selects which backend call a refusal row drives.
enum class Op { SignIn, Register };

// One row of the refusal table. name also becomes the gtest case name, and code is the expected
// refusal.
struct RefusalCase {
    const char *name;
    Op op;
    QString email;
    QString password;
    const char *code;
};

// Makes gtest print the row's name instead of its raw bytes when a case fails.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

// One account (anna@example.com / secret1) exists before every row.
class LocalAuthRefusalTest : public LocalAuthBackendTest,
                             public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(LocalAuthRefusalTest, RefusesWithPlatformCode)
{
    auto backend = start();
    // The existing account is what makes the duplicate and wrong-password rows refusable. A row
    // that succeeds reports "no refusal" and fails the comparison.
    backend->createUser(kEmail, kPassword);
    const RefusalCase &c = GetParam();
    EXPECT_EQ(refusalCode([&] {
        if (c.op == Op::SignIn)
            backend->signIn(c.email, c.password);
        else
            backend->createUser(c.email, c.password);
    }),
        c.code);
}

// The rows fix the check order. A bad address beats a weak password ("ola" with "123" gives
// invalid-email), and a weak password beats a duplicate (the existing address with "123" gives
// weak-password). So the address is checked first, then the password, then uniqueness. Passwords
// are compared exactly, neither case-folded nor trimmed.
INSTANTIATE_TEST_SUITE_P(Rules, LocalAuthRefusalTest,
    ::testing::Values(RefusalCase { "DuplicateSameAddress", Op::Register, kEmail,
                          QStringLiteral("other-pass"), "email-already-in-use" },
        RefusalCase { "DuplicateOtherCaseAndSpaces", Op::Register, QStringLiteral("  ANNA@Example.Com  "),
            QStringLiteral("other-pass"), "email-already-in-use" },
        RefusalCase { "WrongPassword", Op::SignIn, kEmail, QStringLiteral("secret2"), "wrong-password" },
        RefusalCase {
            "PasswordIsCaseSensitive", Op::SignIn, kEmail, QStringLiteral("SECRET1"), "wrong-password" },
        RefusalCase {
            "PasswordIsNotTrimmed", Op::SignIn, kEmail, QStringLiteral(" secret1"), "wrong-password" },
        RefusalCase { "EmptyPasswordSignIn", Op::SignIn, kEmail, QString(), "wrong-password" },
        RefusalCase {
            "UnknownUser", Op::SignIn, QStringLiteral("ola@example.com"), kPassword, "user-not-found" },
        RefusalCase { "WeakPasswordFive", Op::Register, QStringLiteral("ola@example.com"),
            QStringLiteral("12345"), "weak-password" },
        // Characters count, not bytes: five Polish letters are ten bytes of UTF-8.
        RefusalCase { "WeakPasswordFivePolishLetters", Op::Register, QStringLiteral("ola@example.com"),
            QStringLiteral("ąęśćż"), "weak-password" },
        RefusalCase { "EmptyPasswordRegister", Op::Register, QStringLiteral("ola@example.com"), QString(),
            "weak-password" },
        RefusalCase { "EmailCheckedBeforePassword", Op::Register, QStringLiteral("ola"),
            QStringLiteral("123"), "invalid-email" },
        RefusalCase {
            "PasswordCheckedBeforeDuplicate", Op::Register, kEmail, QStringLiteral("123"), "weak-password" },
        RefusalCase {
            "InvalidNoAt", Op::Register, QStringLiteral("ola.example.com"), kPassword, "invalid-email" },
        RefusalCase { "InvalidEmptyLocalPart", Op::Register, QStringLiteral("@example.com"), kPassword,
            "invalid-email" },
        RefusalCase { "InvalidNoDomain", Op::Register, QStringLiteral("ola@"), kPassword, "invalid-email" },
        RefusalCase { "InvalidDomainWithoutDot", Op::Register, QStringLiteral("ola@example"), kPassword,
            "invalid-email" },
        RefusalCase { "InvalidDomainStartsWithDot", Op::Register, QStringLiteral("ola@.com"), kPassword,
            "invalid-email" },
        RefusalCase {
            "InvalidTwoAts", Op::Register, QStringLiteral("ola@@example.com"), kPassword, "invalid-email" },
        RefusalCase { "InvalidInnerSpace", Op::Register, QStringLiteral("o la@example.com"), kPassword,
            "invalid-email" },
        RefusalCase { "InvalidEmpty", Op::Register, QString(), kPassword, "invalid-email" },
        RefusalCase { "InvalidOnSignIn", Op::SignIn, QStringLiteral("anna"), kPassword, "invalid-email" }),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(LocalAuthBackendTest, SignInIsKeptAcrossRestartsUntilSignOut)
{
    // Declared outside the blocks so the first run's user can be compared with what later runs
    // restore.
    AuthUser user;
    {
        auto first = start();
        // A brand-new folder remembers no session.
        EXPECT_FALSE(first->restoreSession().has_value());
        // Registration by itself leaves a remembered session, as the second run shows.
        user = first->updateDisplayName(first->createUser(kEmail, kPassword), QStringLiteral("Anna Nowak"));
    }
    {
        // Leaving each block destroys the backend, which stands for a program exit.
        auto second = start();
        const auto restored = second->restoreSession();
        ASSERT_TRUE(restored.has_value());
        EXPECT_EQ(restored->uid, user.uid);
        EXPECT_EQ(restored->email, kEmail);
        EXPECT_EQ(restored->displayName, QStringLiteral("Anna Nowak"));
        // signOut forgets the session at once and, as the third run shows, deletes the session
        // file.
        second->signOut();
        EXPECT_FALSE(second->restoreSession().has_value());
    }
    {
        auto third = start();
        EXPECT_FALSE(third->restoreSession().has_value());
        EXPECT_FALSE(QFile::exists(path(LocalAuthBackend::sessionFileName())));
        // An explicit sign-in remembers the session again, and the fourth run restores it.
        third->signIn(kEmail, kPassword);
    }
    auto fourth = start();
    ASSERT_TRUE(fourth->restoreSession().has_value());
    EXPECT_EQ(fourth->restoreSession()->uid, user.uid);
}

TEST_F(LocalAuthBackendTest, SessionFileAloneSignsNobodyIn)
{
    QTemporaryDir otherDir;
    // createUser writes the first store's session file, which is copied below.
    start()->createUser(kEmail, kPassword);
    auto other = start(otherDir.path());
    other->createUser(QStringLiteral("ola@example.com"), kPassword);

    // Another store's token matches no account here.
    const QString otherSession = QDir(otherDir.path()).filePath(LocalAuthBackend::sessionFileName());
    QFile::remove(otherSession);
    // QFile::copy does not overwrite an existing file, which is why the target is removed first.
    ASSERT_TRUE(QFile::copy(path(LocalAuthBackend::sessionFileName()), otherSession));
    // The session file alone restores nobody when its token has no matching record in this store's
    // database.
    EXPECT_FALSE(other->restoreSession().has_value());

    // Nor does a damaged file.
    QFile damaged(otherSession);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a token\n");
    damaged.close();
    // Garbage content reads as no session and is not thrown as an error.
    EXPECT_FALSE(other->restoreSession().has_value());
}

TEST_F(LocalAuthBackendTest, NoPasswordOrTokenReadableInFiles)
{
    // The non-ASCII letter makes the UTF-8 and Latin-1 encodings differ, so both are searched for.
    const QString password = QStringLiteral("Tajne-Hasło-42");
    {
        auto backend = start();
        backend->createUser(kEmail, password);
        backend->signIn(kEmail, password);
    }
    const QByteArray accounts = readAll(path(LocalAuthBackend::accountsFileName()));
    const QByteArray session = readAll(path(LocalAuthBackend::sessionFileName()));
    ASSERT_FALSE(accounts.isEmpty());
    ASSERT_FALSE(session.isEmpty());

    // Searches for the whole password in both encodings and for a plain ASCII fragment of it.
    for (const QByteArray &needle : { password.toUtf8(), password.toLatin1(), QByteArray("Tajne") }) {
        EXPECT_FALSE(accounts.contains(needle)) << needle.constData();
        EXPECT_FALSE(session.contains(needle)) << needle.constData();
    }
    // The accounts file holds a hash in the backend's $kv1$ format, and the session file carries
    // none of it.
    EXPECT_TRUE(accounts.contains("$kv1$"));
    EXPECT_FALSE(session.contains("kv1"));

    // The database keeps only a hash of the remembered token, never the token itself.
    const QByteArray tokenHex = session.trimmed();
    EXPECT_EQ(tokenHex.size(), 64);
    EXPECT_FALSE(accounts.contains(tokenHex));
    // Neither the hex form nor the raw bytes of the token appear in the database.
    EXPECT_FALSE(accounts.contains(QByteArray::fromHex(tokenHex)));

    // Both files must be readable and writable by the owner only.
    EXPECT_EQ(modeOf(path(LocalAuthBackend::sessionFileName())), 0600u);
    EXPECT_EQ(modeOf(path(LocalAuthBackend::accountsFileName())), 0600u);
}

TEST_F(LocalAuthBackendTest, CorruptAccountFileGivesUnknownErrorMessage)
{
    // SQLite opens this file (see setStoredHash), and 4096 bytes of 'x' are not a valid SQLite
    // file.
    QFile file(path(LocalAuthBackend::accountsFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    auto backend = std::make_unique<LocalAuthBackend>(dir.path(), LocalAuthBackend::minimumCost());
    // initialize accepts the damaged file, so the failure only shows on first use.
    EXPECT_NO_THROW(backend->initialize());

    const std::function<void()> calls[] = {
        [&] { backend->restoreSession(); },
        [&] { backend->signIn(kEmail, kPassword); },
        [&] { backend->createUser(kEmail, kPassword); },
    };
    // Each call must throw, and not with an AuthException, so a damaged store is never shown as a
    // refusal such as wrong-password.
    for (const auto &call : calls) {
        try {
            call();
            ADD_FAILURE() << "a damaged account file was used";
        } catch (const AuthException &e) {
            ADD_FAILURE() << "reported as a platform refusal: " << e.code().toStdString();
        } catch (...) {
            // The service turns a non-refusal exception into a fixed unknown-error prefix followed
            // by detail. The size check makes sure some detail follows the prefix.
            const QString message = AuthService::handleAuthException(std::current_exception());
            EXPECT_TRUE(message.startsWith(QStringLiteral("Wystąpił nieznany błąd: ")))
                << message.toStdString();
            EXPECT_GT(message.size(), QStringLiteral("Wystąpił nieznany błąd: ").size());
        }
    }
}

// The program's own constructor must derive at libsodium's INTERACTIVE cost (two passes, 64 MiB).
TEST_F(LocalAuthBackendTest, ProgramHashesAtInteractiveCost)
{
    {
        // The one-argument constructor uses the default cost instead of minimumCost.
        LocalAuthBackend backend(dir.path());
        backend.initialize();
        backend.createUser(kEmail, kPassword);
        EXPECT_EQ(backend.signIn(kEmail, kPassword).email, kEmail);
    }
    // The hash string records the cost: 2 passes and 67108864 bytes, which is 64 × 1024 × 1024.
    EXPECT_TRUE(readAll(path(LocalAuthBackend::accountsFileName())).contains("$kv1$2$67108864$"));
}

// Overwrites the stored hash in every row directly through SQLite, bypassing the backend. Each
// test that uses it holds a single account.
void setStoredHash(const QString &accountsPath, const QString &hash)
{
    sqlite3 *db = nullptr;
    // An ASSERT in a void helper returns from the helper only, and the calling test goes on.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(accountsPath).constData(), &db), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "UPDATE users SET password_hash = ?1", -1, &stmt, nullptr);
    const QByteArray utf8 = hash.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, so utf8 does not need to outlive the bind.
    sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// An account of an earlier version keeps libsodium's hash string: it still signs in, and the sign-in
// writes it anew in the form whose derivation the key slot shares.
TEST_F(LocalAuthBackendTest, AnEarlierHashStringStillSignsInAndIsRewritten)
{
    // Creates the account normally, then replaces its hash with one from libsodium's own string
    // function at the minimum cost.
    start()->createUser(kEmail, kPassword);
    char old[crypto_pwhash_STRBYTES];
    const QByteArray utf8 = kPassword.toUtf8();
    // crypto_pwhash_str writes a NUL-terminated string that fits in crypto_pwhash_STRBYTES.
    ASSERT_EQ(crypto_pwhash_str(old, utf8.constData(), std::size_t(utf8.size()), crypto_pwhash_OPSLIMIT_MIN,
                  crypto_pwhash_MEMLIMIT_MIN),
        0);
    setStoredHash(path(LocalAuthBackend::accountsFileName()), QString::fromLatin1(old));

    auto backend = start();
    // A wrong password against the old-format hash is refused and leaves that hash in place, as
    // the next check shows.
    EXPECT_EQ(refusalCode([&] { backend->signIn(kEmail, QStringLiteral("wrong1")); }), "wrong-password");
    EXPECT_TRUE(readAll(path(LocalAuthBackend::accountsFileName())).contains("$argon2id$"));
    PasswordKey key;
    // signInWithKey also hands out the derived key. A correct sign-in replaces the hash with the
    // $kv1$ form.
    EXPECT_EQ(backend->signInWithKey(kEmail, kPassword, &key).email, kEmail);
    EXPECT_FALSE(key.isEmpty());
    const QByteArray accounts = readAll(path(LocalAuthBackend::accountsFileName()));
    EXPECT_TRUE(accounts.contains("$kv1$")) << "rewritten";
    // The stored form keeps the salt in base64, so finding the key's salt there ties the
    // handed-out key to the rewritten hash.
    EXPECT_TRUE(accounts.contains(key.salt().toBase64())) << "the handed-out key is the stored one's";

    auto later = start();
    PasswordKey again;
    EXPECT_EQ(later->signInWithKey(kEmail, kPassword, &again).email, kEmail);
    // A later run derives the same salt and key, so the first rewrite was the only one.
    EXPECT_EQ(again.salt(), key.salt()) << "no second rewrite";
    EXPECT_EQ(again.key(), key.key());
    // The rewritten hash still refuses a wrong password.
    EXPECT_EQ(refusalCode([&] { later->signIn(kEmail, QStringLiteral("wrong1")); }), "wrong-password");
}

// A damaged stored hash fails as storage, never as a wrong password, and never derives at a planted
// cost.
TEST_F(LocalAuthBackendTest, ADamagedStoredHashIsAStorageFailure)
{
    start()->createUser(kEmail, kPassword);
    // Base64 of 16 and 32 bytes gives a salt and a verifier of a fitting shape, so each case below
    // breaks only one field.
    const QString salt = QString::fromLatin1(QByteArray(16, 's').toBase64());
    const QString verifier = QString::fromLatin1(QByteArray(32, 'v').toBase64());
    // Each case breaks one part: a non-numeric ops field, an inflated memory field, an inflated
    // ops field, a replaced salt field, and a dropped verifier field.
    const QString cases[] = {
        QStringLiteral("$kv1$1$8192$%1$%2")
            .arg(salt, verifier)
            .replace(QStringLiteral("$1$"), QStringLiteral("$x$")),
        QStringLiteral("$kv1$1$99999999999$%1$%2").arg(salt, verifier),
        QStringLiteral("$kv1$1000$8192$%1$%2").arg(salt, verifier),
        QStringLiteral("$kv1$1$8192$c2hvcnQ=$%1").arg(verifier),
        QStringLiteral("$kv1$1$8192$%1").arg(salt),
    };
    // rfind(prefix, 0) returns 0 only when the text starts with the non-auth prefix, so any
    // refusal code fails the check.
    for (const QString &hash : cases) {
        setStoredHash(path(LocalAuthBackend::accountsFileName()), hash);
        auto backend = start();
        EXPECT_EQ(refusalCode([&] { backend->signIn(kEmail, kPassword); }).rfind("non-auth failure", 0), 0u)
            << hash.toStdString();
    }
}

TEST_F(LocalAuthBackendTest, FolderThatIsAFileFailsInitialize)
{
    const QString notAFolder = path(QStringLiteral("plain-file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LocalAuthBackend backend(notAFolder, LocalAuthBackend::minimumCost());
    // A plain file at the data-folder path makes initialize throw.
    EXPECT_THROW(backend.initialize(), std::exception);
}

TEST_F(LocalAuthBackendTest, CreatesMissingFolderOwnerOnly)
{
    // Two folder levels that do not exist yet, which start must create.
    const QString folder = path(QStringLiteral("nested/data"));
    start(folder)->createUser(kEmail, kPassword);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(LocalAuthBackend::accountsFileName())));
    // The created folder is accessible to its owner only.
    EXPECT_EQ(modeOf(folder), 0700u);
}

} // namespace
} // namespace korvena
