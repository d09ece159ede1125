/*
 * Tests the .kvl reader and writer through write_kvl_document, read_kvl_document,
 * parse_kvl_document and kvl_document_xml. Helpers flatten a loaded document into a comparable
 * `contents` value, and turn a parse into an `outcome` holding either that value or the error
 * text. Each test can then compare a whole result with one EXPECT_EQ. The tests cover the exact
 * bytes written, round trips of sums, names, editions and legal settings, and lenient reading of
 * odd values. They also cover refusal of malformed or hostile XML with Russian messages naming
 * file, line and column, and saves that fail while keeping the old file.
 */
#include "app/kvl_document.h"
#include "core/editions.h"
#include "core/year_list.h"
#include "support/app/case_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

// gtest looks PrintTo up by argument-dependent lookup on the printed type, so the QString overload
// sits outside the anonymous namespace. Failures then show names as quoted UTF-8 text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The decimal separator used by most tests, so sums are written like "100,5".
const QString comma = QStringLiteral(",");
// The macro comes from the build and names the folder of prepared .kvl files used by the refusal
// and indentation tests.
const QString data_folder = QStringLiteral(VELMARIS_TEST_DATA);

using row = std::tuple<int, double, int>; // year, sum, id in list order

// Keeps the list's own order, so expected vectors check ordering as well as values. Ids are those
// the list assigned.
std::vector<row> rows(const year_list_item_interface& list)
{
    std::vector<row> result;
    for (const auto& item : list.get_items())
        result.emplace_back(item->get_year(), item->get_sum(), item->get_id());
    return result;
}

// The has_ flags are part of the defaulted comparison, so a category or name that was absent
// differs from one that was present but empty.
struct contents {
    int category = 0;
    bool has_category = false;
    QString name;
    bool has_name = false;
    std::vector<row> debts;
    std::vector<row> liabilities;
    bool operator==(const contents&) const = default;
};

// Only the row counts are printed, not the rows, to keep failure output short for large tables.
void PrintTo(const contents& c, std::ostream* out)
{
    *out << "category " << c.category << (c.has_category ? "" : " (not given)") << ", name \"" << c.name.toStdString()
         << '"' << (c.has_name ? "" : " (not given)") << ", " << c.debts.size() << " debts, " << c.liabilities.size()
         << " liabilities";
}

// An unset category becomes -1 in the snapshot. A category that did not parse therefore compares
// equal to a written -1.
contents contents_of(const kvl_document& document)
{
    const tax_case& c = document.content;
    return {c.category ? int{*c.category} : -1,
            document.has_category,
            c.name,
            document.has_name,
            rows(*c.debts),
            rows(*c.liabilities)};
}

// What a parse gives: the document's contents or the error's message.
using outcome = std::variant<contents, std::string>;

// The file name is fixed as "doc.kvl", which is why expected messages name «doc.kvl». Only
// std::runtime_error becomes an outcome; any other exception escapes and fails the test.
outcome parse(const QByteArray& content, const QString& separator = comma)
{
    try {
        return contents_of(parse_kvl_document(content, QStringLiteral("doc.kvl"), separator));
    } catch (const std::runtime_error& e) {
        return std::string(e.what());
    }
}

// On an error the failure is recorded together with the input, and an empty snapshot is returned
// so the test keeps running.
contents parsed(const QByteArray& content, const QString& separator = comma)
{
    const outcome result = parse(content, separator);
    if (const auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *error << "\n" << content.toStdString();
        return {};
    }
    return std::get<contents>(result);
}

// If the open fails, the failure is recorded and readAll on the unopened file gives an empty
// array.
QByteArray bytes_of(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A document from the first two children of definition_object and the
// children of debts and liabilities.
// Reading the file fails with a message that names it and gives `reason`.
void expect_refused(const QString& path, const std::string& reason)
{
    // Only two parts of the message are checked: the path, with native separators, between «»
    // quotes, and the reason. The rest of the wording may vary.
    try {
        read_kvl_document(path, QStringLiteral(","));
        ADD_FAILURE() << path.toStdString() << " was read";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("«" + QDir::toNativeSeparators(path).toStdString() + "»"), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

// Children are found by position, so the default "<c>0</c>" acts as a table count of zero whatever
// the element is called. For example, kvl("<a/><b/>") is a complete document with empty tables.
QByteArray kvl(const QByteArray& head, const QByteArray& debts = "<c>0</c>", const QByteArray& liabilities = "<c>0</c>")
{
    return "<xml><definition_object>" + head + "<debts>" + debts + "</debts><liabilities>" + liabilities +
           "</liabilities></definition_object></xml>";
}

} // namespace

TEST(KvlDocument, WritesTheElementTreeInYearOrderAndReadsItBack)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("Документы 😀")));
    const QString path = temp.filePath(QStringLiteral("Документы 😀/Отчёт.2010.kvl"));

    // Years are added as 2010, 2008, 2009. The file lists them as 2008, 2009, 2010, and reading
    // back gives ids 1, 2, 3 in that order.
    auto debts = std::make_shared<year_list_item_class>();
    for (auto [year, sum] : {std::pair<std::uint16_t, double>{2010, 300}, {2008, 100.5}, {2009, 200}})
        debts->add_item(std::make_shared<year_item_class>(year, sum));
    write_kvl_document(
        path, document_of(1, QStringLiteral("ООО «Ромашка»"), debts->get_items(), items_of({{2008, 600000}})), comma);

    // Exact bytes are expected: the count comes first in each table, then alternating year and sum
    // elements. 100.5 is written as "100,5", and the «» in the name are written as they are.
    EXPECT_EQ(bytes_of(path).toStdString(), "<xml><definition_object><type>1</type><name>ООО «Ромашка»</name>"
                                            "<debts><count_debt_items>3</count_debt_items>"
                                            "<year>2008</year><sum_taxrate>100,5</sum_taxrate>"
                                            "<year>2009</year><sum_taxrate>200</sum_taxrate>"
                                            "<year>2010</year><sum_taxrate>300</sum_taxrate></debts>"
                                            "<liabilities><count_liabilit_items>1</count_liabilit_items>"
                                            "<year>2008</year><sum_taxrate>600000</sum_taxrate></liabilities>"
                                            "</definition_object></xml>");

    const auto document = read_kvl_document(path, comma);
    const contents expected{1,
                            true,
                            QStringLiteral("ООО «Ромашка»"),
                            true,
                            {{2008, 100.5, 1}, {2009, 200, 2}, {2010, 300, 3}},
                            {{2008, 600000, 1}}};
    EXPECT_EQ(contents_of(document), expected);
    // Parsing the same bytes in memory must give the same snapshot as reading the file.
    EXPECT_EQ(parsed(bytes_of(path)), expected);
}

