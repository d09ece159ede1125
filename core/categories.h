// Offender categories: their thresholds under an edition of the law, the
// classification of an unpaid sum, and the limitation periods.
#pragma once

#include "core/editions.h"
#include "core/tax_rates_ntrf.h"

#include <memory>
#include <optional>
#include <vector>

// The thresholds of a category under one edition of the law.
class face_definition_class : public face_definition_interface {
public:
    explicit constexpr face_definition_class(const edition_thresholds& thresholds) : thresholds_(thresholds) {}
    double get_large_size_sum() const override { return thresholds_.large_size_sum; }
    double get_large_size_percent() const override { return thresholds_.large_size_percent; }
    double get_large_size_percent_sum() const override { return thresholds_.large_size_percent_sum; }
    double get_very_large_size_sum() const override { return thresholds_.very_large_size_sum; }
    double get_very_large_size_percent() const override { return thresholds_.very_large_size_percent; }
    double get_very_large_size_percent_sum() const override { return thresholds_.very_large_size_percent_sum; }

private:
    edition_thresholds thresholds_;
};

// The two categories under the default edition.
class face_definition_member_class final : public face_definition_class {
public:
    face_definition_member_class() : face_definition_class(member_thresholds_2010) {}
};

class face_definition_company_class final : public face_definition_class {
public:
    face_definition_company_class() : face_definition_class(company_thresholds_2010) {}
};

// The thresholds of a category, or null for a category without them.
std::shared_ptr<face_definition_interface> make_face_definition(face_type face);
std::shared_ptr<face_definition_interface> make_face_definition(face_type face, const law_edition& edition);

// The size category of an unpaid sum and its share (per cent) against the
// thresholds. Without the share test only the two sums count.
size_category classify_unpaid(const face_definition_interface& limits, bool share_test, double unpaid, double share);

// The category of the category selector's item index (0 individual,
// 1 organisation); nullopt for any other index: none chosen, or a document's
// number that names no category.
std::optional<face_type> face_of_index(int index);

// "Физическое лицо", "Юридическое лицо": the category's name in the
// selector and in reports; null for a face type that names no category.
const char* category_name(face_type face);

class limitation_defenition_class final : public limitation_defenition_interface {
public:
    limitation_defenition_class(face_type face, std::int32_t large_size_period, std::int32_t very_large_size_period)
        : face_(face), large_size_period_(large_size_period), very_large_size_period_(very_large_size_period)
    {
    }
    face_type get_face_type() const override { return face_; }
    std::int32_t get_limitation_period(size_category category) const override;
    std::int32_t get_large_size_period() const override { return large_size_period_; }
    std::int32_t get_very_large_size_period() const override { return very_large_size_period_; }

private:
    face_type face_;
    std::int32_t large_size_period_;
    std::int32_t very_large_size_period_;
};

class limitation_faces_class final : public limitation_faces_interface {
public:
    void add_definition(const std::shared_ptr<limitation_defenition_interface>& definition) override;
    std::shared_ptr<limitation_defenition_interface> find_definition(face_type face) const override;

private:
    std::vector<std::shared_ptr<limitation_defenition_interface>> definitions_;
    std::vector<face_type> face_types_;
};

// The four limitation periods in years, as the settings keep them.
struct limitation_periods {
    std::int32_t member_large = 0;
    std::int32_t member_very_large = 0;
    std::int32_t company_large = 0;
    std::int32_t company_very_large = 0;
};

// The periods art. 78 of the Criminal Code gives today for art. 198 parts 1
// and 2 and art. 199 parts 1 and 2: crimes of small gravity run out after two
// years, art. 199 part 2 (of medium gravity) after six.
inline constexpr limitation_periods default_limitation_periods{2, 2, 2, 6};

// A limitation set of both categories, the individual's definition first.
std::shared_ptr<limitation_faces_interface> make_limitation_faces(const limitation_periods& periods);
