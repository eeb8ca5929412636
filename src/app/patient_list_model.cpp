#include "patient_list_model.h"

#include "notifier.h"

#include "core/config/logging.h"
#include "core/database/storage_events.h"
#include "core/record/record_json.h"
#include "core/record/record_variant.h"
#include "core/record/record_view.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QtConcurrent>

#include <atomic>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <utility>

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

// A strict JSON scan of the decrypted text, straight over its UTF-16 or its UTF-8 bytes, that finds
// the top-level "age" without building anything. Over bytes, anything not ASCII inside a string is
// taken as a character, as the text's UTF-16 (malformed UTF-8 read as U+FFFD) would have it. Whatever it is
// not sure to judge exactly as the JSON library would (escapes \u, exponents, long numbers, a byte-order
// mark, a NUL after the object, deep nesting, an age that is not plain text or null) it leaves to AgeProbe.
template <typename Char> class FastRecordScan {
public:
    enum class Verdict { Valid, Invalid, Unsure };
    enum class Age { Absent, Null, Text };

    FastRecordScan(const Char *begin, const Char *end)
        : _p(begin)
        , _end(end)
    {
    }

    Verdict run()
    {
        skipSpace();
        if (_p == _end || *_p != u'{')
            return byteOrderMark() ? Verdict::Unsure : Verdict::Invalid;
        if (!value(0))
            return _verdict;
        skipSpace();
        if (_p == _end)
            return Verdict::Valid;
        // The library stops reading at a NUL.
        return *_p == 0 ? Verdict::Unsure : Verdict::Invalid;
    }

    Age age = Age::Absent;
    const Char *ageBegin = nullptr;
    const Char *ageEnd = nullptr;

private:
    static constexpr int kMaxDepth = 256;

    bool fail(Verdict v)
    {
        _verdict = v;
        return false;
    }
    void skipSpace()
    {
        while (_p != _end && (*_p == u' ' || *_p == u'\n' || *_p == u'\r' || *_p == u'\t'))
            ++_p;
    }
    bool byteOrderMark() const
    {
        if constexpr (sizeof(Char) == 1)
            return _end - _p >= 3 && _p[0] == 0xEF && _p[1] == 0xBB && _p[2] == 0xBF;
        else
            return _p != _end && *_p == 0xFEFF;
    }
    static bool same(const Char *from, const Char *to, std::string_view word)
    {
        if (size_t(to - from) != word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i) {
            if (from[i] != Char(word[i]))
                return false;
        }
        return true;
    }
    bool literal(std::string_view word)
    {
        if (size_t(_end - _p) < word.size() || !same(_p, _p + word.size(), word))
            return fail(Verdict::Invalid);
        _p += word.size();
        return true;
    }
    // Skips plain characters of a string 16 bytes at a time: most of a record is text.
    void skipPlain()
    {
#ifdef __SSE2__
        if constexpr (sizeof(Char) == 1) {
            const __m128i quote = _mm_set1_epi8('"');
            const __m128i backslash = _mm_set1_epi8('\\');
            const __m128i control = _mm_set1_epi8(0x1f);
            while (_end - _p >= 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(_p));
                const __m128i stop
                    = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                        _mm_cmpeq_epi8(_mm_max_epu8(x, control), control));
                const int mask = _mm_movemask_epi8(stop);
                if (mask) {
                    _p += __builtin_ctz(unsigned(mask));
                    return;
                }
                _p += 16;
            }
        }