// Written with one separator and read under the other, sums keep their
// fractions.
TEST(KvlDocument, SumFormatsRoundTrip)
{
    // The text is the expected spelling under the comma separator. read_back differs from sum
    // where 15 significant digits lose precision. For example, 123456789012345678 is written as
    // 1,23456789012346E17 and reads back as 1.23456789012346e17. 0.1 + 0.2 is written as "0,3" and
    // reads back as exactly 0.3.
    const struct {
        double sum;
        std::string text; // with "," as the separator
        double read_back;
    } cases[] = {
        {600000, "600000", 600000},
        {12.5, "12,5", 12.5},
        {-12.5, "-12,5", -12.5},
        {0.0001, "0,0001", 0.0001},
        {0.00005, "5E-5", 0.00005},
        {1e15, "1E15", 1e15},
        {123456789012345678.0, "1,23456789012346E17", 1.23456789012346e17},
        {0.1 + 0.2, "0,3", 0.3},
        {1e308, "1E308", 1e308},
        {std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324", std::numeric_limits<double>::denorm_min()},
        {0, "0", 0},
    };
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("sums.kvl"));
    const QString point = QStringLiteral(".");
    // Each pass writes with one separator and reads with the other. Exact sums in both directions
    // show the reader accepts either separator.
    for (const auto& [written_with, read_with] : {std::pair{comma, point}, {point, comma}}) {
        TItemsYear items;
        for (std::size_t k = 0; k < std::size(cases); ++k)
            items.push_back(std::make_shared<year_item_class>(static_cast<std::uint16_t>(2001 + k), cases[k].sum));
        write_kvl_document(path, document_of(0, QStringLiteral("x"), items, {}), written_with);

        const std::string file = bytes_of(path).toStdString();
        const auto document = read_kvl_document(path, read_with);
        const auto read = document.content.debts->get_items();
        ASSERT_EQ(read.size(), std::size(cases));
        std::size_t at = 0;
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            std::string text = cases[k].text;
            // The cases are spelled with commas, so they are converted for the point pass. "5E-5"
            // and "1E15" have no separator and stay as they are.
            if (written_with == point)
                std::replace(text.begin(), text.end(), ',', '.');
            const std::string element = "<sum_taxrate>" + text + "</sum_taxrate>";
            // Searching from the previous match also checks that the sums appear in the file in
            // case order.
            at = file.find(element, at);
            EXPECT_NE(at, std::string::npos) << element;
            // Equality of doubles is exact: the text must read back to the very same value.
            EXPECT_EQ(read[k]->get_sum(), cases[k].read_back) << text;
        }
    }
}

TEST(KvlDocument, NamesInAnyUnicodeSurvive)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("Имя 😀.kvl"));
    // The names include XML-special characters, tab, CR LF and wide spaces. Raw line ends in text
    // are normalised by the parser, as a later test shows. So "\r\n" surviving here requires the
    // writer to emit CR in a form the parser keeps.
    for (const QString& name : {QStringLiteral("Иванов Иван 😀🇷🇺"), QStringLiteral("A & B <C> \"D\" 'E' ]]>"),
                                QStringLiteral("  отступ\tтабуляция\r\nстроки  "), QStringLiteral("\u00a0x\u3000"),
                                // Blanks alone read back as written, not as no name.
                                QStringLiteral("   "), QStringLiteral("\t \n"), QStringLiteral("\u00a0")}) {
        write_kvl_document(path, document_of(0, name, {}, {}), comma);
        EXPECT_EQ(read_kvl_document(path, comma).content.name, name);
        EXPECT_EQ(parsed(bytes_of(path)).name, name);
    }
}

TEST(KvlDocument, EmptyTablesAndEmptyName)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("empty.kvl"));
    // A category of -1 is written as is, an empty name becomes <name/>, and both tables carry a
    // count of 0 with no pairs.
    write_kvl_document(path, document_of(-1, QString(), {}, {}), comma);
    EXPECT_EQ(bytes_of(path).toStdString(), "<xml><definition_object><type>-1</type><name/>"
                                            "<debts><count_debt_items>0</count_debt_items></debts>"
                                            "<liabilities><count_liabilit_items>0</count_liabilit_items></liabilities>"
                                            "</definition_object></xml>");
    // has_name is true for the empty <name/>. A <type/> without text, by contrast, leaves
    // has_category false.
    const contents expected{-1, true, QString(), true, {}, {}}; // an empty name is a name
    EXPECT_EQ(contents_of(read_kvl_document(path, comma)), expected);
}

