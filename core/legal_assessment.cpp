#include "core/legal_assessment.h"

#include <array>
#include <stdexcept>

namespace {

// The offence is complete when the tax is not paid by its statutory deadline
// (Постановление Пленума ВС РФ от 26.11.2019 № 48, п. 4), so each category's
// deadline is the one of its main annual tax.
struct category_rule {
    face_type face;
    int article;
    int due_day;
    int due_month; // of the year after the tax year
    bool has_group_part;
};

constexpr std::array category_rules{
    // Ст. 228 п. 4 НК РФ: НДФЛ by declaration is due 15 July of the next year.
    category_rule{face_member, 198, 15, 7, false},
    // Ст. 287 НК РФ: profit tax is due 28 March of the next year; so is the
    // last third of Q4 VAT from 2023 and УСН from the 2022 tax year.
    category_rule{face_company, 199, 28, 3, true},
};

const category_rule& rule_of(face_type face)
{
    for (const auto& rule : category_rules)
        if (rule.face == face)
            return rule;
    throw std::invalid_argument("no article for this offender category");
}

struct dated_edition {
    const law_edition* edition;
    calendar_date in_force;
};

// The in-force dates are constants of the program: parsed once.
const std::vector<dated_edition>& dated_editions()
{
    static const std::vector<dated_edition> dated = [] {
        std::vector<dated_edition> list;
        for (const auto& edition : law_editions())
            list.push_back({&edition, parse_date(edition.in_force).value()});
        return list;
    }();
    return dated;
}

} // namespace

calendar_date statutory_due_date(face_type face, int tax_year)
{
    const category_rule& rule = rule_of(face);
    // Ст. 6.1 п. 7 НК РФ: a deadline on a day off moves to the next working day.
    return next_weekday(make_date(rule.due_day, rule.due_month, tax_year + 1));
}

calendar_date due_date_of_year(face_type face, int year, std::span<const due_date_override> set_by_hand)
{
    for (const auto& hand_set : set_by_hand)
        if (hand_set.year == year)
            return hand_set.date;
    return statutory_due_date(face, year);
}

// Ст. 9 УК РФ: the law of the time the act was committed.
const law_edition* edition_in_force_on(const calendar_date& date)
{
    const dated_edition* found = nullptr;
    for (const auto& dated : dated_editions())
        if (dated.in_force <= date && (!found || dated.in_force > found->in_force))
            found = &dated;
    return found ? found->edition : nullptr;
}