#endif
    }
    static bool isSurrogate(Char c)
    {
        if constexpr (sizeof(Char) == 1)
            return false;
        else
            return c >= 0xD800 && c <= 0xDFFF;
    }
    // After the opening quote; `hasEscape` tells whether the text differs from its raw characters.
    bool string(const Char **start, bool *hasEscape)
    {
        *start = _p;
        *hasEscape = false;
        while (_p != _end) {
            skipPlain();
            if (_p == _end)
                break;
            const Char c = *_p;
            if (c == u'"') {
                ++_p;
                return true;
            }
            if (c < 0x20)
                return fail(Verdict::Invalid);
            if (c == u'\\') {
                *hasEscape = true;
                if (++_p == _end)
                    return fail(Verdict::Invalid);
                switch (*_p) {
                case u'"':
                case u'\\':
                case u'/':
                case u'b':
                case u'f':
                case u'n':
                case u'r':
                case u't':
                    break;
                case u'u':
                    return fail(Verdict::Unsure);
                default:
                    return fail(Verdict::Invalid);
                }
            } else if (isSurrogate(c)) {
                // Only a whole pair stands for a character.
                if (c > 0xDBFF || _p + 1 == _end || _p[1] < 0xDC00 || _p[1] > 0xDFFF)
                    return fail(Verdict::Unsure);
                ++_p;
            }
            ++_p;
        }
        return fail(Verdict::Invalid);
    }
    bool digits()
    {
        const Char *from = _p;
        while (_p != _end && *_p >= u'0' && *_p <= u'9')
            ++_p;
        return _p != from;
    }
    bool number()
    {
        const Char *from = _p;
        if (*_p == u'-')
            ++_p;
        if (_p == _end)
            return fail(Verdict::Invalid);
        if (*_p == u'0')
            ++_p;
        else if (!digits())
            return fail(Verdict::Invalid);
        if (_p != _end && *_p == u'.') {
            ++_p;
            if (!digits())
                return fail(Verdict::Invalid);
        }
        if (_p != _end && (*_p == u'e' || *_p == u'E'))
            return fail(Verdict::Unsure); // may overflow a double, which the library refuses
        if (_p - from > 18)
            return fail(Verdict::Unsure);
        return true;
    }
    bool value(int depth)
    {
        skipSpace();
        if (_p == _end)
            return fail(Verdict::Invalid);
        switch (*_p) {
        case u'{':
            return object(depth + 1);
        case u'[':
            return array(depth + 1);
        case u'"': {
            ++_p;
            const Char *start;
            bool escaped;
            return string(&start, &escaped);
        }
        case u't':
            return literal("true");
        case u'f':
            return literal("false");
        case u'n':
            return literal("null");
        default:
            if (*_p == u'-' || (*_p >= u'0' && *_p <= u'9'))
                return number();
            return fail(Verdict::Invalid);
        }
    }
    bool object(int depth)
    {
        if (depth > kMaxDepth)
            return fail(Verdict::Unsure);
        ++_p;
        skipSpace();
        if (_p != _end && *_p == u'}') {
            ++_p;
            return true;
        }
        while (true) {
            skipSpace();
            if (_p == _end || *_p != u'"')
                return fail(Verdict::Invalid);
            ++_p;
            const Char *key;
            bool keyEscaped;
            if (!string(&key, &keyEscaped))
                return false;
            const bool isAge = depth == 1 && !keyEscaped && same(key, _p - 1, "age");
            skipSpace();
            if (_p == _end || *_p != u':')
                return fail(Verdict::Invalid);
            ++_p;
            if (isAge) {
                if (!ageValue())
                    return false;
            } else if (!value(depth)) {
                return false;
            }
            skipSpace();
            if (_p == _end)
                return fail(Verdict::Invalid);
            if (*_p == u'}') {
                ++_p;
                return true;
            }
            if (*_p != u',')
                return fail(Verdict::Invalid);
            ++_p;
        }
    }
    bool array(int depth)
    {
        if (depth > kMaxDepth)
            return fail(Verdict::Unsure);
        ++_p;
        skipSpace();
        if (_p != _end && *_p == u']') {
            ++_p;
            return true;
        }
        while (true) {
            if (!value(depth))
                return false;
            skipSpace();
            if (_p == _end)
                return fail(Verdict::Invalid);
            if (*_p == u']') {
                ++_p;
                return true;
            }
            if (*_p != u',')
                return fail(Verdict::Invalid);
            ++_p;
        }
    }
    // A later duplicate wins, as it does when the record itself is decoded.
    bool ageValue()
    {
        skipSpace();
        if (_p != _end && *_p == u'"') {
            ++_p;
            const Char *start;
            bool escaped;
            if (!string(&start, &escaped))
                return false;
            if (escaped)
                return fail(Verdict::Unsure);
            age = Age::Text;
            ageBegin = start;
            ageEnd = _p - 1;
            return true;
        }
        if (_p != _end && *_p == u'n') {
            age = Age::Null;
            return literal("null");
        }
        return fail(Verdict::Unsure);
    }

    const Char *_p;
    const Char *_end;
    Verdict _verdict = Verdict::Invalid;
};

QString ageFromRecord(const RecordJson &record)
{
    return RecordView(record).shownOr(recordkey::age, QStringLiteral("Nie podano"));
}

const QString unreadableAge = QStringLiteral("Błąd odczytu");

} // namespace

QDateTime parseCreatedAt(const QString &iso, const QDateTime &now)
{
    QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!time.isValid()) {
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        time = date.isValid() ? date.startOfDay() : now;
    }
    return time;
}

namespace {
QString shownTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}
} // namespace