TEST(KvlDocument, BrokenFilesAreErrorsNamingTheFile)
{
    // The names are files in the data folder. DoesNotExist.kvl is absent there, which is why the
    // in-memory check below is guarded by QFile::exists.
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"DoesNotExist.kvl", "Не удалось открыть документ"},
        {"EmptyFile.kvl", "повреждён: строка 1, столбец 1: документ пуст"},
        {"NotWellFormed.kvl", "не является правильным XML"},
        {"MissingDefinitionObject.kvl", "повреждён: нет данных дела: категории, наименования и таблиц"},
        {"DefinitionObjectWithOneChild.kvl", "повреждён: не указано наименование"},
        {"MissingDebts.kvl", "повреждён: нет таблицы «Неуплаченные налоги»"},
        {"MissingLiabilities.kvl", "повреждён: нет таблицы «Налоги, которые должны были быть уплачены»"},
        {"EmptyDebts.kvl", "повреждён: в таблице «Неуплаченные налоги» нет числа записей"},
        {"EmptyCountElement.kvl", "повреждён: в таблице «Неуплаченные налоги» не указано число записей"},
        {"FewerPairsThanCount.kvl",
         "повреждён: в таблице «Неуплаченные налоги» меньше записей, чем указано: 2 вместо 3"},
        {"YearWithoutSum.kvl", "повреждён: в таблице «Неуплаченные налоги» меньше записей, чем указано: 0 вместо 1"},
        {"FewerLiabilityPairsThanCount.kvl",
         "повреждён: в таблице «Налоги, которые должны были быть уплачены» меньше записей, чем указано: 1 вместо 2"},
        {"CountFarAboveThePairs.kvl",
         "повреждён: в таблице «Неуплаченные налоги» меньше записей, чем указано: 1 вместо 2147483647"},
        {"DoctypeWithExternalEntity.kvl",
         "повреждён: строка 1, столбец 60: объявление DOCTYPE в документе недопустимо"},
        {"EntityExpansionBomb.kvl", "объявление DOCTYPE в документе недопустимо"},
        {"UndeclaredEntity.kvl", "повреждён: строка 1, столбец 50: текст не является правильным XML"},
        {"NestedDeeperThan16.kvl", "вложенность элементов глубже 16 уровней"},
        {"ElementWith33Attributes.kvl", "повреждён: строка 1, столбец 1: у элемента больше 32 атрибутов"},
        {"EditionUnknown.kvl",
         "повреждён: неизвестная редакция ст.ст. 198, 199 УК РФ «2019»; известны: 2010, 2016, 2017, 2020, 2024"},
        {"EditionEmpty.kvl", "повреждён: не указана редакция ст.ст. 198, 199 УК РФ"},
        {"EditionTwice.kvl", "повреждён: редакция ст.ст. 198, 199 УК РФ указана более одного раза"},
    };
    for (const auto& c : cases) {
        const QString path = QDir(data_folder).filePath(QString::fromLatin1(c.file));
        expect_refused(path, c.reason);
        // Parsing the same bytes in memory must fail too, so each refusal comes from the content
        // and not from opening the file.
        if (QFile::exists(path)) {
            EXPECT_TRUE(std::holds_alternative<std::string>(parse(bytes_of(path))));
        }
    }
}

// A file cut anywhere is an error, never a crash or a part of the document.
TEST(KvlDocument, EveryPrefixOfAValidFileFails)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("full.kvl"));
    write_kvl_document(
        path, document_of(1, QStringLiteral("Имя 😀"), items_of({{2001, 1.5}, {2002, 2}}), items_of({{2001, 3}})),
        comma);
    const QString indented = QDir(data_folder).filePath(QStringLiteral("Indented.kvl"));
    // Two inputs are cut: the compact file the writer produced and the hand-indented Indented.kvl.
    for (const QByteArray& full : {bytes_of(path), bytes_of(indented)}) {
        ASSERT_TRUE(std::holds_alternative<contents>(parse(full)));
        for (qsizetype length = 0; length < full.size(); ++length) {
            const QByteArray prefix = full.left(length);
            // A prefix counts as complete only when the cut removed nothing but trailing
            // whitespace. For example, a file ending in a newline must still parse when just that
            // newline is cut. Every shorter prefix must fail.
            const bool complete = prefix.trimmed() == full.trimmed();
            EXPECT_EQ(std::holds_alternative<contents>(parse(prefix)), complete) << length;
        }
    }
}

TEST(KvlDocument, IndentedFileReadsLikeTheCompactOne)
{
    // The file gives 2009 before 2008. The list holds the rows by year, while ids keep the reading
    // order, so 2008 carries id 2.
    const contents expected{
        1, true, QStringLiteral("ООО «Ромашка»"), true, {{2008, 2500.5, 2}, {2009, 100000, 1}}, {{2008, 3000000, 1}}};
    EXPECT_EQ(contents_of(read_kvl_document(QDir(data_folder).filePath(QStringLiteral("Indented.kvl")), comma)),
              expected);
    EXPECT_EQ(parsed("<xml><definition_object><type>1</type><name>ООО «Ромашка»</name>"
                     "<debts><count_debt_items>2</count_debt_items><year>2009</year><sum_taxrate>100000</sum_taxrate>"
                     "<year>2008</year><sum_taxrate>2500,5</sum_taxrate></debts><liabilities><count_liabilit_items>1"
                     "</count_liabilit_items><year>2008</year><sum_taxrate>3000000</sum_taxrate></liabilities>"
                     "</definition_object></xml>"),
              expected);
}

