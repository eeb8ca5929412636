/*
 * Provides the gait defect table to QML as variant maps. The constructor converts every entry of
 * gait::gaitDefects() once into defects_; defect() looks an id up and converts it on each call,
 * and icon() passes the id straight to the core lookup.
 */
#include "app/gait_defect_catalog.h"

#include "core/gait/gait_defects.h"

namespace korvena {

namespace {

QVariantMap toMap(const gait::GaitDefect &defect)
{
    // The step texts are copied into a QStringList so QML receives a real array.
    QStringList steps;
    for (const char *step : defect.steps)
        steps.append(QString::fromUtf8(step));
    return {
        { QStringLiteral("id"), QString::fromUtf8(defect.id) },
        { QStringLiteral("name"), QString::fromUtf8(defect.name) },
        { QStringLiteral("icon"), QString::fromUtf8(defect.icon) },
        { QStringLiteral("description"), QString::fromUtf8(defect.description) },
        { QStringLiteral("causes"), QString::fromUtf8(defect.causes) },
        { QStringLiteral("clinicalMeaning"), QString::fromUtf8(defect.clinicalMeaning) },
        { QStringLiteral("steps"), steps },
    };
}

} // namespace

GaitDefectCatalog::GaitDefectCatalog(QObject *parent)
    : QObject(parent)
{
    // Built once, so the CONSTANT property returns the same list every time.
    for (const gait::GaitDefect &defect : gait::gaitDefects())
        defects_.append(toMap(defect));
}

QVariantMap GaitDefectCatalog::defect(const QString &id) const
{
    const gait::GaitDefect *found = gait::findGaitDefect(id);
    return found ? toMap(*found) : QVariantMap();
}

QString GaitDefectCatalog::icon(const QString &id) const
{
    return gait::gaitDefectIcon(id);
}

} // namespace korvena
