/*
 * Collects what the HTML protocol shows about a case in protocol_report values, and writes one or
 * more of them as a single HTML document. protocol_report_writer writes the head when it is
 * constructed. add_section then runs begin_section, add_protocol for each window and end_section,
 * and finish closes the document. The order matters, because begin_section stores the assessment
 * date, the terms and the refusal, which the later calls read. protocol_report_file points a
 * writer at a file that is written either directly or through a replacing_file, and is kept only
 * when commit succeeds.
 */
#include "app/protocol_report.h"

#include "app/money_text.h"
#include "core/categories.h"
#include "core/legal_assessment.h"
#include "core/number_format.h"
#include "core/penalty_rates.h"
#include "core/program_identity.h"
#include "core/protocol.h"
#include "core/release_payment.h"
#include "core/year_list.h"
#include "fileio/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

QString category_text(std::optional<face_type> category)
{
    return category ? QString::fromUtf8(category_name(*category)) : QStringLiteral("не выбрана");
}

// Without a limitation definition for the category the cell reads "не задан" instead of a number.
QString period_text(const std::shared_ptr<limitation_defenition_interface>& periods, size_category category)
{
    if (!periods)
        return QStringLiteral("не задан");
    return QString::fromStdString(format_int(periods->get_limitation_period(category))) + QStringLiteral(" (лет)");
}

// Null items are skipped both as rows and in the total. The total is the plain sum of the shown
// rows, so an overflowing total shows the overflow text in the footer.
void write_year_table(QTextStream& out, const QString& caption, const TItemsYear& items, const QLocale& locale)
{
    out << QStringLiteral("<h2>%1</h2>\n<table class=\"years\">\n"
                          "<tr><th>Финансовый год</th><th>Сумма налогов (сборов)</th></tr>\n")
               .arg(caption.toHtmlEscaped());
    double total = 0;
    for (const auto& item : items) {
        if (!item)
            continue;
        total += item->get_sum();
        out << QStringLiteral("<tr><td class=\"years\">%1</td><td class=\"sum\">%2</td></tr>\n")
                   .arg(item->get_year())
                   .arg(grouped_fixed2(item->get_sum(), locale).toHtmlEscaped());
    }
    out << QStringLiteral("<tr><td colspan=\"2\" class=\"total\">%1</td></tr>\n</table>\n")
               .arg(footer_total_text(total, locale).toHtmlEscaped());
}

QString money_text(double value, const QLocale& locale)
{
    return grouped_fixed2(value, locale) + (std::isfinite(value) ? QStringLiteral(" руб") : QString());
}

// The percentage uses "," whatever the locale, and general format, so 10 shows as "10%".
QString percent_text(double value) { return QString::fromStdString(format_general15(value, ",")) + QLatin1Char('%'); }

// "более 600 000,00 руб при доле неуплаченных налогов (сборов) более 10%,
// либо более 1 800 000,00 руб"; without the share test only the first sum.
QString threshold_text(double sum, double percent, double percent_sum, bool share_test, const QLocale& locale)
{
    QString text = QStringLiteral("более ") + money_text(sum, locale);
    if (share_test)
        text += QStringLiteral(" при доле неуплаченных налогов (сборов) более ") + percent_text(percent) +
                QStringLiteral(", либо более ") + money_text(percent_sum, locale);
    return text;
}

// An unknown edition is shown with its number rather than failing, so a report can still be
// written for it.
QString edition_text(int id)
{
    const auto* edition = find_edition(id);
    if (!edition)
        return QStringLiteral("неизвестна (%1)").arg(id);
    return QString::fromStdString(edition_law_text(*edition));
}

