#include "app/analysis_run.h"

#include "core/editions.h"
#include "core/number_format.h"

#include <algorithm>
#include <cmath>
#include <iterator>

std::vector<TItemsYear> analysis_windows(const year_list_item_interface& debts)
{
    const auto items = debts.get_items();
    const std::size_t n = items.size();
    std::vector<TItemsYear> windows;
    if (n == 1)
        windows.push_back(items);
    for (std::size_t start = 0; start + 1 < n; ++start) {
        const std::size_t end = std::min(n, start + AnalysisWindowSize);
        windows.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                             items.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return windows;
}

std::string analysis_refusal(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations)
{
    if (!find_edition(subject.edition))
        return "Неизвестная редакция ст.ст. 198, 199 УК РФ: " + format_int(subject.edition) + " (известны редакции " +
               edition_ids_text() + ")";
    // Only the categories with thresholds can be assessed; the selector can
    // be left without one by a document whose category is not a number.
    const auto face = face_of_index(subject.category);
    if (!face)
        return "Не выбран объект из списка";
    if (!limitations)
        return "Не задан срок давности";
    const auto definition = limitations->find_definition(*face);
    if (!definition)
        return "Не выбран объект из списка";
    if (definition->get_large_size_period() == 0 || definition->get_very_large_size_period() == 0)
        return "Не задан срок давности";
    if (!subject.debts || subject.debts->get_count() == 0)
        return "Таблица \"Неуплаченные налоги\" не заполнена";
    for (const auto& list : {subject.debts, subject.liabilities})
        for (const auto& item : list->get_items())
            if (!std::isfinite(item->get_sum()))
                return "Анализ не проведен: сумма за " + format_int(item->get_year()) + " год не является конечным числом";
    return {};
}

std::string for_each_window_protocol(const tax_case& subject,
                                     const std::shared_ptr<limitation_faces_interface>& limitations,
                                     const assessment_environment& environment, const window_protocol_sink& each)
{
    auto refusal = analysis_refusal(subject, limitations);
    if (!refusal.empty())
        return refusal;
    const auto& edition = *find_edition(subject.edition);
    const auto assessment = std::make_shared<taxrate_algorithm_class>(
        limitations, subject.liabilities, *face_of_index(subject.category), environment, edition);
    const auto items = subject.debts->get_items();
    const std::size_t n = items.size();
    // As analysis_windows, one window at a time: a long list never has all
    // its windows at once.
    for (std::size_t start = 0; start == 0 || start + 1 < n; ++start) {
        const std::size_t end = std::min(n, start + AnalysisWindowSize);
        const TItemsYear window(items.begin() + static_cast<std::ptrdiff_t>(start),
                                items.begin() + static_cast<std::ptrdiff_t>(end));
        assessment->set_items(window);
        assessment->execute();
        if (!assessment->has_finite_figures())
            return "Анализ не проведен: суммы за годы " + year_list_text(window) +
                   " слишком велики — итог или доля неуплаченных налогов не является конечным числом";
        auto row = compare_editions(*assessment, window);
        // The assessment empties and refills its one protocol on every
        // execute, so each window's lines can be moved out rather than copied.
        auto protocol = std::make_shared<report_information_class>();
        // The default edition's protocol stays exactly as it always was.
        if (start == 0 && edition.id != default_edition_id)
            protocol->add_line(edition_protocol_line(edition), size_undetermined);
        auto& lines = assessment->get_report()->get_lines();
        auto& colors = assessment->get_report()->get_colors();
        if (protocol->get_lines().empty()) {
            protocol->get_lines() = std::move(lines);
            protocol->get_colors() = std::move(colors);
        } else {
            protocol->get_lines().insert(protocol->get_lines().end(), std::make_move_iterator(lines.begin()),
                                         std::make_move_iterator(lines.end()));
            protocol->get_colors().insert(protocol->get_colors().end(), std::make_move_iterator(colors.begin()),
                                          std::make_move_iterator(colors.end()));
        }
        assessment->get_report()->clear();
        each(std::move(protocol), std::move(row));
    }
    return {};
}

analysis_outcome run_analysis(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations,
                              const assessment_environment& environment)
{
    analysis_outcome outcome;
    outcome.refusal = for_each_window_protocol(
        subject, limitations, environment,
        [&outcome](std::shared_ptr<report_information_interface> protocol, edition_comparison_row comparison) {
            outcome.protocols.push_back(std::move(protocol));
            outcome.comparison.push_back(std::move(comparison));
        });
    // A run refused part way shows nothing of it.
    if (!outcome.refusal.empty()) {
        outcome.protocols.clear();
        outcome.comparison.clear();
    }
    return outcome;
}
