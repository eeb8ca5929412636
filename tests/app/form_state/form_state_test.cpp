/*
 * Tests FormState, the record's values as seen by QML. It checks the defaults under every key and
 * the rules applied by setValue and setMapEntry, such as refused values and age derived from birth
 * date. It checks that QML bindings on the values object follow changes and that QML writes pass
 * through the same rules. It checks the loadJson and serializeJson round trip and the reports for
 * keys outside the record. Today is fixed so the derived age is fixed too.
 */
#include "app/form_state.h"

#include "core/record/record_json.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <memory>

namespace korvena {
namespace {

class FormStateTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "form_state_test";
        static char *argv[] = { name, nullptr };
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        // With today at 2024-03-05, a birth date of 2020-01-20 gives 4 years (to 2024-01-20) and 1
        // month (to 2024-02-20). February 2024 has 29 days, which adds 9 + 5 = 14 days.
        form.setToday([] { return QDate(2024, 3, 5); });
    }

    // A QML object bound to the form the way a section binds to it.
    std::unique_ptr<QObject> bindInQml()
    {
        QQmlComponent component(&engine);
        // Reads go through form.values.<key> and writes assign into form.values, as a section
        // does; new Date(2020, 0, 20) is 20 January because months count from 0.
        component.setData(R"(
            import QtQml
            QtObject {
                property var form
                readonly property string age: form ? form.values.age : ""
                readonly property var visitType: form ? form.values.visitType : undefined
                function write(key, value) { form.values[key] = value }
                function pickBirthDate() { form.values.birthDate = new Date(2020, 0, 20) }
            })",
            QUrl());
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            { { "form", QVariant::fromValue(static_cast<QObject *>(&form)) } }));
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    QQmlEngine engine;
    FormState form;
};

TEST_F(FormStateTest, StartsWithTheDefaultsUnderEveryKey)
{
    // Both the key list and the values map hold 161 keys.
    EXPECT_EQ(form.keys().size(), 161);
    EXPECT_EQ(form.values()->keys().size(), 161);
    EXPECT_EQ(form.values()->value("visitType").toString(), "Diagnoza pierwszorazowa");
    EXPECT_EQ(form.values()->value("processFrustrationTolerance").toDouble(), 3.0);
    EXPECT_TRUE(form.values()->value("birthDate").isNull());
    EXPECT_TRUE(form.values()->value("envAdaptations").toMap().isEmpty());
    EXPECT_FALSE(form.isDirty());
    EXPECT_EQ(form.kindOf("atosLeftScale"), "grade");
    // A key with no special kind reports an empty string.
    EXPECT_EQ(form.kindOf("finalNotes"), "");
}

TEST_F(FormStateTest, SetValueAppliesTheRulesAndMarksDirtyOnce)
{
    QSignalSpy dirty(&form, &FormState::dirtyChanged);
    QSignalSpy changed(&form, &FormState::recordChanged);

    // A null visitType is refused: the form stays clean and no recordChanged is emitted.
    form.setValue("visitType", QVariant()); // refused: nothing changes
    EXPECT_FALSE(form.isDirty());
    EXPECT_EQ(changed.count(), 0);

    form.setValue("birthDate", QDateTime(QDate(2020, 1, 20), QTime(0, 0)));
    EXPECT_EQ(form.value("birthDate").toString(), "2020-01-20T00:00:00.000");
    EXPECT_EQ(form.values()->value("age").toString(), "4 lat, 1 mc, 14 dni");
    // Setting birthDate emits two recordChanged: one for birthDate, then one for the derived age.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), "age");

    form.setValue("name", "Zofia Żółkiewska");
    EXPECT_TRUE(form.isDirty());
    // The form became dirty on birthDate already, so setting name does not emit dirtyChanged
    // again.
    EXPECT_EQ(dirty.count(), 1);
    form.markClean();
    EXPECT_FALSE(form.isDirty());
}

TEST_F(FormStateTest, MapEntriesFollowTheGaitAndFlagRules)
{
    // The gait defects exclude one another: the second entry replaces the first. Flag maps such as
    // romContractures keep a false entry instead of dropping it.
    form.setMapEntry("observedGaitDefects", "chod_na_palcach", true);
    form.setMapEntry("observedGaitDefects", "chod_marynarski", true);
    EXPECT_EQ(
        form.values()->value("observedGaitDefects").toMap(), (QVariantMap { { "chod_marynarski", true } }));
    form.setMapEntry("romContractures", "Czworogłowy", true);
    form.setMapEntry("romContractures", "Czworogłowy", false);
    EXPECT_EQ(form.value("romContractures").toMap(), (QVariantMap { { "Czworogłowy", false } }));
}

