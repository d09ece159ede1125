// The case as the user enters it: category, name and the two year tables.
// The window, the command line, the document file and the report all work
// on this one shape.
#pragma once

#include "core/tax_rates_impl.h"

#include <QString>

#include <memory>

struct tax_case {
    // The category selector's item index: 0 individual, 1 organisation, -1
    // none chosen (a document whose category is not a number leaves none).
    int category = face_member;
    QString name;
    // "Неуплаченные налоги", cut into windows by the analysis.
    std::shared_ptr<year_list_item_interface> debts = std::make_shared<year_list_item_class>();
    // The taxes that had to be paid.
    std::shared_ptr<year_list_item_interface> liabilities = std::make_shared<year_list_item_class>();
    // The edition of the law the case is assessed under (see core/editions.h).
    int edition = default_edition_id;
};
