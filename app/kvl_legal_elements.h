// The optional elements of a .kvl document that keep what the user set for
// the legal assessment and the release on payment. They follow <edition>
// inside definition_object, each written only when it differs from what
// the rules give, so a case without them is written as it always was:
//   <due_date year="2022">17.07.2023</due_date>   (one per year set by hand)
//   <group_by_prior_agreement>1</group_by_prior_agreement>
//   <assessment_date>13.12.2026</assessment_date>
//   <pay_date>31.12.2026</pay_date>
//   <fine_percent>20</fine_percent>              (0, 20 or 40; 40 is not written)
//   <fine_divisor>2</fine_divisor>               (a whole number from 1)
//   <typed_penalties>1234,5</typed_penalties>   (sums as in the tables)
//   <typed_fine>…</typed_fine>
#pragma once

#include "app/tax_case.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvl {

inline constexpr QLatin1StringView due_date_element("due_date");
inline constexpr QLatin1StringView due_date_year_attribute("year");

struct legal_element {
    QLatin1StringView name;
    std::optional<int> year; // the year attribute of a due date
    std::string text;
};

// The elements of the settings in the order they are written. Throws
// std::invalid_argument with the Russian reason for a value that could not
// be read back (a fine rate other than 0, 20, 40, a divisor below 1, a typed
// sum below zero or not finite).
std::vector<legal_element> legal_elements(const legal_settings& settings, std::string_view decimal_separator);

// Whether a child of definition_object with this name is one of these.
bool is_legal_element(QStringView name);

// Collects the elements as the reader meets them; a damaged value, an
// element given twice or a due date without a year is an error naming the file.
class legal_elements_reader {
public:
    legal_elements_reader(const QString& file_name, std::string decimal_separator)
        : file_name_(file_name), separator_(std::move(decimal_separator))
    {
    }

    // `text` is empty for an element without text; `year` is the year
    // attribute's text, if the element has one.
    void take(QStringView name, const std::optional<QString>& year, const std::optional<std::string>& text);

    const legal_settings& settings() const { return settings_; }

private:
    QString file_name_;
    std::string separator_;
    legal_settings settings_;
    std::vector<QString> seen_; // the names of the single elements met so far

    [[noreturn]] void damaged(const QString& what, const std::optional<std::string>& text) const;
    void once(QStringView name, const QString& what);
};

} // namespace kvl
