#pragma once

#include "core/record/record_schema.h"

#include <QVariant>

namespace korvena {

// Record values as QML sees them: null is a null QVariant (QML null), texts QString,
// reals double, integers qint64, maps QVariantMap, arrays QVariantList.
QVariant toVariant(const RecordJson &value);

// Values coming from QML: QDateTime and QDate become the record's date text.
RecordJson fromVariant(const QVariant &value);

} // namespace korvena