// Children are found by position, names are checked only for
// definition_object, debts and liabilities, and what does not parse takes a
// fixed value instead of failing.
TEST(KvlDocument, PositionsCountsAndLenientValues)
{
    // In the years case, 70000 keeps its low 16 bits, 70000 − 65536 = 4464, and -1 becomes 65535.
    // "abc" and 99999999999 are not read as numbers and give 0. Sorted by year this yields 0, 0,
    // 4464, 65535, with ids 3, 4, 1, 2 from the reading order.
    const struct {
        const char* what;
        QByteArray file;
        // In the empty-element case, the first <y/> and <s/> have nothing before them and give 0
        // and 0. <y></y> repeats 2001, and the blank <s> </s> repeats 5. Liabilities start afresh,
        // so their first empty sum is 0.
        contents expected;
    } cases[] = {
        {"renamed children, extra pair and element after the count's pairs",
         kvl("<a>1</a><b>Имя</b>", "<n>2</n><p>2001</p><q>1,5</q><p>2002</p><q>2</q><p>2003</p><q>3</q><extra/>",
             "<n>1</n><p>1999</p><q>7</q>"),
         {1, true, "Имя", true, {{2001, 1.5, 1}, {2002, 2, 2}}, {{1999, 7, 1}}}},
        {"category and name without text", kvl("<type/><name></name>"), {0, false, "", true, {}, {}}},
        {"category not a number", kvl("<type>x</type><name>n</name>"), {-1, true, "n", true, {}, {}}},
        {"category out of range", kvl("<type> 5 </type><name>n</name>"), {-1, true, "n", true, {}, {}}},
        {"years keep their low 16 bits, 0 when not a number",
         kvl("<type>0</type><name>n</name>",
             "<c>4</c><y>70000</y><s>1</s><y>-1</y><s>2</s><y>abc</y><s>3</s><y>99999999999</y><s>4</s>"),
         {0, true, "n", true, {{0, 3, 3}, {0, 4, 4}, {4464, 1, 1}, {65535, 2, 2}}, {}}},
        {"sums with either separator, 0 when not a number",
         kvl("<type>0</type><name>n</name>",
             "<c>5</c><y>1</y><s>12.5</s><y>2</y><s>12,5</s><y>3</y><s>abc</s><y>4</y><s>1E3</s><y>5</y><s>1,5,5</s>"),
         {0, true, "n", true, {{1, 12.5, 1}, {2, 12.5, 2}, {3, 0, 3}, {4, 1000, 4}, {5, 0, 5}}, {}}},
        {"an element without text repeats the pair before, 0 in the first",
         kvl("<type>0</type><name>n</name>", "<c>4</c><y/><s/><y>2001</y><s>5</s><y></y><s/><y>2002</y><s> </s>",
             "<c>1</c><y>2003</y><s/>"),
         {0, true, "n", true, {{0, 0, 1}, {2001, 5, 2}, {2001, 5, 3}, {2002, 5, 4}}, {{2003, 0, 1}}}},
        {"a count that is not a number or negative reads no pairs",
         kvl("<type>0</type><name>n</name>", "<c>abc</c><y>2001</y><s>1</s>", "<c>-2</c><y>2001</y><s>1</s>"),
         {0, true, "n", true, {}, {}}},
        {"line ends in text read as the parser normalises them",
         kvl("<type>0</type><name>a\r\nb\rc</name>"),
         {0, true, "a\nb\nc", true, {}, {}}},
        {"comments, attributes and references",
         "<?xml version='1.0' encoding='utf-8' standalone='yes'?><!-- c --><xml a='1'><definition_object>"
         "<type><!-- c -->1</type><name>A &amp; B&#x20;&#1071;</name><debts b=\"2\"><c>1</c><!-- c -->"
         "<y>2001</y><s><![CDATA[2,5]]></s></debts><liabilities><c>0</c></liabilities></definition_object></xml>",
         {1, true, "A & B Я", true, {{2001, 2.5, 1}}, {}}},
        {"tables found anywhere in the document",
         "<root><liabilities><c>1</c><y>2000</y><s>1</s></liabilities><definition_object><t>0</t><n>n</n>"
         "</definition_object><x><debts><c>0</c></debts></x></root>",
         {0, true, "n", true, {}, {{2000, 1, 1}}}},
    };
    // Across the cases, a count of 2 reads only two pairs and ignores the rest. A sum of "1,5,5"
    // gives 0 while "1E3" gives 1000. Tables are found before definition_object or nested in
    // another element.
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.file), c.expected) << c.what;
}

TEST(KvlDocument, ValuesReadAsZeroAreNamed)
{
    // With nothing read as zero, the message is empty.
    const kvl_document clean = parse_kvl_document(kvl("<type>0</type><name>n</name>"), QStringLiteral("a.kvl"), comma);
    EXPECT_EQ(clean.unreadable.message(QStringLiteral("a.kvl")), "");

    // Each value that fell back to 0 is listed with its table, its record number and whether it
    // was the year or the sum. A table count that did not parse is named without a record number.
    const kvl_document read = parse_kvl_document(
        kvl("<type>0</type><name>n</name>", "<c>2</c><y>2019</y><s>1,2,3</s><y>20x9</y><s>5</s>", "<c>x</c>"),
        QStringLiteral("a.kvl"), comma);
    EXPECT_EQ(read.unreadable.message(QStringLiteral("a.kvl")),
              "В документе «a.kvl» есть значения, которые не читаются как числа; они прочитаны как 0:\n"
              "— «Неуплаченные налоги», запись 1: сумма «1,2,3»\n"
              "— «Неуплаченные налоги», запись 2: год «20x9»\n"
              "— «Налоги, которые должны были быть уплачены»: число записей «x»");

    // Twelve unreadable years give a header, ten listed values and a line with the remaining 2.
    // That is twelve lines, hence 11 line breaks.
    QByteArray pairs = "<c>12</c>";
    for (int k = 0; k < 12; ++k)
        pairs += "<y>y</y><s>1</s>";
    const QString many = parse_kvl_document(kvl("<type>0</type><name>n</name>", pairs), QStringLiteral("b.kvl"), comma)
                             .unreadable.message(QStringLiteral("b.kvl"));
    EXPECT_EQ(many.count('\n'), 11) << "ten values and how many more";
    EXPECT_TRUE(many.endsWith("— и еще 2"));
}

