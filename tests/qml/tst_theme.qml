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
    }
}
