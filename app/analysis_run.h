// One press of "Проанализировать" without the window: the checks, the
// windows of neighbouring entries and one assessment per window.
#pragma once

#include "app/edition_comparison.h"
#include "app/tax_case.h"
#include "core/tax_rates_impl.h"

#include <functional>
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

// Why the case cannot be analysed under its edition ("Не задан срок давности",
// ...); empty when it can.
std::string analysis_refusal(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations);

// Gets each window's protocol and comparison row as soon as it is made, so
// that a caller can pass them on without keeping them all.
using window_protocol_sink =
    std::function<void(std::shared_ptr<report_information_interface> protocol, edition_comparison_row comparison)>;

// One run over the case under its edition, a window at a time in window
// order. Returns the refusal, as analysis_refusal, without calling `each`.
std::string for_each_window_protocol(const tax_case& subject,
                                     const std::shared_ptr<limitation_faces_interface>& limitations,
                                     const assessment_environment& environment, const window_protocol_sink& each);

// The same run with every protocol and row kept: a refusal, or a protocol and
// a comparison row per window.
analysis_outcome run_analysis(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations,
                              const assessment_environment& environment);

// The windows of a list of n entries: n - 1 windows for n >= 2, one for n = 1.
std::vector<TItemsYear> analysis_windows(const year_list_item_interface& debts);