TEST(KvlDocument, FailedSaveThrowsAndKeepsTheOldFile)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("Отчёт.kvl"));
    write_kvl_document(path, document_of(0, QStringLiteral("old"), items_of({{2001, 1}}), {}), comma);
    const QByteArray before = bytes_of(path);
    // A regular file where the folder should be stops a save even for root.
    const QString not_a_folder = temp.filePath(QStringLiteral("файл"));
    {
        QFile file(not_a_folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The first case has an empty reason, so any text after the prefix is accepted. The control
    // character, the lone surrogate 0xD800 and U+FFFF are all characters XML cannot carry. DBL_MAX
    // written with 15 significant digits rounds up to 1,79769313486232E308, which is above the
    // largest double. That text could therefore not be read back, so the save is refused.
    const struct {
        QString path;
        QString name;
        double sum;
        std::string reason;
    } cases[] = {
        {not_a_folder + QStringLiteral("/Отчёт.kvl"), QStringLiteral("new"), 1, ""},
        {path, QStringLiteral("a\u0001b"), 1, "наименование содержит управляющие или недопустимые в XML символы"},
        {path, QStringLiteral("a") + QChar(0xD800), 1, "наименование содержит управляющие"},
        {path, QStringLiteral("a") + QChar(0xFFFF), 1, "наименование содержит управляющие"},
        {path, QStringLiteral("new"), std::numeric_limits<double>::quiet_NaN(),
         "сумма за 2001 год не является конечным числом"},
        {path, QStringLiteral("new"), std::numeric_limits<double>::infinity(), "сумма за 2001 год"},
        {path, QStringLiteral("new"), std::numeric_limits<double>::max(),
         "сумма за 2001 год (1,79769313486232E308) не может быть записана так, чтобы прочитаться обратно"},
        {path, QStringLiteral("new"), -std::numeric_limits<double>::max(), "сумма за 2001 год (-1,79769313486232E308)"},
    };
    for (const auto& c : cases) {
        try {
            write_kvl_document(c.path, document_of(0, c.name, items_of({{2001, c.sum}}), {}), comma);
            ADD_FAILURE() << c.path.toStdString() << " was written";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            const std::string start =
                "Не удалось сохранить документ «" + QDir::toNativeSeparators(c.path).toStdString() + "»: ";
            // rfind with position 0 checks that the message starts with the prefix. The reason is
            // then looked for only after it.
            EXPECT_EQ(message.rfind(start, 0), 0u) << message;
            EXPECT_NE(message.find(c.reason, start.size()), std::string::npos) << message;
        }
    }
    kvl_document unknown_edition = document_of(0, QStringLiteral("new"), {}, {});
    // 2019 is outside the known editions the reader lists: 2010, 2016, 2017, 2020, 2024.
    unknown_edition.content.edition = 2019;
    try {
        write_kvl_document(path, unknown_edition, comma);
        ADD_FAILURE() << "an unknown edition was written";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Не удалось сохранить документ «" +
                                             QDir::toNativeSeparators(path).toStdString() +
                                             "»: неизвестная редакция ст.ст. 198, 199 УК РФ «2019»");
    }
    // After every failed save the old bytes are intact. The folder holds only the document and the
    // blocking file, so no temporary copy was left.
    EXPECT_EQ(bytes_of(path), before);
    QStringList files = QDir(temp.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, QStringList({QStringLiteral("Отчёт.kvl"), QStringLiteral("файл")}));
}

// The reader takes every file the writer produces and what a hand edit
// leaves, and refuses what XML forbids: each broken case would read as a
// document if a check were missing.
TEST(KvlDocument, TakesWrittenFilesAndRefusesWhatXmlForbids)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("plain.kvl"));
    write_kvl_document(
        path, document_of(1, QStringLiteral("Иванов 😀\u00a0"), items_of({{2001, 1.5}}), items_of({{2001, 2}})), comma);
    // The file is kept as written: Cyrillic, an emoji and a non-breaking space stored as UTF-8.
    const QByteArray unicode = bytes_of(path);
    write_kvl_document(path, document_of(1, QStringLiteral("A & B <C> ]]> \"D\"\r\n"), {}, {}), comma);
    // Here the writer had to escape &, <, ]]>, quotes and CR LF; the bytes are kept to check the
    // reader takes them.
    const QByteArray escaped = bytes_of(path);
    // The third variant puts a UTF-8 byte order mark before the document, which must still be
    // accepted.
    for (const QByteArray& plain : {unicode, escaped, "\xEF\xBB\xBF" + unicode,
                                    bytes_of(QDir(data_folder).filePath(QStringLiteral("Indented.kvl")))})
        EXPECT_TRUE(std::holds_alternative<contents>(parse(plain))) << plain.toStdString();

    const auto with_name = [](const QByteArray& name) { return kvl("<type>0</type><name>" + name + "</name>"); };
    const QByteArray valid = with_name("n");
    // Each broken input differs from a valid document by one thing. These are "]]>" in text, a
    // control character, bad UTF-8, mismatched or stray tags, a bad element name, and "--" inside
    // a comment. The rest are text or a second element outside the root, and an XML declaration
    // missing a space, repeated, or not at the very start.
    const QByteArray broken[] = {
        with_name("]]>"),
        with_name("a\x01"),
        with_name("\xEF\xBF\xBE"),     // U+FFFE
        with_name("\xC0\x80"),         // overlong
        with_name("\xED\xA0\x80"),     // surrogate
        with_name("\xF4\x90\x80\x80"), // above U+10FFFF
        with_name("\xE2\x82"),         // cut short
        with_name("<b></c>"),
        with_name("<b>"),
        with_name("</b>"),
        with_name("<1/>"),
        with_name("<!-- a -- b -->"),
        with_name("<!-- a --->"),
        "x" + valid,
        valid + "y",
        valid + "<a/>",
        "<?xml version=\"1.0\"encoding=\"UTF-8\"?>" + valid,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml version=\"1.0\"?>" + valid,
        " <?xml version=\"1.0\"?>" + valid,
    };
    for (const QByteArray& file : broken)
        EXPECT_TRUE(std::holds_alternative<std::string>(parse(file))) << file.toStdString();
}

