/*
 * Computes calendar age by subtracting the year, month and day fields, borrowing earlier month
 * lengths until no field is negative, and formats the result in Polish as years, months and days.
 */
#include "core/record/age.h"

namespace korvena {

Age ageBetween(QDate birth, QDate today)
{
    Age age { today.year() - birth.year(), today.month() - birth.month(), today.day() - birth.day() };
    QDate borrowed(today.year(), today.month(), 1);
    while (age.days < 0) {
        borrowed = borrowed.addMonths(-1);
        age.months -= 1;
        age.days += borrowed.daysInMonth();
    }
    while (age.months < 0) {
        age.years -= 1;
        age.months += 12;
    }
    return age;
}

QString ageText(const Age &age)
{
    return QStringLiteral("%1 lat, %2 mc, %3 dni").arg(age.years).arg(age.months).arg(age.days);
}

} // namespace korvena
