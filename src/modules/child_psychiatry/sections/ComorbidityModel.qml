import QtQml
import Korvena

// The medical base of the comorbidity selector: eight diseases in screen order, each with its
// classification levels. A disease is { id, name, icdCode, levels, hasLevels }, a level (DiseaseLevel)
// is { id, label, siImplications, functionalDescription }; both are frozen. The base is never stored
// in the record: only the ids are. The base itself lives in C++ (ComorbidityBase), where the
// documents read it too.
QtObject {
    // A new list on every call, so no selector shares another's objects.
    function getMedicalBase() {
        return Object.freeze(ComorbidityBase.diseases.map(function(d) { // qmllint disable type
            const levels = Object.freeze(d.levels.map(function(l) {
                return diseaseLevel(l.id, l.label, l.siImplications, l.functionalDescription)
            }))
            return Object.freeze({ id: d.id, name: d.name, icdCode: d.icdCode, levels: levels,
                                   hasLevels: d.hasLevels && levels.length > 0 })
        }))
    }

    function diseaseLevel(id, label, siImplications, functionalDescription) {
        return Object.freeze({ id: id, label: label, siImplications: siImplications,
                               functionalDescription: functionalDescription })
    }

    // The disease's level named by `levelId`, or null when it names none.
    function levelOf(disease, levelId) {
        if (!disease || typeof levelId !== "string")
            return null
        for (const level of disease.levels) {
            if (level.id === levelId)
                return level
        }
        return null
    }
}
