/*
 * Classifies one analysis window under every known edition of the law and renders the verdicts as
 * protocol text: compare_editions fills a row, and comparison_line joins its verdicts through
 * verdict_text.
 */
#include "app/edition_comparison.h"

#include "core/editions.h"
#include "core/number_format.h"

edition_comparison_row compare_editions(const taxrate_algorithm_class& assessment, const TItemsYear& window)
{
    edition_comparison_row row{year_list_text(window), {}};
    for (const auto& edition : law_editions()) {
        // Each edition gets its own size category from the same assessment, so verdicts may differ
        // across editions.
        const size_category category = assessment.get_size_category(edition);
        // As the protocol has it: only a large or especially large sum expires.
        const bool expired =
            (category == size_large || category == size_very_large) && assessment.is_limitation_expired(category);
        row.verdicts.push_back({edition.id, category, expired});
    }
    return row;
}

std::string verdict_text(const edition_verdict& verdict, std::string_view expiry_separator)
{
    std::string text = verdict_name(verdict.category);
    if (verdict.expired)
        text += std::string(expiry_separator) + "срок давности истек";
    return text;
}

std::string comparison_line(const edition_comparison_row& row)
{
    std::string line = row.years + ": ";
    // "; " goes before every verdict but the first, so the line never ends with a separator.
    for (std::size_t k = 0; k < row.verdicts.size(); ++k) {
        if (k > 0)
            line += "; ";
        line += format_int(row.verdicts[k].edition) + " - " + verdict_text(row.verdicts[k]);
    }
    return line;
}
