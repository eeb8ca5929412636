import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import KorvenaTest
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: windowComponent
        Main {
            width: 800
            height: 560
            visible: true
        }
    }

    Component {
        id: homeComponent
        HomePage {}
    }

    TestCase {
        name: "MessageBarAndButton"
        when: windowShown

        function init() {
            TestSupport.resetDatabase()
        }

        function rectOf(item) {
            const p = item.mapToItem(null, 0, 0)
            return { x: p.x, y: p.y, width: item.width, height: item.height }
        }

        function overlaps(a, b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
        }

        // The program's window with the home page on top, settled.
        function openHome(width) {
            const win = createTemporaryObject(windowComponent, root, { width: width })
            verify(win)
            const stack = Utils.findByName(win.contentItem, "rootStack")
            const page = stack.push(homeComponent, {}, StackView.Immediate)
            tryCompare(page.patients, "loading", false)
            const button = Utils.findByName(page, "newDiagnosisButton")
            verify(button)
            return { win: win, page: page, button: button, bar: win.messageBar }
        }

        function test_button_rises_above_the_bar_data() {
            const longText = "Błąd ładowania danych: " + "nie można otworzyć pliku bazy danych, dysk jest pełny lub zablokowany; ".repeat(4)
            return [
                { tag: "short message, wide window", text: "Diagnoza została usunięta.", width: 1280 },
                { tag: "long message, wide window", text: longText, width: 1280 },
                { tag: "long message, narrowest window", text: longText, width: 800 },
            ]
        }

        function test_button_rises_above_the_bar(data) {
            const h = openHome(data.width)
            const restingBottom = rectOf(h.button).y + h.button.height
            compare(h.bar.visible, false)

            Notifier.show(data.text, true, "transparent", 600)
            tryCompare(h.bar, "opacity", 1)
            // The button's move is animated: wait until it lies wholly above the bar.
            tryVerify(() => rectOf(h.button).y + h.button.height <= rectOf(h.bar).y, 2000,
                      "the button stays above the message bar")
            verify(!overlaps(rectOf(h.button), rectOf(h.bar)))
            verify(rectOf(h.button).y >= 0, "the button stays in the window")
            if (data.text.length > 100)
                verify(h.bar.height > 60, "a long message wraps to several lines")

            // Once the message has gone the button returns to its place.
            tryCompare(h.bar, "visible", false, 3000)
            tryVerify(() => Math.abs(rectOf(h.button).y + h.button.height - restingBottom) < 0.5, 2000)
        }

        function test_a_second_message_keeps_the_button_clear() {
            const h = openHome(800)
            Notifier.show("Diagnoza została usunięta.", false, "transparent", 4000)
            tryVerify(() => rectOf(h.button).y + h.button.height <= rectOf(h.bar).y, 2000)
            // A longer message while the first one shows makes the bar taller: the button follows.
            Notifier.show("Błąd usuwania diagnozy: " + "baza danych jest zablokowana przez inny proces; ".repeat(5),
                          true, "transparent", 4000)
            tryVerify(() => h.bar.height > 60)
            tryVerify(() => rectOf(h.button).y + h.button.height <= rectOf(h.bar).y, 2000)
            verify(!overlaps(rectOf(h.button), rectOf(h.bar)))
        }
    }
}
