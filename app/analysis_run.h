// The one analysis run of a case: the checks, the windows of neighbouring
// entries and, per window, the protocol and every result the window has.
// The window, the command line, the report and the comparison of editions
// all go through run_case; none of them cuts windows of its own.
#pragma once

#include "app/edition_comparison.h"
#include "app/tax_case.h"
#include "core/assessment.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr int AnalysisWindowSize = 3;

// Everything one window yields, in window order.
struct window_result {
    // Under an edition other than the default the first window's protocol
    // opens with the edition's line.
    std::shared_ptr<report_information_interface> protocol;
    edition_comparison_row comparison;
    // On the case's assessment date (arts. 9, 10, 15, 78 УК РФ).
    window_legal_assessment legal;
    // What paying releases from liability; only for a window that is a crime
    // on the assessment date.
    std::optional<release_amount> release;
};

// Gets each window's result as soon as it is made, so that a caller can pass
// it on without keeping them all.
using window_sink = std::function<void(window_result&& window)>;

// How a run ended. A refused run gave the sink nothing: every check, the
// figures of every window included, comes before the first window is passed on.
struct [[nodiscard]] run_outcome {
    // "Не выбран объект из списка", ...; empty when the run went ahead.
    std::string refusal;
    // Stopped by the cancel flag between two windows.
    bool cancelled = false;

    bool completed() const { return refusal.empty() && !cancelled; }
};

// The refusal of a case whose category has a limitation period unset.
inline constexpr std::string_view refusal_no_limitation_period = "Не задан срок давности";

// Why the case cannot be analysed under its edition ("Не задан срок давности",
// ...); empty when it can. Only what can be told without totalling windows.
std::string analysis_refusal(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations);

// The date the case is assessed on: the one it sets, else today.
calendar_date assessment_date_of(const tax_case& subject, const assessment_environment& environment);
// What the case sets for the release, its payment date worked out.
release_terms release_terms_of(const tax_case& subject, const assessment_environment& environment);

// Runs the case under its edition. `cancel`, when given, is read between
// windows.
run_outcome run_case(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations,
                     const assessment_environment& environment, const window_sink& each,
                     const std::atomic<bool>* cancel = nullptr);

// A run with every window's result kept.
struct analysis_outcome {
    std::string refusal;
    bool cancelled = false;
    // One protocol and one comparison row per window, in window order; both
    // empty unless the run completed.
    std::vector<std::shared_ptr<report_information_interface>> protocols;
    edition_comparison comparison;
    std::vector<window_legal_assessment> legal;
    std::vector<std::optional<release_amount>> release;
    // What the legal assessment and the release were worked out on.
    calendar_date assessment_date{};
    release_terms terms{};
};

analysis_outcome run_analysis(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations,
                              const assessment_environment& environment, const std::atomic<bool>* cancel = nullptr);