// Parse errors name the line and the column and say what is wrong in Russian,
// whatever the parser's own language.
TEST(KvlDocument, ParseErrorsAreRussianWithLineAndColumn)
{
    const struct {
        QByteArray file;
        std::string message;
    } cases[] = {
        {"", "Документ «doc.kvl» повреждён: строка 1, столбец 1: документ пуст"},
        {" \n<!-- c -->\n", "Документ «doc.kvl» повреждён: строка 3, столбец 1: документ пуст"},
        {"<xml>\n <a>\n  <b></c>",
         "Документ «doc.kvl» повреждён: строка 3, столбец 9: текст не является правильным XML"},
        {"<xml>\n<definition_object>",
         "Документ «doc.kvl» повреждён: строка 2, столбец 19: документ обрывается, не все "
         "элементы закрыты"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.file), outcome(c.message)) << c.file.toStdString();
}

// A document needs four levels and no attributes: a little more is taken, a
// file that goes beyond is refused before it costs anything.
TEST(KvlDocument, DepthAndAttributeLimits)
{
    // The markup is appended after the root element, inside a comment. Its 38 <n> tags therefore
    // add no depth, and the document still reads.
    const auto nested = [](int depth) {
        QByteArray open;
        QByteArray close;
        for (int k = 3; k <= depth; ++k) {
            open += "<n>";
            close.prepend("</n>");
        }
        return kvl("<type>0</type><name>n</name>") + "<!-- " + open + close + " -->";
    };
    // Each value is '>', so a '>' inside a quoted value must not end the tag.
    const auto with_attributes = [](int count) {
        QByteArray attributes;
        for (int k = 0; k < count; ++k)
            attributes += " a" + QByteArray::number(k) + "='>'";
        return "<xml><definition_object" + attributes +
               "><t>0</t><n>n</n><debts><c>0</c></debts><liabilities><c>0"
               "</c></liabilities></definition_object></xml>";
    };
    // The root is level 1 and definition_object level 2, and each k from 3 to depth adds one <n>,
    // so the deepest element sits at level depth. The fixed opening is 110 characters. For depth
    // 17, fifteen <n> of 3 characters end at column 110 + 45 = 155, the column of the refusal.
    const auto deeper = [](int depth) {
        QByteArray open = "<xml><definition_object><type>0</type><name>n</name><debts><c>0</c></debts><liabilities>"
                          "<c>0</c></liabilities>";
        QByteArray close = "</definition_object></xml>";
        for (int k = 3; k <= depth; ++k) {
            open += "<n>";
            close.prepend("</n>");
        }
        return open + close;
    };
    const contents read{0, true, "n", true, {}, {}};
    EXPECT_EQ(parse(deeper(16)), outcome(read));
    EXPECT_EQ(parse(deeper(17)), outcome(std::string("Документ «doc.kvl» повреждён: строка 1, столбец 155: вложенность "
                                                     "элементов глубже 16 уровней")));
    EXPECT_EQ(parse(nested(40)), outcome(read)); // markup in a comment is no element
    EXPECT_EQ(parse(with_attributes(32)), outcome(read));
    // Column 6 is the start of "<definition_object", right after the 5 characters of "<xml>". The
    // tag carrying the attributes is reported by where it begins.
    EXPECT_EQ(
        parse(with_attributes(33)),
        outcome(std::string("Документ «doc.kvl» повреждён: строка 1, столбец 6: у элемента больше 32 атрибутов")));
    // The same count in UTF-16 is looked at decoded.
    const QString wide = QString::fromUtf8(with_attributes(33));
    // FF FE marks UTF-16 little-endian. The code units are copied in host order, which matches
    // that mark on little-endian machines.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    EXPECT_EQ(parse(utf16), outcome(std::string(
                                "Документ «doc.kvl» повреждён: строка 1, столбец 6: у элемента больше 32 атрибутов")));
    // Two attributes in UTF-16 must still read, so the refusal above comes from the count and not
    // from the encoding.
    const QString narrow = QString::fromUtf8(with_attributes(2));
    QByteArray utf16_read("\xFF\xFE");
    utf16_read.append(reinterpret_cast<const char*>(narrow.utf16()), narrow.size() * 2);
    EXPECT_EQ(parse(utf16_read), outcome(read));
}