QString formatCreatedAt(const QString &iso, const QDateTime &now)
{
    return shownTime(parseCreatedAt(iso, now));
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

namespace {

// The age shown for a record text, or nullopt when the text is not one JSON object.
std::optional<QString> listedAge(const QString &dataJson)
{
    using Scan = FastRecordScan<char16_t>;
    const QStringView text(dataJson);
    Scan scan(text.utf16(), text.utf16() + text.size());
    switch (scan.run()) {
    case Scan::Verdict::Invalid:
        return std::nullopt;
    case Scan::Verdict::Valid:
        if (scan.age == Scan::Age::Text)
            return QStringView(scan.ageBegin, scan.ageEnd).toString();
        return QStringLiteral("Nie podano");
    case Scan::Verdict::Unsure:
        break;
    }

    const QByteArray utf8 = dataJson.toUtf8();
    AgeProbe probe;
    const bool parsed = RecordJson::sax_parse(utf8.constData(), utf8.constData() + utf8.size(), &probe);
    if (!parsed || !probe.objectSeen)
        return std::nullopt;
    switch (probe.age) {
    case AgeProbe::Age::Absent:
    case AgeProbe::Age::Null:
        return QStringLiteral("Nie podano");
    case AgeProbe::Age::Scalar:
        return QString::fromStdString(probe.ageText);
    case AgeProbe::Age::Nested:
        if (const auto record = decodeRecord(std::string_view(utf8.constData(), utf8.size())))
            return ageFromRecord(*record);
        break;
    }
    return QString();
}

// The same of the record's UTF-8 bytes: what the scan over bytes is not sure of goes the way of the
// text.
std::optional<QString> listedAge(const QByteArray &utf8)
{
    using Scan = FastRecordScan<unsigned char>;
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8.constData());
    Scan scan(bytes, bytes + utf8.size());
    switch (scan.run()) {
    case Scan::Verdict::Invalid:
        return std::nullopt;
    case Scan::Verdict::Valid:
        if (scan.age == Scan::Age::Text)
            return QString::fromUtf8(
                reinterpret_cast<const char *>(scan.ageBegin), scan.ageEnd - scan.ageBegin);
        return QStringLiteral("Nie podano");
    case Scan::Verdict::Unsure:
        break;
    }
    return listedAge(QString::fromUtf8(utf8));
}

} // namespace

namespace {

// A list row whose record has been judged where it was decrypted: the record itself (7 KB) never
// leaves the storage thread, whose allocator then hands the same memory to the next one.
struct ScannedRow {
    qint64 id = 0;
    QString name;
    QString createdAt;
    // The age shown, or nullopt when the record is not one JSON object.
    std::optional<QString> age;
};

PatientEntry makeEntry(ScannedRow row, const QDateTime &now)
{
    PatientEntry entry;
    entry.id = row.id;
    entry.name = std::move(row.name);
    entry.created = parseCreatedAt(row.createdAt, now);
    if (row.age) {
        entry.age = std::move(*row.age);
    } else {
        entry.error = true;
        entry.age = unreadableAge;
    }
    return entry;
}

ScannedRow scanned(ListedPatient &row)
{
    return { row.id, std::move(row.name), std::move(row.createdAt), listedAge(row.record) };
}

} // namespace

PatientEntry makePatientEntry(const PatientRow &row, const QDateTime &now)
{
    return makeEntry({ row.id, row.name, row.createdAt, listedAge(row.dataJson) }, now);
}

PatientEntry makeListedEntry(const ListedPatient &row, const QDateTime &now)
{
    return makeEntry({ row.id, row.name, row.createdAt, listedAge(row.record) }, now);
}

QList<PatientEntry> makePatientEntries(const QList<PatientRow> &rows, const QDateTime &now)
{
    QList<PatientEntry> entries;
    entries.reserve(rows.size());
    for (const PatientRow &row : rows)
        entries.append(makePatientEntry(row, now));
    return entries;
}

RecordJson entryRecord(const PatientRow &row)
{
    RecordJson record;
    const QByteArray utf8 = row.dataJson.toUtf8();
    if (auto decoded = decodeRecord(std::string_view(utf8.constData(), utf8.size())))
        record = std::move(*decoded);
    if (!record.is_object()) {
        record = RecordJson::object();
        record["name"] = row.name.toStdString();
        record["age"] = unreadableAge.toStdString();
        record["error"] = true;
    }
    // So that a diagnosis opened from the list is saved back into its own row.
    record["id"] = row.id;
    return record;
}

QString recordGoneError()
{
    return QStringLiteral("diagnozy nie ma już w bazie");
}

struct PatientListModel::Batch {
    // Rows written since they were handed out, applied before `entries`.
    QList<qint64> removed;
    QList<PatientEntry> inserted;
    QList<qint64> insertedBefore;
    QList<PatientEntry> entries;
    // The lower-cased names of `entries` back to back, and where each one ends.
    QString keys;
    std::vector<qsizetype> keyEnds;
    bool last = false;
    // The read waits for this batch to be drawn before it goes on.
    bool continuesAfterShown = false;
    bool failed = false;
    QString error;
    int rowsRead = 0;
};

