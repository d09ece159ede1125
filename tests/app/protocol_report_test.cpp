/*
 * Checks the HTML page built from analysis outcomes by reading it back with QXmlStreamReader. A
 * page that is not well-formed XML ends parsing with an error, which protocol_rows, parse_page and
 * tables_of report as a test failure. Each helper keys what it collects by the class attribute of
 * the enclosing table or paragraph. A test builds a case with case_of and periods, runs
 * run_analysis with a separator, a current year and sometimes an assessment date, wraps the
 * outcome with make_protocol_report and a fixed timestamp, then renders it with
 * protocol_report_html for a locale. Separate tests cover html_color and write_protocol_report.
 */
#include "app/analysis_run.h"
#include "app/protocol_report.h"
#include "support/app/case_data.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>

namespace {

// An individual (category 0) paying 100000 of 1000000 in each of 2007 to 2009, so 2 700 000 is
// unpaid at 90 %. The name holds <, > and & to exercise escaping.
protocol_report example_report()
{
    // Periods of two years for large and five for especially large apply to individuals;
    // organisations get zero periods.
    const auto limitations = periods(2, 5, 0, 0);
    const auto subject =
        case_of(0, {{2007, 100000}, {2008, 100000}, {2009, 100000}},
                {{2007, 1000000}, {2008, 1000000}, {2009, 1000000}}, QStringLiteral("ООО <Ромашка> & сыновья"));
    // Comma as the decimal separator, and 2026 as the current year against which limitation is
    // counted.
    const auto outcome = run_analysis(subject, limitations, {",", 2026});
    // A fixed creation time, so the page's timestamp can be matched exactly.
    return make_protocol_report(subject, limitations, outcome, QDateTime(QDate(2026, 12, 11), QTime(10, 30, 5)));
}

// The text of every protocol row with the background it was given.
std::vector<std::pair<QString, QString>> protocol_rows(const QString& html)
{
    std::vector<std::pair<QString, QString>> rows;
    QXmlStreamReader xml(html);
    // This flag is reset at every table start. Only cells of a table whose class is exactly
    // protocol are collected, and a later table of any other class stops collection.
    bool in_protocol = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("table"))
            in_protocol = xml.attributes().value(QLatin1String("class")) == QLatin1String("protocol");
        if (in_protocol && xml.isStartElement() && xml.name() == QLatin1String("td")) {
            const QString color = xml.attributes().value(QLatin1String("bgcolor")).toString();
            // readElementText consumes the cell through its end tag, so each td gives one entry.
            // By default it raises an error on a child element, which the check below reports.
            rows.emplace_back(xml.readElementText(), color);
        }
    }
    // Parsing stops at an error. It must be checked here, or a broken page would simply yield
    // fewer rows.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return rows;
}

} // namespace

TEST(ProtocolReport, IsWellFormedWithColouredVerdictsAndEscapedName)
{
    const QString html = protocol_report_html({example_report()}, QLocale(QLocale::Russian, QLocale::Russia));
    const auto rows = protocol_rows(html);
    ASSERT_EQ(rows.size(), 16u); // two windows of eight lines
    // Verdict lines must be #ff00ff and every other line #fffbf0, the colours html_color gives for
    // 16711935 and 15793151.
    for (const auto& [text, color] : rows) {
        const bool verdict = text.startsWith(QStringLiteral("Сумма признается как:"));
        EXPECT_EQ(color, verdict ? QStringLiteral("#ff00ff") : QStringLiteral("#fffbf0")) << text.toStdString();
    }
    // The years of the first window are joined by commas without spaces.
    EXPECT_EQ(rows[0].first, QStringLiteral("Расчет финансовых лет: 2007,2008,2009"));
    // The name must appear only in escaped form; the raw text with angle brackets would be markup
    // inside the page.
    EXPECT_TRUE(html.contains(QStringLiteral("ООО &lt;Ромашка&gt; &amp; сыновья")));
    EXPECT_FALSE(html.contains(QStringLiteral("<Ромашка>")));
    // The creation time appears in day.month.year order with seconds.
    EXPECT_TRUE(html.contains(QStringLiteral("11.12.2026 10:30:05")));
    // Category 0 is labelled with this text on the page.
    EXPECT_TRUE(html.contains(QStringLiteral("Физическое лицо")));
    // The total of 3 000 000 is the three liabilities of 1000000, grouped with U+00A0 no-break
    // spaces and with a comma as the decimal separator.
    EXPECT_TRUE(html.contains(QStringLiteral("Общая сумма: 3") + QChar(0xA0) + QStringLiteral("000") + QChar(0xA0) +
                              QStringLiteral("000,00р.")));
}

