#include "core/record/record_variant.h"

#include "core/record/record_json.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

namespace korvena {

QVariant toVariant(const RecordJson &value)
{
    switch (value.type()) {
    case RecordJson::value_t::null:
    case RecordJson::value_t::discarded:
        return QVariant::fromValue(nullptr);
    case RecordJson::value_t::boolean:
        return value.get<bool>();
    case RecordJson::value_t::number_integer:
        return qint64(value.get<std::int64_t>());
    case RecordJson::value_t::number_unsigned:
        return quint64(value.get<std::uint64_t>());
    case RecordJson::value_t::number_float:
        return value.get<double>();
    case RecordJson::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string &>());
    case RecordJson::value_t::object: {
        QVariantMap map;
        for (const auto &[key, entry] : value.items())
            map.insert(QString::fromStdString(key), toVariant(entry));
        return map;
    }
    case RecordJson::value_t::array: {
        QVariantList list;
        list.reserve(qsizetype(value.size()));
        for (const auto &entry : value)
            list.append(toVariant(entry));
        return list;
    }
    case RecordJson::value_t::binary:
        break;
    }
    return QVariant::fromValue(nullptr);
}

RecordJson fromVariant(const QVariant &value)
{
    if (value.isNull())
        return RecordJson();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return std::int64_t(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return std::uint64_t(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QDateTime:
        return formatRecordDate(value.toDateTime());
    case QMetaType::QDate:
        return formatRecordDate(value.toDate().startOfDay());
    case QMetaType::QVariantMap: {
        RecordJson object = RecordJson::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[it.key().toStdString()] = fromVariant(it.value());
        return object;
    }
    case QMetaType::QVariantHash: {
        RecordJson object = RecordJson::object();
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            object[it.key().toStdString()] = fromVariant(it.value());
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        RecordJson array = RecordJson::array();
        for (const QVariant &entry : value.toList())
            array.push_back(fromVariant(entry));
        return array;
    }
    default:
        break;
    }
    if (value.canConvert<QString>())
        return value.toString().toStdString();
    return RecordJson();
}

} // namespace korvena
