// Sums of money as the tables show them, with the locale's digit grouping.
#pragma once

#include <QLocale>
#include <QString>

// What a sum too large to hold shows instead of a number.
inline const QString overflow_text = QStringLiteral("переполнение");

// Grouped, two decimals, no currency sign: "1 234 567,89"; "-5,00";
// overflow_text for a sum that is not finite.
QString grouped_fixed2(double value, const QLocale& locale);

// The footer of a sum column: "Общая сумма: 1 234 567,89р.", a leading minus
// for a negative total; "Общая сумма: переполнение" for one too large.
QString footer_total_text(double total, const QLocale& locale);
