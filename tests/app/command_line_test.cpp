/*
 * Drives run_command_line end to end on documents written into a temporary folder. The fixture
 * fixes the stored periods, locale, today (13.12.2026) and the report time, and catches both
 * output streams as strings. The statuses seen here are 0 for success, 3 when an analysis is
 * refused, 2 when a file cannot be read or written, and 64 for arguments that make no sense. A
 * broken file and a refused one together give 2. Several inputs are each printed under a "== path"
 * header, while a single input is printed bare.
 */
#include "app/analysis_run.h"
#include "app/command_line.h"
#include "app/kvl_document.h"
#include "app/protocol_report.h"
#include "support/app/case_data.h"
#include "support/app/file_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// What one run left behind: its exit status and all it wrote to standard output and standard
// error.
struct run_result {
    int status;
    QString out;
    QString err;
};

class CommandLine : public ::testing::Test {
protected:
    // A fresh folder for each test, removed with the fixture, so tests can reuse file names.
    QTemporaryDir folder;
    // All four periods are zero, which a run refuses as unset periods. Tests reassign stored
    // before calling run, and the lambda in run reads it at call time, so the change takes effect.
    std::shared_ptr<limitation_faces_interface> stored = periods(0, 0, 0, 0);

    QString document(const QString& file, int category, const year_sums& debts, const year_sums& liabilities)
    {
        // The case is named "Иванов" so the HTML test can find it on the page.
        const QString path = folder.filePath(file);
        write_kvl_document(path, {case_of(category, debts, liabilities, QStringLiteral("Иванов"))},
                           QStringLiteral(","));
        return path;
    }

    QString example(const QString& file = QStringLiteral("пример.kvl"))
    {
        // 100 000 and 1 000 000 in each of 2007–2009, the same case as the analysis tests. Its
        // protocols under periods 2, 5, 0, 0 are the golden text below.
        return document(file, 0, {{2007, 100000}, {2008, 100000}, {2009, 100000}},
                        {{2007, 1000000}, {2008, 1000000}, {2009, 1000000}});
    }

    run_result run(const QStringList& arguments)
    {
        // The environment is built afresh on each call, so only stored and the arguments carry
        // over between runs.
        command_line_environment environment;
        environment.stored_limitations = [this] { return stored; };
        environment.facts.locale = QLocale(QLocale::Russian, QLocale::Russia);
        environment.facts.today = QDate(2026, 12, 13);
        // The time the report is stamped with. The streamed-report test builds its expected page
        // with the same moment, so the pages can match byte for byte.
        environment.now = QDateTime(QDate(2026, 12, 11), QTime(12, 0));
        run_result result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.status = run_command_line(arguments, out, err, environment);
        return result;
    }
};

// The protocols of example() under periods 2, 5, 0, 0 and the default edition, read once and
// compared whole by several tests.
const QString example_protocols = QString::fromStdString(golden_text(worked_example_protocol));

} // namespace

