#pragma once

#include "core/record/record_state.h"

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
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

    // False, with a warning, for a key outside the record (or, for an entry, not a map);
    // a value the change rules refuse is no failure.
    Q_INVOKABLE bool setValue(const QString &key, const QVariant &value);
    Q_INVOKABLE QVariant value(const QString &key) const;
    Q_INVOKABLE bool setMapEntry(const QString &key, const QString &entry, const QVariant &value);
    Q_INVOKABLE QString serializeJson() const;
    // Restores a stored record's JSON; false (and nothing changed) when it is not a JSON object.
    Q_INVOKABLE bool loadJson(const QString &text);
    Q_INVOKABLE void reset();
    Q_INVOKABLE void markClean();
    // A restored draft differs from what is stored although nothing was edited yet.
    Q_INVOKABLE void markChanged();
    // "text", "choice", "grade", "side", "real", "boolMap", "textMap", "date", "id"; "" off the table.
    Q_INVOKABLE QString kindOf(const QString &key) const;

    // The form a block belongs to: the `form` of the nearest ancestor of `from` that holds one.
    // The walk goes from a popup's content to the item the popup was declared in.
    static FormState *find(QObject *from);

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

// How every key-bound block meets its value: `value` follows one record key (or one entry of a
// map key) and write() hands an edit to the form's change rules. A write of the value already
// held does nothing, so a block may write on every change of its control without a loop.
// The form is found through the block's ancestors unless set; with `object` set, the key is a
// property of that object instead (the notebook's notes). A keyed binding that finds no form,
// an unknown key or an entry of a key that is no map is warned about under korvena.form.
class FieldBinding : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QString entry READ entry WRITE setEntry NOTIFY entryChanged)
    Q_PROPERTY(korvena::FormState *form READ form WRITE setForm NOTIFY formChanged)
    Q_PROPERTY(QObject *object READ object WRITE setObject NOTIFY objectChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    // The value as a field shows it: "" for null.
    Q_PROPERTY(QString text READ text NOTIFY valueChanged)
    // For a check box: the value is true.
    Q_PROPERTY(bool checked READ checked NOTIFY valueChanged)

public:
    explicit FieldBinding(QObject *parent = nullptr);

    QString key() const { return key_; }
    void setKey(const QString &key);
    QString entry() const { return entry_; }
    void setEntry(const QString &entry);
    FormState *form() const { return form_; }
    void setForm(FormState *form);
    QObject *object() const { return object_; }
    void setObject(QObject *object);

    QVariant value() const;
    QString text() const;
    bool checked() const { return value().toBool(); }

    // False when there is nowhere to write (no form, unknown key); true otherwise.
    Q_INVOKABLE bool write(const QVariant &value);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void keyChanged();
    void entryChanged();
    void formChanged();
    void objectChanged();
    void valueChanged();

private slots:
    void onRecordChanged(const QString &key);
    void onObjectNotify();
    void onHostMoved();

private:
    void attach(FormState *form);
    void connectObject();
    void resolve();
    void check();

    QString key_;
    QString entry_;
    QPointer<FormState> form_;
    QPointer<QObject> object_;
    QMetaObject::Connection objectConnection_;
    QPointer<QObject> host_;
    bool explicitForm_ = false;
    bool complete_ = false;
};

} // namespace korvena