// A column per edition, a row per window, each cell in its verdict's colour.
void write_comparison_table(QTextStream& out, const edition_comparison& comparison)
{
    // The heading's last character is dropped with chopped(1) before use.
    out << QStringLiteral("<h3>%1</h3>\n<table class=\"editions\" width=\"100%\">\n<thead><tr><th>Финансовые годы</th>")
               .arg(QString::fromUtf8(edition_comparison_heading).chopped(1).toHtmlEscaped());
    // One header cell per known edition, in the order of law_editions(); each row's verdicts are
    // written in their own order beneath them.
    for (const auto& edition : law_editions())
        out << QStringLiteral("<th>%1</th>").arg(QString::fromStdString(edition_caption(edition)).toHtmlEscaped());
    out << QStringLiteral("</tr></thead>\n");
    for (const auto& row : comparison) {
        out << QStringLiteral("<tr><td class=\"years\">%1</td>").arg(QString::fromStdString(row.years).toHtmlEscaped());
        // Coloured by style alone: bgcolor stays the mark of the protocol's lines.
        for (const auto& verdict : row.verdicts)
            out << QStringLiteral("<td style=\"background-color: %1\">%2</td>")
                       .arg(html_color(color_of_category(verdict.category)),
                            QString::fromStdString(verdict_text(verdict)).toHtmlEscaped());
        out << QStringLiteral("</tr>\n");
    }
    out << QStringLiteral("</table>\n<p class=\"editions-note\">%1</p>\n")
               .arg(QString::fromUtf8(edition_comparison_note).toHtmlEscaped());
}

QString from_std(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString escaped(std::string_view text) { return from_std(text).toHtmlEscaped(); }

QString article_text(std::optional<face_type> category)
{
    if (category == face_member)
        return QStringLiteral("ст. 198 УК РФ");
    if (category == face_company)
        return QStringLiteral("ст. 199 УК РФ");
    return QStringLiteral("не определена");
}

// How the program works, in one paragraph.
const QString method_paragraph = QStringLiteral(
    "Метод расчета: неуплаченные налоги (сборы) рассматриваются окнами до трех финансовых лет подряд; сумма "
    "неуплаты окна и ее доля в налогах, подлежащих уплате за те же годы, сравниваются с крупным и особо крупным "
    "размером по примечаниям к ст.ст. 198, 199 УК РФ в выбранной редакции. Правовая оценка устанавливает день "
    "окончания преступления по сроку уплаты налога, применимую редакцию закона (ст.ст. 9, 10 УК РФ), часть статьи, "
    "категорию преступления и срок давности на дату оценки (ст.ст. 15, 78 УК РФ); для окон, являющихся "
    "преступлением, рассчитывается сумма, уплата которой освобождает от уголовной ответственности (ст. 76.1 УК РФ).");

// The rules of the legal assessment and where they come from.
const QString legal_rules_paragraph = QStringLiteral(
    "Правила оценки: преступление окончено в день неуплаты налога в установленный срок (п. 4 постановления Пленума "
    "Верховного Суда РФ от 26.11.2019 № 48); срок уплаты за год — 15 июля следующего года для физического лица "
    "(п. 4 ст. 228 НК РФ) и 28 марта следующего года для организации (налог на прибыль), срок, приходящийся на "
    "выходной день, переносится на ближайший рабочий день (п. 7 ст. 6.1 НК РФ), срок, заданный вручную, применяется "
    "как задан; окно окончено в последний из сроков уплаты своих лет. Применяется наиболее мягкая из редакций "
    "ст.ст. 198, 199 УК РФ, действовавших с этого дня до даты оценки (ст.ст. 9, 10 УК РФ). Категория преступления и "
    "срок давности берутся на дату оценки (ст.ст. 15, 78 УК РФ): ч. 1 и ч. 2 ст. 198, ч. 1 ст. 199 УК РФ — "
    "небольшой тяжести, 2 года; ч. 2 ст. 199 УК РФ — средней тяжести, 6 лет с 29.03.2023 (Федеральный закон от "
    "18.03.2023 № 78-ФЗ), ранее тяжкое, 10 лет. Срок давности истекает в тот же день и месяц через установленное "
    "число лет.");

QString release_sources_paragraph()
{
    return QStringLiteral(
               "Источники: ч. 1 ст. 76.1 УК РФ, примечание 3 к ст. 198 и примечание 2 к ст. 199 УК РФ, ст. 28.1 УПК "
               "РФ; недоимка — разность налогов, подлежащих уплате, и сумм окна за каждый год; пени — ст. 75 НК РФ, по "
               "дням, по ставке рефинансирования Банка России до 31.12.2015 и ключевой ставке с 01.01.2016 (Указание "
               "Банка России от 11.12.2015 № 3894-У), без дней моратория 01.04.2022–01.10.2022 (постановление "
               "Правительства РФ от 28.03.2022 № 497); штраф — ст. 122 и п. 3 ст. 114 НК РФ. Ставки известны по %1.")
        .arg(from_std(format_date(penalty_rate_rows().back().from)));
}

// The items as they are now.
TItemsYear frozen_copy(const year_list_item_interface& list)
{
    TItemsYear copy;
    copy.reserve(static_cast<std::size_t>(list.get_count()));
    for (const auto& item : list.get_items()) {
        auto frozen = std::make_shared<year_item_class>(item->get_year(), item->get_sum());
        frozen->set_id(item->get_id());
        copy.push_back(std::move(frozen));
    }
    return copy;
}

} // namespace

