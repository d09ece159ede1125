#include "core/legal_assessment.h"

#include "core/number_format.h"
#include "core/protocol.h"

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

struct part_rule {
    int article;
    bool by_group;
    size_category verdict;
    article_part part;
};

// Ст. 198 УК РФ: ч. 1 for a large sum, ч. 2 for an especially large one.
// Ст. 199 УК РФ: ч. 1 for a large sum; ч. 2 п. "а" by a group of persons by
// prior agreement, п. "б" for an especially large sum.
constexpr std::array part_rules{
    part_rule{198, false, size_large, {198, 1, false, false}},
    part_rule{198, false, size_very_large, {198, 2, false, false}},
    part_rule{199, false, size_large, {199, 1, false, false}},
    part_rule{199, false, size_very_large, {199, 2, false, true}},
    part_rule{199, true, size_large, {199, 2, true, false}},
    part_rule{199, true, size_very_large, {199, 2, true, true}},
};

const article_part& part_of(int article, bool by_group, size_category verdict)
{
    for (const auto& rule : part_rules)
        if (rule.article == article && rule.by_group == by_group && rule.verdict == verdict)
            return rule.part;
    throw std::invalid_argument("no article part for this verdict");
}

// Gravity by ст. 15 УК РФ and the limitation period by ст. 78 ч. 1 УК РФ,
// each row in force from its date on. The first row of a part stands for
// 01.01.2010, the earliest edition the program knows: no window is assessed
// on an earlier date.
struct gravity_rule {
    int article;
    int part;
    calendar_date since;
    crime_gravity gravity;
    int period_years;
};

constexpr std::array gravity_rules{
    gravity_rule{198, 1, make_date(1, 1, 2010), crime_gravity::minor, 2},
    gravity_rule{198, 2, make_date(1, 1, 2010), crime_gravity::medium, 6},
    // Федеральный закон от 07.12.2011 № 420-ФЗ widened minor gravity in ст. 15.
    gravity_rule{198, 2, make_date(9, 12, 2011), crime_gravity::minor, 2},
    gravity_rule{199, 1, make_date(1, 1, 2010), crime_gravity::minor, 2},
    gravity_rule{199, 2, make_date(1, 1, 2010), crime_gravity::grave, 10},
    // Федеральный закон от 18.03.2023 № 78-ФЗ lowered the penalty of ч. 2 ст. 199.
    gravity_rule{199, 2, make_date(29, 3, 2023), crime_gravity::medium, 6},
};

