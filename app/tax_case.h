// The case as the user enters it: category, name and the two year tables.
// The window, the command line, the document file and the report all work
// on this one shape.
#pragma once

#include "core/editions.h"
#include "core/categories.h"
#include "core/year_list.h"

#include <QString>

#include <memory>
#include <optional>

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
};
