#pragma once

#include <QLocale>

class QCoreApplication;

namespace korvena::localization {

// The locale everything Qt formats uses (dates, numbers, sizes in dialogs), whatever the system's.
QLocale polish();

// Makes Polish the default locale and installs Qt's own Polish translations (standard dialogs and
// buttons, text-field menus, Quick dialogs) into `app`. The program's own texts are Polish already
// and are not translated. Returns how many of Qt's catalogues were installed; a missing catalogue
// leaves those texts in English and is logged.
int install(QCoreApplication *app);

} // namespace korvena::localization
