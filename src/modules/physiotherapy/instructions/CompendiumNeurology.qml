import Korvena

// Muscle tone, the deep tendon reflexes with their grades, and the Babinski sign.
CompendiumView {
    objectName: "compendiumNeurology"
    title: "Neurologia Funkcjonalna"
    subtitle: "Badanie napięcia, odruchów głębokich i patologicznych."
    blocks: [
        { kind: "section", text: "Ocena napięcia mięśniowego", icon: "boy" },
        { kind: "step", number: 1, text: "Hipotonia – wiotkość, luźne stawy, obniżony opór przy ruchach biernych." },
        { kind: "step", number: 2, text: "Spastyczność (tzw. objaw scyzoryka) – wzrost oporu przy ruchu biernym zależny od prędkości ruchu (uszkodzenie górnego neuronu ruchowego)." },
        { kind: "step", number: 3, text: "Sztywność (tzw. objaw rury ołowianej/koła zębatego) – stały opór niezależny od prędkości ruchu (uszkodzenie układu pozapiramidowego)." },
        { kind: "section", text: "Odruchy Ścięgniste (Głębokie)", icon: "hardware" },
        { kind: "step", number: 1, text: "Odruch z mięśnia dwugłowego ramienia (C5-C6)." },
        { kind: "step", number: 2, text: "Odruch z mięśnia trójgłowego ramienia (C7-C8)." },
        { kind: "step", number: 3, text: "Odruch kolanowy (L3-L4)." },
        { kind: "step", number: 4, text: "Odruch ze ścięgna Achillesa (S1-S2)." },
        { kind: "interpretation", text: "• 0: Brak odruchu\n• 1+: Osłabiony\n• 2+: Normalny\n• 3+: Wygórowany\n• 4+: Klonus (bardzo wygórowany)" },
        { kind: "section", text: "Objawy Patologiczne", icon: "warning" },
        { kind: "step", number: 1, text: "Objaw Babińskiego – pocieranie bocznej krawędzi podeszwy wywołuje wyprost (grzbietowe zgięcie) palucha; fizjologiczny u niemowląt do około 2. roku życia, później świadczy o patologii." }
    ]
}
