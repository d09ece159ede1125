// The assessment of a set of years: payable, paid and unpaid sums, the
// share, the classification and the limitation check, written as a protocol.
#pragma once

#include "core/calendar.h"
#include "core/categories.h"
#include "core/editions.h"
#include "core/protocol.h"
#include "core/year_list.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the assessment needs of the platform, handed in by its caller.
struct assessment_environment {
    std::string decimal_separator = ",";
    int current_year = 0;  // the calendar year of today's date
    calendar_date today{}; // for the legal assessment; the protocol needs only the year
};

class taxrate_algorithm_class final : public taxrate_algorithm_interface {
public:
    taxrate_algorithm_class(std::shared_ptr<limitation_faces_interface> limitations,
                            std::shared_ptr<year_list_item_interface> liabilities, face_type face,
                            assessment_environment environment, const law_edition& edition = default_edition());
    size_category get_size_category() const override;
    void set_items(const TItemsYear& items) override { items_ = items; }
    void execute() override;
    // The sums, the unpaid sum and its share of the current set without
    // writing the protocol: enough to classify it or check its figures.
    void compute_figures();
    std::shared_ptr<report_information_interface> get_report() const override { return report_; }
    // Whether the last execute's sums, totals and share are all finite: sums
    // near the largest double can add up to infinity.
    bool has_finite_figures() const;

    // The last execute's sums classified under another edition, for
    // comparing the editions without assessing the set again.
    size_category get_size_category(const law_edition& edition) const;
    // Whether the limitation period of that category has run out for the
    // current set.
    bool is_limitation_expired(size_category category) const;

private:
    double unpaid_sum_ = 0;
    double unpaid_share_ = 0;
    double paid_sum_ = 0;
    double payable_sum_ = 0;
    face_type face_;
    law_edition edition_;
    std::shared_ptr<face_definition_interface> face_definition_;
    TItemsYear items_;
    std::shared_ptr<year_list_item_interface> liabilities_;
    std::shared_ptr<report_information_interface> report_;
    std::shared_ptr<limitation_faces_interface> limitations_;
    assessment_environment environment_;
    // The liabilities' total of each year, by year; taken once, when the
    // assessment is made: the list must not change while it is used.
    std::vector<std::pair<std::uint16_t, double>> liability_totals_;
    // The set's years in first-seen order, each once.
    std::vector<std::uint16_t> counted_years_;

    void compute_payable();
    double liability_of(std::uint16_t year) const;
    void report_years();
    void report_figures();
    void report_verdict();
    std::string money(double value) const;
};
