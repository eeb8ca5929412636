import Korvena

// Theory of mind, non-verbal communication and social play.
CompendiumView {
    objectName: "compendiumSocialInteractions"
    title: "Interakcje Społeczne"
    subtitle: "Ocena relacji z otoczeniem, teorii umysłu i empatii."
    blocks: [
        { kind: "section", text: "Ocena funkcjonowania w grupie", icon: "groups" },
        { kind: "step", number: 1, text: "Teoria Umysłu – przyjmowanie perspektywy innych osób. U dzieci w spektrum bywa zaburzona: dziecko nie rozumie, że ktoś może myśleć inaczej niż ono." },
        { kind: "step", number: 2, text: "Komunikacja Niewerbalna – kontakt wzrokowy, rozumienie gestów, mimiki i postawy ciała rozmówcy." },
        { kind: "step", number: 3, text: "Zabawa Społeczna – zabawa równoległa i wspólna, rozumienie ról w zabawie (zabawa w udawanie)." },
        { kind: "interpretation", text: "• Deficyty z zakresu interakcji społecznych (słaby kontakt wzrokowy, schematyzm, dosłowność, brak empatii poznawczej) są silnymi wskaźnikami Zaburzeń ze Spektrum Autyzmu (ASD)." }
    ]
}
