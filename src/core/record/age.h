#pragma once

#include <QDate>
#include <QString>

namespace korvena {

struct Age {
    int years = 0;
    int months = 0;
    int days = 0;
    friend bool operator==(const Age &, const Age &) = default;
};

// Calendar age: days borrow the length of the month before today's month; when the
// day count is still negative (born on the 31st, today 1 March) the month before
// that is borrowed too, so the days are never negative.
Age ageBetween(QDate birth, QDate today);

// "4 lat, 1 mc, 14 dni"
QString ageText(const Age &age);

} // namespace korvena
