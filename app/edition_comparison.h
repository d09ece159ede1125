// How every edition of the law classifies each window of a case: a milder
// later law applies to earlier acts (art. 10 of the Criminal Code), so the
// user sees all of them side by side.
#pragma once

#include "core/assessment.h"

#include <string>
#include <string_view>
#include <vector>

struct edition_verdict {
    int edition; // law_edition::id
    size_category category;
    bool expired; // the limitation period of that category has run out
};

struct edition_comparison_row {
    std::string years;                     // "2007,2008,2009", as in the protocol
    std::vector<edition_verdict> verdicts; // one per edition, oldest first
};

// One row per analysis window, in the order of the analysis.
using edition_comparison = std::vector<edition_comparison_row>;

inline constexpr const char* edition_comparison_heading = "Сравнение редакций ст.ст. 198, 199 УК РФ (ст. 10 УК РФ):";

// Why the comparison matters, shown beside it.
inline constexpr const char* edition_comparison_note =
    "Закон, устраняющий преступность деяния, смягчающий наказание или иным образом улучшающий положение лица, "
    "имеет обратную силу (ст. 10 УК РФ): из редакции, действовавшей во время деяния, и более поздних применяется "
    "наиболее мягкая.";

// The row of the window the assessment has just executed.
edition_comparison_row compare_editions(const taxrate_algorithm_class& assessment, const TItemsYear& window);

// "Крупный размер, срок давности истек": the verdict and, when it is out of
// time, its expiry after `expiry_separator` (a line break where columns are narrow).
std::string verdict_text(const edition_verdict& verdict, std::string_view expiry_separator = ", ");

// "2007,2008,2009: 2010 - Крупный размер, срок давности истек; ...; 2024 - Допустимая"
std::string comparison_line(const edition_comparison_row& row);