// Fills only what the case itself gives; the year lists share the case's items, and no window,
// comparison or legal result is set. The limitation periods are looked up only when a category is
// chosen.
protocol_report protocol_report_head(const tax_case& subject,
                                     const std::shared_ptr<limitation_faces_interface>& limitations,
                                     const QString& refusal, const QDateTime& assessed_at, const QString& source)
{
    protocol_report report;
    report.source = source;
    report.assessed_at = assessed_at;
    report.category = subject.category;
    report.name = subject.name;
    if (subject.liabilities)
        report.liabilities = subject.liabilities->get_items();
    if (subject.debts)
        report.debts = subject.debts->get_items();
    if (limitations && subject.category)
        report.periods = limitations->find_definition(*subject.category);
    report.edition = subject.edition;
    report.refusal = refusal;
    return report;
}

protocol_report make_protocol_report(const tax_case& subject,
                                     const std::shared_ptr<limitation_faces_interface>& limitations,
                                     const analysis_outcome& outcome, const QDateTime& assessed_at,
                                     const QString& source)
{
    protocol_report report =
        protocol_report_head(subject, limitations, QString::fromStdString(outcome.refusal), assessed_at, source);
    // Replaces the head's lists with copies, so the report keeps the sums as they were at
    // assessment.
    report.liabilities = frozen_copy(*subject.liabilities);
    report.debts = frozen_copy(*subject.debts);
    report.protocols = outcome.protocols;
    report.comparison = outcome.comparison;
    // The legal assessment and release are taken only when the analysis was not refused; otherwise
    // they stay empty, and end_section writes nothing of them.
    if (outcome.refusal.empty()) {
        report.assessment_date = outcome.assessment_date;
        report.terms = outcome.terms;
        report.legal = outcome.legal;
        report.release = outcome.release;
    }
    return report;
}

// The lowest byte is red, the next green, the next blue, and the top byte is ignored: 0x00336699
// gives "#996633". Qt writes hex digits in lowercase, padded to two.
QString html_color(std::int32_t color_value)
{
    const auto value = static_cast<std::uint32_t>(color_value);
    const int red = static_cast<int>(value & 0xFF);
    const int green = static_cast<int>((value >> 8) & 0xFF);
    const int blue = static_cast<int>((value >> 16) & 0xFF);
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'));
}

