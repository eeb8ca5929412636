/*
 * Converts the compiled-in comorbidity base into nested QVariantMaps once, in the constructor, so
 * the CONSTANT diseases property returns the same list on every read without reconverting. Each
 * disease entry carries its own list of level maps, built first and then nested under "levels".
 * The source strings are UTF-8 and are converted with fromUtf8.
 */
#include "app/comorbidity_catalog.h"

#include "core/record/comorbidity_base.h"

#include <QVariantMap>

namespace korvena {

ComorbidityCatalog::ComorbidityCatalog(QObject *parent)
    : QObject(parent)
{
    // The order of comorbidityBase() is kept, and that is the order the selector shows.
    for (const Comorbidity &disease : comorbidityBase()) {
        QVariantList levels;
        for (const DiseaseLevel &level : disease.levels)
            levels.append(QVariantMap {
                { QStringLiteral("id"), QString::fromUtf8(level.id) },
                { QStringLiteral("label"), QString::fromUtf8(level.label) },
                { QStringLiteral("siImplications"), QString::fromUtf8(level.siImplications) },
                { QStringLiteral("functionalDescription"), QString::fromUtf8(level.functionalDescription) },
            });
        diseases_.append(QVariantMap {
            { QStringLiteral("id"), QString::fromUtf8(disease.id) },
            { QStringLiteral("name"), QString::fromUtf8(disease.name) },
            { QStringLiteral("icdCode"), QString::fromUtf8(disease.icdCode) },
            { QStringLiteral("hasLevels"), disease.hasLevels() },
            { QStringLiteral("levels"), levels },
        });
    }
}

} // namespace korvena
