/*
 * Connects a RecordState to QML. FormState owns the state and a FormValues property map that
 * mirrors every record key, so bindings read plain values and QML writes go back through the
 * state's change rules. Each edit returns the keys it changed, and publish() copies those into the
 * map, sets the form dirty and emits recordChanged once per key. Loads and resets refill the whole
 * map through publishAll() and emit loaded. FieldBinding ties one key, one map entry or one
 * property of another object to a block: it finds its form through the block's ancestors once the
 * component completes, turns recordChanged and loaded into valueChanged, and warns under lcForm
 * when a keyed binding cannot be served.
 */
#include "app/form_state.h"

#include "core/config/logging.h"
#include "core/record/record_json.h"
#include "core/record/record_variant.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantHash>

namespace korvena {

FormValues::FormValues(FormState *form)
    : QQmlPropertyMap(this, form)
    , form_(form)
{
}

// QQmlPropertyMap stores whatever this returns, so returning the state's value after the rules ran
// keeps the map equal to the record even when the rules alter or refuse the input.
QVariant FormValues::updateValue(const QString &key, const QVariant &input)
{
    const std::string name = key.toStdString();
    if (!recordFieldIndex(name)) {
        qCWarning(lcForm, "Formularz: nieznany klucz rekordu \"%s\"", qPrintable(key));
        return value(key); // not a record key: the write is refused
    }
    // The state returns every key the edit touched, which can be more than `name` (a derived value
    // such as age), and publish() refreshes each of them in the map.
    form_->publish(form_->state_.setValue(name, fromVariant(input)));
    return toVariant(form_->state_.value(name));
}

FormState::FormState(QObject *parent)
    : QObject(parent)
    , values_(new FormValues(this))
{
    // Fills the map with every key's starting value so no binding ever reads an undefined key; the
    // loaded signal this emits has no listeners yet.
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

bool FormState::setValue(const QString &key, const QVariant &value)
{
    const std::string name = key.toStdString();
    if (!recordFieldIndex(name)) {
        // The value is still handed to the state only so that it emits its warning; nothing is
        // published for an unknown key.
        state_.setValue(name, fromVariant(value)); // warns
        return false;
    }
    publish(state_.setValue(name, fromVariant(value)));
    return true;
}

QVariant FormState::value(const QString &key) const
{
    return toVariant(state_.value(key.toStdString()));
}

bool FormState::setMapEntry(const QString &key, const QString &entry, const QVariant &value)
{
    const std::string name = key.toStdString();
    const RecordField *field = findRecordField(name);
    publish(state_.setMapEntry(name, entry.toStdString(), fromVariant(value))); // warns when refused
    // The result reports only whether the key names a map field, so a map key whose entry value
    // the rules refuse still returns true.
    return field && isMapKind(field->kind);
}

QString FormState::serializeJson() const
{
    return QString::fromStdString(state_.serializeJson());
}

bool FormState::loadJson(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto record = decodeRecord(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    // A decode failure returns before the state is touched, so the form keeps its values and its
    // dirty flag.
    if (!record)
        return false;
    loadInitialData(*record);
    return true;
}

void FormState::loadInitialData(const RecordJson &initial)
{
    state_.loadInitialData(initial);
    publishAll();
    // publishAll() leaves dirty alone, so a load has to clear it here; without this a form edited
    // before a reload would still count as changed.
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

void FormState::markChanged()
{
    setDirty(true);
}

QString FormState::kindOf(const QString &key) const
{
    const RecordField *field = findRecordField(key.toStdString());
    if (!field)
        return {};
    const std::string_view name = kindName(field->kind);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

namespace {

FormState *formPropertyOf(QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty("form");
    if (index < 0)
        return nullptr;
    // Any object with a property named "form" qualifies, so a QML item that declares such a
    // property counts; a missing property or a value that is not a FormState gives null.
    return qobject_cast<FormState *>(meta->property(index).read(object).value<QObject *>());
}

// One step towards the form page. A popup's content is shown in the window's overlay, so the
// walk leaves a popup for the object it was declared in rather than following its items.
QObject *outerOf(QObject *object)
{
    // Order of cases: content whose QObject parent is a popup goes to that popup; a popup goes to
    // its QObject owner or, without one, to its `parent` item; any other item goes to its visual
    // parent, and a plain QObject goes to its QObject parent.
    QObject *owner = object->parent();
    if (owner && owner->inherits("QQuickPopup"))
        return owner;
    if (object->inherits("QQuickPopup"))
        return owner ? owner : object->property("parent").value<QObject *>();
    if (auto *item = qobject_cast<QQuickItem *>(object); item && item->parentItem())
        return item->parentItem();
    return owner;
}

} // namespace

FormState *FormState::find(QObject *from)
{
    int steps = 0;
    // The walk is bounded at 500 steps. At each object, being a FormState itself is checked before
    // holding one in a `form` property.
    for (QObject *o = from; o && steps < 500; o = outerOf(o), ++steps) {
        if (FormState *form = qobject_cast<FormState *>(o))
            return form;
        if (FormState *form = formPropertyOf(o))
            return form;
    }
    return nullptr;
}

void FormState::publish(const std::vector<std::string_view> &changed)
{
    // An empty list means the rules changed nothing (refused or equal value), so the form stays
    // clean and no signals go out.
    if (changed.empty())
        return;
    // Single keys: insert() notifies bindings; the bulk insert is only worth it for a full load.
    for (std::string_view key : changed) {
        const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
        values_->insert(name, toVariant(state_.value(key)));
    }
    // The map is updated before any signal, so a handler reacting to dirtyChanged or recordChanged
    // already reads the new values.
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
    // One bulk insert of all kRecordFieldCount keys, followed by loaded; callers decide the dirty
    // flag.
    values_->insert(all);
    emit loaded();
}

void FormState::setDirty(bool dirty)
{
    // Signals only on a real transition, so repeated edits emit dirtyChanged once.
    if (dirty_ == dirty)
        return;
    dirty_ = dirty;
    emit dirtyChanged();
}

FieldBinding::FieldBinding(QObject *parent)
    : QObject(parent)
{
}

void FieldBinding::setKey(const QString &key)
{
    if (key_ == key)
        return;
    key_ = key;
    // The watched property name is the key, so a new key needs a new notify connection on the
    // object.
    if (object_)
        connectObject();
    emit keyChanged();
    emit valueChanged();
    check();
}

void FieldBinding::setEntry(const QString &entry)
{
    if (entry_ == entry)
        return;
    entry_ = entry;
    emit entryChanged();
    emit valueChanged();
    check();
}

void FieldBinding::setForm(FormState *form)
{
    // A non-null form pins the binding, and resolve() then does nothing. Null after completion
    // falls back to the ancestor lookup. Null before completion just detaches, and
    // componentComplete() resolves later.
    explicitForm_ = form != nullptr;
    if (!explicitForm_ && complete_) {
        resolve();
        return;
    }
    attach(form);
}

void FieldBinding::setObject(QObject *object)
{
    if (object_ == object && complete_)
        return;
    object_ = object;
    connectObject();
    emit objectChanged();
    emit valueChanged();
    check();
}

void FieldBinding::attach(FormState *form)
{
    if (form_ == form)
        return;
    // Drops every connection from the old form to this binding, so its edits and loads stop
    // reaching this block.
    if (form_)
        disconnect(form_, nullptr, this, nullptr);
    form_ = form;
    if (form_) {
        connect(form_, &FormState::recordChanged, this, &FieldBinding::onRecordChanged);
        // A load replaces every value, so each binding refreshes whatever its key.
        connect(form_, &FormState::loaded, this, &FieldBinding::valueChanged);
    }
    emit formChanged();
    emit valueChanged();
    check();
}

void FieldBinding::connectObject()
{
    disconnect(objectConnection_);
    if (!object_ || key_.isEmpty())
        return;
    const QMetaObject *meta = object_->metaObject();
    const int index = meta->indexOfProperty(key_.toUtf8().constData());
    // Without such a property or its notify signal, value() still reads the property but never
    // refreshes.
    if (index < 0 || !meta->property(index).hasNotifySignal())
        return;
    // The notify signal is only known as a QMetaMethod, so the slot is looked up as one too; the
    // lookup runs once for all bindings.
    static const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("onObjectNotify()"));
    objectConnection_ = connect(object_, meta->property(index).notifySignal(), this, slot);
}

void FieldBinding::resolve()
{
    if (explicitForm_)
        return;
    // From the block's parent: the block's own `form` is this binding's.
    attach(host_ ? FormState::find(outerOf(host_)) : nullptr);
}

void FieldBinding::componentComplete()
{
    host_ = parent();
    // A host item moved to another parent may now sit under a different form, so it resolves
    // again.
    if (auto *item = qobject_cast<QQuickItem *>(host_))
        connect(item, &QQuickItem::parentChanged, this, &FieldBinding::onHostMoved);
    if (!object_ && !explicitForm_)
        resolve();
    // complete_ is set only after resolve(). The check() inside attach() is therefore skipped, and
    // the one below warns once, with every property already set.
    complete_ = true;
    check();
}

void FieldBinding::onHostMoved()
{
    if (object_)
        return;
    // Also called on windowChanged from check(). When resolve() finds no form again, attach()
    // returns early without checking, so check() runs here to warn or keep waiting.
    resolve();
    if (!form_)
        check();
}

void FieldBinding::onRecordChanged(const QString &key)
{
    if (key == key_)
        emit valueChanged();
}

void FieldBinding::onObjectNotify()
{
    emit valueChanged();
}

QVariant FieldBinding::value() const
{
    if (key_.isEmpty())
        return {};
    // An object takes precedence over the form.
    if (object_)
        return object_->property(key_.toUtf8().constData());
    if (!form_)
        return {};
    const QVariant whole = form_->value(key_);
    // For an entry the value is taken as a map; a non-map value yields an empty map and so an
    // invalid QVariant.
    return entry_.isEmpty() ? whole : whole.toMap().value(entry_);
}

QString FieldBinding::text() const
{
    const QVariant v = value();
    // Invalid and null both give "", so an empty field shows for a key without a value.
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool FieldBinding::write(const QVariant &value)
{
    if (key_.isEmpty())
        return false;
    if (object_) {
        const QByteArray name = key_.toUtf8();
        // An equal value returns true without setProperty, so no notify fires and a control that
        // writes on every change does not loop.
        if (object_->property(name.constData()) == value)
            return true;
        return object_->setProperty(name.constData(), value);
    }
    if (!form_)
        return false;
    // setValue() and setMapEntry() return false for a key outside the record, which makes this
    // false as well.
    return entry_.isEmpty() ? form_->setValue(key_, value) : form_->setMapEntry(key_, entry_, value);
}

void FieldBinding::check()
{
    // Before completion the key, entry and form may still be changing, so nothing is judged yet.
    if (!complete_ || key_.isEmpty())
        return;
    QQmlContext *context = QQmlEngine::contextForObject(host_ ? host_.data() : this);
    const QString where = context ? context->baseUrl().toString() : QString();
    const char *type = host_ ? host_->metaObject()->className() : "?";
    if (object_) {
        if (object_->metaObject()->indexOfProperty(key_.toUtf8().constData()) < 0)
            qCWarning(lcForm, "Formularz: %s nie zna pola \"%s\" (%s, %s)",
                object_->metaObject()->className(), qPrintable(key_), type, qPrintable(where));
        return;
    }
    if (!form_) {
        // A block built for a page that is already being left is never shown: say nothing
        // unless it is in a window, and look again once it is.
        if (auto *item = qobject_cast<QQuickItem *>(host_.data()); item && !item->window()) {
            // UniqueConnection keeps repeated checks from stacking connections on the same item.
            connect(item, &QQuickItem::windowChanged, this, &FieldBinding::onHostMoved, Qt::UniqueConnection);
            return;
        }
        qCWarning(lcForm, "Formularz: pole \"%s\" nie znalazło formularza (%s, %s)", qPrintable(key_), type,
            qPrintable(where));
        return;
    }
    const QString kind = form_->kindOf(key_);
    // An empty kind means the key is not in the record's table.
    if (kind.isEmpty())
        qCWarning(lcForm, "Formularz: nieznany klucz rekordu \"%s\" (%s, %s)", qPrintable(key_), type,
            qPrintable(where));
    else if (!entry_.isEmpty() && kind != QLatin1String("boolMap") && kind != QLatin1String("textMap"))
        qCWarning(lcForm, "Formularz: klucz \"%s\" nie jest mapą, a pole wskazuje wpis \"%s\" (%s, %s)",
            qPrintable(key_), qPrintable(entry_), type, qPrintable(where));
}

} // namespace korvena