// The document is started at once, so every writer's output begins with the head whether or not
// any section follows.
protocol_report_writer::protocol_report_writer(QTextStream& out, const QLocale& locale) : out_(out), locale_(locale)
{
    out_ << QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n"
                           "<style>\n"
                           "body { font-family: Tahoma, 'DejaVu Sans', sans-serif; font-size: 10pt; }\n"
                           "table { border-collapse: collapse; margin-bottom: 1em; }\n"
                           "th, td { border: 1px solid #999999; padding: 2px 8px; text-align: left; }\n"
                           "td.sum, td.total { text-align: right; white-space: nowrap; }\n"
                           "td.years { white-space: nowrap; }\n"
                           "table.protocol { page-break-inside: avoid; margin-bottom: 0.5em; }\n"
                           "table.protocol td { border: none; padding: 1px 6px; white-space: pre-wrap; }\n"
                           "table.editions, table.legal, table.release { font-size: 8pt; }\n"
                           "</style>\n</head>\n<body>\n<h1>%1</h1>\n")
                .arg(QString::fromUtf8(program_identity::title).toHtmlEscaped());
}

// Writes one report as a whole; callers may instead call the three steps themselves, in the same
// order.
void protocol_report_writer::add_section(const protocol_report& report)
{
    begin_section(report);
    for (const auto& protocol : report.protocols)
        add_protocol(*protocol);
    end_section(report.comparison, report.legal, report.release);
}

void protocol_report_writer::begin_section(const protocol_report& report)
{
    // Without a source the section has no heading of its own.
    if (!report.source.isEmpty())
        out_ << QStringLiteral("<h2>%1</h2>\n").arg(report.source.toHtmlEscaped());
    out_ << QStringLiteral("<table class=\"facts\">\n");
    const auto fact = [this](const QString& label, const QString& value) {
        out_ << QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(label.toHtmlEscaped(), value.toHtmlEscaped());
    };
    fact(QStringLiteral("Дата и время расчета"), report.assessed_at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    fact(QStringLiteral("Категория"), category_text(report.category));
    fact(QStringLiteral("Наименование"), report.name);
    fact(QStringLiteral("Статья"), article_text(report.category));
    fact(QStringLiteral("Редакция ст.ст. 198, 199 УК РФ"), edition_text(report.edition));
    if (report.assessment_date)
        fact(QStringLiteral("Дата оценки"), from_std(format_date(*report.assessment_date)));
    const auto* edition = find_edition(report.edition);
    // The thresholds are written only when both the edition and the category are known and
    // category_thresholds gives limits for them.
    if (const auto* limits = edition && report.category ? category_thresholds(*edition, *report.category) : nullptr) {
        fact(QStringLiteral("Крупный размер"),
             threshold_text(limits->large_size_sum, limits->large_size_percent, limits->large_size_percent_sum,
                            edition->share_test, locale_));
        fact(QStringLiteral("Особо крупный размер"),
             threshold_text(limits->very_large_size_sum, limits->very_large_size_percent,
                            limits->very_large_size_percent_sum, edition->share_test, locale_));
    }
    fact(QStringLiteral("Срок давности, крупный размер"), period_text(report.periods, size_large));
    fact(QStringLiteral("Срок давности, особо крупный размер"), period_text(report.periods, size_very_large));
    out_ << QStringLiteral("</table>\n<p class=\"method\">%1</p>\n").arg(method_paragraph.toHtmlEscaped());
    // Kept for end_section, which gets only the comparison, legal and release data.
    assessment_date_ = report.assessment_date;
    terms_ = report.terms;

    write_year_table(out_, QStringLiteral("Налоги, которые должны были быть уплачены"), report.liabilities, locale_);
    write_year_table(out_, QStringLiteral("Неуплаченные налоги"), report.debts, locale_);

    out_ << QStringLiteral("<h3>Результаты проверки соответствия сумм налогов (сборов)</h3>\n");
    if (report.protocol_edited_by_hand)
        out_ << QStringLiteral("<p class=\"note\">%1</p>\n").arg(QString::fromUtf8(protocol_edited_by_hand_note));
    // A refused analysis shows its reason in place of the results, and every later call for this
    // section writes nothing.
    refused_ = !report.refusal.isEmpty();
    if (refused_) {
        out_ << QStringLiteral("<p class=\"refusal\">%1</p>\n").arg(report.refusal.toHtmlEscaped());
        return;
    }
}

void protocol_report_writer::add_protocol(report_information_interface& protocol)
{
    // The table's own colour is the undetermined one, and each line carries its own, taken by the
    // line's index.
    if (refused_)
        return;
    // A table per window, kept on one page where it fits.
    out_ << QStringLiteral("<table class=\"protocol\" width=\"100%\" bgcolor=\"%1\" style=\"background-color: %1\">\n")
                .arg(html_color(color_undetermined));
    const auto& lines = protocol.get_lines();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const QString color = html_color(protocol.get_line_color(static_cast<std::int32_t>(k)));
        const QString text = QString::fromStdString(lines[k]).toHtmlEscaped();
        // An empty line becomes a non-breaking space, so its row keeps its height instead of
        // collapsing.
        out_ << QStringLiteral("<tr><td bgcolor=\"%1\" style=\"background-color: %1\">%2</td></tr>\n")
                    .arg(color, text.isEmpty() ? QStringLiteral("&#160;") : text);
    }
    out_ << QStringLiteral("</table>\n");
}

