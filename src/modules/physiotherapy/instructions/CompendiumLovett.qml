import Korvena

// The six Lovett grades, numbered by the grade itself from 5 down to 0.
CompendiumView {
    objectName: "compendiumLovett"
    title: "Siła Mięśniowa (Skala Lovetta)"
    subtitle: "Sześciostopniowa skala (0-5) oceny klinicznej siły mięśni."
    blocks: [
        { kind: "section", text: "Interpretacja Stopni", icon: "format_list_numbered" },
        { kind: "step", number: 5, text: "Normalna (100% siły) – pełny zakres ruchu przeciwko grawitacji z pokonaniem pełnego oporu stawianego ręką badającego." },
        { kind: "step", number: 4, text: "Dobra (75% siły) – pełny zakres ruchu przeciwko grawitacji z pokonaniem umiarkowanego oporu zewnętrznego." },
        { kind: "step", number: 3, text: "Dostateczna (50% siły) – pełny zakres ruchu przeciwko grawitacji, bez możliwości pokonania jakiegokolwiek dodatkowego oporu." },
        { kind: "step", number: 2, text: "Słaba (25% siły) – pełny zakres ruchu wyłącznie w pozycji odciążenia, po wyeliminowaniu działania grawitacji." },
        { kind: "step", number: 1, text: "Ślad (10% siły) – brak ruchu w stawie; pod palcami badającego wyczuwalne jest jedynie słabe napięcie włókien mięśniowych." },
        { kind: "step", number: 0, text: "Brak siły (0%) – brak jakiegokolwiek wyczuwalnego palpacyjnie skurczu mięśnia." },
        { kind: "warning", text: "Badanie w pozycji odciążenia (dla stopnia 2) wymaga zmiany ułożenia pacjenta na takie, w którym ruch wykonywany jest równolegle do płaszczyzny ziemi." }
    ]
}
