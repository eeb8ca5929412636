import Korvena

// Memory, visual and auditory perception and the intellectual level, with further observations.
GradedObservationSection {
    objectName: "clinicalCognitiveSection"
    title: "MODUŁ 6: FUNKCJE POZNAWCZE"
    iconName: "lightbulb"
    subtitle: "OCENA PROCESÓW POZNAWCZYCH"

    dropdowns: [
        { key: "memoryLevel", label: "Pamięć (krótkotrwała i długotrwała)", iconName: "memory",
          options: [
              ["Norma (dobra pamięć)", "Norma"],
              ["Zaburzenia pamięci roboczej (zapomina instrukcje)", "Zaburzenia pamięci roboczej"],
              ["Luki w pamięci długotrwałej", "Luki w pamięci"]
          ] },
        { key: "visualPerception", label: "Percepcja Wzrokowa (analiza i synteza)", iconName: "visibility",
          options: [
              ["Prawidłowa", "Prawidłowa"],
              ["Trudności z myleniem liter (p/b, d/g)", "Zaburzenia ukierunkowania"],
              ["Znaczne trudności z układankami/rysowaniem", "Głębokie zaburzenia"]
          ] },
        { key: "auditoryPerception", label: "Percepcja Słuchowa (analiza i synteza)", iconName: "hearing",
          options: [
              ["Prawidłowa (dzieli na sylaby/głoski)", "Prawidłowa"],
              ["Trudności z wyróżnianiem głosek/rymowaniem", "Zaburzona (lekkie)"],
              ["Zaburzenia CAPD (centralne zaburzenia słuchu)", "Znacznie zaburzona"]
          ] },
        { key: "intelligenceAssessment", label: "Poziom Intelektualny (szacowany/zbadany)", iconName: "trending_up",
          options: [
              ["Powyżej przeciętnej / Wybitny", "Powyżej przeciętnej"],
              ["Norma Intelektualna (Przeciętna)", "Przeciętna"],
              ["Pogranicze normy intelektualnej", "Pogranicze"],
              ["Niepełnosprawność intelektualna w st. lekkim", "Niepełnosprawność lekka"],
              ["Niepełnosprawność st. umiarkowany lub głębszy", "Niepełnosprawność umiarkowana+"]
          ] }
    ]

    observation: ({
        key: "cognitiveObservationsController",
        label: "Dodatkowe obserwacje poznawcze",
        hint: "np. dziecko ma specyficzne trudności w uczeniu się matematyki (dyskalkulia), myli kierunki w przestrzeni...",
        fieldKey: "cognitive_obs"
    })
}