void protocol_report_writer::end_section(const edition_comparison& comparison,
                                         std::span<const window_legal_assessment> legal,
                                         std::span<const std::optional<release_amount>> release)
{
    if (refused_)
        return;
    if (!comparison.empty())
        write_comparison_table(out_, comparison);
    // Without an assessment date or legal results, the comparison is the section's last table.
    if (assessment_date_ && !legal.empty()) {
        write_legal_assessment(comparison, legal);
        write_release(comparison, release);
    }
}

void protocol_report_writer::write_legal_assessment(const edition_comparison& comparison,
                                                    std::span<const window_legal_assessment> legal)
{
    // Widths given, so that the columns of words get the room they need.
    out_ << QStringLiteral("<h3>%1</h3>\n<table class=\"legal\" width=\"100%\">\n<thead><tr>"
                           "<th width=\"13%\">Финансовые годы</th><th width=\"10%\">Окончено</th>"
                           "<th width=\"17%\">Закон на момент деяния</th><th width=\"17%\">Применяется</th>"
                           "<th width=\"22%\">Квалификация</th><th width=\"21%\">Срок давности</th></tr></thead>\n")
                .arg(escaped(legal_assessment_heading(*assessment_date_)).chopped(1));
    // Each window's years come from the comparison row with the same index; with fewer comparison
    // rows the cell is left empty.
    for (std::size_t k = 0; k < legal.size(); ++k) {
        const window_legal_assessment& window = legal[k];
        out_ << QStringLiteral("<tr><td class=\"years\">%1</td>")
                    .arg(k < comparison.size() ? escaped(comparison[k].years) : QString());
        // A window that was not assessed gets one cell across the remaining five columns,
        // explaining why.
        if (window.status != legal_status::assessed) {
            out_ << QStringLiteral("<td colspan=\"5\">%1</td></tr>\n").arg(escaped(unassessed_text(window)));
            continue;
        }
        out_ << QStringLiteral(
                    "<td class=\"years\">%1</td><td>%2</td><td style=\"background-color: %3; color: #000000\">%4</td>")
                    .arg(escaped(format_date(window.offence_date)),
                         escaped(edition_verdict_text(window.law_at_time, window.verdict_at_time)),
                         html_color(color_of_category(window.applicable_verdict)),
                         escaped(edition_verdict_text(window.applicable, window.applicable_verdict)));
        // An assessed window without liability terms shows its outcome across the qualification
        // and limitation columns.
        if (!window.liability) {
            out_ << QStringLiteral("<td colspan=\"2\">%1</td></tr>\n").arg(escaped(legal_outcome_text(window)));
            continue;
        }
        const liability_terms& liability = *window.liability;
        // The column says it is the limitation period: its words are not repeated.
        QString limitation = QStringLiteral("%1, %2 %3")
                                 .arg(escaped(period_in_years_text(liability.period_years)),
                                      liability.expired ? QStringLiteral("истек") : QStringLiteral("истекает"),
                                      escaped(format_date(liability.limitation_end)));
        // The days left are added only while the period runs; for 120 days left the cell ends with
        // " (осталось дней: 120)".
        if (!liability.expired)
            limitation += QStringLiteral(" (осталось дней: %1)").arg(liability.days_left);
        out_ << QStringLiteral("<td>%1; %2</td><td>%3</td></tr>\n")
                    .arg(escaped(article_part_text(liability.part)), escaped(gravity_text(liability.gravity)),
                         limitation);
    }
    out_ << QStringLiteral("</table>\n<p class=\"legal-rules\">%1</p>\n<p class=\"legal-note\">%2</p>\n")
                .arg(legal_rules_paragraph.toHtmlEscaped(), escaped(limitation_suspension_note));
}