// Files built to make a parser slow: 10 MB of hostile markup is refused at
// once, 2 MB of markup that is merely plentiful is read in linear time (a
// quadratic step would make the test take minutes).
TEST(KvlDocument, HostileFilesAreReadOrRefusedInLinearTime)
{
    constexpr qsizetype megabyte = 1024 * 1024;
    // The result grows by whole pieces until it reaches size, so it may pass size by less than one
    // piece. That is why the reserve adds piece.size().
    const auto repeated = [](const QByteArray& piece, qsizetype size) {
        QByteArray result;
        result.reserve(size + piece.size());
        while (result.size() < size)
            result += piece;
        return result;
    };
    const QByteArray head = "<xml><definition_object><t>0</t><n>n</n><debts><c>0</c></debts><liabilities><c>0</c>"
                            "</liabilities>";
    const QByteArray tail = "</definition_object></xml>";
    // A single start tag with about 10 MB of attributes. Its '>' is added only in the case below.
    QByteArray many_attributes = "<xml";
    for (int k = 0; many_attributes.size() < 10 * megabyte; ++k)
        many_attributes += " a" + QByteArray::number(k) + "=\"1\"";
    // Exactly 32 attributes, the most a tag may have, so these tags are read however many follow.
    const QByteArray thirty_two_attributes = "<a a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' a10='' a11='' "
                                             "a12='' a13='' a14='' a15='' a16='' a17='' a18='' a19='' a20='' a21='' "
                                             "a22='' a23='' a24='' a25='' a26='' a27='' a28='' a29='' a30='' a31='' "
                                             "a32=''/>";
    // For the four refused cases, the refusal must come at once: deep nesting and unclosed
    // elements stop at level 17, the attribute tag at its 33rd attribute, and an unclosed comment
    // ends the document. The remaining cases are 2 MB of legal but plentiful markup that must
    // read.
    const struct {
        const char* what;
        QByteArray file;
        std::string reason; // empty: the file is read
    } cases[] = {
        {"nested deep", repeated("<a>", 5 * megabyte) + repeated("</a>", 5 * megabyte), "глубже 16 уровней"},
        {"unclosed elements", "<xml><definition_object>" + repeated("<a/><b>", 10 * megabyte), "глубже 16 уровней"},
        {"attributes", many_attributes + ">", "больше 32 атрибутов"},
        {"unclosed comment", head + "<!--" + repeated("<a x='1'>", 10 * megabyte), "документ обрывается"},
        {"tags with all the attributes allowed", head + repeated(thirty_two_attributes, 2 * megabyte) + tail, ""},
        {"siblings", head + repeated("<a/>", 2 * megabyte) + tail, ""},
        {"character references",
         "<xml><definition_object><t>0</t><n>" + repeated("&#x42F;&amp;", 2 * megabyte) +
             "</n><debts><c>0</c></debts><liabilities><c>0</c></liabilities>" + tail,
         ""},
        {"a comment", head + "<!--" + repeated("- ", 2 * megabyte) + "-->" + tail, ""},
    };
    for (const auto& c : cases) {
        const outcome result = parse(c.file);
        // Streaming std::get<std::string> into the message only runs when the expectation fails,
        // that is, when the result already holds a string.
        if (c.reason.empty()) {
            EXPECT_TRUE(std::holds_alternative<contents>(result)) << c.what << ": " << std::get<std::string>(result);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.what;
            EXPECT_NE(std::get<std::string>(result).find(c.reason), std::string::npos)
                << c.what << ": " << std::get<std::string>(result);
        }
    }
}

// The edition is written only when it is not the default one, as the last
// element of definition_object, and comes back as it was.
TEST(KvlDocument, EveryEditionRoundTrips)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("edition.kvl"));
    // One round per known edition, each written with a single debt.
    for (const auto& edition : law_editions()) {
        SCOPED_TRACE(edition.id);
        kvl_document written = document_of(0, QStringLiteral("n"), items_of({{2001, 1}}), {});
        written.content.edition = edition.id;
        write_kvl_document(path, written, comma);
        const std::string file = bytes_of(path).toStdString();
        const std::string tail = "</liabilities></definition_object></xml>";
        // The default edition leaves no edition element, so the file is the same as one written
        // without an edition.
        if (edition.id == default_edition_id) {
            EXPECT_TRUE(file.ends_with(tail)) << file;
            EXPECT_EQ(file.find("edition"), std::string::npos) << file;
        } else {
            EXPECT_TRUE(file.ends_with("</liabilities><edition>" + std::to_string(edition.id) +
                                       "</edition></definition_object></xml>"))
                << file;
        }
        const auto read = read_kvl_document(path, comma);
        EXPECT_EQ(read.content.edition, edition.id);
        EXPECT_EQ(contents_of(read), (contents{0, true, "n", true, {{2001, 1, 1}}, {}}));
    }
}