// One read of the list, shared by the model and the storage thread.
struct PatientListModel::Stream {
    std::atomic_bool stopped { false };
    std::atomic_bool resumed { false };
    std::atomic_int rowsRead { 0 };
    // UI thread only: null once the model has gone or a newer read has started.
    PatientListModel *model = nullptr;
    int storedCount = -1;
    QDateTime now;
    // Storage thread only, one piece at a time: where the read stands and the rows not yet handed on.
    PatientListCursor cursor;
    QList<ScannedRow> rows;
    Batch batch;
    int batchRows = firstBatchRows;
    // The first rows are not drawn yet: the read goes on, but what it reads waits here.
    bool holding = false;
};

namespace {

QMutex observerMutex;
std::function<void(int)> rowReadObserver;

QThreadPool &entryThread()
{
    static QThreadPool pool;
    static const bool single = [] {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(single);
    return pool;
}

// Hands `fn` to the UI thread; nothing runs once the application has gone.
template <typename Fn> void toUiThread(Fn &&fn)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::forward<Fn>(fn), Qt::QueuedConnection);
}

} // namespace

void PatientListModel::setRowReadObserverForTesting(std::function<void(int rowsRead)> observer)
{
    QMutexLocker lock(&observerMutex);
    rowReadObserver = std::move(observer);
}

PatientListModel::PatientListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    auto *events = StorageEvents::instance();
    connect(events, &StorageEvents::rowsChangedElsewhere, this, &PatientListModel::followChanges);
    connect(events, &StorageEvents::resyncNeeded, this, &PatientListModel::refreshPatients);
}

PatientListModel::~PatientListModel()
{
    stopStream();
}