void protocol_report_writer::write_release(const edition_comparison& comparison,
                                           std::span<const std::optional<release_amount>> release)
{
    out_ << QStringLiteral("<h3>Освобождение от уголовной ответственности при уплате (ст. 76.1 УК РФ)</h3>\n");
    // The table is written only when at least one window has a release amount.
    const bool any = std::any_of(release.begin(), release.end(), [](const auto& amount) { return amount.has_value(); });
    if (!any) {
        out_ << QStringLiteral(
            "<p class=\"release-none\">Ни одно окно не является преступлением на дату оценки.</p>\n");
        return;
    }
    const QString typed = QStringLiteral(" (%1)").arg(escaped(release_typed_note));
    const auto sum = [this](double value) { return grouped_fixed2(value, locale_).toHtmlEscaped(); };
    // The fine's rate is the case's: it heads its column.
    out_ << QStringLiteral(
                "<table class=\"release\" width=\"100%\">\n<thead><tr><th>Финансовые годы</th><th>Дата уплаты</th>"
                "<th>Недоимка, руб</th><th>Пени, руб</th><th>Штраф %1, руб</th><th>Итого, руб</th></tr></thead>\n")
                .arg(escaped(fine_rate_text(terms_)));
    for (std::size_t k = 0; k < release.size(); ++k) {
        // Windows without an amount are skipped, but k still indexes comparison, so each row keeps
        // its own window's years.
        if (!release[k])
            continue;
        const release_amount& amount = *release[k];
        out_ << QStringLiteral("<tr><td class=\"years\">%1</td><td class=\"years\">%2</td><td class=\"sum\">%3</td>")
                    .arg(k < comparison.size() ? escaped(comparison[k].years) : QString(),
                         escaped(format_date(terms_.pay_date)), sum(amount.arrears));
        // Without penalties the penalty, fine and total cells become one cell naming the date of
        // the earliest known rate.
        if (!amount.penalties_computed) {
            out_ << QStringLiteral("<td colspan=\"3\">пени не рассчитаны (нет ставок до %1)</td></tr>\n")
                        .arg(escaped(format_date(penalty_rate_rows().front().from)));
            continue;
        }
        out_ << QStringLiteral("<td class=\"sum\">%1%2</td><td class=\"sum\">%3%4</td><td class=\"sum\">%5</td></tr>\n")
                    .arg(sum(amount.penalties), amount.penalties_typed ? typed : QString(), sum(amount.fine),
                         amount.fine_typed ? typed : QString(), sum(amount.total));
    }
    out_ << QStringLiteral("</table>\n<ul class=\"release-conditions\">\n");
    for (const std::string_view condition : release_conditions)
        out_ << QStringLiteral("<li>%1</li>\n").arg(escaped(condition));
    out_ << QStringLiteral("</ul>\n<p class=\"release-sources\">%1</p>\n<p class=\"release-estimate\">%2</p>\n")
                .arg(release_sources_paragraph().toHtmlEscaped(), escaped(release_estimate_note));
}

