import Korvena

// How a joint's range of motion is measured and what a limitation points to.
CompendiumView {
    objectName: "compendiumRom"
    title: "Pomiary Goniometryczne (ROM)"
    subtitle: "Zasady badania zakresu ruchu (Range of Motion)."
    blocks: [
        { kind: "section", text: "Zasady pomiaru", icon: "square_foot" },
        { kind: "step", number: 1, text: "Zbadaj staw symetryczny (zdrowy) jako odniesienie." },
        { kind: "step", number: 2, text: "Punkt osi goniometru umieść w osi obrotu stawu (zgodnie z repetytorium anatomicznym)." },
        { kind: "step", number: 3, text: "Zapisz ruch z użyciem zasady SFTR (Strzałkowa, Czołowa, Poprzeczna, Rotacja)." },
        { kind: "interpretation", text: "• Ograniczenie czynne (A-ROM) i bierne (P-ROM) → Prawdopodobna przyczyna torebkowa lub kostna.\n• Ograniczenie czynne, ale pełne bierne → Przyczyna mięśniowa lub nerwowa (np. osłabienie siły)." },
        { kind: "warning", text: "W przypadku hipermobilności (np. Beighton Score) goniometr ukaże ujemne wyniki lub przeprosty, np. przeprost łokcia powyżej 10°." }
    ]
}
