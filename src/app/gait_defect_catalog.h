#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

namespace korvena {

// The gait defect catalogue for the cards and the details sheet: `GaitDefects.defects` lists the
// five records in card order as {id, name, icon, description, causes, clinicalMeaning, steps}.
class GaitDefectCatalog : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(GaitDefects)
    QML_SINGLETON
    Q_PROPERTY(QVariantList defects READ defects CONSTANT)

public:
    explicit GaitDefectCatalog(QObject *parent = nullptr);

    QVariantList defects() const { return defects_; }
    // The record of an id; an empty map for an unknown one.
    Q_INVOKABLE QVariantMap defect(const QString &id) const;
    // The card icon of an id; the walking person for an unknown one.
    Q_INVOKABLE QString icon(const QString &id) const;

private:
    QVariantList defects_;
};

} // namespace korvena
