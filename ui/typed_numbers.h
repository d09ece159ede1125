// Years and sums as the user types them into a cell or the edit dialog.
// Read strictly: text that is not such a number gives nullopt, and the
// caller refuses it with the matching message instead of storing a default.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Decimal digits only, 0 to 65535.
std::optional<std::uint16_t> typed_year(const QString& text);

// A number with the regional decimal separator or either of "," and ".",
// digit groups split by blanks as the tables show them ("1 500,00", also
// with a no-break blank), optionally negative; finite.
std::optional<double> typed_sum(const QString& text, const QString& decimal_separator);

inline const QString year_refusal = QStringLiteral("Год должен быть целым числом от 1992 до 2100");
inline const QString sum_refusal = QStringLiteral("Сумма должна быть числом, например 1 500,00");

// Why a typed year or sum may not be entered, as a message box says it; an
// empty text when it may. Besides being a number, a year must lie in the
// range the law's checks know and a sum must be neither below zero nor
// longer than the 15 digits a document keeps (core/entry_rules.h).
QString year_entry_refusal(const QString& text);
QString sum_entry_refusal(const QString& text, const QString& decimal_separator);
