#pragma once

#include "core/record/record_state.h"

#include <QObject>
#include <QQmlPropertyMap>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace korvena {

class FormState;

// The record's values by key, for bindings (`form.values.atosLeftScale`). A write from
// QML goes through the form's change rules like setValue().
class FormValues : public QQmlPropertyMap {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit FormValues(FormState *form);

protected:
    QVariant updateValue(const QString &key, const QVariant &input) override;

private:
    FormState *form_;
};

// The diagnosis record while its form is open. Sections bind to `values.<key>` and report
// changes through setValue()/setMapEntry(); the rules live in RecordState. Values are the
// record's own: null, texts, reals, maps; birthDate is the ISO text (a Date may be passed in).
class FormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvena::FormValues *values READ values CONSTANT)
    Q_PROPERTY(bool dirty READ isDirty NOTIFY dirtyChanged)
    Q_PROPERTY(QStringList keys READ keys CONSTANT)

public:
    explicit FormState(QObject *parent = nullptr);

    FormValues *values() const { return values_; }
    // True once a value changed since the form was opened (or last marked clean).
    bool isDirty() const { return dirty_; }
    // The table's keys in record order.
    QStringList keys() const;

    Q_INVOKABLE void setValue(const QString &key, const QVariant &value);
    Q_INVOKABLE QVariant value(const QString &key) const;
    Q_INVOKABLE void setMapEntry(const QString &key, const QString &entry, const QVariant &value);
    Q_INVOKABLE QString serializeJson() const;
    // Restores a stored record's JSON; false (and nothing changed) when it is not a JSON object.
    Q_INVOKABLE bool loadJson(const QString &text);
    Q_INVOKABLE void reset();
    Q_INVOKABLE void markClean();
    // "text", "choice", "grade", "side", "real", "boolMap", "textMap", "date", "id"; "" off the table.
    Q_INVOKABLE QString kindOf(const QString &key) const;

    RecordJson serializeData() const { return state_.serializeData(); }
    void loadInitialData(const RecordJson &initial);
    const RecordState &record() const { return state_; }
    void setToday(RecordState::Today today) { state_.setToday(std::move(today)); }

signals:
    void dirtyChanged();
    // A table key's value changed, by an edit or as a consequence of one (age).
    void recordChanged(const QString &key);
    // Every value was replaced (load or reset).
    void loaded();

private:
    friend class FormValues;
    void publish(const std::vector<std::string_view> &changed);
    void publishAll();
    void setDirty(bool dirty);

    RecordState state_;
    FormValues *values_;
    bool dirty_ = false;
};

} // namespace korvena
