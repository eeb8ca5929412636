import Korvena

// Inhibition, working memory and cognitive flexibility, and what their deficits look like.
CompendiumView {
    objectName: "compendiumExecutiveFunctions"
    title: "Funkcje Wykonawcze"
    subtitle: "Zdolności mózgu do samokontroli i zarządzania działaniem celowym."
    blocks: [
        { kind: "section", text: "Kluczowe Obszary Funkcji Wykonawczych", icon: "alt_route" },
        { kind: "step", number: 1, text: "Hamowanie reakcji (Inhibicja) – zdolność zatrzymania impulsu, zanim przerodzi się w działanie. Deficyt: dziecko wyrywa zabawki, przerywa innym w pół zdania, bez celu biega po sali." },
        { kind: "step", number: 2, text: "Pamięć Robocza (Working Memory) – krótkotrwałe utrzymanie informacji w umyśle, aby móc ją przetworzyć. Deficyt: dziecko zapomina polecenia wieloetapowe i po pierwszym kroku nie wie, co robić dalej." },
        { kind: "step", number: 3, text: "Elastyczność Poznawcza – przełączanie sposobu myślenia lub przechodzenie do nowej aktywności. Deficyt: upór i płacz przy każdej zmianie planu, częste w spektrum autyzmu." },
        { kind: "interpretation", text: "• Zaburzenia funkcji wykonawczych są rdzeniem ADHD oraz często współwystępują ze spektrum autyzmu (ASD).\n• Czasem słabe hamowanie jest mylone ze złym zachowaniem (niewychowaniem)." }
    ]
}
