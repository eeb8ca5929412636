import QtQml
import Korvena

// The form's page table with an eleven-section stand-in as page 1 ("1. ASI").
FormPageTable {
    Component.onCompleted: {
        const list = pages.slice()
        const urls = []
        for (let i = 0; i <= 10; ++i)
            urls.push(Qt.resolvedUrl("sections/BenchSection" + i + ".qml").toString())
        list[1] = Object.assign({}, list[1], { sections: urls })
        pages = list
    }
}
