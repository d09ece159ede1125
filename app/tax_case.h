// The case as the user enters it: category, name and the two year tables.
// The window, the command line, the document file and the report all work
// on this one shape.
#pragma once

#include "core/categories.h"
#include "core/editions.h"
#include "core/legal_assessment.h"
#include "core/release_payment.h"
#include "core/year_list.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What the user set for the legal assessment and the release on payment;
// everything left unset follows the rules and today's date.
struct legal_settings {
    // Due dates set by hand (deferrals, VAT quarters, amended declarations).
    std::vector<due_date_override> due_dates;
    // Art. 199 part 2 (a): by a group of persons by prior agreement.
    bool group_by_prior_agreement = false;
    std::optional<calendar_date> assessment_date; // today when not set
    std::optional<calendar_date> pay_date;        // the assessment date when not set
    int fine_percent = fine_percent_intentional;
    int fine_divisor = 1;
    // The tax authority's own figures, when typed.
    std::optional<double> typed_penalties;
    std::optional<double> typed_fine;
};

struct tax_case {
    // Individual or organisation; none when a document names no category
    // with thresholds (the selector then shows none chosen).
    std::optional<face_type> category = face_member;
    QString name;
    // "Неуплаченные налоги", cut into windows by the analysis.
    std::shared_ptr<year_list_item_interface> debts = std::make_shared<year_list_item_class>();
    // The taxes that had to be paid.
    std::shared_ptr<year_list_item_interface> liabilities = std::make_shared<year_list_item_class>();
    // The edition of the law the case is assessed under (see core/editions.h).
    int edition = default_edition_id;
    legal_settings legal{};
};
