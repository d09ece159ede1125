/*
 * Formats sums of money with two decimals, the locale's decimal point and its digit grouping, and
 * builds the sum columns' footer from that format.
 */
#include "app/money_text.h"

#include "core/number_format.h"

#include <cmath>

// Formats the absolute value through format_fixed2 with the locale's decimal point, then copies
// the integer digits, putting the group separator before each digit that has a multiple of three
// digits after it among the integer ones. The minus sign is put in front, and the decimal part is
// copied unchanged.
QString grouped_fixed2(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return overflow_text;
    // Rounded to cents first, so that a total of -0.001 shows no minus.
    double cents = std::round(value * 100) / 100;
    if (cents == 0)
        cents = 0;
    const QString separator = locale.decimalPoint();
    const QString plain = QString::fromStdString(format_fixed2(std::fabs(cents), separator.toStdString()));
    // With no separator in the text, every character counts as an integer digit.
    qsizetype integer_digits = plain.indexOf(separator);
    if (integer_digits < 0)
        integer_digits = plain.size();
    QString grouped;
    grouped.reserve(plain.size() + integer_digits / 3 + 1);
    if (cents < 0)
        grouped += QLatin1Char('-');
    const QString group = locale.groupSeparator();
    // With "1234567,89", integer_digits is 7; separators go before i = 1 (six digits remain) and i
    // = 4 (three remain), giving "1 234 567,89" with a space as the group separator.
    for (qsizetype i = 0; i < integer_digits; ++i) {
        if (i > 0 && (integer_digits - i) % 3 == 0)
            grouped += group;
        grouped += plain[i];
    }
    grouped += QStringView(plain).mid(integer_digits);
    return grouped;
}

// The currency mark follows only a finite total; the overflow text stands alone.
QString footer_total_text(double total, const QLocale& locale)
{
    const QString sum = grouped_fixed2(total, locale);
    return QStringLiteral("Общая сумма: ") + sum + (std::isfinite(total) ? QStringLiteral("р.") : QString());
}
