/*
 * Returns fixed sheet colours for the dark or light scheme: four role colours and one background
 * colour.
 */
#include "core/gait/gait_theme.h"

namespace korvena::gait {

GaitSheetTheme gaitSheetTheme(bool dark)
{
    if (dark)
        return { { QColor(0x37474F), QColor(0xFFB3B0), QColor(0x90CFEB), QColor(0x4DB6AC) },
            QColor(0x0C1111) };
    return { { QColor(0xCFD8DC), QColor(0xBF0031), QColor(0xE65100), QColor(0x00695C) }, QColor(0xF4F7F6) };
}

} // namespace korvena::gait
