import Korvena

// Frustration tolerance, fears and sensory meltdown, and how a meltdown differs from a tantrum.
CompendiumView {
    objectName: "compendiumEmotionalRegulation"
    title: "Regulacja Emocji"
    subtitle: "Samoregulacja afektu i zachowania w odpowiedzi na stresory."
    blocks: [
        { kind: "section", text: "Wywiad i Obserwacja", icon: "favorite_border" },
        { kind: "step", number: 1, text: "Tolerancja Frustracji – jak dziecko reaguje na niepowodzenie, np. gdy zawali mu się wieża z klocków: złością, płaczem, niszczeniem." },
        { kind: "step", number: 2, text: "Lęki i Fobie – czego dziecko się boi: ciemności, głośnych dźwięków, zwierząt; czy występuje lęk separacyjny lub fobia społeczna." },
        { kind: "step", number: 3, text: "Przebodźcowanie (Sensory Meltdown) – nagły, gwałtowny wybuch złości lub płaczu wywołany nagromadzeniem bodźców, nad którymi dziecko nie potrafi zapanować." },
        { kind: "warning", text: "Rozróżnij Meltdown (wybuch sensoryczny, poza kontrolą dziecka) od Tantrum (wymuszanie, bunt – kończy się, gdy dziecko dostanie to, czego chce)." }
    ]
}
