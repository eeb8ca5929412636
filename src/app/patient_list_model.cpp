#include "patient_list_model.h"

#include "core/record/record_json.h"
#include "core/record/record_variant.h"

#include <QTextBoundaryFinder>
#include <QtConcurrent>

namespace korvena {

namespace {

// Checks that the text is one JSON object (the rule storage reads records by) and picks the
// top-level "age" without building the whole record: the list of 10,000 rows needs nothing else.
class AgeProbe final : public nlohmann::json_sax<RecordJson> {
public:
    enum class Age { Absent, Null, Scalar, Nested };

    bool objectSeen = false;
    Age age = Age::Absent;
    std::string ageText;

    bool null() override { return value(Age::Null, {}); }
    bool boolean(bool v) override { return value(Age::Scalar, v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return value(Age::Scalar, std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(Age::Scalar, std::to_string(v)); }
    bool number_float(number_float_t v, const string_t &) override
    {
        return value(Age::Scalar, RecordJson(v).dump());
    }
    bool string(string_t &v) override
    {
        if (isAgeValue())
            ageText = std::move(v);
        return value(Age::Scalar, {}, false);
    }
    bool binary(binary_t &) override { return value(Age::Nested, {}); }
    bool start_object(std::size_t) override
    {
        if (_depth == 0 && !objectSeen)
            objectSeen = true;
        else
            value(Age::Nested, {});
        ++_depth;
        _ageKey = false;
        return true;
    }
    bool end_object() override
    {
        --_depth;
        return true;
    }
    bool start_array(std::size_t) override
    {
        value(Age::Nested, {});
        ++_depth;
        _ageKey = false;
        return true;
    }
    bool end_array() override
    {
        --_depth;
        return true;
    }
    bool key(string_t &k) override
    {
        _ageKey = _depth == 1 && k == "age";
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

private:
    bool isAgeValue() const { return _depth == 1 && _ageKey; }
    // Records the age when this value belongs to the top-level "age" key; a later duplicate wins,
    // as it does when the record itself is decoded.
    bool value(Age kind, std::string text, bool setText = true)
    {
        if (isAgeValue()) {
            age = kind;
            if (setText)
                ageText = std::move(text);
        }
        _ageKey = false;
        return true;
    }

    int _depth = 0;
    bool _ageKey = false;
};

QString ageFromRecord(const RecordJson &record)
{
    const auto it = record.find("age");
    if (it == record.end() || it->is_null())
        return QStringLiteral("Nie podano");
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

const QString unreadableAge = QStringLiteral("Błąd odczytu");

} // namespace

QString formatCreatedAt(const QString &iso, const QDateTime &now)
{
    QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!time.isValid()) {
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        time = date.isValid() ? date.startOfDay() : now;
    }
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString nameInitial(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A whole grapheme, so a letter written with a combining accent keeps it.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

PatientEntry makePatientEntry(const PatientRow &row, const QDateTime &now)
{
    PatientEntry entry;
    entry.id = row.id;
    entry.name = row.name;
    entry.nameLower = row.name.toLower();
    entry.initial = nameInitial(row.name);
    entry.createdAt = formatCreatedAt(row.createdAt, now);
    entry.dataJson = row.dataJson;

    const QByteArray utf8 = row.dataJson.toUtf8();
    AgeProbe probe;
    const bool parsed = RecordJson::sax_parse(utf8.constData(), utf8.constData() + utf8.size(), &probe);
    if (!parsed || !probe.objectSeen) {
        entry.error = true;
        entry.age = unreadableAge;
        return entry;
    }
    switch (probe.age) {
    case AgeProbe::Age::Absent:
    case AgeProbe::Age::Null:
        entry.age = QStringLiteral("Nie podano");
        break;
    case AgeProbe::Age::Scalar:
        entry.age = QString::fromStdString(probe.ageText);
        break;
    case AgeProbe::Age::Nested:
        if (const auto record = decodeRecord(std::string_view(utf8.constData(), utf8.size())))
            entry.age = ageFromRecord(*record);
        break;
    }
    return entry;
}

QList<PatientEntry> makePatientEntries(QList<PatientRow> rows, const QDateTime &now)
{
    QList<PatientEntry> entries;
    entries.reserve(rows.size());
    for (PatientRow &row : rows) {
        entries.append(makePatientEntry(row, now));
        // Let each decrypted text live only in its entry.
        row = PatientRow {};
    }
    return entries;
}

RecordJson entryRecord(const PatientEntry &entry)
{
    RecordJson record;
    if (!entry.error) {
        const QByteArray utf8 = entry.dataJson.toUtf8();
        if (auto decoded = decodeRecord(std::string_view(utf8.constData(), utf8.size())))
            record = std::move(*decoded);
    }
    if (!record.is_object()) {
        record = RecordJson::object();
        record["name"] = entry.name.toStdString();
        record["age"] = unreadableAge.toStdString();
        record["error"] = true;
    }
    // So that a diagnosis opened from the list is saved back into its own row.
    record["id"] = entry.id;
    return record;
}

PatientListModel::PatientListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int PatientListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant PatientListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PatientEntry &e = m_all[m_visible[size_t(index.row())]];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return e.name;
    case AgeRole:
        return e.age;
    case CreatedAtRole:
        return e.createdAt;
    case InitialRole:
        return e.initial;
    case ErrorRole:
        return e.error;
    case IdRole:
        return e.id;
    }
    return {};
}

QHash<int, QByteArray> PatientListModel::roleNames() const
{
    return {
        { NameRole, "name" },
        { AgeRole, "age" },
        { CreatedAtRole, "createdAt" },
        { InitialRole, "initial" },
        { ErrorRole, "error" },
        { IdRole, "id" },
    };
}

void PatientListModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void PatientListModel::showAll()
{
    m_visible.resize(size_t(m_all.size()));
    for (size_t i = 0; i < m_visible.size(); ++i)
        m_visible[i] = int(i);
}

void PatientListModel::refreshPatients()
{
    const quint64 generation = ++m_generation;
    setLoading(true);
    DatabaseHelper::instance()
        .getAllPatients()
        .then(QtFuture::Launch::Async,
            [](DbResult<QList<PatientRow>> read) {
                DbResult<QList<PatientEntry>> out;
                out.status = read.status;
                out.error = std::move(read.error);
                if (read.ok())
                    out.value = makePatientEntries(std::move(read.value), QDateTime::currentDateTime());
                return out;
            })
        .then(this, [this, generation](DbResult<QList<PatientEntry>> result) {
            // A newer refresh has started: its result is the one to show.
            if (generation != m_generation)
                return;
            if (result.ok()) {
                beginResetModel();
                m_all = std::move(result.value);
                showAll();
                endResetModel();
                emit countChanged();
                setLoading(false);
                emit loaded();
            } else {
                setLoading(false);
                emit loadFailed(result.error);
            }
        });
}

void PatientListModel::filterPatients(const QString &searchText)
{
    const QString query = searchText.toLower().trimmed();
    std::vector<int> visible;
    if (query.isEmpty()) {
        visible.resize(size_t(m_all.size()));
        for (size_t i = 0; i < visible.size(); ++i)
            visible[i] = int(i);
    } else {
        visible.reserve(size_t(m_all.size()));
        for (qsizetype i = 0; i < m_all.size(); ++i) {
            if (m_all[i].nameLower.contains(query))
                visible.push_back(int(i));
        }
    }
    if (visible == m_visible)
        return;
    beginResetModel();
    m_visible = std::move(visible);
    endResetModel();
    emit countChanged();
}

QString PatientListModel::recordJson(int row) const
{
    if (row < 0 || size_t(row) >= m_visible.size())
        return {};
    return QString::fromStdString(encodeRecord(entryRecord(m_all[m_visible[size_t(row)]])));
}

QVariantMap PatientListModel::record(int row) const
{
    if (row < 0 || size_t(row) >= m_visible.size())
        return {};
    return toVariant(entryRecord(m_all[m_visible[size_t(row)]])).toMap();
}

void PatientListModel::deletePatient(qint64 id)
{
    DatabaseHelper::instance().deletePatient(id).then(this, [this, id](DbResult<int> result) {
        if (result.ok())
            emit patientDeleted(id);
        else
            emit deleteFailed(result.error);
    });
}

} // namespace korvena