int PatientListModel::headingCount() const
{
    if (!m_streaming)
        return count();
    // Without a search every stored row will show; with one, the rows still to come may match.
    return m_query.isEmpty() ? m_storedCount : -1;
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
        return shownTime(e.created);
    case InitialRole:
        return nameInitial(e.name);
    case ErrorRole:
        return e.error;
    case IdRole:
    case PatientIdRole:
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
        { PatientIdRole, "patientId" },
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

void PatientListModel::setStreaming(bool streaming)
{
    if (m_streaming == streaming)
        return;
    m_streaming = streaming;
    emit streamingChanged();
}

void PatientListModel::stopStream()
{
    if (!m_stream)
        return;
    m_stream->stopped = true;
    m_stream->model = nullptr;
    m_stream.reset();
}

void PatientListModel::refreshPatients()
{
    // A newer refresh wins: the read still running stops at its next row and nothing of it lands.
    stopStream();
    auto stream = std::make_shared<Stream>();
    stream->model = this;
    stream->now = QDateTime::currentDateTime();
    m_stream = stream;
    m_streamShown = false;
    setLoading(true);
    DatabaseHelper::instance().runOnStorageThread([stream] { readPiece(stream); });
}

void PatientListModel::deliver(const std::shared_ptr<Stream> &stream, bool last, PatientListChanges *changes)
{
    // The entries of a batch are made on a thread of their own while storage reads the next piece;
    // its single thread keeps the batches in order. The records were judged as they were decrypted.
    Batch batch = std::exchange(stream->batch, Batch {});
    batch.last = last;
    batch.rowsRead = stream->rowsRead;
    QList<ListedPatient> added;
    if (changes) {
        batch.removed = std::move(changes->removed);
        batch.insertedBefore = std::move(changes->before);
        added = std::move(changes->added);
    }
    QtConcurrent::run(&entryThread(),
        [stream, rows = std::exchange(stream->rows, {}), added = std::move(added),
            b = std::move(batch)]() mutable {
            if (stream->stopped)
                return;
            b.entries.reserve(rows.size());
            b.keyEnds.reserve(size_t(rows.size()));
            for (ScannedRow &row : rows) {
                b.entries.append(makeEntry(std::move(row), stream->now));
                b.keys.append(b.entries.constLast().name.toLower());
                b.keyEnds.push_back(b.keys.size());
            }
            for (const ListedPatient &row : std::as_const(added))
                b.inserted.append(makeListedEntry(row, stream->now));
            toUiThread([stream, b = std::move(b)]() mutable {
                if (stream->model)
                    stream->model->applyBatch(std::move(b));
            });
        });
}

void PatientListModel::readPiece(const std::shared_ptr<Stream> &stream)
{
    if (stream->stopped)
        return;
    // Each piece is short: a save or an open queued meanwhile runs before the next one.
    constexpr std::chrono::milliseconds kPieceBudget { 8 };
    const bool first = !stream->cursor.started;
    const DbResult<int> read = DatabaseHelper::instance().readPatientListPieceSync(
        stream->cursor, first ? firstBatchRows : largestBatchRows, kPieceBudget,
        [&](PatientListChanges &changes) {
            if (changes.moved()) {
                // The changes name rows handed out: the ones still waiting for their batch go first.
                if (!stream->rows.isEmpty())
                    deliver(stream, false);
                deliver(stream, false, &changes);
            }
            if (changes.stored >= 0) {
                toUiThread([stream, stored = changes.stored] {
                    if (stream->model)
                        stream->model->applyStoredCount(stored);
                });
            }
        },
        [&](ListedPatient &row) {
            if (stream->stopped)
                return false;
            stream->rows.append(scanned(row));
            const int read = ++stream->rowsRead;
            {
                QMutexLocker lock(&observerMutex);
                if (rowReadObserver)
                    rowReadObserver(read);
            }
            if (!stream->holding && stream->rows.size() >= stream->batchRows) {
                deliver(stream, false);
                stream->batchRows = std::min(stream->batchRows * 4, largestBatchRows);
            }
            return true;
        });
    if (stream->stopped)
        return;
    if (!read.ok()) {
        stream->batch.failed = true;
        stream->batch.error = read.error;
        stream->holding = false;
        deliver(stream, true);
        return;
    }
    if (stream->cursor.finished) {
        // A read that ends before the first rows are drawn hands the rest on once they are.
        if (!stream->holding)
            deliver(stream, true);
        return;
    }
    if (first) {
        // The rest of the rows are delivered once the first ones are on screen: the UI thread and
        // the entry thread leave the first frame alone. The word to go on follows the first rows
        // through the entry thread, so it lands after them. Storage reads on meanwhile.
        stream->batch.continuesAfterShown = true;
        deliver(stream, false);
        stream->holding = true;
    }
    DatabaseHelper::instance().runOnStorageThread([stream] { readPiece(stream); });
}

void PatientListModel::releaseHeldRows(const std::shared_ptr<Stream> &stream)
{
    if (stream->stopped || !std::exchange(stream->holding, false))
        return;
    if (stream->cursor.finished)
        deliver(stream, true);
    else if (!stream->rows.isEmpty())
        deliver(stream, false);
    // The rows held are as many as a few batches would have held: the next ones are large.
    stream->batchRows = largestBatchRows;
}

void PatientListModel::continueAfterFirstFrame()
{
    const std::shared_ptr<Stream> stream = m_stream;
    auto resume = [stream] {
        if (!stream->stopped && !stream->resumed.exchange(true))
            DatabaseHelper::instance().runOnStorageThread([stream] { releaseHeldRows(stream); });
    };
    QQuickWindow *window = nullptr;
    for (QObject *o = parent(); o && !window; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o))
            window = item->window();
    }
    if (!window || !window->isExposed()) {
        resume();
        return;
    }
    // The first frame that was synchronised after the rows arrived; a frame already on its way
    // when they did does not count. A window that draws nothing does not hold the list up for long.
    auto synced = std::make_shared<std::atomic_bool>(false);
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    const auto done = [connections, resume] {
        for (const QMetaObject::Connection &c : *connections)
            QObject::disconnect(c);
        resume();
    };
    connections->push_back(connect(
        window, &QQuickWindow::beforeSynchronizing, this, [synced] { *synced = true; },
        Qt::DirectConnection));
    connections->push_back(connect(
        window, &QQuickWindow::frameSwapped, this,
        [synced, done] {
            if (*synced)
                done();
        },
        Qt::QueuedConnection));
    QTimer::singleShot(std::chrono::milliseconds(250), this, done);
    window->update();
}

void PatientListModel::applyChanges(Batch &batch)
{
    for (const qint64 id : std::as_const(batch.removed)) {
        const qsizetype at = indexOfId(id);
        if (at >= 0)
            removeEntryAt(at);
    }
    for (qsizetype i = 0; i < batch.inserted.size(); ++i) {
        // A row followed from elsewhere meanwhile is not listed twice.
        if (const qsizetype listed = indexOfId(batch.inserted[i].id); listed >= 0)
            removeEntryAt(listed);
        const qint64 before = batch.insertedBefore.value(i);
        qsizetype at = before ? indexOfId(before) : m_all.size();
        if (at < 0)
            at = m_all.size();
        const QString key = batch.inserted[i].name.toLower();
        insertEntryAt(at, std::move(batch.inserted[i]), key);
    }
}

qsizetype PatientListModel::indexOfId(qint64 id) const
{
    for (qsizetype i = 0; i < m_all.size(); ++i) {
        if (m_all[i].id == id)
            return i;
    }
    return -1;
}

