#pragma once

// A child's visits side by side: every graded key and the engine's risk per hypothesis, one column
// per visit in date order, with the change from the previous visit. Pure: no storage, no window.

#include "core/record/record_schema.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace korvena::compare {

// Which way a key improves. Grades get better as they fall; independence levels as they rise.
enum class Better { Lower, Higher };

// The groups of the table and the lines of the chart's grade sums.
enum class Discipline { AsiReflexes, AsiSensory, OccupationalTherapy, Physiotherapy };

// One compared key of the record. Its grades (kind Grade) add up to the discipline's line in the chart.
struct ComparedKey {
    std::string_view key;
    const char *label;
    Discipline discipline;
    Better better;
};

// Every compared key, in the table's order. The only list of them there is.
std::span<const ComparedKey> comparedKeys();
QString disciplineName(Discipline discipline);
// The direction as the table's legend states it: "niżej = lepiej" or "wyżej = lepiej".
QString betterText(Better better);

enum class Change {
    None, // the first visit, or the key is missing in this visit or the one before
    Better,
    Worse,
    Same,
};
// "lepiej", "gorzej", "bez zmian", "" for None.
QString changeName(Change change);
// The change from `previous` to `current`; a missing side is never a change.
Change changeBetween(std::optional<double> previous, std::optional<double> current, Better better);

// A key's number in a record: a grade's text or any JSON number; nothing when absent, null or not
// a number.
std::optional<double> numberAt(const RecordJson &record, std::string_view key);

// One stored diagnosis; `date` may be invalid (a file without its time stamp).
struct Visit {
    qint64 id = 0;
    QDateTime date;
    RecordJson record;
};

// "05.03.2024", or "Wizyta N" (1-based) when the date is unknown.
QString visitLabel(const Visit &visit, int index);
// The visit type stored in the record, "" when none.
QString visitTypeOf(const Visit &visit);

// The time stamp of a patients row ("2024-03-05T14:03:22.123456") as a local date-time.
QDateTime parseRowTime(const QString &text);

// The home page's name comparison: lower-cased and trimmed.
QString nameKey(const QString &name);

struct Cell {
    std::optional<double> value;
    QString text; // "–" when missing
    Change change = Change::None;
};

struct Row {
    QString key; // record key, or the hypothesis' condition name
    QString label;
    QString group;
    Better better = Better::Lower;
    bool risk = false;
    std::vector<Cell> cells; // one per visit
    // Some visit got better or worse than the one before.
    bool changed() const;
};

struct Series {
    QString name;
    std::vector<std::optional<double>> points; // one per visit; nothing where no value was stored
};

class VisitComparison {
public:
    // Orders the visits by date (unknown dates last; equal dates by id, else as given) and compares them.
    static VisitComparison build(std::vector<Visit> visits);

    const std::vector<Visit> &visits() const { return _visits; }
    // Every graded row, then one per hypothesis that any visit produced.
    const std::vector<Row> &rows() const { return _rows; }
    // The grade sum of each discipline that has summed keys.
    const std::vector<Series> &disciplineSums() const { return _sums; }
    // Each hypothesis' risk: 0 none, 1 low, 2 moderate, 3 high.
    const std::vector<Series> &risks() const { return _risks; }
    QString childName() const;

private:
    std::vector<Visit> _visits;
    std::vector<Row> _rows;
    std::vector<Series> _sums;
    std::vector<Series> _risks;
};

// The risk scale as the table shows it: "brak", "niskie", "umiarkowane", "wysokie".
QString riskText(int level);

} // namespace korvena::compare
