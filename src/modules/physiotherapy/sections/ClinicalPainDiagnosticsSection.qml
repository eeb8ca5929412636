import QtQuick
import Korvena

// Pain: intensity on the VAS scale, whose slider takes the colour of its band, and the results
// of the provocation tests.
PhysioSectionCard {
    id: section
    objectName: "clinicalPainDiagnosticsSection"
    title: "DIAGNOSTYKA BÓLOWA (TESTY PROWOKACYJNE)"
    iconName: "personal_injury"
    foldTitle: "Rozwiń sekcję testów bólowych"

    // The VAS bands, tested in this order: none, mild (1-3), moderate (4-6), severe (7-8), worst.
    function vasColor(value) {
        if (value === 0)
            return "#4CAF50"
        if (value <= 3)
            return "#8BC34A"
        if (value <= 6)
            return "#FF9800"
        if (value <= 8)
            return "#FF5722"
        return "#F44336"
    }

    rows: [
        { kind: "instruction", text: "Instrukcja - Testy Bólowe", compendium: compendium },
        { kind: "score", key: "painIntensityVas", heading: "Intensywność bólu (Skala VAS): ", to: 10,
          colorFor: section.vasColor },
        { kind: "observation", key: "painController",
          label: "Wyniki testów prowokacyjnych i opis dolegliwości",
          hint: "np. ból podczas maksymalnego zgięcia kolana, objaw Lasegue'a ujemny...",
          fieldKey: "pain_obs" }
    ]

    Component { id: compendium; CompendiumPain {} }
}
