import QtQuick
import QtTest
import Korvena

Item {
    id: root
    width: 800
    height: 900

    Component { id: atos; CompendiumAtosWidget { width: 700 } }
    Component { id: tob; CompendiumTobWidget { width: 700 } }
    Component { id: stos; CompendiumStosWidget { width: 700 } }
    Component { id: galant; CompendiumGalantWidget { width: 700 } }
    Component { id: moro; CompendiumMoroWidget { width: 700 } }
    Component { id: oral; CompendiumOralWidget { width: 700 } }
    Component { id: palmar; CompendiumPalmarWidget { width: 700 } }
    Component { id: lateralization; CompendiumLateralizationWidget { width: 700 } }

    TestCase {
        name: "AsiInstructionViews"
        when: windowShown

        readonly property var order: [
            "purposeTitle", "purposeText", "space1", "positionTitle", "positionText", "space1", "drawing", "space1",
            "procedureTitle", "step", "step", "step", "step", "step", "space1", "interpretation", "space2", "warnings"
        ]

        function test_view_data() {
            return [
                { tag: "ATOS", view: atos, layout: "A", icon: "flag", image: "atos_reflex.png", height: 220,
                  interpretation: 3, warnings: 3, titles: [] },
                { tag: "TOB", view: tob, layout: "A", icon: "flag", image: "tob_reflex.png", height: 220,
                  interpretation: 3, warnings: 3, titles: ["ETAP PRZODEM:", "", "", "ETAP TYŁEM:", ""] },
                { tag: "STOS", view: stos, layout: "A", icon: "flag", image: "stos_reflex.png", height: 230,
                  interpretation: 3, warnings: 3, titles: [] },
                { tag: "Galant", view: galant, layout: "A", icon: "flag", image: "galant_reflex.png", height: 200,
                  interpretation: 3, warnings: 3, titles: [] },
                { tag: "Moro", view: moro, layout: "A", icon: "flag", image: "moro_reflex.png", height: 250,
                  interpretation: 3, warnings: 4,
                  titles: ["Faza budowania zaufania:", "", "", "Obserwacja FAZY I (pierwsze 0,5s):",
                           "Obserwacja FAZY II (kolejne 0,5–1s):"] },
                { tag: "oral", view: oral, layout: "B", icon: "record_voice_over", image: "oral_reflex.png", height: 200,
                  interpretation: 3, warnings: 1, titles: [] },
                { tag: "palmar", view: palmar, layout: "B", icon: "pan_tool", image: "palmar_reflex.png", height: 200,
                  interpretation: 3, warnings: 3, titles: [] },
                { tag: "lateralization", view: lateralization, layout: "B", icon: "compare_arrows",
                  image: "lateralization.png", height: 220, interpretation: 4, warnings: 3,
                  titles: ["RĘKA PISZĄCA:", "RĘKA RZUCAJĄCA:", "OKO DOMINUJĄCE – kalejdoskop:",
                           "OKO DOMINUJĄCE – dziurka w kartce:", "NOGA KOPIĄCA:"] },
            ]
        }
        function test_view(data) {
            const v = createTemporaryObject(data.view, root)
            verify(v)
            const blocks = []
            for (let i = 0; i < v.children.length; ++i)
                blocks.push(v.children[i].objectName)
            compare(blocks, order)

            const a = data.layout === "A"
            compare(v.layout, data.layout)
            const b = v.children
            for (const i of [2, 5, 7, 14])
                compare(b[i].height, a ? 16 : 12, "S1 at " + i)
            compare(b[16].height, a ? 12 : 8, "S2")
            compare(b[1].lineHeight, a ? 1.5 : 1.0)
            compare(b[4].lineHeight, a ? 1.5 : 1.0)
            compare(b[1].font.pixelSize, 14)

            compare(b[0].text, "CEL BADANIA")
            compare(b[0].iconName, data.icon)
            compare(b[3].text, "POZYCJA DZIECKA")
            compare(b[3].iconName, "accessibility_new")
            compare(b[8].text, "PROCEDURA KROK PO KROKU")
            compare(b[8].iconName, a ? "format_list_numbered" : "list")
            verify(b[1].text.length > 60 && b[4].text.length > 40)

            for (let n = 0; n < 5; ++n) {
                const step = b[9 + n]
                compare(step.number, n + 1)
                verify(step.text.length > 20, "step " + (n + 1))
                if (data.titles[n])
                    verify(step.text.startsWith(data.titles[n] + " "), step.text)
            }

            compare(b[15].bulleted.rowCount, data.interpretation)
            compare(b[17].bulleted.rowCount, data.warnings)
            for (const line of b[15].text.split("\n"))
                verify(line.startsWith("• "), line)
            for (const line of b[17].text.split("\n"))
                verify(line.startsWith("⚠ "), line)

            // The drawing is packaged with the program.
            compare(b[6].source, "assets/images/" + data.image)
            compare(b[6].canvasHeight, data.height)
            tryCompare(b[6].image, "status", Image.Ready)
            compare(b[6].image.paintedHeight, data.height)
        }

        function test_interpretation_headings_start_the_lines_data() {
            return [
                { tag: "ATOS", view: atos, heads: ["Norma (wynik 0):", "Wynik 1–2:", "Wynik 3–4 (przetrwały ATOS):"] },
                { tag: "TOB", view: tob, heads: ["Norma (wynik 0):", "Wynik 1–2:", "Wynik 3–4 (przetrwały TOB):"] },
                { tag: "STOS", view: stos, heads: ["Norma (wynik 0):", "Wynik 1–2:", "Wynik 3–4 (przetrwały STOS):"] },
                { tag: "Galant", view: galant, heads: ["Norma (wynik 0):", "Wynik 1:", "Wynik 2–4 (przetrwały odruch Galanta):"] },
                { tag: "Moro", view: moro, heads: ["Norma (wynik 0):", "Wynik 1–2:", "Wynik 3–4 (przetrwały odruch Moro):"] },
                { tag: "oral", view: oral, heads: ["NORMA:", "PRZETRWAŁY ODRUCH SZUKANIA:", "PRZETRWAŁY ODRUCH SSANIA:"] },
                { tag: "palmar", view: palmar, heads: ["NORMA:", "PRZETRWAŁY ODRUCH PALMAR:", "Asymetria:"] },
                { tag: "lateralization", view: lateralization,
                  heads: ["LATERALIZACJA JEDNORODNA PRAWOSTRONNA (PPP):", "LATERALIZACJA JEDNORODNA LEWOSTRONNA (LLL):",
                          "LATERALIZACJA SKRZYŻOWANA (np. PLR, LPR):", "LATERALIZACJA NIEUSTALONA:"] },
            ]
        }
        function test_interpretation_headings_start_the_lines(data) {
            const v = createTemporaryObject(data.view, root)
            const lines = v.children[15].bulleted.shownLines
            compare(lines.length, data.heads.length)
            for (let i = 0; i < lines.length; ++i)
                verify(lines[i].startsWith(data.heads[i] + " "), lines[i])
        }

        function test_tob_position_is_four_lines_with_stages() {
            const v = createTemporaryObject(tob, root)
            const lines = v.children[4].text.split("\n")
            compare(lines.length, 4)
            compare(lines[1], "• Etap 1 – leżenie przodem (na brzuchu) na twardym podłożu.")
            compare(lines[2], "• Etap 2 – leżenie tyłem (na plecach) na twardym podłożu.")
        }
    }
}
