import QtQuick
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 400
    height: 200

    Component {
        id: switchComponent
        ThemedSwitch { text: "Test" }
    }
    Component {
        id: plainTextComponent
        Text { text: "Rodzaj porodu"; font.pixelSize: Theme.titleSmall.pixelSize }
    }
    Component {
        id: headingComponent
        TestHeading { text: "Rodzaj porodu"; topPadding: 0 }
    }

    TestCase {
        name: "Theme"
        when: windowShown

        function test_light_switch_on_is_teal() {
            compare(Theme.dark, false)
            const s = createTemporaryObject(switchComponent, root)
            const thumb = Utils.findByName(s, "switchThumb")
            const track = Utils.findByName(s, "switchTrack")
            compare(thumb.color, Qt.color("#BDBDBD"))
            compare(track.color, Qt.color("#EEEEEE"))
            mouseClick(s)
            compare(s.checked, true)
            compare(thumb.color, Qt.color("#00695C"))
            compare(track.color, Qt.rgba(0, 0x69 / 255, 0x5C / 255, 0.3))
        }

        // Sections name no family: a text takes the theme's from the application.
        // The program makes the theme before its first page, and so sets the family first.
        function initTestCase() {
            compare(Theme.fontFamily, "Roboto")
        }

        function test_text_without_family_is_set_in_the_theme_family() {
            const t = createTemporaryObject(plainTextComponent, root)
            compare(t.font.family, Theme.fontFamily)
            compare(t.font.pixelSize, 14)
        }

        // A role's size with the weight of the heading, and the section's own padding.
        function test_heading_takes_role_size_with_bold_weight() {
            const h = createTemporaryObject(headingComponent, root)
            compare(h.font.family, Theme.fontFamily)
            compare(h.font.pixelSize, Theme.titleSmall.pixelSize)
            compare(h.font.weight, Font.Bold)
            compare(h.topPadding, 0)
            compare(h.bottomPadding, 6)
        }
    }
}
