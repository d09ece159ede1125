// One press of "Проанализировать" without the window: the checks, the
// windows of neighbouring entries and one assessment per window.
#pragma once

#include "app/edition_comparison.h"
#include "app/tax_case.h"
#include "core/tax_rates_impl.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr int AnalysisWindowSize = 3;

struct analysis_outcome {
    // The message of a refused run ("Не выбран объект из списка", ...);
    // empty when the run went ahead.
    std::string refusal;
    // One protocol per window, in window order. Under an edition other than
    // the default the first one opens with the edition's line.
    std::vector<std::shared_ptr<report_information_interface>> protocols;
    // How each edition classifies each window, parallel to the protocols.
    edition_comparison comparison;
};

// One run over the case under its edition: a refusal, or a protocol and a
// comparison row per window.
analysis_outcome run_analysis(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations,
                              const assessment_environment& environment);

// The windows of a list of n entries: n - 1 windows for n >= 2, one for n = 1.
std::vector<TItemsYear> analysis_windows(const year_list_item_interface& debts);
