// Cases, documents and limitation sets made from literals, for the tests of
// app/ and ui/.
#pragma once

#include "app/kvl_document.h"
#include "app/tax_case.h"
#include "core/categories.h"
#include "support/core/year_data.h"

#include <cstdint>

// Individual large and especially large, then organisation large and especially large.
inline std::shared_ptr<limitation_faces_interface> periods(std::int32_t member_large, std::int32_t member_very_large,
                                                           std::int32_t company_large, std::int32_t company_very_large)
{
    return make_limitation_faces({member_large, member_very_large, company_large, company_very_large});
}

inline tax_case case_of(int category, const year_sums& debts, const year_sums& liabilities, const QString& name = {})
{
    return {face_of_index(category), name, list_of(debts), list_of(liabilities)};
}

inline std::shared_ptr<year_list_item_interface> list_holding(const TItemsYear& items)
{
    auto list = std::make_shared<year_list_item_class>();
    list->add_items(items);
    return list;
}

// A document to write.
inline kvl_document document_of(int category, const QString& name, const TItemsYear& debts,
                                const TItemsYear& liabilities)
{
    return {{face_of_index(category), name, list_holding(debts), list_holding(liabilities)}};
}