// A file that is not a regular one is refused before it is opened, and so is
// one too large to be a document; nothing is read from either.
TEST(KvlDocument, ReadsOnlyRegularFilesUpToTheLimit)
{
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("папка.kvl"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString large = temp.filePath(QStringLiteral("большой.kvl"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over kvl_document_max_size is enough to be refused by size, which the message
        // gives as 256 MB. Nothing of the file is read.
        ASSERT_TRUE(file.resize(kvl_document_max_size + 1)); // sparse where the file system allows
    }
    const struct {
        QString path;
        std::string reason;
    } cases[] = {
        {temp.filePath(QStringLiteral("нет.kvl")), "файл не найден"},
        {folder, "это папка, а не файл"},
        {large, "файл больше допустимых 256 МБ"},
    };
    for (const auto& c : cases) {
        try {
            read_kvl_document(c.path, comma);
            ADD_FAILURE() << c.path.toStdString() << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Не удалось открыть документ «" +
                                                 QDir::toNativeSeparators(c.path).toStdString() + "»: " + c.reason);
        }
    }
}

// What the user set for the legal assessment and the release is written
// after the edition, in a fixed order, and read back as it was.
TEST(KvlDocument, LegalSettingsRoundTrip)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("legal.kvl"));
    kvl_document written = document_of(1, QStringLiteral("n"), items_of({{2022, 5}}), {});
    written.content.edition = 2024;
    legal_settings& legal = written.content.legal;
    // The due dates are given as 2023 then 2022. The file lists them by year, with the year as an
    // attribute and the date as DD.MM.YYYY. typed_fine 0 is still written, so a zero differs from
    // no value. typed_penalties 1234.5 uses the separator and becomes "1234,5".
    legal.due_dates = {{2023, make_date(25, 4, 2024)}, {2022, make_date(17, 7, 2023)}};
    legal.group_by_prior_agreement = true;
    legal.assessment_date = make_date(1, 3, 2027);
    legal.pay_date = make_date(31, 12, 2026);
    legal.fine_percent = 20;
    legal.fine_divisor = 2;
    legal.typed_penalties = 1234.5;
    legal.typed_fine = 0;
    write_kvl_document(path, written, comma);
    const std::string file = bytes_of(path).toStdString();
    EXPECT_TRUE(file.ends_with(
        "</liabilities><edition>2024</edition><due_date year=\"2022\">17.07.2023</due_date>"
        "<due_date year=\"2023\">25.04.2024</due_date><group_by_prior_agreement>1</group_by_prior_agreement>"
        "<assessment_date>01.03.2027</assessment_date><pay_date>31.12.2026</pay_date><fine_percent>20</fine_percent>"
        "<fine_divisor>2</fine_divisor><typed_penalties>1234,5</typed_penalties><typed_fine>0</typed_fine>"
        "</definition_object></xml>"))
        << file;

    const legal_settings read = read_kvl_document(path, comma).content.legal;
    ASSERT_EQ(read.due_dates.size(), 2u);
    EXPECT_EQ(read.due_dates[0].year, 2022);
    EXPECT_EQ(read.due_dates[0].date, make_date(17, 7, 2023));
    EXPECT_EQ(read.due_dates[1].year, 2023);
    EXPECT_EQ(read.due_dates[1].date, make_date(25, 4, 2024));
    EXPECT_TRUE(read.group_by_prior_agreement);
    EXPECT_EQ(read.assessment_date, legal.assessment_date);
    EXPECT_EQ(read.pay_date, legal.pay_date);
    EXPECT_EQ(read.fine_percent, 20);
    EXPECT_EQ(read.fine_divisor, 2);
    EXPECT_EQ(read.typed_penalties, 1234.5);
    EXPECT_EQ(read.typed_fine, 0.0);

    // Back to what the rules give: the file is as one without settings.
    written.content.legal = {};
    write_kvl_document(path, written, comma);
    EXPECT_TRUE(bytes_of(path).endsWith("</liabilities><edition>2024</edition></definition_object></xml>"));
}

TEST(KvlDocument, DamagedLegalValuesAreErrorsNamingTheFile)
{
    // Each file carries one bad legal value. For example, 31.02.2023 is not a real date, an ISO
    // date is refused, the fine percent must be 0, 20 or 40, and the divisor must be at least 1.
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"DueDateNotADate.kvl",
         "повреждён: неверное значение «31.02.2023»: срок уплаты налога за 2022 год (ДД.ММ.ГГГГ)"},
        {"DueDateWithoutYear.kvl", "повреждён: у срока уплаты налога не указан год"},
        {"DueDateYearTwice.kvl", "повреждён: срок уплаты налога за 2022 год указан более одного раза"},
        {"GroupFlagNotZeroOrOne.kvl",
         "повреждён: неверное значение «да»: признак группы лиц по предварительному сговору (0 или 1)"},
        {"AssessmentDateEmpty.kvl", "повреждён: не указано значение: дата оценки (ДД.ММ.ГГГГ)"},
        {"AssessmentDateTwice.kvl", "повреждён: дата оценки указан(а) более одного раза"},
        {"PayDateInIsoForm.kvl", "повреждён: неверное значение «2026-12-31»: дата уплаты (ДД.ММ.ГГГГ)"},
        {"FinePercentThirty.kvl", "повреждён: неверное значение «30»: ставка штрафа (0, 20 или 40)"},
        {"FineDivisorZero.kvl", "повреждён: неверное значение «0»: делитель штрафа (целое число от 1)"},
        {"TypedPenaltiesNegative.kvl", "повреждён: неверное значение «-5»: пени по расчету налогового органа"},
        {"TypedFineNotASum.kvl", "повреждён: неверное значение «1,2,3»: штраф по расчету налогового органа"},
    };
    for (const auto& c : cases) {
        const QString path = QDir(data_folder).filePath(QStringLiteral("legal/") + QString::fromLatin1(c.file));
        expect_refused(path, c.reason);
    }
}

// A value the reader would refuse is not written either.
TEST(KvlDocument, RefusesToWriteLegalValuesItCouldNotRead)
{
    // Each lambda breaks one field the reader would refuse. kvl_document_xml signals these with
    // std::invalid_argument, not the std::runtime_error of reading.
    const std::vector<std::function<void(legal_settings&)>> breaks{
        [](legal_settings& legal) { legal.fine_percent = 30; },
        [](legal_settings& legal) { legal.fine_divisor = 0; },
        [](legal_settings& legal) { legal.typed_fine = -1; },
        [](legal_settings& legal) { legal.typed_penalties = std::numeric_limits<double>::infinity(); },
    };
    for (const auto& make_broken : breaks) {
        kvl_document document = document_of(1, QStringLiteral("n"), {}, {});
        make_broken(document.content.legal);
        EXPECT_THROW(kvl_document_xml(document, comma), std::invalid_argument);
    }
}