void PatientListModel::removeEntryAt(qsizetype at)
{
    auto v = std::lower_bound(m_visible.begin(), m_visible.end(), int(at));
    const bool shown = v != m_visible.end() && *v == at;
    const int row = int(v - m_visible.begin());
    if (shown) {
        beginRemoveRows({}, row, row);
        v = m_visible.erase(v);
    }
    for (auto it = v; it != m_visible.end(); ++it)
        --*it;
    m_all.removeAt(at);
    removeSearchKey(at);
    if (shown)
        endRemoveRows();
}

void PatientListModel::insertEntryAt(qsizetype at, PatientEntry entry, const QString &key)
{
    auto v = std::lower_bound(m_visible.begin(), m_visible.end(), int(at));
    const bool show = matches(key);
    const int row = int(v - m_visible.begin());
    if (show)
        beginInsertRows({}, row, row);
    for (auto it = v; it != m_visible.end(); ++it)
        ++*it;
    m_all.insert(at, std::move(entry));
    insertSearchKey(at, key);
    if (show) {
        m_visible.insert(m_visible.begin() + row, int(at));
        endInsertRows();
    }
}

void PatientListModel::followChanges(const QList<qint64> &ids)
{
    if (m_stream) {
        // The read under way may hand these rows out itself; they are read again after it.
        m_changedMeanwhile.append(ids);
        return;
    }
    for (const qint64 id : ids) {
        DatabaseHelper::instance()
            .getPatient(id)
            .then([now = QDateTime::currentDateTime()](const DbResult<std::optional<PatientRow>> &read) {
                // Made on the storage thread: the record is parsed there, not while a frame waits.
                std::optional<std::optional<PatientEntry>> entry;
                if (read.ok())
                    entry.emplace(
                        read.value ? std::optional(makePatientEntry(*read.value, now)) : std::nullopt);
                return std::pair(read.error, std::move(entry));
            })
            .then(this, [this, id](std::pair<QString, std::optional<std::optional<PatientEntry>>> read) {
                if (!read.second) {
                    qCWarning(lcApp).noquote() << "A row changed elsewhere could not be read:" << read.first;
                    return;
                }
                if (m_stream) {
                    m_changedMeanwhile.append(id);
                    return;
                }
                placeEntry(id, std::move(*read.second));
            });
    }
}

namespace {
// Newest first: by created_at, then by id.
bool listedBefore(const PatientEntry &a, const PatientEntry &b)
{
    if (a.created != b.created)
        return a.created > b.created;
    return a.id > b.id;
}
} // namespace

void PatientListModel::placeEntry(qint64 id, std::optional<PatientEntry> entry)
{
    const qsizetype from = indexOfId(id);
    if (!entry) {
        if (from < 0)
            return;
        removeEntryAt(from);
        if (m_storedCount > 0)
            --m_storedCount;
        emit countChanged();
        return;
    }
    // Its place among the others, as if it were not listed yet.
    qsizetype to = 0;
    for (qsizetype i = 0; i < m_all.size(); ++i) {
        if (i != from && listedBefore(m_all[i], *entry))
            ++to;
    }
    const QString key = entry->name.toLower();
    if (from < 0) {
        insertEntryAt(to, std::move(*entry), key);
        if (m_storedCount >= 0)
            ++m_storedCount;
        emit countChanged();
        return;
    }
    auto v = std::lower_bound(m_visible.begin(), m_visible.end(), int(from));
    const bool wasShown = v != m_visible.end() && *v == from;
    const int fromRow = int(v - m_visible.begin());
    if (!wasShown || !matches(key)) {
        // It shows or hides: out of one place, into the other.
        removeEntryAt(from);
        insertEntryAt(to, std::move(*entry), key);
        emit countChanged();
        return;
    }
    // Shown before and after: moved, so that a selected entry stays selected.
    const int toRow = int(std::lower_bound(m_visible.begin(), m_visible.end(), int(to < from ? to : to + 1))
        - m_visible.begin());
    const bool moves = toRow != fromRow && toRow != fromRow + 1;
    if (moves)
        beginMoveRows({}, fromRow, fromRow, {}, toRow);
    m_all.move(from, to);
    m_all[to] = std::move(*entry);
    removeSearchKey(from);
    insertSearchKey(to, key);
    m_visible.erase(m_visible.begin() + fromRow);
    for (int &index : m_visible) {
        if (to < from && index >= to && index < from)
            ++index;
        else if (to > from && index > from && index <= to)
            --index;
    }
    m_visible.insert(std::lower_bound(m_visible.begin(), m_visible.end(), int(to)), int(to));
    if (moves)
        endMoveRows();
    const int row = int(std::lower_bound(m_visible.begin(), m_visible.end(), int(to)) - m_visible.begin());
    emit dataChanged(index(row), index(row));
}

