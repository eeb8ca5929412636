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

    Component { id: controllerComponent; BackupController {} }
    Component { id: backupComponent; BackupDialog {} }
    Component { id: restoreComponent; RestoreDialog {} }
    Component { id: exportComponent; ExportDialog {} }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "BackupDialogs"
        when: windowShown

        function init() {
            TestSupport.resetDatabase()
        }

        function fileUrl(name) {
            return "file://" + TestSupport.dataDirectory() + "/" + name
        }
        function findByName(item, name) {
            return Utils.findByName(item, name)
        }
        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
        }
        function seedTwo() {
            for (const name of ["Zośka Łęcka", "Piotr"])
                TestSupport.insertPatient(name, JSON.stringify({ name: name, age: "5 lat" }))
        }
        // A backup written through the controller, as the dialog does.
        function makeBackup(controller, name) {
            const done = spyOn(controller, "backupFinished")
            controller.startBackup(fileUrl(name), "tajne hasło")
            done.wait(20000)
            verify(done.signalArguments[0][0], done.signalArguments[0][1])
            return fileUrl(name)
        }

        function test_backup_asks_the_passphrase_twice_then_writes_the_file() {
            seedTwo()
            const controller = createTemporaryObject(controllerComponent, root)
            const dialog = createTemporaryObject(backupComponent, root, { controller: controller })
            const finished = spyOn(dialog, "finished")
            dialog.ask(fileUrl("gabinet.kopia"))
            tryCompare(dialog, "opened", true)
            const confirm = findByName(dialog.footer, "dialogConfirmButton")
            findByName(dialog, "backupPassphrase").text = "tajne hasło"
            findByName(dialog, "backupPassphraseAgain").text = "tajne hasł"
            verify(findByName(dialog, "backupMismatch").visible)
            verify(!confirm.enabled)
            findByName(dialog, "backupPassphraseAgain").text = "tajne hasło"
            verify(!findByName(dialog, "backupMismatch").visible)
            verify(confirm.enabled)
            mouseClick(confirm)
            finished.wait(20000)
            compare(finished.signalArguments[0][0], true, finished.signalArguments[0][1])
            compare(finished.signalArguments[0][1], "2 diagnozy")
            verify(SaveFolder.exists(fileUrl("gabinet.kopia")))
            tryCompare(dialog, "visible", false)
            compare(controller.busy, false)
        }

        function test_restore_refuses_a_wrong_passphrase_then_stages_and_can_be_dropped() {
            seedTwo()
            const controller = createTemporaryObject(controllerComponent, root)
            const file = makeBackup(controller, "do-przywrocenia.kopia")
            const dialog = createTemporaryObject(restoreComponent, root, { controller: controller })
            dialog.ask(file)
            tryCompare(dialog, "opened", true)
            const confirm = findByName(dialog.footer, "dialogConfirmButton")
            findByName(dialog, "restorePassphrase").text = "złe hasło"
            mouseClick(confirm)
            tryVerify(() => findByName(dialog, "restoreFailure").visible, 20000)
            verify(findByName(dialog, "restoreFailure").text.indexOf("błędne hasło") >= 0,
                   findByName(dialog, "restoreFailure").text)
            verify(!dialog.ready)

            findByName(dialog, "restorePassphrase").text = "tajne hasło"
            mouseClick(confirm)
            tryCompare(dialog, "ready", true, 20000)
            compare(confirm.text, "Uruchom ponownie")
            verify(SaveFolder.exists(fileUrl("restore-journal.json")))
            // Cancelled at the last step: the staged copy goes, the current rows stay.
            mouseClick(findByName(dialog.footer, "dialogCancelButton"))
            tryCompare(dialog, "visible", false)
            verify(!SaveFolder.exists(fileUrl("restore-journal.json")))
            verify(!SaveFolder.exists(fileUrl("restore-staging")))
            compare(TestSupport.patients().length, 2)
        }

        function test_export_lists_the_same_child_first_and_writes_only_the_ticked() {
            TestSupport.insertPatient("Ala Kot", JSON.stringify({ name: "Ala Kot" }))
            TestSupport.insertPatient("Ola", JSON.stringify({ name: "Ola" }))
            const chosen = TestSupport.insertPatient("ala kot", JSON.stringify({ name: "ala kot" }))
            const controller = createTemporaryObject(controllerComponent, root)
            const dialog = createTemporaryObject(exportComponent, root, { controller: controller })
            dialog.ask(chosen, "ala kot")
            tryVerify(() => dialog.candidates.length === 2, 5000)
            compare(dialog.candidates[0].id, chosen)
            const list = findByName(dialog, "exportCandidates")
            tryVerify(() => list.itemAtIndex(1) !== null)
            verify(list.itemAtIndex(0).checked && list.itemAtIndex(1).checked)
            mouseClick(list.itemAtIndex(1))
            verify(!list.itemAtIndex(1).checked)
            compare(dialog.chosenIds(), [chosen])

            const finished = spyOn(dialog, "finished")
            controller.startExport(dialog.chosenIds(), fileUrl("ala.zip"))
            finished.wait(20000)
            compare(finished.signalArguments[0][0], true, finished.signalArguments[0][1])
            verify(SaveFolder.exists(fileUrl("ala.zip")))
            compare(controller.suggestedExportName(" Ala / Kot "), "Dane_Ala___Kot.zip")
        }
    }
}