TEST_F(CommandLine, PrintsTheProtocolsOfTheStoredPeriods)
{
    stored = periods(2, 5, 0, 0);
    // One file is given, so the protocols come without a "== path" header and standard error stays
    // empty.
    const auto result = run({example()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, example_protocols);
    EXPECT_EQ(result.err, QString());
}

TEST_F(CommandLine, PeriodsOptionOverridesTheStore)
{
    // The fixture's zero periods make this run a refusal with status 3.
    const auto without = run({example()});
    EXPECT_EQ(without.status, 3);
    EXPECT_EQ(without.err, QStringLiteral("Не задан срок давности\n"));

    const auto with = run({example(), QStringLiteral("--periods"), QStringLiteral("2,5,0,0")});
    EXPECT_EQ(with.status, 0);
    EXPECT_EQ(with.out, example_protocols);

    // A null store, as if it could not be read, is never consulted once --periods is given. The
    // option may also come first, in its "=" form.
    stored = nullptr; // an unreadable store must not matter once periods are given
    EXPECT_EQ(run({QStringLiteral("--periods=2,5,0,0"), example()}).status, 0);
}

TEST_F(CommandLine, RefusalsGoToStandardError)
{
    // Periods 2 and 5 for category 0 but 0 and 3 for category 1. So the company case is refused
    // for its periods, while the person cases go on to the table and total checks.
    stored = periods(2, 5, 0, 3);
    const struct {
        QString file;
        const char* refusal;
    } cases[] = {
        {document(QStringLiteral("no-category.kvl"), -1, {{2008, 1}}, {}), "Не выбран объект из списка"},
        {document(QStringLiteral("company.kvl"), 1, {{2008, 1}}, {}), "Не задан срок давности"},
        {document(QStringLiteral("empty.kvl"), 0, {}, {{2008, 1}}), "Таблица \"Неуплаченные налоги\" не заполнена"},
        // Refused only once the windows are totalled: the second window's
        // unpaid sums add up to infinity.
        {document(QStringLiteral("huge.kvl"), 0, {{2005, 1}, {2006, 1}, {2007, 1e308}, {2008, 1e308}}, {}),
         "Анализ не проведен: суммы за годы 2006,2007,2008 слишком велики — итог или доля неуплаченных налогов не "
         "является конечным числом"},
    };
    for (const auto& c : cases) {
        const auto result = run({c.file});
        EXPECT_EQ(result.status, 3) << c.refusal;
        EXPECT_EQ(result.out, QString()) << c.refusal;
        // A refusal is one line on standard error, the message and a newline, and nothing reaches
        // standard output.
        EXPECT_EQ(result.err, QString::fromUtf8(c.refusal) + QLatin1Char('\n'));
        // The report to standard output holds the refusal and no protocol.
        const auto report = run({c.file, QStringLiteral("--html"), QStringLiteral("-")});
        EXPECT_EQ(report.status, 3) << c.refusal;
        // The page carries the message HTML-escaped, so the quotes around the table's name appear
        // as entities.
        EXPECT_TRUE(report.out.contains(QString::fromUtf8(c.refusal).toHtmlEscaped())) << c.refusal;
        EXPECT_FALSE(report.out.contains(QStringLiteral("Расчет финансовых лет"))) << c.refusal;
    }
}

TEST_F(CommandLine, ValuesReadAsZeroAreToldOnStandardErrorAndTheRunGoesOn)
{
    stored = periods(2, 5, 0, 0);
    const QString path = folder.filePath(QStringLiteral("ноль.kvl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One record whose sum "1,2,3" does not read as a number. It becomes 0 and the 2009 window is
    // still analysed.
    file.write("<xml><definition_object><type>0</type><name>n</name><debts><count_debt_items>1</count_debt_items>"
               "<year>2009</year><sum_taxrate>1,2,3</sum_taxrate></debts><liabilities><count_liabilit_items>0"
               "</count_liabilit_items></liabilities></definition_object></xml>");
    file.close();
    const auto result = run({path});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.contains(QStringLiteral("Расчет финансовых лет: 2009")));
    // The warning names the document with native separators, the table, the record counted from 1
    // and the text as written, and the status stays 0.
    EXPECT_EQ(result.err, "В документе «" + QDir::toNativeSeparators(path) +
                              "» есть значения, которые не читаются как числа; они прочитаны как 0:\n"
                              "— «Неуплаченные налоги», запись 1: сумма «1,2,3»\n");
}

TEST_F(CommandLine, ABrokenFileAmongGoodOnesIsReportedAndSkipped)
{
    stored = periods(2, 5, 0, 0);
    const QString broken = folder.filePath(QStringLiteral("broken.kvl"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<xml><definition_object><type>0</type>");
    file.close();
    const QString first = example(QStringLiteral("a.kvl"));
    const QString second = example(QStringLiteral("b.kvl"));
    // Both tables are empty, so this document is refused rather than unreadable.
    const QString refused = document(QStringLiteral("c.kvl"), 0, {}, {});

    const auto result = run({first, broken, refused, second});
    // The unreadable file gives 2, even though the refused one alone would give 3.
    EXPECT_EQ(result.status, 2);
    // Only the two good files reach standard output, each under its header. The broken and refused
    // ones go to standard error, the refused one as "file: message".
    EXPECT_EQ(result.out, QStringLiteral("== ") + QDir::toNativeSeparators(first) + QLatin1Char('\n') +
                              example_protocols + QStringLiteral("== ") + QDir::toNativeSeparators(second) +
                              QLatin1Char('\n') + example_protocols);
    EXPECT_TRUE(result.err.contains(QStringLiteral("broken.kvl"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("c.kvl: Таблица"))) << result.err.toStdString();
}

TEST_F(CommandLine, BadArgumentsShowTheUsage)
{
    const QString file = example();
    // Each is refused before any analysis: no file, three periods, non-numeric periods, --periods
    // without a value, the same option twice, --html without a value, and an unknown option.
    const QStringList cases[] = {
        {},
        {QStringLiteral("--periods"), QStringLiteral("1,2,3"), file},
        {file, QStringLiteral("--periods"), QStringLiteral("a,b,c,d")},
        {file, QStringLiteral("--periods")},
        {file, QStringLiteral("--periods=1,2,3,4"), QStringLiteral("--periods=1,2,3,4")},
        {file, QStringLiteral("--html")},
        {file, QStringLiteral("--verbose")},
    };
    for (const auto& arguments : cases) {
        const auto result = run(arguments);
        EXPECT_EQ(result.status, 64) << arguments.join(' ').toStdString();
        EXPECT_EQ(result.out, QString());
        EXPECT_TRUE(result.err.contains(QStringLiteral("Использование: velmaris-cli")));
    }
    // Asked for, the usage goes to standard output with status 0, unlike the errors above.
    const auto help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Использование: velmaris-cli")));
}

TEST_F(CommandLine, WritesTheHtmlReport)
{
    const QString report = folder.filePath(QStringLiteral("отчет.html"));
    const auto result =
        run({example(), QStringLiteral("--periods"), QStringLiteral("2,5,0,0"), QStringLiteral("--html"), report});
    EXPECT_EQ(result.status, 0);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // The example's two windows are reflected in the count of two, and the case's name is on the
    // page.
    EXPECT_EQ(html.count(QStringLiteral("bgcolor=\"#ff00ff\"")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("Иванов")));

    // This path lies inside a regular file and cannot be created. The status is 2, yet the
    // protocols were already printed.
    const auto failed = run({example(), QStringLiteral("--periods=2,5,0,0"),
                             QStringLiteral("--html=") + report + QStringLiteral("/inside.html")});
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.out, example_protocols);
}

TEST_F(CommandLine, ComparesTheEditionsAfterEachProtocol)
{
    stored = periods(2, 6, 2, 6);
    const QString comparison =
        QStringLiteral("Сравнение редакций ст.ст. 198, 199 УК РФ (ст. 10 УК РФ):\n"
                       "2007,2008,2009: 2010 - Крупный размер, срок давности истек; 2016 - Крупный размер, срок "
                       "давности истек; 2017 - Крупный размер, срок давности истек; 2020 - Допустимая; 2024 - "
                       "Допустимая\n"
                       "2008,2009: 2010 - Крупный размер, срок давности истек; 2016 - Крупный размер, срок давности "
                       "истек; 2017 - Крупный размер, срок давности истек; 2020 - Допустимая; 2024 - Допустимая\n");
    // The data file holds the same case as example(), since its protocols are the golden text.
    const auto result = run({QStringLiteral(VELMARIS_TEST_DATA "/cli/WorkedExample.kvl"), QStringLiteral("--compare")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, example_protocols + comparison);

    // Several files: each file's comparison follows its own protocol; a
    // refused one prints neither.
    const QString first = example(QStringLiteral("a.kvl"));
    const QString refused = document(QStringLiteral("b.kvl"), 0, {}, {});
    // The refused file gets no header, protocol or comparison, and its refusal makes the status 3.
    const auto several = run({QStringLiteral("--compare"), first, refused});
    EXPECT_EQ(several.status, 3);
    EXPECT_EQ(several.out, QStringLiteral("== ") + QDir::toNativeSeparators(first) + QLatin1Char('\n') +
                               example_protocols + comparison);
}

TEST_F(CommandLine, EditionOptionOverridesTheDocument)
{
    stored = periods(2, 6, 2, 6);
    // --edition replaces the document's own edition. Under 2024 both windows of the example are
    // permissible, and the edition line comes once, at the top.
    const auto result = run({example(), QStringLiteral("--edition"), QStringLiteral("2024")});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.startsWith(
        QStringLiteral("Редакция ст.ст. 198, 199 УК РФ: с 17.04.2024 (Федеральный закон от 06.04.2024 № 79-ФЗ)\n"
                       "Расчет финансовых лет: 2007,2008,2009\n")))
        << result.out.toStdString();
    EXPECT_EQ(result.out.count(QStringLiteral("Сумма признается как: Допустимая")), 2);
    EXPECT_EQ(run({QStringLiteral("--edition=2010"), example()}).out, example_protocols);

    // An unknown year, text, or a doubled sign is not taken as an edition. Each gives 64 and the
    // list of editions, followed by the value as given.
    for (const QString& bad : {QStringLiteral("2015"), QStringLiteral("abc"), QStringLiteral("+-2010")}) {
        const auto refused = run({example(), QStringLiteral("--edition"), bad});
        EXPECT_EQ(refused.status, 64) << bad.toStdString();
        EXPECT_EQ(refused.out, QString());
        EXPECT_TRUE(refused.err.startsWith(QStringLiteral("velmaris-cli: --edition ожидает одну из редакций 2010, "
                                                          "2016, 2017, 2020, 2024: ") +
                                           bad))
            << refused.err.toStdString();
    }
    // A missing value or a repeated option is treated as for the other value options.
    EXPECT_EQ(run({example(), QStringLiteral("--edition")}).status, 64);
    EXPECT_EQ(run({example(), QStringLiteral("--edition=2016"), QStringLiteral("--edition=2016")}).status, 64);

    const auto help = run({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QStringLiteral("--edition ID"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--compare")));
}

TEST_F(CommandLine, NeverWritesTheReportOverAnInput)
{
    stored = periods(2, 5, 0, 0);
    const QString input = example(QStringLiteral("дело.kvl"));
    const QString other = example(QStringLiteral("другое.kvl"));
    QFile original(input);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray content = original.readAll();
    original.close();
    // The folder must exist for the "папка/.." spelling to lead back to the input.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("папка")));
    const QString link = folder.filePath(QStringLiteral("ссылка.html"));
    ASSERT_TRUE(QFile::link(input, link));

    QStringList spellings{input, folder.path() + QStringLiteral("/./дело.kvl"),
                          folder.path() + QStringLiteral("/папка/../дело.kvl")};
    // A symbolic link; on Windows QFile::link makes a shell shortcut, a file
    // of its own that the report may replace.
    if (QFileInfo(link).canonicalFilePath() == QFileInfo(input).canonicalFilePath())
        spellings << link;
    for (const QString& report : spellings) {
        for (const QStringList& option :
             {QStringList{QStringLiteral("--html"), report}, QStringList{QStringLiteral("--html=") + report}}) {
            // The guarded input is the second file, so every input is checked, not only the first.
            // Each spelling is refused with 64 before anything is printed or written, and the
            // message names the input.
            const auto result = run(QStringList{other, input} + option);
            EXPECT_EQ(result.status, 64) << report.toStdString();
            EXPECT_EQ(result.out, QString());
            EXPECT_TRUE(result.err.startsWith(QStringLiteral("velmaris-cli: ")) &&
                        result.err.contains(QDir::toNativeSeparators(input)))
                << result.err.toStdString();
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            EXPECT_EQ(original.readAll(), content) << report.toStdString();
            original.close();
        }
    }
}

TEST_F(CommandLine, OptionsEndAtTwoDashesAndAMissingValueIsNamed)
{
    QString problem;
    // Everything after "--" is a file, even "--help", a name starting with "-", and "-" itself.
    // Options before it still count, so compare is set and help is not.
    const auto parsed = parse_command_line({QStringLiteral("--compare"), QStringLiteral("--"), QStringLiteral("--help"),
                                            QStringLiteral("-x.kvl"), QStringLiteral("-")},
                                           problem);
    ASSERT_TRUE(parsed) << problem.toStdString();
    EXPECT_EQ(parsed->files, QStringList({"--help", "-x.kvl", "-"}));
    EXPECT_FALSE(parsed->help);
    EXPECT_TRUE(parsed->compare);

    stored = periods(2, 5, 0, 0);
    // A leading "--" with no options leaves the run as it would be without it.
    const auto ended = run({QStringLiteral("--"), example()});
    EXPECT_EQ(ended.status, 0) << ended.err.toStdString();
    EXPECT_EQ(ended.out, example_protocols);

    // Each option that needs a value, given last with none, is named in the message.
    for (const QString option : {"--periods", "--html", "--edition"}) {
        const auto result = run({example(), option});
        EXPECT_EQ(result.status, 64);
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("velmaris-cli: не указано значение параметра ") + option +
                                          QLatin1Char('\n')))
            << result.err.toStdString();
    }
    // An option's name is matched whole, not as the start of another word.
    const auto longer = run({example(), QStringLiteral("--htmlfile=x.html")});
    EXPECT_EQ(longer.status, 64);
    EXPECT_TRUE(longer.err.startsWith(QStringLiteral("velmaris-cli: неизвестный параметр: --htmlfile=x.html\n")));
}

TEST_F(CommandLine, TheStreamedReportIsThePageOfTheWholeReports)
{
    stored = periods(2, 6, 2, 6);
    const QString first = example(QStringLiteral("a.kvl"));
    const QString refused = document(QStringLiteral("b.kvl"), 0, {}, {{2008, 1}});
    const QString company =
        document(QStringLiteral("c.kvl"), 1, {{2010, 5000000}, {2011, 0}, {2012, 10}, {2013, 1}}, {{2010, 6000000}});
    const QStringList inputs{first, refused, company};

    // The page as the window makes it, from every protocol at once.
    std::vector<protocol_report> reports;
    for (const QString& input : inputs) {
        const auto subject = read_kvl_document(input, QStringLiteral(",")).content;
        // The same today as the fixture, so these analyses are the ones the command line makes.
        const auto outcome = run_analysis(subject, stored, {",", 2026, make_date(13, 12, 2026)});
        // The report time and the native path are those run uses, so the expected page can equal
        // the written one byte for byte.
        reports.push_back(make_protocol_report(subject, stored, outcome, QDateTime(QDate(2026, 12, 11), QTime(12, 0)),
                                               QDir::toNativeSeparators(input)));
    }
    // The refused document is on the page too, with its refusal and no protocol.
    const QString whole = protocol_report_html(reports, QLocale(QLocale::Russian, QLocale::Russia));

    const QString file = folder.filePath(QStringLiteral("отчет.html"));
    // b.kvl's refusal makes the status 3, yet the file still holds the page of all three
    // documents.
    EXPECT_EQ(run(inputs + QStringList{QStringLiteral("--html"), file}).status, 3);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), whole.toUtf8());

    // On standard output the page comes alone, without the protocols.
    for (const QString& output : {QStringLiteral("-"), QStringLiteral("/dev/stdout")}) {
        // "-" and "/dev/stdout" both send the page to standard output, --compare adds nothing to
        // it, and the refusal still goes to standard error.
        const auto result = run(inputs + QStringList{QStringLiteral("--compare"), QStringLiteral("--html"), output});
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.out, whole) << output.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("b.kvl: Таблица")));
    }
}

