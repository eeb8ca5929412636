// Every record key that the window's QML names exists in the record. A misspelt key in a section
// is otherwise a field that shows and stores nothing. The sources are read where they are, so a
// new section is checked without being listed here.
#include "app/summary_controller.h"
#include "core/record/record_schema.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <vector>

namespace {

struct NamedKey {
    QString where; // file:line
    QString key;
    bool notebook; // a note of the summary's notebook, not a record key
};

// `key: "x"` of a block or a table row, form.setValue("x", ...), setMapEntry("x", ...),
// form.value("x"), values.x and values["x"].
const QRegularExpression &keyPattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"re((?:(?:^|[{;,])\s*key\s*:\s*"([^"]+)")|(?:(?:setValue|setMapEntry|form\.value)\(\s*"([^"]+)")|(?:\bvalues\.([A-Za-z_]\w*))|(?:\bvalues\[\s*"([^"]+)"\s*\]))re"));
    return re;
}

std::vector<NamedKey> keysIn(const QString &text, const QString &file)
{
    // A file that holds the notebook names notes by `key`.
    const bool notebook = text.contains(QStringLiteral("SummaryController notebook"));
    std::vector<NamedKey> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto it = keyPattern().globalMatch(lines[i]);
        while (it.hasNext()) {
            const auto m = it.next();
            const bool byKeyProperty = m.capturedStart(1) >= 0;
            QString key;
            for (int g = 1; g <= 4 && key.isEmpty(); ++g)
                key = m.captured(g);
            out.push_back(
                { file + QLatin1Char(':') + QString::number(i + 1), key, notebook && byKeyProperty });
        }
    }
    return out;
}

std::vector<NamedKey> keysUnder(const QString &root)
{
    std::vector<NamedKey> out;
    QDirIterator it(
        root, { QStringLiteral("*.qml"), QStringLiteral("*.js") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto found = keysIn(QString::fromUtf8(file.readAll()), path.mid(root.size() + 1));
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

bool isRecordKey(const QString &key)
{
    return korvena::findRecordField(key.toStdString()) != nullptr;
}

bool isNote(const QString &key)
{
    return korvena::SummaryController::staticMetaObject.indexOfProperty(key.toUtf8().constData()) >= 0;
}

TEST(QmlKeys, EveryKeyTheQmlNamesIsInTheRecord)
{
    const auto keys = keysUnder(QStringLiteral(KORVENA_QML_SOURCE_DIR));
    ASSERT_FALSE(keys.empty()) << "no keys found under " << KORVENA_QML_SOURCE_DIR;
    for (const NamedKey &k : keys) {
        if (k.notebook)
            EXPECT_TRUE(isNote(k.key))
                << qPrintable(k.where) << ": not a note of the notebook: " << qPrintable(k.key);
        else
            EXPECT_TRUE(isRecordKey(k.key))
                << qPrintable(k.where) << ": not a record key: " << qPrintable(k.key);
    }
}

struct ScanCase {
    const char *name;
    const char *qml;
    std::vector<QString> keys;
};

class QmlKeyScan : public testing::TestWithParam<ScanCase> { };

// The scan sees each way a section names a key, and nothing that only looks like one.
TEST_P(QmlKeyScan, FindsTheNamedKeys)
{
    std::vector<QString> found;
    for (const NamedKey &k : keysIn(QString::fromUtf8(GetParam().qml), QStringLiteral("x.qml")))
        found.push_back(k.key);
    EXPECT_EQ(found, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Rows, QmlKeyScan,
    testing::Values(
        ScanCase { "block_key", R"(    ChoiceField { key: "moroScale"; label: "Moro" })", { "moroScale" } },
        ScanCase {
            "table_row", R"({ label: "Ciąża", key: "pregnancy", fieldKey: "ciąża" })", { "pregnancy" } },
        ScanCase { "own_line", R"(        key: "adoptAge")", { "adoptAge" } },
        ScanCase { "set_value", R"(onPicked: form.setValue("birthDate", date))", { "birthDate" } },
        ScanCase { "map_entry", R"(form.setMapEntry("feetArch", "płaskostopie", true))", { "feetArch" } },
        ScanCase {
            "values_member", R"(visible: values.disabilityLevel === "głębokie")", { "disabilityLevel" } },
        ScanCase { "values_index", R"(text: form.values["name"])", { "name" } },
        ScanCase { "misspelt", R"(key: "atosLeftScal")", { "atosLeftScal" } },
        ScanCase { "not_field_key", R"(fieldKey: "urazy_operacje"; noteKey: "x")", {} },
        ScanCase { "not_a_ternary", R"(objectName: key.length > 0 ? "choice_" + key : "")", {} }),
    [](const testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.name); });

TEST(QmlKeys, NotebookFilesNameNotes)
{
    const auto keys = keysIn(
        QStringLiteral("property SummaryController notebook\n{ key: \"clinicalConclusions\" }\nvalues.name"),
        QStringLiteral("x.qml"));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys[0].notebook);
    EXPECT_TRUE(isNote(keys[0].key));
    EXPECT_FALSE(keys[1].notebook); // the form's values stay record keys
}

} // namespace