// A milder gravity or a shorter period applies to earlier acts too (ст. 10
// УК РФ), so the rows are read as on the assessment date.
const gravity_rule& gravity_on(const article_part& part, const calendar_date& date)
{
    const gravity_rule* found = nullptr;
    for (const auto& rule : gravity_rules)
        if (rule.article == part.article && rule.part == part.part && rule.since <= date &&
            (!found || rule.since > found->since))
            found = &rule;
    if (!found)
        throw std::invalid_argument("no gravity of this article part on that date");
    return *found;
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

size_category verdict_under(std::span<const edition_category> verdicts, int edition)
{
    for (const auto& verdict : verdicts)
        if (verdict.edition == edition) {
            if (verdict.category < size_permissible || verdict.category > size_very_large)
                throw std::invalid_argument("undetermined category under an edition");
            return verdict.category;
        }
    throw std::invalid_argument("no category under an edition");
}

struct edition_verdict {
    const law_edition* edition = nullptr;
    size_category verdict = size_undetermined;
};

// Ст. 10 УК РФ: the mildest of the editions in force at any time from the
// offence to the assessment, an intermediate one included; of equally mild
// ones the oldest.
edition_verdict mildest_edition(const law_edition* law_at_time, const calendar_date& offence_date,
                                const calendar_date& assessment_date, std::span<const edition_category> verdicts)
{
    edition_verdict mildest;
    for (const auto& [edition, in_force] : dated_editions()) {
        const bool in_force_since_offence = in_force > offence_date && in_force <= assessment_date;
        if (edition != law_at_time && !in_force_since_offence)
            continue;
        const size_category verdict = verdict_under(verdicts, edition->id);
        if (!mildest.edition || verdict < mildest.verdict)
            mildest = {edition, verdict};
    }
    return mildest;
}

std::optional<int> first_year_out_of_range(std::span<const std::uint16_t> years)
{
    for (const int year : years)
        if (year < first_entry_year || year > last_entry_year)
            return year;
    return std::nullopt;
}

calendar_date offence_date_of(const legal_case_facts& facts, std::span<const std::uint16_t> years)
{
    calendar_date latest = due_date_of_year(facts.face, years.front(), facts.due_dates_set_by_hand);
    for (const int year : years.subspan(1)) {
        const calendar_date due = due_date_of_year(facts.face, year, facts.due_dates_set_by_hand);
        if (due > latest)
            latest = due;
    }
    return latest;
}

liability_terms liability_of(const category_rule& category, const legal_case_facts& facts,
                             const calendar_date& offence_date, size_category verdict)
{
    const bool by_group = facts.group_by_prior_agreement && category.has_group_part;
    const article_part& part = part_of(category.article, by_group, verdict);
    const gravity_rule& gravity = gravity_on(part, facts.assessment_date);
    const calendar_date end = add_years(offence_date, gravity.period_years);
    const int days_left = days_between(facts.assessment_date, end);
    return {part, gravity.gravity, gravity.period_years, end, days_left < 0, days_left};
}

std::string unknown_law_text() { return "нет данных (до " + std::string(law_editions().front().in_force) + ")"; }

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

const law_edition& edition_for_new_case(const calendar_date& today)
{
    const law_edition* in_force = edition_in_force_on(today);
    return in_force ? *in_force : default_edition();
}

window_legal_assessment assess_window(const legal_case_facts& facts, std::span<const std::uint16_t> window_years,
                                      std::span<const edition_category> verdicts)
{
    const category_rule& category = rule_of(facts.face);
    if (window_years.empty())
        throw std::invalid_argument("a window has at least one year");
    window_legal_assessment assessment;
    if (const auto year = first_year_out_of_range(window_years)) {
        assessment.status = legal_status::year_out_of_range;
        assessment.year_out_of_range = *year;
        return assessment;
    }
    assessment.offence_date = offence_date_of(facts, window_years);
    if (assessment.offence_date > facts.assessment_date) {
        assessment.status = legal_status::not_yet_complete;
        return assessment;
    }
    assessment.law_at_time = edition_in_force_on(assessment.offence_date);
    if (assessment.law_at_time)
        assessment.verdict_at_time = verdict_under(verdicts, assessment.law_at_time->id);
    const edition_verdict applicable =
        mildest_edition(assessment.law_at_time, assessment.offence_date, facts.assessment_date, verdicts);
    if (!applicable.edition) {
        assessment.status = legal_status::no_law_in_force;
        return assessment;
    }
    assessment.applicable = applicable.edition;
    assessment.applicable_verdict = applicable.verdict;
    if (applicable.verdict != size_permissible)
        assessment.liability = liability_of(category, facts, assessment.offence_date, applicable.verdict);
    return assessment;
}

std::string legal_assessment_heading(const calendar_date& assessment_date)
{
    return "Правовая оценка на " + format_date(assessment_date) + " (ст.ст. 9, 10, 15, 78 УК РФ):";
}

std::string article_part_text(const article_part& part)
{
    std::string text = "ч. " + format_int(part.part) + " ст. " + format_int(part.article) + " УК РФ";
    if (part.point_a && part.point_b)
        text += " (п.п. \"а\", \"б\")";
    else if (part.point_a)
        text += " (п. \"а\")";
    else if (part.point_b)
        text += " (п. \"б\")";
    return text;
}

std::string_view gravity_text(crime_gravity gravity)
{
    switch (gravity) {
    case crime_gravity::minor:
        return "небольшой тяжести";
    case crime_gravity::medium:
        return "средней тяжести";
    case crime_gravity::grave:
        return "тяжкое";
    }
    return {};
}

std::string period_in_years_text(int years)
{
    const int last_digit = years % 10;
    const int last_two_digits = years % 100;
    const bool teens = last_two_digits >= 11 && last_two_digits <= 14;
    const char* word = "лет";
    if (last_digit == 1 && !teens)
        word = "год";
    else if (last_digit >= 2 && last_digit <= 4 && !teens)
        word = "года";
    return format_int(years) + " " + word;
}

std::string edition_verdict_text(const law_edition* edition, size_category verdict)
{
    if (!edition)
        return unknown_law_text();
    return format_int(edition->id) + " - " + verdict_name(verdict);
}

std::string limitation_text(const liability_terms& liability)
{
    return "срок давности " + period_in_years_text(liability.period_years) +
           (liability.expired ? " истек " : " истекает ") + format_date(liability.limitation_end);
}

std::string legal_outcome_text(const window_legal_assessment& assessment)
{
    if (const auto& liability = assessment.liability)
        return article_part_text(liability->part) + "; " + std::string(gravity_text(liability->gravity)) + ", " +
               limitation_text(*liability);
    // A later law that made the sum permissible removed the crime.
    const bool decriminalised =
        assessment.verdict_at_time == size_large || assessment.verdict_at_time == size_very_large;
    return decriminalised ? "состава преступления нет (ст. 10 УК РФ)" : "состава преступления нет";
}

std::string unassessed_text(const window_legal_assessment& assessment)
{
    switch (assessment.status) {
    case legal_status::year_out_of_range:
        return "оценка невозможна: год " + format_int(assessment.year_out_of_range) + " вне диапазона " +
               format_int(first_entry_year) + "-" + format_int(last_entry_year);
    case legal_status::not_yet_complete:
        return "срок уплаты " + format_date(assessment.offence_date) + " еще не наступил";
    case legal_status::no_law_in_force:
        return "оценка невозможна: " + unknown_law_text();
    case legal_status::assessed:
        break;
    }
    return {};
}

std::string legal_assessment_line(const window_legal_assessment& assessment, std::string_view window_years_text)
{
    std::string line(window_years_text);
    line += ": ";
    if (assessment.status != legal_status::assessed)
        return line + unassessed_text(assessment);
    return line + "окончено " + format_date(assessment.offence_date) +
           "; тогда: " + edition_verdict_text(assessment.law_at_time, assessment.verdict_at_time) +
           "; применяется: " + edition_verdict_text(assessment.applicable, assessment.applicable_verdict) + "; " +
           legal_outcome_text(assessment);
}
