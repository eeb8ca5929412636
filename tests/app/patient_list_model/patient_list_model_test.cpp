/*
 * Tests the patient list model against a real database, in a fresh temporary data folder for each
 * test, together with the free functions that build each listed entry. The fixture closes the
 * shared DatabaseHelper, points AppConfig at the new folder and opens it before creating the
 * model. A fatal QAbstractItemModelTester then watches every change the model announces. Rows are
 * written synchronously through insertPatientSync; refreshPatients then reads them in the
 * background and reports through loaded or loadFailed, and load waits for that. Parameterised
 * suites cover the search, the entry record of odd rows, the listed age against full decoding,
 * time stamps and initials.
 */
#include "app/patient_list_model.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/record/record_json.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvena {
namespace {

using Json = RecordJson;

// Each test gets its own data folder and a fresh connection to it.
class PatientListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The helper is shared by every test, so it is closed before the data folder changes;
        // otherwise it could still hold the previous test's file.
        DatabaseHelper::instance().close();
        AppConfig::setDataDirectory(dir.path());
        // open returns an empty text on success and the error text otherwise.
        ASSERT_EQ(DatabaseHelper::instance().open(), QString());
        model = std::make_unique<PatientListModel>();
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // The tester goes before the model it watches, and the model before the connection is
        // closed.
        tester.reset();
        model.reset();
        DatabaseHelper::instance().close();
    }

    qint64 insert(const QString &name, const QString &json)
    {
        // r.value is the new row's id, which tests use to compare ids, fetch records and delete
        // rows.
        const auto r = DatabaseHelper::instance().insertPatientSync(name, json);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return r.value;
    }
    // A read that finished before its continuation was attached is delivered at once, inside
    // the call: the signal may already be in the spy.
    static bool arrived(QSignalSpy &spy) { return !spy.isEmpty() || spy.wait(10000); }
    void load()
    {
        QSignalSpy loaded(model.get(), &PatientListModel::loaded);
        model->refreshPatients();
        // If loaded is still empty right after the call, the read is in flight and loading must be
        // true. Once the result is delivered, loading must be false either way.
        if (loaded.isEmpty())
            EXPECT_TRUE(model->loading());
        ASSERT_TRUE(arrived(loaded));
        EXPECT_FALSE(model->loading());
    }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < model->rowCount(); ++i)
            out << model->data(model->index(i), PatientListModel::NameRole).toString();
        return out;
    }
    QVariant role(int row, PatientListModel::Role r) const { return model->data(model->index(row), r); }
    // Waits for the record of the listed row; the DbResult holds either the record or an error
    // text.
    DbResult<RecordJson> fetch(int row) const
    {
        auto future = model->fetchRecord(row);
        future.waitForFinished();
        return future.result();
    }

    QTemporaryDir dir;
    std::unique_ptr<PatientListModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(PatientListModelTest, ListsRowsNewestFirstWithTheirDisplayValues)
{
    insert(QStringLiteral("Anna Nowak"), QStringLiteral(R"({"name":"Anna Nowak","age":"7 lat"})"));
    insert(QStringLiteral("Zośka"), QStringLiteral(R"({"name":"Zośka"})"));
    load();
    // Newest first: Zośka, inserted second, is listed first.
    EXPECT_EQ(names(), (QStringList { "Zośka", "Anna Nowak" }));
    EXPECT_EQ(model->count(), 2);
    // A record without an age shows Nie podano; InitialRole is the name's first letter
    // upper-cased.
    EXPECT_EQ(role(0, PatientListModel::AgeRole).toString(), QStringLiteral("Nie podano"));
    EXPECT_EQ(role(1, PatientListModel::AgeRole).toString(), QStringLiteral("7 lat"));
    EXPECT_EQ(role(0, PatientListModel::InitialRole).toString(), QStringLiteral("Z"));
    EXPECT_FALSE(role(0, PatientListModel::ErrorRole).toBool());
    // Only the format is checked, because the stamp's value depends on when the row was written.
    const QString stamp = role(0, PatientListModel::CreatedAtRole).toString();
    EXPECT_TRUE(QDateTime::fromString(stamp, QStringLiteral("dd.MM.yyyy HH:mm")).isValid())
        << stamp.toStdString();
}

struct FilterCase {
    const char *name;
    const char *query;
    QStringList expected;
};

