/*
 * Cuts a case's debt entries into overlapping windows of neighbouring years and runs the tax
 * assessment over each window in two passes over the same windows. The first pass only totals each
 * window's figures, so that a refusal for non-finite totals comes before anything reaches the
 * caller's sink. The second pass executes the assessment and builds, per window, the moved-out
 * protocol, the edition comparison, the legal assessment and the release amount. One
 * taxrate_algorithm_class instance is reused for every window through set_items, so its report is
 * emptied after each window. run_analysis collects what the sink receives and drops it unless the
 * run completed.
 */
#include "app/analysis_run.h"

#include "core/editions.h"
#include "core/number_format.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The windows of a list of n entries, as [first, end) positions: n - 1
// windows of up to AnalysisWindowSize neighbours for n >= 2, one for n = 1.
template <class Visit>
bool for_each_window(const TItemsYear& items, const std::atomic<bool>* cancel, Visit visit)
{
    // The start == 0 term gives one window even for n < 2. For n = 4 and a window size of 3 the
    // windows are [0,3), [1,4) and [2,4); for n = 2 there is only [0,2). For n = 0 there is a
    // single empty window, which run_case never reaches because analysis_refusal refuses an empty
    // debt table.
    const std::size_t n = items.size();
    for (std::size_t start = 0; start == 0 || start + 1 < n; ++start) {
        // The flag is read before every window, the first included, so a run cancelled before it
        // starts returns false with no window visited.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        const std::size_t end = std::min(n, start + AnalysisWindowSize);
        const TItemsYear window(items.begin() + static_cast<std::ptrdiff_t>(start),
                                items.begin() + static_cast<std::ptrdiff_t>(end));
        // A false from the visitor stops the walk and is passed back just like a cancel; callers
        // tell the two apart by what the visitor recorded.
        if (!visit(start, window))
            return false;
    }
    return true;
}

// Names the window's years so that the user can find the entries whose sums overflowed.
std::string too_large_refusal(const TItemsYear& window)
{
    return "Анализ не проведен: суммы за годы " + year_list_text(window) +
           " слишком велики — итог или доля неуплаченных налогов не является конечным числом";
}

// The assessment empties and refills its one protocol on every execute, so
// each window's lines are moved out rather than copied.
std::shared_ptr<report_information_interface> take_protocol(taxrate_algorithm_class& assessment,
                                                            const std::string& opening_line)
{
    auto protocol = std::make_shared<report_information_class>();
    // The opening line is added before the moved lines so that it heads the protocol.
    if (!opening_line.empty())
        protocol->add_line(opening_line, size_undetermined);
    auto& lines = assessment.get_report()->get_lines();
    auto& colors = assessment.get_report()->get_colors();
    protocol->get_lines().insert(protocol->get_lines().end(), std::make_move_iterator(lines.begin()),
                                 std::make_move_iterator(lines.end()));
    protocol->get_colors().insert(protocol->get_colors().end(), std::make_move_iterator(colors.begin()),
                                  std::make_move_iterator(colors.end()));
    // The moved-from strings are left in the assessment's report until this clear, which also lets
    // the next window's execute start from an empty report.
    assessment.get_report()->clear();
    return protocol;
}

std::vector<std::uint16_t> years_of(const TItemsYear& window)
{
    std::vector<std::uint16_t> years;
    for (const auto& item : window)
        years.push_back(item->get_year());
    return years;
}

window_legal_assessment assess_legally(const tax_case& subject, const calendar_date& on, const TItemsYear& window,
                                       const edition_comparison_row& comparison)
{
    std::vector<edition_category> verdicts;
    for (const auto& verdict : comparison.verdicts)
        verdicts.push_back({verdict.edition, verdict.category});
    // The comparison's verdicts become plain edition/category pairs and are combined with the
    // case's facts; subject.category is dereferenced here, and analysis_refusal has already made
    // sure it is set.
    const legal_case_facts facts{*subject.category, subject.legal.group_by_prior_agreement, on,
                                 subject.legal.due_dates};
    return assess_window(facts, years_of(window), verdicts);
}

std::optional<release_amount> release_of(const tax_case& subject, const release_terms& terms, const TItemsYear& window,
                                         const window_legal_assessment& legal)
{
    // Only a window that is assessed and carries liability gets a release amount; every other
    // window yields nullopt without any arrears being totalled.
    if (legal.status != legal_status::assessed || !legal.liability)
        return std::nullopt;
    const face_type face = *subject.category;
    // Arrears are totalled from the liabilities list for the window's years, and each year's due
    // date comes from due_date_of_year with the case's due-date settings.
    const auto arrears = window_arrears(*subject.liabilities, window, [&](std::uint16_t year) {
        return due_date_of_year(face, year, subject.legal.due_dates);
    });
    return compute_release(face, arrears, terms);
}

} // namespace

calendar_date assessment_date_of(const tax_case& subject, const assessment_environment& environment)
{
    // A date set in the case wins over environment.today, so a saved case is assessed on the same
    // date on every run.
    return subject.legal.assessment_date.value_or(environment.today);
}

release_terms release_terms_of(const tax_case& subject, const assessment_environment& environment)
{
    release_terms terms;
    // Without its own pay date, the case is taken as paid on its assessment date.
    terms.pay_date = subject.legal.pay_date.value_or(assessment_date_of(subject, environment));
    terms.fine_percent = subject.legal.fine_percent;
    terms.fine_divisor = subject.legal.fine_divisor;
    terms.typed_penalties = subject.legal.typed_penalties;
    terms.typed_fine = subject.legal.typed_fine;
    return terms;
}

