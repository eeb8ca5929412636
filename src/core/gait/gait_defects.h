#pragma once

#include <QString>

#include <array>
#include <span>

namespace korvena::gait {

// One gait defect of the catalogue: what the card, the details sheet and the painter show.
struct GaitDefect {
    const char *id;
    const char *name;
    const char *icon; // Material Icons ligature of the card
    const char *description;
    const char *causes;
    const char *clinicalMeaning;
    std::array<const char *, 4> steps; // the four phases of the animation, in order
};

// The five defects in the order of their cards.
std::span<const GaitDefect> gaitDefects();

// nullptr for an id outside the catalogue.
const GaitDefect *findGaitDefect(QStringView id);

// The card icon for an id; the walking person for an unknown one.
QString gaitDefectIcon(QStringView id);

} // namespace korvena::gait