// The legal assessment's lines, as scripts read them; the release figures
// were worked out day by day from the rate table apart from the program.
TEST_F(CommandLine, AssessesEachWindowOnADate)
{
    // Category 0 gets periods 2 and 2, category 1 gets 2 and 6.
    stored = periods(2, 2, 2, 6);
    // The person's arrears are 1 500 000 + 1 500 000 = 3 000 000. The fine is 40 % of that, 1 200
    // 000, and the total is 3 000 000 + 2 202 250 + 1 200 000 = 6 402 250.
    const QString person =
        document(QStringLiteral("person.kvl"), 0, {{2021, 0}, {2022, 0}}, {{2021, 1500000}, {2022, 1500000}});
    // In the company's first window the arrears are 3 × 10 000 000 − 3 × 1 000 000 = 27 000 000.
    // The fine is 40 % of that, 10 800 000, and the total is 27 000 000 + 15 004 275 + 10 800 000
    // = 52 804 275.
    const QString company =
        document(QStringLiteral("company.kvl"), 1, {{2022, 1000000}, {2023, 1000000}, {2024, 1000000}},
                 {{2022, 10000000}, {2023, 10000000}, {2024, 10000000}});
    const QString heading = QStringLiteral("Правовая оценка на 13.12.2026 (ст.ст. 9, 10, 15, 78 УК РФ):\n");
    // In the last case --fine=20 with divisor 2 takes 10 % of the same 27 000 000, giving 2 700
    // 000, and the total is 27 000 000 + 16 538 475 + 2 700 000 = 46 238 475.
    const struct {
        QStringList arguments;
        QString lines;
    } cases[] = {
        {{QStringLiteral(VELMARIS_TEST_DATA "/cli/WorkedExample.kvl")},
         heading + QStringLiteral("2007,2008,2009: окончено 15.07.2010; тогда: 2010 - Крупный размер; применяется: "
                                  "2020 - Допустимая; состава преступления нет (ст. 10 УК РФ)\n"
                                  "2008,2009: окончено 15.07.2010; тогда: 2010 - Крупный размер; применяется: 2020 - "
                                  "Допустимая; состава преступления нет (ст. 10 УК РФ)\n")},
        {{person},
         heading + QStringLiteral("2021,2022: окончено 17.07.2023; тогда: 2020 - Крупный размер; применяется: 2020 - "
                                  "Крупный размер; ч. 1 ст. 198 УК РФ; небольшой тяжести, срок давности 2 года истек "
                                  "17.07.2025\n"
                                  "  освобождение при уплате по 13.12.2026: недоимка 3000000,00 руб, пени 2202250,00 "
                                  "руб, штраф 1200000,00 руб (40 %), итого 6402250,00 руб; ставки известны по "
                                  "27.07.2026\n")},
        {{company},
         heading + QStringLiteral("2022,2023,2024: окончено 28.03.2025; тогда: 2024 - Крупный размер; применяется: "
                                  "2024 - Крупный размер; ч. 1 ст. 199 УК РФ; небольшой тяжести, срок давности 2 года "
                                  "истекает 28.03.2027\n"
                                  "  освобождение при уплате по 13.12.2026: недоимка 27000000,00 руб, пени "
                                  "15004275,00 руб, штраф 10800000,00 руб (40 %), итого 52804275,00 руб; ставки "
                                  "известны по 27.07.2026\n"
                                  "2023,2024: окончено 28.03.2025; тогда: 2024 - Допустимая; применяется: 2024 - "
                                  "Допустимая; состава преступления нет\n")},
        // A due date set by hand, the group, a reduced fine and a later
        // payment; the date option replaces the default of today.
        {{company, QStringLiteral("--due"), QStringLiteral("2024=28.04.2025"), QStringLiteral("--group"),
          QStringLiteral("--fine=20"), QStringLiteral("--fine-divisor"), QStringLiteral("2"),
          QStringLiteral("--pay-date"), QStringLiteral("01.03.2027"), QStringLiteral("--date=01.02.2027")},
         QStringLiteral("Правовая оценка на 01.02.2027 (ст.ст. 9, 10, 15, 78 УК РФ):\n"
                        "2022,2023,2024: окончено 28.04.2025; тогда: 2024 - Крупный размер; применяется: 2024 - "
                        "Крупный размер; ч. 2 ст. 199 УК РФ (п. \"а\"); средней тяжести, срок давности 6 лет "
                        "истекает 28.04.2031\n"
                        "  освобождение при уплате по 01.03.2027: недоимка 27000000,00 руб, пени 16538475,00 руб, "
                        "штраф 2700000,00 руб (20 % / 2), итого 46238475,00 руб; ставки известны по 27.07.2026\n"
                        "2023,2024: окончено 28.04.2025; тогда: 2024 - Допустимая; применяется: 2024 - Допустимая; "
                        "состава преступления нет\n")},
    };
    for (const auto& c : cases) {
        const auto result = run(c.arguments + QStringList{QStringLiteral("--assess")});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.endsWith(c.lines)) << result.out.toStdString();
        // Without --assess the output is the same text minus these lines, so --assess only
        // appends.
        EXPECT_EQ(run(c.arguments).out + c.lines, result.out) << "the protocol comes first, unchanged";
    }

    // Each is refused with 64 before any output: a day that does not exist, --due without a date,
    // a due year of 1991, a fine of 30, a divisor of 0, and a date not written day.month.year.
    for (const QString& bad :
         {QStringLiteral("--date=31.02.2026"), QStringLiteral("--due=2024"), QStringLiteral("--due=1991=01.01.1992"),
          QStringLiteral("--fine=30"), QStringLiteral("--fine-divisor=0"), QStringLiteral("--pay-date=2026-12-13")}) {
        const auto refused = run({person, QStringLiteral("--assess"), bad});
        EXPECT_EQ(refused.status, 64) << bad.toStdString();
        EXPECT_EQ(refused.out, QString()) << bad.toStdString();
    }
}

