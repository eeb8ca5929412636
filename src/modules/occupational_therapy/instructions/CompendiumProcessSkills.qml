import Korvena

// The process skills of the AMPS model and how they fail in ADHD and in the autism spectrum.
CompendiumView {
    objectName: "compendiumProcessSkills"
    title: "Zdolności Procesowe"
    subtitle: "Umiejętności adaptacyjne organizujące zachowanie w czasie i przestrzeni (wg modelu AMPS)."
    blocks: [
        { kind: "section", text: "Kluczowe umiejętności procesowe", icon: "check_circle_outline" },
        { kind: "step", number: 1, text: "Używanie (Use) – czy pacjent posługuje się narzędziami i materiałami zgodnie z ich przeznaczeniem (flamaster służy do pisania, a nie do rzucania)." },
        { kind: "step", number: 2, text: "Inicjowanie (Initiates) – rozpoczęcie nowej czynności bez fizycznej lub słownej podpowiedzi." },
        { kind: "step", number: 3, text: "Kontynuowanie (Continues) – utrzymanie uwagi na zadaniu aż do jego ukończenia, bez przedwczesnego przerywania." },
        { kind: "step", number: 4, text: "Adaptacja (Accommodates) – zmiana sposobu działania, gdy pojawia się problem (nożyczki spadły na podłogę: czy dziecko je podnosi i pracuje dalej?)." },
        { kind: "interpretation", text: "• Dzieci z ADHD często mają zaburzone Kontynuowanie.\n• Dzieci w spektrum (ASD) często wykazują deficyty w Adaptacji na nieoczekiwane zmiany w środowisku." }
    ]
}
