#include "app/analysis_run.h"

#include "core/editions.h"
#include "core/number_format.h"

#include <algorithm>
#include <iterator>

namespace {

analysis_outcome refused(std::string message)
{
    analysis_outcome outcome;
    outcome.refusal = std::move(message);
    return outcome;
}

} // namespace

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

analysis_outcome run_analysis(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations,
                              const assessment_environment& environment)
{
    const auto* edition = find_edition(subject.edition);
    if (!edition)
        return refused("Неизвестная редакция ст.ст. 198, 199 УК РФ: " + format_int(subject.edition) +
                       " (известны редакции " + edition_ids_text() + ")");
    // Only the categories with thresholds can be assessed; the selector can
    // be left without one by a document whose category is not a number.
    const auto face = face_of_index(subject.category);
    if (!face)
        return refused("Не выбран объект из списка");
    if (!limitations)
        return refused("Не задан срок давности");
    const auto definition = limitations->find_definition(*face);
    if (!definition)
        return refused("Не выбран объект из списка");
    if (definition->get_large_size_period() == 0 || definition->get_very_large_size_period() == 0)
        return refused("Не задан срок давности");
    const auto& debts = subject.debts;
    if (!debts || debts->get_count() == 0)
        return refused("Таблица \"Неуплаченные налоги\" не заполнена");

    const auto assessment =
        std::make_shared<taxrate_algorithm_class>(limitations, subject.liabilities, *face, environment, *edition);
    analysis_outcome outcome;
    for (const auto& window : analysis_windows(*debts)) {
        assessment->set_items(window);
        assessment->execute();
        outcome.comparison.push_back(compare_editions(*assessment, window));
        // The assessment empties and refills its one protocol on every
        // execute, so each window's lines can be moved out rather than copied.
        auto protocol = std::make_shared<report_information_class>();
        // The default edition's protocol stays exactly as it always was.
        if (outcome.protocols.empty() && edition->id != default_edition_id)
            protocol->add_line(edition_protocol_line(*edition), size_undetermined);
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
        outcome.protocols.push_back(std::move(protocol));
    }
    return outcome;
}
