#include "app/form_state.h"

#include "core/record/record_json.h"
#include "core/record/record_variant.h"

#include <QVariantHash>

namespace korvena {

FormValues::FormValues(FormState *form)
    : QQmlPropertyMap(this, form)
    , form_(form)
{
}

QVariant FormValues::updateValue(const QString &key, const QVariant &input)
{
    const std::string name = key.toStdString();
    if (!recordFieldIndex(name))
        return value(key); // not a record key: the write is refused
    form_->publish(form_->state_.setValue(name, fromVariant(input)));
    return toVariant(form_->state_.value(name));
}

FormState::FormState(QObject *parent)
    : QObject(parent)
    , values_(new FormValues(this))
{
    publishAll();
}

QStringList FormState::keys() const
{
    QStringList list;
    list.reserve(qsizetype(kRecordFieldCount));
    for (const RecordField &field : recordFields())
        list.append(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())));
    return list;
}

void FormState::setValue(const QString &key, const QVariant &value)
{
    publish(state_.setValue(key.toStdString(), fromVariant(value)));
}

QVariant FormState::value(const QString &key) const
{
    return toVariant(state_.value(key.toStdString()));
}

void FormState::setMapEntry(const QString &key, const QString &entry, const QVariant &value)
{
    publish(state_.setMapEntry(key.toStdString(), entry.toStdString(), fromVariant(value)));
}

QString FormState::serializeJson() const
{
    return QString::fromStdString(state_.serializeJson());
}

bool FormState::loadJson(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto record = decodeRecord(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!record)
        return false;
    loadInitialData(*record);
    return true;
}

void FormState::loadInitialData(const RecordJson &initial)
{
    state_.loadInitialData(initial);
    publishAll();
    setDirty(false);
}

void FormState::reset()
{
    state_.reset();
    publishAll();
    setDirty(false);
}

void FormState::markClean()
{
    setDirty(false);
}

QString FormState::kindOf(const QString &key) const
{
    const RecordField *field = findRecordField(key.toStdString());
    if (!field)
        return {};
    const std::string_view name = kindName(field->kind);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

void FormState::publish(const std::vector<std::string_view> &changed)
{
    if (changed.empty())
        return;
    // Single keys: insert() notifies bindings; the bulk insert is only worth it for a full load.
    for (std::string_view key : changed) {
        const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
        values_->insert(name, toVariant(state_.value(key)));
    }
    setDirty(true);
    for (std::string_view key : changed)
        emit recordChanged(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

void FormState::publishAll()
{
    QVariantHash all;
    all.reserve(qsizetype(kRecordFieldCount));
    for (std::size_t i = 0; i < kRecordFieldCount; ++i) {
        const std::string_view key = recordFields()[i].key;
        all.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), toVariant(state_.valueAt(i)));
    }
    values_->insert(all);
    emit loaded();
}

void FormState::setDirty(bool dirty)
{
    if (dirty_ == dirty)
        return;
    dirty_ = dirty;
    emit dirtyChanged();
}

} // namespace korvena