std::string analysis_refusal(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations)
{
    // The checks run in a fixed order, and the first that fails names the refusal: edition,
    // category, limitation set, category definition, non-zero periods, a filled debt table, then
    // finite sums. None of these checks needs a window total; totals are left to run_case.
    if (!find_edition(subject.edition))
        return "Неизвестная редакция ст.ст. 198, 199 УК РФ: " + format_int(subject.edition) + " (известны редакции " +
               edition_ids_text() + ")";
    // Only the categories with thresholds can be assessed; a document whose
    // category is not one of them leaves none chosen.
    if (!subject.category)
        return "Не выбран объект из списка";
    if (!limitations)
        return std::string(refusal_no_limitation_period);
    const auto definition = limitations->find_definition(*subject.category);
    if (!definition)
        return "Не выбран объект из списка";
    // A period of zero years, for either size, counts as unset and gives the same refusal as
    // having no limitation set at all.
    if (definition->get_large_size_period() == 0 || definition->get_very_large_size_period() == 0)
        return std::string(refusal_no_limitation_period);
    if (!subject.debts || subject.debts->get_count() == 0)
        return "Таблица \"Неуплаченные налоги\" не заполнена";
    // The liabilities are scanned as well because release_of totals them. A single NaN or infinite
    // sum in either table refuses the whole case and names that sum's year.
    for (const auto& list : {subject.debts, subject.liabilities})
        for (const auto& item : list->get_items())
            if (!std::isfinite(item->get_sum()))
                return "Анализ не проведен: сумма за " + format_int(item->get_year()) +
                       " год не является конечным числом";
    return {};
}

run_outcome run_case(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations,
                     const assessment_environment& environment, const window_sink& each,
                     const std::atomic<bool>* cancel)
{
    // A non-empty refusal returns before any assessment object is made.
    run_outcome outcome{analysis_refusal(subject, limitations)};
    if (!outcome.refusal.empty())
        return outcome;
    // find_edition cannot fail here, since analysis_refusal has already refused an unknown
    // edition.
    const auto& edition = *find_edition(subject.edition);
    taxrate_algorithm_class assessment(limitations, subject.liabilities, *subject.category, environment, edition);
    const auto items = subject.debts->get_items();

    // Sums near the largest double can add up to infinity in some window; the
    // figures alone are cheap, so every window is checked before the first
    // is passed on and a refused run leaves nothing half written.
    const bool checked = for_each_window(items, cancel, [&](std::size_t, const TItemsYear& window) {
        assessment.set_items(window);
        // compute_figures only totals the window; execute, which writes the protocol, is left to
        // the second pass.
        assessment.compute_figures();
        if (assessment.has_finite_figures())
            return true;
        outcome.refusal = too_large_refusal(window);
        return false;
    });
    if (!checked) {
        // When no refusal was recorded, the first pass can only have stopped on the cancel flag.
        outcome.cancelled = outcome.refusal.empty();
        return outcome;
    }

    // The default edition's protocol stays exactly as it always was.
    const std::string opening_line = edition.id != default_edition_id ? edition_protocol_line(edition) : std::string();
    // Both are worked out once per run because they depend only on the case and the environment,
    // not on the window.
    const calendar_date assessed_on = assessment_date_of(subject, environment);
    const release_terms terms = release_terms_of(subject, environment);
    // A cancel during this pass leaves the windows already given to the sink with the caller, and
    // the outcome still reports cancelled.
    outcome.cancelled = !for_each_window(items, cancel, [&](std::size_t start, const TItemsYear& window) {
        assessment.set_items(window);
        assessment.execute();
        window_result result;
        // The comparison comes first because the legal assessment reads its verdicts, and the
        // release in turn needs the legal status.
        result.comparison = compare_editions(assessment, window);
        result.legal = assess_legally(subject, assessed_on, window, result.comparison);
        result.release = release_of(subject, terms, window, result.legal);
        // Only window 0 gets the edition's opening line; taking the protocol also empties the
        // assessment's report before the next window.
        result.protocol = take_protocol(assessment, start == 0 ? opening_line : std::string());
        each(std::move(result));
        return true;
    });
    return outcome;
}

analysis_outcome run_analysis(const tax_case& subject, const std::shared_ptr<limitation_faces_interface>& limitations,
                              const assessment_environment& environment, const std::atomic<bool>* cancel)
{
    analysis_outcome kept;
    const auto outcome = run_case(
        subject, limitations, environment,
        [&kept](window_result&& window) {
            // Protocols and comparison rows are moved into the lists, while the legal assessment
            // and release are copied.
            kept.protocols.push_back(std::move(window.protocol));
            kept.comparison.push_back(std::move(window.comparison));
            kept.legal.push_back(window.legal);
            kept.release.push_back(window.release);
        },
        cancel);
    kept.refusal = outcome.refusal;
    kept.cancelled = outcome.cancelled;
    // The date and terms are filled in even for a refused or cancelled run, since they come from
    // the case alone.
    kept.assessment_date = assessment_date_of(subject, environment);
    kept.terms = release_terms_of(subject, environment);
    // A run cancelled in its second pass has already handed some windows over; clearing all four
    // lists means the lists are either complete or empty, never partial.
    if (!outcome.completed()) {
        kept.protocols.clear();
        kept.comparison.clear();
        kept.legal.clear();
        kept.release.clear();
    }
    return kept;
}
