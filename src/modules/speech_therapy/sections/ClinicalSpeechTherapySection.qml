import Korvena

// Speech organs, vocabulary, language pragmatics and fluency, with the speech therapist's notes.
GradedObservationSection {
    objectName: "clinicalSpeechTherapySection"
    title: "MODUŁ 5: LOGOPEDIA I KOMUNIKACJA"
    iconName: "record_voice_over"
    subtitle: "OCENA ROZWOJU MOWY I KOMUNIKACJI"

    dropdowns: [
        { key: "articulationApparatus", label: "Budowa i sprawność aparatu artykulacyjnego", iconName: "face",
          options: [
              ["Norma (pełna sprawność)", "Norma"],
              ["Skrócone wędzidełko / wady zgryzu", "Skrócone wędzidełko"],
              ["Obniżone napięcie w obrębie twarzoczaszki", "Obniżone napięcie"],
              ["Apraksja mowy / znaczne problemy", "Apraksja"]
          ] },
        { key: "vocabularyLevel", label: "Zasób słownictwa i rozwój zdaniowy", iconName: "abc",
          options: [
              ["Adekwatny do wieku", "Adekwatny"],
              ["Lekko opóźniony (proste zdania)", "Opóźniony (lekko)"],
              ["Znacznie opóźniony (pojedyncze słowa)", "Opóźniony (znacznie)"],
              ["Brak mowy / Komunikacja AAC", "Brak mowy"]
          ] },
        { key: "languagePragmatics", label: "Pragmatyka języka (użycie w kontekście)", iconName: "chat_bubble_outline",
          options: [
              ["Prawidłowa wymiana zdań", "Prawidłowa"],
              ["Echolalie / powtarzanie reklam", "Echolalie"],
              ["Brak rozumienia przenośni / żartów", "Dosłowność"]
          ] },
        { key: "stuttering", label: "Płynność mowy (Jąkanie, Giełkot)", iconName: "waves",
          options: [
              ["Mowa płynna", "Płynna"],
              ["Niepłynność fizjologiczna (rozwojowa)", "Niepłynność fizjologiczna"],
              ["Jąkanie (bloki, przeciąganie sylab)", "Jąkanie"],
              ["Giełkot (mowa bardzo szybka, zamazana)", "Giełkot"]
          ] }
    ]

    observation: ({
        key: "speechObservationsController",
        label: "Obserwacje logopedyczne (wymowa głosek, oddech, połykanie)",
        hint: "np. wady wymowy (seplenienie), otwarte usta w spoczynku, trudności z żuciem...",
        fieldKey: "speech_obs"
    })
}
