#include "app/analysis_run.h"
#include "app/protocol_report.h"
#include "year_data.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>

namespace {

protocol_report example_report()
{
    const auto limitations = periods(2, 5, 0, 0);
    const auto subject =
        case_of(0, {{2007, 100000}, {2008, 100000}, {2009, 100000}},
                {{2007, 1000000}, {2008, 1000000}, {2009, 1000000}}, QStringLiteral("ООО <Ромашка> & сыновья"));
    const auto outcome = run_analysis(subject, limitations, {",", 2026});
    return make_protocol_report(subject, limitations, outcome, QDateTime(QDate(2026, 12, 11), QTime(10, 30, 5)));
}

// The text of every protocol row with the background it was given.
std::vector<std::pair<QString, QString>> protocol_rows(const QString& html)
{
    std::vector<std::pair<QString, QString>> rows;
    QXmlStreamReader xml(html);
    bool in_protocol = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("table"))
            in_protocol = xml.attributes().value(QLatin1String("class")) == QLatin1String("protocol");
        if (in_protocol && xml.isStartElement() && xml.name() == QLatin1String("td")) {
            const QString color = xml.attributes().value(QLatin1String("bgcolor")).toString();
            rows.emplace_back(xml.readElementText(), color);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return rows;
}

} // namespace

TEST(ProtocolReport, IsWellFormedWithColouredVerdictsAndEscapedName)
{
    const QString html = protocol_report_html({example_report()}, QLocale(QLocale::Russian, QLocale::Russia));
    const auto rows = protocol_rows(html);
    ASSERT_EQ(rows.size(), 16u); // two windows of eight lines
    for (const auto& [text, color] : rows) {
        const bool verdict = text.startsWith(QStringLiteral("Сумма признается как:"));
        EXPECT_EQ(color, verdict ? QStringLiteral("#ff00ff") : QStringLiteral("#fffbf0")) << text.toStdString();
    }
    EXPECT_EQ(rows[0].first, QStringLiteral("Расчет финансовых лет: 2007,2008,2009"));
    EXPECT_TRUE(html.contains(QStringLiteral("ООО &lt;Ромашка&gt; &amp; сыновья")));
    EXPECT_FALSE(html.contains(QStringLiteral("<Ромашка>")));
    EXPECT_TRUE(html.contains(QStringLiteral("11.12.2026 10:30:05")));
    EXPECT_TRUE(html.contains(QStringLiteral("Физическое лицо")));
    EXPECT_TRUE(html.contains(QStringLiteral("Общая сумма: 3") + QChar(0xA0) + QStringLiteral("000") + QChar(0xA0) +
                              QStringLiteral("000,00р.")));
}

TEST(ProtocolReport, ColourValuesAreRedInTheLowByte)
{
    EXPECT_EQ(html_color(255), QStringLiteral("#ff0000"));
    EXPECT_EQ(html_color(16711935), QStringLiteral("#ff00ff"));
    EXPECT_EQ(html_color(12639424), QStringLiteral("#c0dcc0"));
    EXPECT_EQ(html_color(15793151), QStringLiteral("#fffbf0"));
}

TEST(ProtocolReport, WritesAtomicallyAndReportsFailure)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("протокол.html"));
    write_protocol_report(path, {example_report()}, QLocale::c());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("<!DOCTYPE html>"));

    const QString blocked = folder.filePath(QStringLiteral("протокол.html/inside.html"));
    try {
        write_protocol_report(blocked, {example_report()}, QLocale::c());
        FAIL() << "writing below a file must fail";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("inside.html")));
    }
}

namespace {

struct parsed_page {
    std::map<QString, QString> facts;                               // label -> value
    std::vector<std::vector<std::pair<QString, QString>>> editions; // rows of (text, style)
    QString last_paragraph;
};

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
            label = xml.readElementText();
        } else if (name == QLatin1String("td") && table == QLatin1String("facts")) {
            page.facts[label] = xml.readElementText();
        } else if ((name == QLatin1String("td") || name == QLatin1String("th")) && table == QLatin1String("editions")) {
            const QString style = xml.attributes().value(QLatin1String("style")).toString();
            page.editions.back().emplace_back(xml.readElementText(), style);
        } else if (name == QLatin1String("p")) {
            page.last_paragraph = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return page;
}

QString nbsp(QString text) { return text.replace(QLatin1Char(' '), QChar(0xA0)); }

} // namespace

TEST(ProtocolReport, StatesTheEditionItsThresholdsAndComparesTheEditions)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const auto limitations = periods(2, 6, 2, 6);
    auto subject = case_of(0, {{2007, 100000}, {2008, 100000}, {2009, 100000}},
                           {{2007, 1000000}, {2008, 1000000}, {2009, 1000000}});
    const auto report_of = [&] {
        return make_protocol_report(subject, limitations, run_analysis(subject, limitations, {",", 2026}),
                                    QDateTime(QDate(2026, 12, 11), QTime(10, 30, 5)));
    };

    const auto by_default = parse_page(protocol_report_html({report_of()}, russian));
    EXPECT_EQ(by_default.facts.at(QStringLiteral("Редакция ст.ст. 198, 199 УК РФ")),
              QStringLiteral("с 01.01.2010 (Федеральный закон от 29.12.2009 № 383-ФЗ)"));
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
    EXPECT_EQ(heading, QStringList({"Финансовые годы", "с 01.01.2010 (383-ФЗ)", "с 15.07.2016 (325-ФЗ)",
                                    "с 10.08.2017 (250-ФЗ)", "с 12.04.2020 (73-ФЗ)", "с 17.04.2024 (79-ФЗ)"}));
    ASSERT_EQ(table[1].size(), 6u);
    EXPECT_EQ(table[1][0].first, QStringLiteral("2007,2008,2009"));
    EXPECT_EQ(table[1][1], std::make_pair(QStringLiteral("Крупный размер, срок давности истек"),
                                          QStringLiteral("background-color: #ff00ff")));
    EXPECT_EQ(table[1][5], std::make_pair(QStringLiteral("Допустимая"), QStringLiteral("background-color: #c0dcc0")));
    EXPECT_EQ(table[2][0].first, QStringLiteral("2008,2009"));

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
