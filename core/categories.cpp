/*
 * Builds the threshold objects and the limitation sets the assessment reads, and classifies an
 * unpaid sum against the thresholds. Thresholds come either from the fixed 2010 classes or from an
 * edition's table through category_thresholds. limitation_faces_class keeps two parallel vectors,
 * definitions and their face types; add_definition keeps them in step, and find_definition
 * searches one and indexes the other.
 */
#include "core/categories.h"

#include <algorithm>

std::shared_ptr<face_definition_interface> make_face_definition(face_type face)
{
    switch (face) {
    case face_member:
        return std::make_shared<face_definition_member_class>();
    case face_company:
        return std::make_shared<face_definition_company_class>();
    // Any other face gives null, which callers must check before use.
    default:
        return nullptr;
    }
}

std::shared_ptr<face_definition_interface> make_face_definition(face_type face, const law_edition& edition)
{
    const auto* thresholds = category_thresholds(edition, face);
    return thresholds ? std::make_shared<face_definition_class>(*thresholds) : nullptr;
}

size_category classify_unpaid(const face_definition_interface& limits, bool share_test, double unpaid, double share)
{
    // "More than" throughout: a sum equal to its threshold does not exceed it.
    const auto exceeds = [&](double sum, double percent, double percent_sum) {
        // Written as !(unpaid > sum) so that a sum equal to its threshold, or a NaN, does not
        // count as exceeding it.
        if (!(unpaid > sum))
            return false;
        // With the share test, passing the sum is not enough: the share must pass the percent, or
        // the sum must pass percent_sum. Under the 2010 individual thresholds, 700000 at a 5 per
        // cent share stays permissible (5 ≤ 10, 700000 ≤ 1800000), while at 12 per cent it is
        // large.
        return !share_test || share > percent || unpaid > percent_sum;
    };
    size_category result = size_permissible;
    if (exceeds(limits.get_large_size_sum(), limits.get_large_size_percent(), limits.get_large_size_percent_sum()))
        result = size_large;
    // Tested after the large test, so an especially large result overwrites large.
    if (exceeds(limits.get_very_large_size_sum(), limits.get_very_large_size_percent(),
                limits.get_very_large_size_percent_sum()))
        result = size_very_large;
    return result;
}

std::optional<face_type> face_of_index(int index)
{
    // The index is cast straight to face_type, so only the two enum values pass.
    if (index == face_member || index == face_company)
        return static_cast<face_type>(index);
    return std::nullopt;
}

std::shared_ptr<limitation_faces_interface> make_limitation_faces(const limitation_periods& periods)
{
    auto faces = std::make_shared<limitation_faces_class>();
    faces->add_definition(
        std::make_shared<limitation_defenition_class>(face_member, periods.member_large, periods.member_very_large));
    faces->add_definition(
        std::make_shared<limitation_defenition_class>(face_company, periods.company_large, periods.company_very_large));
    return faces;
}

std::int32_t limitation_defenition_class::get_limitation_period(size_category category) const
{
    switch (category) {
    case size_large:
        return large_size_period_;
    case size_very_large:
        return very_large_size_period_;
    // size_permissible and any other category have no period and give -1.
    default:
        return -1;
    }
}

void limitation_faces_class::add_definition(const std::shared_ptr<limitation_defenition_interface>& definition)
{
    // A null definition is dropped before either vector grows, so the two vectors stay the same
    // length.
    if (!definition)
        return;
    definitions_.push_back(definition);
    face_types_.push_back(definition->get_face_type());
}

std::shared_ptr<limitation_defenition_interface> limitation_faces_class::find_definition(face_type face) const
{
    // The first match wins, so a later definition for the same face is never found.
    const auto found = std::find(face_types_.begin(), face_types_.end(), face);
    if (found == face_types_.end())
        return nullptr;
    return definitions_[static_cast<std::size_t>(found - face_types_.begin())];
}

const char* category_name(face_type face)
{
    switch (face) {
    case face_member:
        return "Физическое лицо";
    case face_company:
        return "Юридическое лицо";
    default:
        return nullptr;
    }
}
