import Korvena

// Which tissue a provocation test points to, and two entrapment tests.
CompendiumView {
    objectName: "compendiumPain"
    title: "Diagnostyka Bólowa"
    subtitle: "Testy prowokacyjne i wywiad w różnicowaniu rodzaju bólu."
    blocks: [
        { kind: "section", text: "Różnicowanie rodzaju tkanki", icon: "personal_injury" },
        { kind: "step", number: 1, text: "Ból przy skurczu z oporem – wskazuje na uszkodzenie mięśnia lub ścięgna." },
        { kind: "step", number: 2, text: "Ból przy biernym rozciąganiu – wskazuje na tkankę łączną (więzadło, torebkę stawową, powięź)." },
        { kind: "step", number: 3, text: "Ból przy kompresji (docisku) – wskazuje na chrząstkę stawową, łąkotkę lub kość." },
        { kind: "section", text: "Przykładowe testy neurologiczne na uwięźnięcie", icon: "cable" },
        { kind: "step", number: 1, text: "Test Lasegue'a (SLR) – objaw rozciągowy korzeni nerwowych L4-S1: ból wzdłuż przebiegu nerwu kulszowego przy biernym unoszeniu wyprostowanej kończyny dolnej." },
        { kind: "step", number: 2, text: "Objaw Mackiewicza – test nerwu udowego (L2-L4): ból po przedniej stronie uda przy biernym zginaniu kolana w leżeniu na brzuchu." },
        { kind: "warning", text: "Zawsze oceniaj zjawisko promieniowania bólu (tzw. red flags) – drętwienie poniżej kolana/łokcia wymaga dalszej diagnostyki neurologicznej lub obrazowej." }
    ]
}