// Closes the HTML and flushes the stream; no section may be added after it.
void protocol_report_writer::finish()
{
    out_ << QStringLiteral("<p class=\"preparer\">%1</p>\n<p class=\"preparer\">%2</p>\n")
                .arg(QString::fromUtf8(protocol_report_preparer_line), QString::fromUtf8(protocol_report_date_line));
    out_ << QStringLiteral("<p class=\"note\">%1</p>\n</body>\n</html>\n")
                .arg(QString::fromUtf8(protocol_report_closing_note).toHtmlEscaped());
    out_.flush();
}

// The whole document is built in memory; with no reports it still has its head and closing lines.
QString protocol_report_html(const std::vector<protocol_report>& reports, const QLocale& locale)
{
    QString html;
    QTextStream out(&html);
    protocol_report_writer writer(out, locale);
    for (const auto& report : reports)
        writer.add_section(report);
    writer.finish();
    return html;
}

// Throws std::runtime_error, through fail, naming the path when the target cannot be opened. The
// writer is created last, once the stream has a device, because its constructor already writes the
// head.
protocol_report_file::protocol_report_file(const QString& path, const QLocale& locale) : path_(path)
{
    // A device or a pipe cannot be replaced by a new file beside it, and
    // must not be: it is written as it is.
    const QFileInfo target(path);
    // A path that exists but is neither a regular file nor a folder is opened in place. Anything
    // else, a missing path included, goes through replacing_file.
    if (target.exists() && !target.isFile() && !target.isDir()) {
        try {
            device_ = std::make_unique<QFile>(write_target(path));
        } catch (const file_access_error& failure) {
            fail(failure.reason());
        }
        if (!device_->open(QIODevice::WriteOnly))
            fail(open_for_writing_failure(path, device_->error()));
        file_ = device_.get();
    } else {
        try {
            replacement_ = std::make_unique<replacing_file>(path);
        } catch (const file_access_error& failure) {
            fail(failure.reason());
        }
        file_ = &replacement_->device();
    }
    stream_.setDevice(file_);
    writer_.emplace(stream_, locale);
}

// The writer is destroyed before the stream lets go of its device, since it refers to the stream.
protocol_report_file::~protocol_report_file()
{
    // Without commit() a regular file stays as it was.
    writer_.reset();
    stream_.setDevice(nullptr);
}

// Every failure of the file is reported in one form, naming the path with the platform's
// separators.
void protocol_report_file::fail(const QString& reason) const
{
    throw std::runtime_error(QStringLiteral("Не удалось записать протокол в файл «%1»: %2")
                                 .arg(QDir::toNativeSeparators(path_), reason)
                                 .toStdString());
}

// finish is called before checking, so the checks cover the whole document. commit must be called
// only once and after all sections.
void protocol_report_file::commit()
{
    writer_->finish();
    // A write cut short (a full disk, a size limit) may report no kind of
    // error; it is a write error all the same. Closing forgets why a write
    // failed, so the reason is taken before.
    const auto reason = [this] {
        // A device that failed without naming an error is still reported as a write error.
        return file_error_text(file_->error() == QFileDevice::NoError ? QFileDevice::WriteError : file_->error());
    };
    // A bad stream status or a failed flush fails the report before the replacement is committed,
    // so a partial document does not replace the old file.
    if (stream_.status() != QTextStream::Ok || !file_->flush())
        fail(reason());
    if (replacement_) {
        try {
            replacement_->commit();
        } catch (const file_access_error& failure) {
            fail(failure.reason());
        }
    } else {
        // The device is closed here so that an error raised on closing is reported.
        file_->close();
        if (file_->error() != QFileDevice::NoError)
            fail(reason());
    }
}

// If adding a section or committing throws, the file object is destroyed without a commit, so a
// regular file keeps its former content.
void write_protocol_report(const QString& path, const std::vector<protocol_report>& reports, const QLocale& locale)
{
    protocol_report_file file(path, locale);
    for (const auto& report : reports)
        file.writer().add_section(report);
    file.commit();
}