// Colour integers keep red in the low byte. 255 is pure red, 16711935 is 0xFF00FF, and 15793151 is
// 0xF0FBFF, whose bytes reversed give #fffbf0.
TEST(ProtocolReport, ColourValuesAreRedInTheLowByte)
{
    EXPECT_EQ(html_color(255), QStringLiteral("#ff0000"));
    EXPECT_EQ(html_color(16711935), QStringLiteral("#ff00ff"));
    EXPECT_EQ(html_color(12639424), QStringLiteral("#c0dcc0"));
    EXPECT_EQ(html_color(15793151), QStringLiteral("#fffbf0"));
}

TEST(ProtocolReport, WritesAtomicallyAndReportsFailure)
{
    // The folder and everything written into it are removed when the test ends.
    QTemporaryDir folder;
    // A Cyrillic file name checks that a non-ASCII path can be written.
    const QString path = folder.filePath(QStringLiteral("протокол.html"));
    write_protocol_report(path, {example_report()}, QLocale::c());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must start with the doctype, so the page text reached the disk.
    EXPECT_TRUE(written.readAll().startsWith("<!DOCTYPE html>"));

    // The report file just written stands where a directory is needed, so this path cannot be
    // created.
    const QString blocked = folder.filePath(QStringLiteral("протокол.html/inside.html"));
    try {
        write_protocol_report(blocked, {example_report()}, QLocale::c());
        // Reached only if the call returned instead of throwing.
        FAIL() << "writing below a file must fail";
    } catch (const std::runtime_error& error) {
        // The error message must name the file that could not be written.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("inside.html")));
    }
}

namespace {

struct parsed_page {
    std::map<QString, QString> facts;                               // label -> value
    std::vector<std::vector<std::pair<QString, QString>>> editions; // rows of (text, style)
    // Text of the last paragraph on the page, whatever its class.
    QString last_paragraph;
};

// Only the class of the most recent table start is remembered, not nesting. Cells after a table
// closes still count for it until the next table opens.
parsed_page parse_page(const QString& html)
{
    parsed_page page;
    QXmlStreamReader xml(html);
    QString table;
    QString label;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("table")) {
            table = xml.attributes().value(QLatin1String("class")).toString();
        } else if (name == QLatin1String("tr") && table == QLatin1String("editions")) {
            page.editions.emplace_back();
        } else if (name == QLatin1String("th") && table == QLatin1String("facts")) {
            // A th in the facts table sets the label for the td that follows. A repeated label
            // overwrites the earlier value.
            label = xml.readElementText();
        } else if (name == QLatin1String("td") && table == QLatin1String("facts")) {
            page.facts[label] = xml.readElementText();
        } else if ((name == QLatin1String("td") || name == QLatin1String("th")) && table == QLatin1String("editions")) {
            const QString style = xml.attributes().value(QLatin1String("style")).toString();
            // back() needs a tr of the editions table to have started first.
            page.editions.back().emplace_back(xml.readElementText(), style);
        } else if (name == QLatin1String("p")) {
            // Each paragraph replaces the previous one, so only the last remains.
            page.last_paragraph = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return page;
}

// Lets expected sums be written with plain spaces and still match locale-grouped output. It
// replaces every space, so it is applied only to the number part.
QString nbsp(QString text) { return text.replace(QLatin1Char(' '), QChar(0xA0)); }

} // namespace