bool PatientListModel::matches(QStringView key) const
{
    return m_query.isEmpty() || key.contains(m_query);
}

QStringView PatientListModel::searchKey(qsizetype i) const
{
    const qsizetype from = i ? m_keyEnds[size_t(i) - 1] : 0;
    return QStringView(m_keys).sliced(from, m_keyEnds[size_t(i)] - from);
}

void PatientListModel::insertSearchKey(qsizetype at, const QString &key)
{
    const qsizetype from = at ? m_keyEnds[size_t(at) - 1] : 0;
    m_keys.insert(from, key);
    const auto it = m_keyEnds.insert(m_keyEnds.begin() + at, from);
    for (auto end = it; end != m_keyEnds.end(); ++end)
        *end += key.size();
}

void PatientListModel::removeSearchKey(qsizetype at)
{
    const qsizetype from = at ? m_keyEnds[size_t(at) - 1] : 0;
    const qsizetype size = m_keyEnds[size_t(at)] - from;
    m_keys.remove(from, size);
    for (auto end = m_keyEnds.erase(m_keyEnds.begin() + at); end != m_keyEnds.end(); ++end)
        *end -= size;
}

void PatientListModel::applyStoredCount(int stored)
{
    m_stream->storedCount = stored;
    if (m_streamShown) {
        m_storedCount = stored;
        emit countChanged();
    }
}

void PatientListModel::applyBatch(Batch batch)
{
    const bool first = !m_streamShown;
    if (first && batch.failed) {
        // Nothing of this read has shown: the previous rows stay.
        stopStream();
        setLoading(false);
        emit loadFailed(batch.error);
        followChanges(std::exchange(m_changedMeanwhile, {}));
        return;
    }
    if (!first && (!batch.removed.isEmpty() || !batch.inserted.isEmpty()))
        applyChanges(batch);
    if (first) {
        m_rowsReadAtFirstDelivery = batch.rowsRead;
        m_streamShown = true;
        // After a refresh every row shows until the search text next changes.
        beginResetModel();
        m_all = std::move(batch.entries);
        m_keys = std::move(batch.keys);
        m_keyEnds = std::move(batch.keyEnds);
        m_query.clear();
        showAll();
        m_storedCount = m_stream->storedCount;
        endResetModel();
    } else if (!batch.entries.isEmpty()) {
        const qsizetype from = m_all.size();
        const qsizetype keysFrom = m_keys.size();
        m_keys.append(batch.keys);
        m_keyEnds.reserve(m_keyEnds.size() + batch.keyEnds.size());
        for (const qsizetype end : batch.keyEnds)
            m_keyEnds.push_back(keysFrom + end);
        std::vector<int> added;
        for (qsizetype i = 0; i < batch.entries.size(); ++i) {
            if (matches(searchKey(from + i)))
                added.push_back(int(from + i));
        }
        if (added.empty()) {
            m_all.append(std::move(batch.entries));
        } else {
            const int at = int(m_visible.size());
            beginInsertRows({}, at, at + int(added.size()) - 1);
            m_all.append(std::move(batch.entries));
            m_visible.insert(m_visible.end(), added.begin(), added.end());
            endInsertRows();
        }
    }
    if (batch.last) {
        stopStream();
        if (batch.failed) {
            // The rows that arrived stay; the list says they are all it has.
            m_storedCount = int(m_all.size());
        }
        setStreaming(false);
    } else {
        setStreaming(true);
    }
    emit countChanged();
    setLoading(false);
    if (batch.last) {
        if (batch.failed) {
            emit loadFailed(batch.error);
        } else {
            emit loaded();
            checkIntegrityOnce();
        }
    } else if (batch.continuesAfterShown) {
        continueAfterFirstFrame();
    }
    if (!m_stream && !m_changedMeanwhile.isEmpty())
        followChanges(std::exchange(m_changedMeanwhile, {}));
}

namespace {
bool integrityCheckStarted = false;
}

void PatientListModel::checkIntegrityOnce()
{
    // Once per run, after the first list has shown: the whole file is read in the background and
    // only damage is reported.
    if (std::exchange(integrityCheckStarted, true))
        return;
    DatabaseHelper::instance().checkIntegrity().then(qApp, [](DbResult<QString> result) {
        if (result.ok() && !result.value.isEmpty())
            Notifier::instance()->showError(
                QStringLiteral("Kontrola bazy danych wykryła uszkodzenie pliku: %1").arg(result.value));
    });
}

void PatientListModel::checkIntegrityAgainForTesting()
{
    integrityCheckStarted = false;
}