TEST_F(CommandLine, ReadsACaseFromCsvAndWritesTheTablesOfADocument)
{
    stored = periods(2, 5, 0, 0);
    const QString tables = folder.filePath(QStringLiteral("таблицы дела.csv"));
    // --csv writes the document's tables instead of analysing it, so nothing is printed.
    const auto exported = run({example(), QStringLiteral("--csv"), tables});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.out + exported.err, QString()) << "the tables, not the analysis";
    QFile written(tables);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file opens with the UTF-8 byte order mark, then a header and semicolon-separated rows,
    // starting with the second table's 2007 row.
    EXPECT_TRUE(
        written.readAll().startsWith("\xEF\xBB\xBFТаблица;Год;Сумма\nдолжны были быть уплачены;2007;1000000\n"));
    written.close();

    // The CSV carries no category, so one must be given. With it, the read-back case gives the
    // document's very protocols.
    const auto analysed = run({tables, QStringLiteral("--category"), QStringLiteral("0")});
    EXPECT_EQ(analysed.status, 0);
    EXPECT_EQ(analysed.out, example_protocols) << "the same case as the document";

    QFile bad(folder.filePath(QStringLiteral("плохие.csv")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("неуплаченные;2007;100\nнеуплаченные;20x9;100\n");
    bad.close();
    // A row whose year is not a number stops the load with status 2. The message gives the row
    // counted from 1 and the text that failed.
    const auto refused = run({bad.fileName(), QStringLiteral("--category=1")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, QStringLiteral("Данные не загружены: в файле есть строки, которые не удалось прочитать.\n"
                                          "Строка 2: «20x9» — не год\n"));
}

TEST_F(CommandLine, CsvOptionsThatMakeNoSenseShowTheUsage)
{
    const QString tables = folder.filePath(QStringLiteral("таблицы.csv"));
    const QString document = example(QStringLiteral("дело.kvl"));
    const struct {
        QStringList arguments;
        QString problem;
    } cases[] = {
        {{tables},
         "в файле CSV нет категории дела: укажите --category 0 (физическое лицо) или 1 (юридическое лицо) для " +
             tables},
        {{document, QStringLiteral("--category"), QStringLiteral("2")},
         "--category нужно указать один раз: 0 (физическое лицо) или 1 (юридическое лицо): 2"},
        {{document, example(QStringLiteral("другое.kvl")), QStringLiteral("--csv"), tables},
         "--csv записывает таблицы одного документа: укажите один файл и не указывайте --html, --compare и --assess"},
        {{document, QStringLiteral("--csv"), tables, QStringLiteral("--compare")},
         "--csv записывает таблицы одного документа: укажите один файл и не указывайте --html, --compare и --assess"},
        {{document, QStringLiteral("--csv"), document},
         "таблицы нельзя записать в сам документ «" + QDir::toNativeSeparators(document) + "»: документ был бы утерян"},
    };
    // Each misuse gives 64, the message and a blank line. The tables file is not created, even
    // where --csv named it.
    for (const auto& c : cases) {
        const auto result = run(c.arguments);
        EXPECT_EQ(result.status, 64) << c.problem.toStdString();
        EXPECT_TRUE(result.err.startsWith("velmaris-cli: " + c.problem + "\n\n")) << result.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tables));
    }
    // A document takes the category given too: the example's sums are below an organisation's thresholds.
    const auto as_organisation = run({document, QStringLiteral("--category=1"), QStringLiteral("--periods=2,5,2,5")});
    // With periods given for both categories, the run succeeds.
    EXPECT_EQ(as_organisation.status, 0);
    EXPECT_TRUE(as_organisation.out.contains("Сумма признается как: Допустимая")) << as_organisation.out.toStdString();
}

