#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace korvena {

// The comorbidity medical base for the selector: `ComorbidityBase.diseases` lists the eight
// diseases in screen order as {id, name, icdCode, hasLevels, levels}, each level as
// {id, label, siImplications, functionalDescription}.
class ComorbidityCatalog : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ComorbidityBase)
    QML_SINGLETON
    Q_PROPERTY(QVariantList diseases READ diseases CONSTANT)

public:
    explicit ComorbidityCatalog(QObject *parent = nullptr);

    QVariantList diseases() const { return diseases_; }

private:
    QVariantList diseases_;
};

} // namespace korvena