TEST_F(FormStateTest, QmlBindingsFollowChangesAndQmlWritesGoThroughTheRules)
{
    auto object = bindInQml();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->property("visitType").toString(), "Diagnoza pierwszorazowa");

    QMetaObject::invokeMethod(object.get(), "pickBirthDate");
    EXPECT_EQ(object->property("age").toString(), "4 lat, 1 mc, 14 dni");
    EXPECT_EQ(form.value("birthDate").toString(), "2020-01-20T00:00:00.000");
    EXPECT_TRUE(form.isDirty());

    // A null written from QML meets the same refusal, and the binding keeps showing the default.
    QMetaObject::invokeMethod(
        object.get(), "write", Q_ARG(QVariant, "visitType"), Q_ARG(QVariant, QVariant()));
    EXPECT_EQ(form.value("visitType").toString(), "Diagnoza pierwszorazowa");
    EXPECT_EQ(object->property("visitType").toString(), "Diagnoza pierwszorazowa");

    QMetaObject::invokeMethod(object.get(), "write", Q_ARG(QVariant, "painIntensityVas"), Q_ARG(QVariant, 6));
    // An integer 6 from QML is stored and serialized as the double 6.0.
    EXPECT_EQ(form.serializeData()["painIntensityVas"].dump(), "6.0");

    // A hand-set age replaces the derived one, and the binding follows.
    form.setValue("age", "ręcznie");
    EXPECT_EQ(object->property("age").toString(), "ręcznie");
}

TEST_F(FormStateTest, LoadJsonRestoresAndSerializeJsonGivesTheSameText)
{
    RecordState filled;
    filled.loadInitialData({ { "id", 9 }, { "name", "Łucja" }, { "birthDate", "2018-03-05T00:00:00.000" },
        { "age", "6 lat, 0 mc, 0 dni" }, { "selectedLevels", { { "asd", "asd_2" } } },
        { "finalNotes", "zostaje" } });
    // The text comes from the same encoder that serializeJson uses, so after loading it must come
    // back character for character.
    const QString text = QString::fromStdString(encodeRecord(filled.serializeData()));

    // The form is made dirty first, so the clean state after loadJson is visible.
    form.setValue("name", "x");
    QSignalSpy loaded(&form, &FormState::loaded);
    ASSERT_TRUE(form.loadJson(text));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_FALSE(form.isDirty());
    EXPECT_EQ(form.serializeJson(), text);
    EXPECT_EQ(form.values()->value("name").toString(), "Łucja");
    EXPECT_EQ(form.values()->value("id").toInt(), 9);
    EXPECT_EQ(form.value("finalNotes").toString(), "zostaje");

    EXPECT_FALSE(form.loadJson("[1, 2]"));
    EXPECT_FALSE(form.loadJson("{nie json"));
    // Text that is not a JSON object, or not JSON at all, is rejected and leaves the loaded record
    // untouched.
    EXPECT_EQ(form.serializeJson(), text);

    form.reset();
    // reset brings back the defaults: no id and an empty name.
    EXPECT_TRUE(form.value("id").isNull());
    EXPECT_EQ(form.values()->value("name").toString(), "");
}

TEST_F(FormStateTest, ReportsAKeyOutsideTheRecord)
{
    // false means the key is not in the record, or for setMapEntry that its value is not a map.
    // true means a known key, even when its rule refuses the value.
    EXPECT_FALSE(form.setValue("atosLeftScal", "2"));
    EXPECT_FALSE(form.setMapEntry("feetArc", "Norma", true));
    EXPECT_FALSE(form.setMapEntry("name", "Norma", true)); // no map
    EXPECT_FALSE(form.isDirty());
    EXPECT_TRUE(form.setValue("atosLeftScale", "2"));
    EXPECT_TRUE(form.setValue("visitType", QVariant())); // refused by its rule, yet a known key
    EXPECT_TRUE(form.setMapEntry("feetArch", "Norma", true));
}

} // namespace
} // namespace korvena