// The report under a name of 250 bytes is written, and written again; under
// a name longer than a file system takes the message says just that.
TEST_F(CommandLine, AReportNameOfTheLongestLengthsIsWrittenOrNamedTooLong)
{
    // 123 two-byte letters plus ".htm" make 246 + 4 = 250 bytes. 126 letters plus ".html" make 252
    // + 5 = 257, over a 255-byte name limit.
    const QString longest = folder.filePath(QString(123, QChar(u'ж')) + QStringLiteral(".htm"));   // 250 bytes
    const QString too_long = folder.filePath(QString(126, QChar(u'ж')) + QStringLiteral(".html")); // 257 bytes
    if (!file_system_takes(longest))
        GTEST_SKIP() << "the file system here takes no name of this length";
    // The second run replaces the report the first one wrote under the same long name.
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(run({example(), QStringLiteral("--periods=2,5,0,0"), QStringLiteral("--html=") + longest}).status, 0);
    EXPECT_TRUE(QFileInfo(longest).size() > 0);
    // Hidden files are counted too, so anything left beside the report would show as a third
    // entry.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the document and the report";

    const auto failed = run({example(), QStringLiteral("--periods=2,5,0,0"), QStringLiteral("--html=") + too_long});
    // A name refused for its length gives status 2 and a message saying the name is too long.
    EXPECT_EQ(failed.status, 2);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("имя файла слишком длинное"))) << failed.err.toStdString();
}
