#pragma once

#include "modules/physiotherapy/painters/gait_painters.h"

namespace korvena::gait {

// What the details sheet's box shows of the application's light or dark scheme, for painting
// without the window's theme (the frame command). A test holds it equal to the theme's.
struct GaitSheetTheme {
    GaitThemeRoles roles;
    QColor background; // the lowest surface, the box behind the drawing
};

GaitSheetTheme gaitSheetTheme(bool dark);

} // namespace korvena::gait
