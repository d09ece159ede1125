/*
 * Reads a typed year or sum strictly, then turns it into the text a refusal box shows. Text that
 * is not a number gets the fixed year_refusal or sum_refusal. A number is handed to the entry
 * rules, whose problem, if any, becomes the message; an empty text means the entry may go in.
 */
#include "ui/typed_numbers.h"

#include "core/entry_rules.h"
#include "core/number_format.h"

#include <cmath>

std::optional<std::uint16_t> typed_year(const QString& text)
{
    const QString digits = text.trimmed();
    // Six or more characters cannot be at most 65535, so "123456" fails here. A sign, as in "-1"
    // or "+5", fails the digit test below.
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // Five digits can still overflow: "99999" passes the length check and is refused here.
    if (value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

namespace {

// The number without its digit groups: the blank, the no-break blank the
// Russian locale shows, and the narrow no-break blank of newer locales.
QString ungrouped(const QString& text)
{
    // "1 500,00" becomes "1500,00", and a no-break grouping gives the same result.
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(' '));
    plain.remove(QChar(0x00A0));
    plain.remove(QChar(0x202F));
    return plain;
}

QString refusal_of(const std::optional<std::string>& problem)
{
    return problem ? QString::fromStdString(sentence_case(*problem)) : QString();
}

} // namespace

QString year_entry_refusal(const QString& text)
{
    const auto year = typed_year(text);
    // A typed "1800" is a number, so the message comes from year_entry_problem. A typed "abc" gets
    // year_refusal.
    return year ? refusal_of(year_entry_problem(*year)) : year_refusal;
}

QString sum_entry_refusal(const QString& text, const QString& decimal_separator)
{
    if (!typed_sum(text, decimal_separator))
        return sum_refusal;
    // The rules get the ungrouped text rather than the double, so they can count the digits as
    // typed.
    return refusal_of(sum_entry_problem(ungrouped(text).toStdString()));
}

std::optional<double> typed_sum(const QString& text, const QString& decimal_separator)
{
    const QString plain = ungrouped(text);
    if (plain.isEmpty())
        return std::nullopt;
    const auto value = parse_decimal(plain.toStdString(), decimal_separator.toStdString());
    // Text that parses to an infinite or NaN value is refused like text that does not parse.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}