TEST(ProtocolReport, StatesTheEditionItsThresholdsAndComparesTheEditions)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Two and six years for both categories.
    const auto limitations = periods(2, 6, 2, 6);
    auto subject = case_of(0, {{2007, 100000}, {2008, 100000}, {2009, 100000}},
                           {{2007, 1000000}, {2008, 1000000}, {2009, 1000000}});
    // Captures subject by reference and reruns the analysis on each call, so the later changes to
    // edition and debts reach the page.
    const auto report_of = [&] {
        return make_protocol_report(subject, limitations, run_analysis(subject, limitations, {",", 2026}),
                                    QDateTime(QDate(2026, 12, 11), QTime(10, 30, 5)));
    };

    const auto by_default = parse_page(protocol_report_html({report_of()}, russian));
    EXPECT_EQ(by_default.facts.at(QStringLiteral("Редакция ст.ст. 198, 199 УК РФ")),
              QStringLiteral("с 01.01.2010 (Федеральный закон от 29.12.2009 № 383-ФЗ)"));
    // The default edition's thresholds are the individual values from the categories test: 600 000
    // with a share over 10 %, or 1 800 000 alone.
    EXPECT_EQ(by_default.facts.at(QStringLiteral("Крупный размер")),
              QStringLiteral("более ") + nbsp(QStringLiteral("600 000,00")) +
                  QStringLiteral(" руб при доле неуплаченных налогов (сборов) более 10%, либо более ") +
                  nbsp(QStringLiteral("1 800 000,00")) + QStringLiteral(" руб"));
    EXPECT_EQ(by_default.last_paragraph, QStringLiteral("Результат расчета носит справочный характер."));

    const auto& table = by_default.editions;
    ASSERT_EQ(table.size(), 3u); // the heading and a row per window
    QStringList heading;
    for (const auto& [text, style] : table[0])
        heading << text;
    // The first heading names the years column; the rest are the five editions in date order.
    EXPECT_EQ(heading, QStringList({"Финансовые годы", "с 01.01.2010 (383-ФЗ)", "с 15.07.2016 (325-ФЗ)",
                                    "с 10.08.2017 (250-ФЗ)", "с 12.04.2020 (73-ФЗ)", "с 17.04.2024 (79-ФЗ)"}));
    ASSERT_EQ(table[1].size(), 6u);
    EXPECT_EQ(table[1][0].first, QStringLiteral("2007,2008,2009"));
    // Window 2007 to 2009 leaves 2 700 000 unpaid at 90 %. That is above 1 800 000 but not above 3
    // 000 000, so it is large under the first edition, shown in the verdict colour #ff00ff.
    EXPECT_EQ(table[1][1], std::make_pair(QStringLiteral("Крупный размер, срок давности истек"),
                                          QStringLiteral("background-color: #ff00ff")));
    // Under the latest edition the same window is permissible, shown in #c0dcc0.
    EXPECT_EQ(table[1][5], std::make_pair(QStringLiteral("Допустимая"), QStringLiteral("background-color: #c0dcc0")));
    // The second window drops the first year.
    EXPECT_EQ(table[2][0].first, QStringLiteral("2008,2009"));

    // With the 2020 edition each size has a single sum and no share condition.
    subject.edition = 2020;
    const auto later = parse_page(protocol_report_html({report_of()}, russian));
    EXPECT_EQ(later.facts.at(QStringLiteral("Редакция ст.ст. 198, 199 УК РФ")),
              QStringLiteral("с 12.04.2020 (Федеральный закон от 01.04.2020 № 73-ФЗ)"));
    EXPECT_EQ(later.facts.at(QStringLiteral("Крупный размер")),
              QStringLiteral("более ") + nbsp(QStringLiteral("2 700 000,00")) + QStringLiteral(" руб"));
    EXPECT_EQ(later.facts.at(QStringLiteral("Особо крупный размер")),
              QStringLiteral("более ") + nbsp(QStringLiteral("13 500 000,00")) + QStringLiteral(" руб"));

    // A refused analysis has neither protocols nor a comparison, but the note.
    subject.debts = list_of({});
    const auto refused = parse_page(protocol_report_html({report_of()}, russian));
    EXPECT_TRUE(refused.editions.empty());
    EXPECT_EQ(refused.last_paragraph, QStringLiteral("Результат расчета носит справочный характер."));
}

namespace {

// Every table of the page as rows of cell texts, by the table's class.
std::multimap<QString, std::vector<QStringList>> tables_of(const QString& html)
{
    // A multimap is used because several tables can share a class, as the two protocol tables do.
    std::multimap<QString, std::vector<QStringList>> tables;
    QXmlStreamReader xml(html);
    // Points into the multimap entry of the last table opened. Multimap insertions do not move
    // existing elements, so the pointer stays valid as later tables are added. While it is null,
    // rows and cells before any table are ignored.
    std::vector<QStringList>* rows = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("table"))
            rows =
                &tables.emplace(xml.attributes().value(QLatin1String("class")).toString(), std::vector<QStringList>{})
                     ->second;
        else if (name == QLatin1String("tr") && rows)
            rows->emplace_back();
        else if ((name == QLatin1String("td") || name == QLatin1String("th")) && rows)
            rows->back() << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return tables;
}

