/*
 * Turns a case's legal_settings into the optional elements of definition_object, and reads those
 * elements back into legal_settings. legal_elements writes a setting only when it differs from its
 * default, and refuses the same bad values that the reader would refuse.
 * legal_elements_reader::take is fed one element at a time and fills settings_. It uses seen_,
 * through once, to refuse a repeated single element, and uses the due dates already collected to
 * refuse a repeated year. Both sides share the element names listed in names, which
 * is_legal_element searches.
 */
#include "app/kvl_legal_elements.h"

#include "app/kvl_input_guards.h"
#include "core/calendar.h"
#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace kvl {

namespace {

constexpr QLatin1StringView group_element("group_by_prior_agreement");
constexpr QLatin1StringView assessment_date_element("assessment_date");
constexpr QLatin1StringView pay_date_element("pay_date");
constexpr QLatin1StringView fine_percent_element("fine_percent");
constexpr QLatin1StringView fine_divisor_element("fine_divisor");
constexpr QLatin1StringView typed_penalties_element("typed_penalties");
constexpr QLatin1StringView typed_fine_element("typed_fine");

// All eight names, including due_date_element from the header; is_legal_element compares against
// this list only, so an element added here must also get a branch in take and a writer in
// legal_elements.
constexpr std::array<QLatin1StringView, 8> names{due_date_element,        group_element,        assessment_date_element,
                                                 pay_date_element,        fine_percent_element, fine_divisor_element,
                                                 typed_penalties_element, typed_fine_element};

// Zero is accepted besides the two named rates; any other number, such as 30, is refused both when
// writing and when reading.
bool valid_fine_percent(int percent)
{
    return percent == 0 || percent == fine_percent_unintentional || percent == fine_percent_intentional;
}

// Built from the byte count rather than a terminating zero, so every byte of text is decoded as
// UTF-8.
QString from_std(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::vector<legal_element> legal_elements(const legal_settings& settings, std::string_view decimal_separator)
{
    std::vector<legal_element> elements;
    // Sorted as a copy, so the caller's settings keep their own order.
    std::vector<due_date_override> due_dates = settings.due_dates;
    // The stable sort keeps the entries of one year in the order given, so the check below keeps
    // the first given of them: for (2022, A), (2021, B), (2022, C) the elements come out as 2021
    // B, then 2022 A, and C is not written.
    std::stable_sort(due_dates.begin(), due_dates.end(), [](const auto& a, const auto& b) { return a.year < b.year; });
    for (std::size_t k = 0; k < due_dates.size(); ++k)
        if (k == 0 || due_dates[k].year != due_dates[k - 1].year) // the first one of a year is the one used
            elements.push_back({due_date_element, due_dates[k].year, format_date(due_dates[k].date)});
    if (settings.group_by_prior_agreement)
        elements.push_back({group_element, std::nullopt, "1"});
    if (settings.assessment_date)
        elements.push_back({assessment_date_element, std::nullopt, format_date(*settings.assessment_date)});
    if (settings.pay_date)
        elements.push_back({pay_date_element, std::nullopt, format_date(*settings.pay_date)});
    // Checked before anything depends on the rate, so an out-of-range rate never reaches the
    // document.
    if (!valid_fine_percent(settings.fine_percent))
        throw std::invalid_argument("ставка штрафа может быть только 0, 20 или 40 %");
    // The intentional rate is the default and is left out, so a case at that rate writes no
    // fine_percent element; 0 and 20 are written as "0" and "20".
    if (settings.fine_percent != fine_percent_intentional)
        elements.push_back({fine_percent_element, std::nullopt, format_int(settings.fine_percent)});
    // A divisor below 1 is refused; the reader refuses the same values.
    if (settings.fine_divisor < 1)
        throw std::invalid_argument("делитель штрафа меньше 1");
    // The default divisor 1 writes nothing; 2 writes "2".
    if (settings.fine_divisor != 1)
        elements.push_back({fine_divisor_element, std::nullopt, format_int(settings.fine_divisor)});
    // An absent sum writes nothing. A present one must be finite and not negative, and is written
    // in the general format with decimal_separator; `what` names the sum in the thrown message.
    const auto typed = [&](QLatin1StringView name, const std::optional<double>& figure, const char* what) {
        if (!figure)
            return;
        if (!std::isfinite(*figure) || *figure < 0)
            throw std::invalid_argument(std::string(what) + " не является суммой не меньше нуля");
        elements.push_back({name, std::nullopt, format_general15(*figure, decimal_separator)});
    };
    typed(typed_penalties_element, settings.typed_penalties, "пени по расчету налогового органа");
    typed(typed_fine_element, settings.typed_fine, "штраф по расчету налогового органа");
    return elements;
}

bool is_legal_element(QStringView name)
{
    return std::any_of(names.begin(), names.end(), [name](QLatin1StringView known) { return name == known; });
}

// With no text the message says the value is missing. Otherwise it quotes the value trimmed and
// cut to 20 characters, so a long damaged value does not flood the message. The function never
// returns, which the parsing lambdas in take rely on.
void legal_elements_reader::damaged(const QString& what, const std::optional<std::string>& text) const
{
    if (!text)
        fail_structure(file_name_, QStringLiteral("не указано значение: %1").arg(what));
    fail_structure(file_name_,
                   QStringLiteral("неверное значение «%1»: %2").arg(from_std(*text).trimmed().left(20), what));
}

// Records each single element's name on first sight; a second call with the same name throws.
// seen_ is searched linearly, since a document holds only a few such elements.
void legal_elements_reader::once(QStringView name, const QString& what)
{
    const QString key = name.toString();
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end())
        fail_structure(file_name_, QStringLiteral("%1 указан(а) более одного раза").arg(what));
    seen_.push_back(key);
}

// Each branch parses its value and stores it in settings_; an element whose name matches no branch
// is passed over without error. The date and sum lambdas only reach their dereference when parsing
// succeeded, because damaged does not return.
void legal_elements_reader::take(QStringView name, const std::optional<QString>& year,
                                 const std::optional<std::string>& text)
{
    const auto date = [&](const QString& what) {
        const auto parsed = text ? parse_date(*text) : std::nullopt;
        if (!parsed)
            damaged(what + QStringLiteral(" (ДД.ММ.ГГГГ)"), text);
        return *parsed;
    };
    const auto sum = [&](const QString& what) {
        const auto parsed = text ? parse_decimal(*text, separator_) : std::nullopt;
        if (!parsed || !std::isfinite(*parsed) || *parsed < 0)
            damaged(what, text);
        return *parsed;
    };
    if (name == due_date_element) {
        // The year must be present, a 32-bit integer and within 0–65535; otherwise the message is
        // the one for a missing year, even when a year was given but not readable.
        const auto parsed_year = year ? parse_int32(year->toStdString()) : std::nullopt;
        if (!parsed_year || *parsed_year < 0 || *parsed_year > 65535)
            fail_structure(file_name_, QStringLiteral("у срока уплаты налога не указан год"));
        const QString what = QStringLiteral("срок уплаты налога за %1 год").arg(*parsed_year);
        // due_date may occur once per year, so repeats are found among the years already collected
        // rather than through once: two elements for 2022 fail, while one for 2021 and one for
        // 2022 are both kept.
        if (std::any_of(settings_.due_dates.begin(), settings_.due_dates.end(),
                        [&](const due_date_override& set) { return set.year == *parsed_year; }))
            fail_structure(file_name_, what + QStringLiteral(" указан более одного раза"));
        settings_.due_dates.push_back({*parsed_year, date(what)});
    } else if (name == group_element) {
        const QString what = QStringLiteral("признак группы лиц по предварительному сговору");
        once(name, what);
        // Only "0" and "1" are accepted; "2" or "yes" is reported as damaged, with the hint
        // appended.
        const auto flag = text ? parse_int32(*text) : std::nullopt;
        if (!flag || (*flag != 0 && *flag != 1))
            damaged(what + QStringLiteral(" (0 или 1)"), text);
        // A stored 0 gives false, the same as the element's absence.
        settings_.group_by_prior_agreement = *flag == 1;
    } else if (name == assessment_date_element) {
        const QString what = QStringLiteral("дата оценки");
        once(name, what);
        settings_.assessment_date = date(what);
    } else if (name == pay_date_element) {
        const QString what = QStringLiteral("дата уплаты");
        once(name, what);
        settings_.pay_date = date(what);
    } else if (name == fine_percent_element) {
        const QString what = QStringLiteral("ставка штрафа (0, 20 или 40)");
        once(name, what);
        const auto percent = text ? parse_int32(*text) : std::nullopt;
        // Accepts exactly what valid_fine_percent allows, so "40" read back stores the default
        // rate.
        if (!percent || !valid_fine_percent(*percent))
            damaged(what, text);
        settings_.fine_percent = *percent;
    } else if (name == fine_divisor_element) {
        const QString what = QStringLiteral("делитель штрафа (целое число от 1)");
        once(name, what);
        const auto divisor = text ? parse_int32(*text) : std::nullopt;
        // Any whole number from 1 upward is accepted; 0 and negative numbers are damaged.
        if (!divisor || *divisor < 1)
            damaged(what, text);
        settings_.fine_divisor = *divisor;
    } else if (name == typed_penalties_element) {
        const QString what = QStringLiteral("пени по расчету налогового органа");
        once(name, what);
        // The sum is parsed with the reader's separator_ and must be finite and not negative, as
        // legal_elements requires when writing.
        settings_.typed_penalties = sum(what);
    } else if (name == typed_fine_element) {
        const QString what = QStringLiteral("штраф по расчету налогового органа");
        once(name, what);
        settings_.typed_fine = sum(what);
    }
}

} // namespace kvl