class PatientListFilterTest : public PatientListModelTest,
                              public ::testing::WithParamInterface<FilterCase> { };

TEST_P(PatientListFilterTest, MatchesLowerCasedTrimmedSubstringsOfTheName)
{
    // Five rows with names only and empty records. Each query runs after the load, and the rows
    // left are compared in order, newest first.
    for (const char *n : { "Änna Kowal", "Zośka Wiśniewska", "Joanna", "Piotr", "Anna Nowak" })
        insert(QString::fromUtf8(n), QStringLiteral("{}"));
    load();
    model->filterPatients(QString::fromUtf8(GetParam().query));
    EXPECT_EQ(names(), GetParam().expected);
    EXPECT_EQ(model->count(), GetParam().expected.size());
}

// ANNA is trimmed and lower-cased and also finds Joanna. zos misses Zośka because ś is not s,
// while ZOŚ lower-cases to zoś and matches. änna matches only the name with the umlaut, and blanks
// alone show every row.
INSTANTIATE_TEST_SUITE_P(Queries, PatientListFilterTest,
    ::testing::Values(FilterCase { "CaseAndBlanks", "  ANNA ", { "Anna Nowak", "Joanna" } },
        FilterCase { "DiacriticsCount", "zos", {} },
        FilterCase { "PolishUpperCase", "ZOŚ", { "Zośka Wiśniewska" } },
        FilterCase { "UmlautIsNotA", "änna", { "Änna Kowal" } },
        FilterCase { "BlanksOnlyShowAll", "   ",
            { "Anna Nowak", "Piotr", "Joanna", "Zośka Wiśniewska", "Änna Kowal" } },
        FilterCase { "NoMatch", "xyz", {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PatientListModelTest, RefreshShowsEveryRowEvenWithASearchInPlace)
{
    insert(QStringLiteral("Anna"), QStringLiteral("{}"));
    insert(QStringLiteral("Piotr"), QStringLiteral("{}"));
    load();
    model->filterPatients(QStringLiteral("anna"));
    ASSERT_EQ(model->count(), 1);
    // A new load lists every stored row again, although a search was applied before it.
    load();
    EXPECT_EQ(model->count(), 2);
    EXPECT_EQ(model->totalCount(), 2);
}

struct RecordCase {
    const char *name;
    const char *dataJson;
    bool error;
    const char *age;
};

class PatientEntryRecordTest : public PatientListModelTest,
                               public ::testing::WithParamInterface<RecordCase> { };

// Unreadable rows and odd ages: the entry record always carries the row's own id.
TEST_P(PatientEntryRecordTest, EntryRecordCarriesTheRowId)
{
    // One row whose stored text is the case's data; its error flag, shown age and id are compared
    // with the case.
    const qint64 id = insert(QStringLiteral("Ola"), QString::fromUtf8(GetParam().dataJson));
    load();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(role(0, PatientListModel::ErrorRole).toBool(), GetParam().error);
    EXPECT_EQ(role(0, PatientListModel::AgeRole).toString(), QString::fromUtf8(GetParam().age));
    EXPECT_EQ(role(0, PatientListModel::IdRole).toLongLong(), id);

    const auto fetched = fetch(0);
    ASSERT_TRUE(fetched.ok()) << fetched.error.toStdString();
    const std::optional<Json> record = fetched.value;
    // The id key holds the row's id whatever the stored text said, including for unreadable rows.
    EXPECT_EQ((*record)["id"], id);
    if (GetParam().error) {
        // An unreadable row gives a record built from the listed name, the age Błąd odczytu, the
        // error flag and the id, and nothing else.
        EXPECT_EQ(*record,
            (Json { { "name", "Ola" }, { "age", "Błąd odczytu" }, { "error", true }, { "id", id } }));
    } else {
        const auto stored = decodeRecord(GetParam().dataJson);
        // A readable record keeps its stored keys and gains id only if it had none. For example,
        // StaleIdReplaced keeps three keys, and NullAge's one key becomes two.
        EXPECT_EQ(record->size(), stored->contains("id") ? stored->size() : stored->size() + 1);
    }
}

// Any text that is not exactly one JSON object is unreadable, including an object followed by
// other text or an empty text. A number age shows as its digits and an object age as its compact
// JSON, and of two age keys the last one wins.
INSTANTIATE_TEST_SUITE_P(Rows, PatientEntryRecordTest,
    ::testing::Values(RecordCase { "NotJson", "to nie jest JSON", true, "Błąd odczytu" },
        RecordCase { "JsonArray", "[1,2]", true, "Błąd odczytu" },
        RecordCase { "JsonText", "\"Ola\"", true, "Błąd odczytu" },
        RecordCase { "TrailingGarbage", "{\"age\":\"5\"} x", true, "Błąd odczytu" },
        RecordCase { "Empty", "", true, "Błąd odczytu" },
        RecordCase { "StaleIdReplaced", R"({"id":999,"name":"Ola","age":"5 lat"})", false, "5 lat" },
        RecordCase { "NullAge", R"({"age":null})", false, "Nie podano" },
        RecordCase { "NumberAge", R"({"age":6})", false, "6" },
        RecordCase { "LastDuplicateWins", R"({"age":"1","age":"2"})", false, "2" },
        RecordCase { "NestedAgeKeyIgnored", R"({"x":{"age":"9"},"age":"3"})", false, "3" },
        RecordCase { "ObjectAge", R"({"age":{"lata":5}})", false, R"({"lata":5})" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PatientListModelTest, StoredKeyOrderSurvivesTheEntryRecord)
{
    insert(QStringLiteral("Ola"), QStringLiteral(R"({"zeta":1,"alpha":"a","id":5,"mid":true})"));
    load();
    const qint64 id = role(0, PatientListModel::IdRole).toLongLong();
    // The stored key order zeta, alpha, id, mid survives, with the row's id written in place of 5
    // rather than moved to the end.
    EXPECT_EQ(QString::fromStdString(encodeRecord(fetch(0).value)),
        QStringLiteral(R"({"zeta":1,"alpha":"a","id":%1,"mid":true})").arg(id));
}

TEST_F(PatientListModelTest, ARecordDeletedSinceTheListWasReadIsReportedGone)
{
    const qint64 id = insert(QStringLiteral("Ola"), QStringLiteral(R"({"age":"5"})"));
    load();
    // The row is deleted behind the model's back, so listed row 0 now points at nothing.
    ASSERT_TRUE(DatabaseHelper::instance().deletePatientSync(id).ok());
    const auto gone = fetch(0);
    EXPECT_FALSE(gone.ok());
    // A deleted row reports recordGoneError; indexes outside the list, 1 and -1, fail as well.
    EXPECT_EQ(gone.error, recordGoneError());
    EXPECT_FALSE(fetch(1).ok());
    EXPECT_FALSE(fetch(-1).ok());
}

// The list judges each record without building it; it must agree with the full decoding that
// opens the record, so an entry never shows an age that its form cannot load, or the reverse.
struct ScanCase {
    const char *name;
    std::string text;
};

class ListedAgeTest : public ::testing::TestWithParam<ScanCase> { };

TEST_P(ListedAgeTest, AgreesWithDecodingTheWholeRecord)
{
    // Builds the entry twice, once from a PatientRow's text and once from the raw bytes as a
    // ListedPatient, and requires the same error flag and age from both; decodeRecord then checks
    // them.
    const std::string &text = GetParam().text;
    PatientRow row;
    row.id = 7;
    row.name = QStringLiteral("Ola");
    row.dataJson = QString::fromStdString(text);
    const PatientEntry entry = makePatientEntry(row, QDateTime::currentDateTime());
    // The list reads the record's UTF-8 as it was decrypted: the same verdict and age.
    const ListedPatient listed { row.id, row.name, QByteArray::fromStdString(text), {} };
    const PatientEntry fromBytes = makeListedEntry(listed, QDateTime::currentDateTime());
    EXPECT_EQ(fromBytes.error, entry.error) << text;
    EXPECT_EQ(fromBytes.age, entry.age) << text;

    const auto decoded = decodeRecord(row.dataJson.toStdString());
    // error must be set exactly when full decoding rejects the text.
    ASSERT_EQ(entry.error, !decoded.has_value()) << text;
    if (!decoded)
        return;
    // The expected age: absent or null gives Nie podano, and a string shows without quotes. Any
    // other value shows as its compact dump, e.g. 6.5 shows 6.5 and true shows true.
    QString expected = QStringLiteral("Nie podano");
    if (const auto it = decoded->find("age"); it != decoded->end() && !it->is_null())
        expected = QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
    EXPECT_EQ(entry.age, expected) << text;
    // entryRecord puts the row's id, here 7, into the record.
    EXPECT_EQ(entryRecord(row)["id"], 7);
}

std::string nested(int depth)
{
    // An object with arrays nested depth levels before the age, e.g. depth 2 gives
    // {"a":[[]],"age":"4"}.
    return "{\"a\":" + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') + ",\"age\":\"4\"}";
}

// Texts longer than one 16-byte step with a quote, an escape or a control character at every offset.
std::string longTexts(const std::string &mark)
{
    // Key kN holds N x's, then the mark, then 18 y's, so across the 34 keys the mark sits at
    // offsets 0 to 33 and every text runs on past it. The object ends with an age of 40 w's.
    std::string out = "{";
    for (int at = 0; at < 34; ++at)
        out += "\"k" + std::to_string(at) + "\":\"" + std::string(size_t(at), 'x') + mark
            + "yyyyyyyyyyyyyyyyyy\",";
    return out + "\"age\":\"" + std::string(40, 'w') + "\"}";
}

// Whether a case is readable is left to decodeRecord; each case only has to give the same verdict
// and age on both paths. The cases cover blanks, escapes, raw control bytes, malformed UTF-8,
// broken literals and numbers, duplicate and nested age keys, non-object tops and nesting at two
// depths.
INSTANTIATE_TEST_SUITE_P(Texts, ListedAgeTest,
    ::testing::Values(ScanCase { "Plain", R"({"name":"Zośka","age":"7 lat"})" },
        ScanCase { "Blanks", " \t\r\n{ \"age\" : \"5\" ,\n\"x\" : [ 1 , 2 ] } \n" },
        ScanCase { "EmptyObject", "{}" }, ScanCase { "EmptyText", "" }, ScanCase { "BlanksOnly", "  " },
        ScanCase { "EscapesElsewhere", R"({"a":"\"\\\/\b\f\n\r\t","age":"3"})" },
        ScanCase { "EscapedAge", R"({"age":"\"5\" lat"})" },
        ScanCase { "UnicodeEscapeAge", R"({"age":"\u0035 lat"})" },
        ScanCase { "UnicodeEscapedKey", R"({"\u0061ge":"6","x":1})" },
        ScanCase { "SurrogatePairEscape", R"({"a":"\ud83d\ude00","age":"2"})" },
        ScanCase { "LoneSurrogateEscape", R"({"a":"\ud83d","age":"2"})" },
        ScanCase { "EmojiAsIs", "{\"a\":\"\xf0\x9f\x98\x80\",\"age\":\"\xf0\x9f\x98\x80\"}" },
        ScanCase { "ByteOrderMark", "\xef\xbb\xbf{\"age\":\"1\"}" },
        ScanCase { "BadEscape", R"({"a":"\x","age":"1"})" },
        ScanCase { "RawTabInText", "{\"a\":\"x\ty\",\"age\":\"1\"}" },
        ScanCase { "RawDelInText", "{\"a\":\"x\x7fy\",\"age\":\"1\"}" },
        ScanCase { "UnterminatedText", R"({"age":"1)" }, ScanCase { "UnclosedObject", R"({"age":"1")" },
        ScanCase { "TrailingComma", R"({"age":"1",})" }, ScanCase { "TrailingCommaInArray", R"({"a":[1,]})" },
        ScanCase { "MissingColon", R"({"age" "1"})" }, ScanCase { "BareKey", R"({age:"1"})" },
        ScanCase { "SingleQuotes", R"({'age':'1'})" }, ScanCase { "TwoObjects", R"({}{})" },
        ScanCase { "NulAfter", std::string("{}\0", 3) },
        ScanCase { "Literals", R"({"a":true,"b":false,"c":null,"age":"1"})" },
        ScanCase { "BrokenLiteral", R"({"a":nul})" }, ScanCase { "CapitalLiteral", R"({"a":True})" },
        ScanCase { "Numbers", R"({"a":[0,-0,12,-3.25,0.5,123456789012345678],"age":"1"})" },
        ScanCase { "LeadingZero", R"({"a":01})" }, ScanCase { "LonePoint", R"({"a":1.})" },
        ScanCase { "PointFirst", R"({"a":.5})" }, ScanCase { "LoneMinus", R"({"a":-})" },
        ScanCase { "PlusSign", R"({"a":+1})" }, ScanCase { "Exponent", R"({"a":1e5,"b":2E-3,"age":"1"})" },
        ScanCase { "ExponentOverflow", R"({"a":1e400})" },
        ScanCase { "ExponentUnderflow", R"({"a":1e-400})" }, ScanCase { "BareExponent", R"({"a":1e})" },
        ScanCase { "LongInteger", R"({"a":123456789012345678901234567890})" },
        ScanCase { "HugeInteger", "{\"a\":1" + std::string(400, '0') + "}" },
        ScanCase { "NumberAge", R"({"age":6})" }, ScanCase { "FloatAge", R"({"age":6.5})" },
        ScanCase { "BoolAge", R"({"age":true})" }, ScanCase { "ArrayAge", R"({"age":[1,"a"]})" },
        ScanCase { "ObjectAge", R"({"age":{"lata":5}})" }, ScanCase { "NullAge", R"({"age":null})" },
        ScanCase { "TextThenNull", R"({"age":"1","age":null})" },
        ScanCase { "NullThenText", R"({"age":null,"age":"2"})" },
        ScanCase { "TextThenNumber", R"({"age":"1","age":3})" },
        ScanCase { "NestedAgeOnly", R"({"x":{"age":"9"},"y":[{"age":"8"}]})" },
        ScanCase { "KeyAgeLike", R"({"ages":"1","Age":"2","ag":"3"})" },
        ScanCase { "AgeInsideArrayText", R"({"a":["age","1"]})" }, ScanCase { "TopArray", "[1,2]" },
        ScanCase { "TopText", "\"x\"" }, ScanCase { "TopNumber", "5" },
        ScanCase { "DeepNesting", nested(300) }, ScanCase { "ShallowNesting", nested(200) },
        ScanCase { "UnbalancedDeep", "{\"a\":" + std::string(300, '[') + "}" },
        ScanCase { "LongTextsWithEscapes", longTexts("\\\"") },
        ScanCase { "LongTextsWithPolishLetters", longTexts("\xc5\xbc\xc3\xb3\xc5\x82w") },
        ScanCase { "LongTextWithControl", longTexts("\x01") },
        ScanCase { "LongTextWithRawQuote", longTexts("\"") },
        ScanCase { "MalformedUtf8InText", "{\"a\":\"x\xff\xfey\",\"age\":\"1\"}" },
        ScanCase { "MalformedUtf8EndsAge", "{\"age\":\"5 lat\xc3\"}" },
        ScanCase { "MalformedUtf8OutsideText", "{\"a\":1\xff,\"age\":\"1\"}" },
        ScanCase { "ByteOrderMarkInside", "{\"a\":\xef\xbb\xbf1}" },
        ScanCase { "EncodedSurrogateInText", "{\"a\":\"\xed\xa0\x80\",\"age\":\"1\"}" }),
    [](const auto &info) { return std::string(info.param.name); });

struct StampCase {
    const char *name;
    const char *iso;
    const char *shown;
};

class CreatedAtTest : public ::testing::TestWithParam<StampCase> { };

TEST_P(CreatedAtTest, FormatsDayMonthYearHourMinute)
{
    // A fixed now, so stamps that cannot be read have a known result.
    const QDateTime now(QDate(2030, 1, 2), QTime(3, 4));
    EXPECT_EQ(formatCreatedAt(QString::fromUtf8(GetParam().iso), now), QString::fromUtf8(GetParam().shown));
}

// ISO stamps parse with or without a fraction, and a date alone gets 00:00. An unparsable or empty
// stamp shows the given now, here 02.01.2030 03:04.
INSTANTIATE_TEST_SUITE_P(Stamps, CreatedAtTest,
    ::testing::Values(StampCase { "Padded", "2024-03-05T09:07:00.000", "05.03.2024 09:07" },
        StampCase { "Microseconds", "2024-12-31T23:59:59.123456", "31.12.2024 23:59" },
        StampCase { "NoFraction", "2024-01-01T10:00:00", "01.01.2024 10:00" },
        StampCase { "DateOnly", "2024-06-07", "07.06.2024 00:00" },
        StampCase { "UnparsableIsNow", "wczoraj", "02.01.2030 03:04" },
        StampCase { "EmptyIsNow", "", "02.01.2030 03:04" }),
    [](const auto &info) { return std::string(info.param.name); });

struct InitialCase {
    const char *name;
    const char *patient;
    const char *initial;
};

class InitialTest : public ::testing::TestWithParam<InitialCase> { };

TEST_P(InitialTest, FirstCharacterUpperCased)
{
    EXPECT_EQ(nameInitial(QString::fromUtf8(GetParam().patient)), QString::fromUtf8(GetParam().initial));
}

// An empty name gives ?, Polish letters upper-case, a combining accent comes along with the letter
// before it, and a leading blank stays a blank.
INSTANTIATE_TEST_SUITE_P(Names, InitialTest,
    ::testing::Values(InitialCase { "Empty", "", "?" }, InitialCase { "Lower", "anna", "A" },
        InitialCase { "Polish", "łucja", "Ł" }, InitialCase { "CombiningAccent", "z\u0301osia", "Z\u0301" },
        InitialCase { "Blank", " ola", " " }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PatientListModelTest, AFailedReadKeepsTheRowsAndReportsTheError)
{
    insert(QStringLiteral("Anna"), QStringLiteral("{}"));
    load();
    ASSERT_EQ(model->count(), 1);

    // A data folder that is a file: the database cannot be opened.
    DatabaseHelper::instance().close();
    // A plain file named file, with the data folder set beneath it: no folder can be made there,
    // so the next open fails.
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    AppConfig::setDataDirectory(notAFolder + QStringLiteral("/sub"));

    QSignalSpy failed(model.get(), &PatientListModel::loadFailed);
    model->refreshPatients();
    ASSERT_TRUE(arrived(failed));
    // The failure carries a non-empty message, loading ends, and the rows read earlier stay
    // listed.
    EXPECT_FALSE(failed.first().first().toString().isEmpty());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(names(), QStringList { "Anna" });
}

TEST_F(PatientListModelTest, TheLatestRefreshWins)
{
    insert(QStringLiteral("Anna"), QStringLiteral("{}"));
    QSignalSpy loaded(model.get(), &PatientListModel::loaded);
    model->refreshPatients();
    // If the first read finished inside the call, its loaded is already in the spy.
    const int shownAtOnce = int(loaded.count()); // 1 only if the first read was already done
    insert(QStringLiteral("Piotr"), QStringLiteral("{}"));
    // The second refresh starts before the first is known to be done. Only one more loaded may
    // follow, and it must list both rows.
    model->refreshPatients();
    ASSERT_TRUE(loaded.count() > shownAtOnce || loaded.wait(10000));
    // Gives a late result from the first refresh time to arrive, so a second delivery would be
    // counted.
    QTest::qWait(200);
    EXPECT_EQ(loaded.count(), shownAtOnce + 1);
    EXPECT_EQ(model->count(), 2);
    EXPECT_FALSE(model->loading());
}

TEST_F(PatientListModelTest, AResultForADestroyedModelIsDropped)
{
    // Two hundred rows make the read and the decoding take long enough to still be running when
    // the model is destroyed.
    for (int i = 0; i < 200; ++i)
        insert(QStringLiteral("Dziecko %1").arg(i), QStringLiteral(R"({"age":"5"})"));
    // The tester points at the model, so it goes first.
    tester.reset();
    model->refreshPatients();
    model.reset();
    // Nothing may touch the destroyed model when the read and the decoding finish.
    QTest::qWait(500);
    SUCCEED();
}

TEST_F(PatientListModelTest, DeleteReportsSuccessAndTheRowIsGoneAfterRefresh)
{
    const qint64 id = insert(QStringLiteral("Anna"), QStringLiteral("{}"));
    insert(QStringLiteral("Piotr"), QStringLiteral("{}"));
    load();
    QSignalSpy deleted(model.get(), &PatientListModel::patientDeleted);
    // patientDeleted carries the deleted id; the names are checked only after a fresh load.
    model->deletePatient(id);
    ASSERT_TRUE(arrived(deleted));
    EXPECT_EQ(deleted.first().first().toLongLong(), id);
    load();
    EXPECT_EQ(names(), QStringList { "Piotr" });
}

} // namespace
} // namespace korvena

int main(int argc, char **argv)
{
    // The model's background reads and the signal spies need an application object with an event
    // loop; a QGuiApplication is enough, since no widgets are shown.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