// The texts of the paragraphs, by class.
std::multimap<QString, QString> paragraphs_of(const QString& html)
{
    // Paragraphs of one class keep page order, since equal keys are inserted after existing ones.
    std::multimap<QString, QString> paragraphs;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("p")) {
            const QString kind = xml.attributes().value(QLatin1String("class")).toString();
            paragraphs.emplace(kind, xml.readElementText());
        }
    }
    return paragraphs;
}

} // namespace

// The page for the case file: what the case is, the method, the legal
// assessment with its rules, the release amounts with their sources, and
// the lines for whoever prepared it.
TEST(ProtocolReport, CarriesTheLegalAssessmentAndTheReleaseForTheCaseFile)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Two years for a large and six for an especially large organisation.
    const auto limitations = periods(2, 2, 2, 6);
    // Category 1 owes 140 000 000 and pays 90 000 000 over 2021, 2022 and 2024, leaving 50 000 000
    // unpaid.
    auto subject = case_of(1, {{2021, 30000000}, {2022, 40000000}, {2024, 20000000}},
                           {{2021, 50000000}, {2022, 60000000}, {2024, 30000000}}, QStringLiteral("ООО «Ромашка»"));
    // Divides the fine rate: 50 000 000 × 40 % / 2 gives the 10 000 000 checked below.
    subject.legal.fine_divisor = 2;
    // Penalties entered by hand, shown with a note that they come from the tax authority's
    // calculation.
    subject.legal.typed_penalties = 1234.5;
    // The third field is the assessment date. It appears both as a fact and as the release date.
    const auto outcome = run_analysis(subject, limitations, {",", 2026, make_date(13, 12, 2026)});
    const QString html = protocol_report_html(
        {make_protocol_report(subject, limitations, outcome, QDateTime(QDate(2026, 12, 13), QTime(9, 0)))}, russian);

    const auto page = parse_page(html);
    EXPECT_EQ(page.facts.at(QStringLiteral("Категория")), QStringLiteral("Юридическое лицо"));
    EXPECT_EQ(page.facts.at(QStringLiteral("Наименование")), QStringLiteral("ООО «Ромашка»"));
    EXPECT_EQ(page.facts.at(QStringLiteral("Статья")), QStringLiteral("ст. 199 УК РФ"));
    EXPECT_EQ(page.facts.at(QStringLiteral("Дата оценки")), QStringLiteral("13.12.2026"));
    EXPECT_EQ(page.last_paragraph, QStringLiteral("Результат расчета носит справочный характер."));

    const auto tables = tables_of(html);
    EXPECT_EQ(tables.count(QStringLiteral("protocol")), 2u); // a table per window, never one page-long run
    const auto& legal = tables.find(QStringLiteral("legal"))->second;
    ASSERT_EQ(legal.size(), 3u);
    // Two years from 28.03.2025 end on 28.03.2027, which is 105 days after 13.12.2026: 18 days in
    // December, then 31, 28 and 28.
    EXPECT_EQ(legal[1], (QStringList{"2021,2022,2024", "28.03.2025", "2024 - Крупный размер", "2024 - Крупный размер",
                                     "ч. 1 ст. 199 УК РФ; небольшой тяжести",
                                     "2 года, истекает 28.03.2027 (осталось дней: 105)"}));
    const auto& release = tables.find(QStringLiteral("release"))->second;
    ASSERT_EQ(release.size(), 3u);
    EXPECT_EQ(release[0][4], QStringLiteral("Штраф (40 % / 2), руб"));
    ASSERT_EQ(release[1].size(), 6u);
    EXPECT_EQ(release[1][0], QStringLiteral("2021,2022,2024"));
    EXPECT_EQ(release[1][1], QStringLiteral("13.12.2026"));
    EXPECT_EQ(release[1][2], nbsp(QStringLiteral("50 000 000,00")));
    EXPECT_EQ(release[1][3], nbsp(QStringLiteral("1 234,50")) + QStringLiteral(" (по расчету налогового органа)"));
    EXPECT_EQ(release[1][4], nbsp(QStringLiteral("10 000 000,00")));
    // The total adds the three preceding amounts: 50 000 000 + 1 234,50 + 10 000 000.
    EXPECT_EQ(release[1][5], nbsp(QStringLiteral("60 001 234,50")));

    const auto paragraphs = paragraphs_of(html);
    // Fails unless exactly one paragraph has the class. It returns an empty string when none does,
    // so later checks fail instead of dereferencing end.
    const auto only = [&](const char* kind) {
        EXPECT_EQ(paragraphs.count(QString::fromLatin1(kind)), 1u) << kind;
        const auto found = paragraphs.find(QString::fromLatin1(kind));
        return found == paragraphs.end() ? QString() : found->second;
    };
    EXPECT_TRUE(only("method").startsWith(QStringLiteral("Метод расчета: ")));
    const QString rules = only("legal-rules");
    // The rules paragraph must cite each of these sources.
    for (const char* source : {"Пленума Верховного Суда РФ от 26.11.2019 № 48", "п. 7 ст. 6.1 НК РФ",
                               "п. 4 ст. 228 НК РФ", "ст.ст. 9, 10 УК РФ", "ст.ст. 15, 78 УК РФ", "№ 78-ФЗ"})
        EXPECT_TRUE(rules.contains(QString::fromUtf8(source))) << source;
    EXPECT_EQ(only("legal-note"), QStringLiteral("Приостановление срока давности (ч. 3 ст. 78 УК РФ) не учитывается."));
    const QString sources = only("release-sources");
    // The sources paragraph must cite each of these and say up to when rates are known.
    for (const char* source :
         {"ч. 1 ст. 76.1 УК РФ", "ст. 75 НК РФ", "№ 3894-У", "№ 497", "ст. 122", "Ставки известны по 27.07.2026."})
        EXPECT_TRUE(sources.contains(QString::fromUtf8(source))) << source;
    EXPECT_EQ(only("release-estimate"), QStringLiteral("оценка; расчет пеней и штрафа для освобождения представляет "
                                                       "налоговый орган, ч. 2 ст. 28.1 УПК РФ"));
    // The two preparer paragraphs come back in page order, the signature line before the date.
    const auto preparer = paragraphs.equal_range(QStringLiteral("preparer"));
    QStringList preparer_lines;
    for (auto line = preparer.first; line != preparer.second; ++line)
        preparer_lines << line->second;
    EXPECT_EQ(preparer_lines, (QStringList{"Расчет выполнил: ____________ / ____________ /", "Дата: ________"}));
}