void PatientListModel::filterPatients(const QString &searchText)
{
    const QString query = searchText.toLower().trimmed();
    if (query == m_query)
        return;
    // A longer text that contains the last one can only drop rows: only the shown ones are tested.
    const bool narrowing = !m_query.isEmpty() && query.contains(m_query);
    m_query = query;
    std::vector<int> visible;
    if (query.isEmpty()) {
        visible.resize(size_t(m_all.size()));
        for (size_t i = 0; i < visible.size(); ++i)
            visible[i] = int(i);
    } else if (narrowing) {
        visible.reserve(m_visible.size());
        for (const int i : m_visible) {
            if (searchKey(i).contains(query))
                visible.push_back(i);
        }
    } else {
        visible.reserve(size_t(m_all.size()));
        for (qsizetype i = 0; i < m_all.size(); ++i) {
            if (searchKey(i).contains(query))
                visible.push_back(int(i));
        }
    }
    if (visible != m_visible)
        showRows(std::move(visible));
    // The heading's number depends on the text as well while rows are still arriving.
    emit countChanged();
}

namespace {

// The runs of rows that leave or join when the shown rows (ascending indexes) change from `from` to
// `to`, in model order; `visit(removed, at, first, count)` gets each run, `at` the model row where it
// leaves or joins once the runs before it have been applied. Returns the number of runs.
template <typename Visit>
int forEachChangedRun(const std::vector<int> &from, const std::vector<int> &to, Visit &&visit)
{
    size_t i = 0;
    size_t j = 0;
    int at = 0;
    int runs = 0;
    while (i < from.size() || j < to.size()) {
        if (i < from.size() && j < to.size() && from[i] == to[j]) {
            ++i;
            ++j;
            ++at;
            continue;
        }
        ++runs;
        if (j == to.size() || (i < from.size() && from[i] < to[j])) {
            const size_t first = i;
            while (i < from.size() && (j == to.size() || from[i] < to[j]))
                ++i;
            visit(true, at, first, int(i - first));
        } else {
            const size_t first = j;
            while (j < to.size() && (i == from.size() || to[j] < from[i]))
                ++j;
            visit(false, at, first, int(j - first));
            at += int(j - first);
        }
    }
    return runs;
}

} // namespace

void PatientListModel::showRows(std::vector<int> visible)
{
    // A keystroke usually moves a few runs of rows: the view then keeps the entries it shows
    // instead of building them all again. Many runs are cheaper as one reset.
    constexpr int kMostRuns = 32;
    const int runs = forEachChangedRun(m_visible, visible, [](bool, int, size_t, int) {});
    if (runs > kMostRuns) {
        beginResetModel();
        m_visible = std::move(visible);
        endResetModel();
        return;
    }
    const std::vector<int> to = std::move(visible);
    const std::vector<int> from = m_visible;
    forEachChangedRun(from, to, [&](bool removed, int at, size_t first, int count) {
        if (removed) {
            beginRemoveRows({}, at, at + count - 1);
            m_visible.erase(m_visible.begin() + at, m_visible.begin() + at + count);
            endRemoveRows();
        } else {
            beginInsertRows({}, at, at + count - 1);
            m_visible.insert(
                m_visible.begin() + at, to.begin() + qsizetype(first), to.begin() + qsizetype(first) + count);
            endInsertRows();
        }
    });
}

QFuture<DbResult<RecordJson>> PatientListModel::fetchRecord(int row) const
{
    using Result = DbResult<RecordJson>;
    if (row < 0 || size_t(row) >= m_visible.size())
        return QtFuture::makeReadyFuture(Result::failure(QStringLiteral("brak wiersza %1").arg(row)));
    return DatabaseHelper::instance()
        .getPatient(m_all[m_visible[size_t(row)]].id)
        .then([](DbResult<std::optional<PatientRow>> read) {
            if (!read.ok())
                return Result::failure(std::move(read.error), read.status);
            if (!read.value)
                return Result::failure(recordGoneError());
            return Result::success(entryRecord(*read.value));
        });
}

void PatientListModel::recordJson(int row, const QJSValue &callback)
{
    withRecord(row, callback, true);
}

void PatientListModel::record(int row, const QJSValue &callback)
{
    withRecord(row, callback, false);
}

void PatientListModel::withRecord(int row, QJSValue callback, bool asText)
{
    fetchRecord(row).then(this, [this, callback, asText](DbResult<RecordJson> result) mutable {
        if (!result.ok()) {
            emit recordFailed(result.error);
            return;
        }
        if (!callback.isCallable())
            return;
        QJSEngine *engine = qjsEngine(this);
        QJSValue arg = asText || !engine ? QJSValue(QString::fromStdString(encodeRecord(result.value)))
                                         : engine->toScriptValue(toVariant(result.value).toMap());
        const QJSValue out = callback.call({ arg });
        if (out.isError())
            qCWarning(lcApp).noquote() << out.toString();
    });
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