// Without a crime on the assessment date there is nothing to pay; a refused
// analysis has no assessment at all.
TEST(ProtocolReport, LegalSectionsOfACaseWithoutACrimeAndOfARefusal)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const auto limitations = periods(2, 2, 2, 6);
    // Unpaid 990 in a single year, far below any threshold, so no window is a crime.
    auto subject = case_of(0, {{2022, 10}}, {{2022, 1000}});
    const auto report = [&] {
        return protocol_report_html(
            {make_protocol_report(subject, limitations,
                                  run_analysis(subject, limitations, {",", 2026, make_date(13, 12, 2026)}),
                                  QDateTime(QDate(2026, 12, 13), QTime(9, 0)))},
            russian);
    };
    const QString harmless = report();
    // at(1) needs the table's first data row; value(4) gives an empty string instead of throwing
    // if that row is short.
    EXPECT_EQ(tables_of(harmless).find(QStringLiteral("legal"))->second.at(1).value(4),
              QStringLiteral("состава преступления нет"));
    // With nothing to release there is no release table, only the paragraph saying so.
    EXPECT_EQ(tables_of(harmless).count(QStringLiteral("release")), 0u);
    EXPECT_EQ(paragraphs_of(harmless).find(QStringLiteral("release-none"))->second,
              QStringLiteral("Ни одно окно не является преступлением на дату оценки."));

    subject.debts = list_of({});
    const QString refused = report();
    EXPECT_EQ(tables_of(refused).count(QStringLiteral("legal")), 0u);
    // A refusal also drops the assessment-date fact from the page.
    EXPECT_EQ(parse_page(refused).facts.count(QStringLiteral("Дата оценки")), 0u);
}
