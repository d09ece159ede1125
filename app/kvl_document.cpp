#include "app/kvl_document.h"

#include "core/editions.h"
#include "core/number_format.h"
#include "core/year_list.h"
#include "core/categories.h"
#include "fileio/file_access.h"

#include <QDir>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// A document needs four levels (xml, definition_object, debts, year); deeper
// nesting is refused before it costs anything.
constexpr int max_depth = 16;
// A document needs no attributes, yet some are allowed; the parser checks
// them for duplicates in quadratic time, so there must not be many.
constexpr int max_attributes = 32;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

[[noreturn]] void fail_structure(const QString& file_name, const QString& reason)
{
    fail(QStringLiteral("Документ «%1» повреждён: %2").arg(file_name, reason));
}

[[noreturn]] void fail_at(const QString& file_name, qint64 line, qint64 column, const QString& reason)
{
    fail_structure(file_name,
                   QStringLiteral("строка %1, столбец %2: %3").arg(line).arg(std::max<qint64>(column, 1)).arg(reason));
}

// --- Attribute count, checked before parsing --------------------------------

template <class Char>
bool ascii_at(std::basic_string_view<Char> text, std::size_t at, std::string_view ascii)
{
    if (text.size() - std::min(at, text.size()) < ascii.size())
        return false;
    for (std::size_t k = 0; k < ascii.size(); ++k)
        if (text[at + k] != static_cast<Char>(ascii[k]))
            return false;
    return true;
}

template <class Char>
std::size_t find_ascii(std::basic_string_view<Char> text, std::string_view ascii, std::size_t from)
{
    Char pattern[16] = {};
    for (std::size_t k = 0; k < ascii.size(); ++k)
        pattern[k] = static_cast<Char>(ascii[k]);
    return text.find(std::basic_string_view<Char>(pattern, ascii.size()), from);
}

// Where the first tag with more than max_attributes attributes starts. Only
// markup is looked at: comments, CDATA and processing instructions are
// skipped, quoted values too. A DOCTYPE ends the look: the reader refuses it
// before it reaches anything behind it.
template <class Char>
std::optional<std::size_t> overfull_tag(std::basic_string_view<Char> text)
{
    constexpr auto npos = std::basic_string_view<Char>::npos;
    std::size_t pos = 0;
    for (;;) {
        pos = text.find(static_cast<Char>('<'), pos);
        if (pos == npos)
            return std::nullopt;
        const auto skip_to = [&](std::string_view start, std::string_view end) {
            if (!ascii_at(text, pos, start))
                return false;
            const std::size_t found = find_ascii(text, end, pos + start.size());
            pos = found == npos ? text.size() : found + end.size();
            return true;
        };
        const Char next = pos + 1 < text.size() ? text[pos + 1] : Char();
        if (next == static_cast<Char>('!') || next == static_cast<Char>('?')) {
            if (skip_to("<!--", "-->") || skip_to("<![CDATA[", "]]>") || skip_to("<?", "?>"))
                continue;
            return std::nullopt; // a DOCTYPE, or broken markup the reader stops at
        }
        const std::size_t tag = pos++;
        int attributes = 0;
        while (pos < text.size() && text[pos] != static_cast<Char>('>')) {
            const Char c = text[pos];
            if (c == static_cast<Char>('"') || c == static_cast<Char>('\'')) {
                const std::size_t close = text.find(c, pos + 1);
                if (close == npos)
                    return std::nullopt;
                pos = close + 1;
                continue;
            }
            if (c == static_cast<Char>('=') && ++attributes > max_attributes)
                return tag;
            ++pos;
        }
    }
}

// Line and column (from 1) of a position; UTF-8 continuation bytes do not count.
template <class Char>
std::pair<qint64, qint64> line_and_column(std::basic_string_view<Char> text, std::size_t at)
{
    qint64 line = 1;
    qint64 column = 1;
    for (std::size_t k = 0; k < at; ++k) {
        const auto c = static_cast<std::uint32_t>(text[k]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if (sizeof(Char) > 1 || (c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

void check_attribute_counts(const QByteArray& content, const QString& file_name)
{
    // Every encoding a reader takes writes "=" with the byte 0x3D: with few of
    // them in the whole file no tag can hold too many attributes. memchr
    // skips the long stretches without one far faster than a loop.
    const char* at = content.constData();
    const char* const end = at + content.size();
    int equals = 0;
    while (equals <= max_attributes && (at = static_cast<const char*>(std::memchr(at, '=', end - at))) != nullptr) {
        ++equals;
        ++at;
    }
    if (equals <= max_attributes)
        return;
    const auto refuse = [&](auto text, std::size_t at) {
        const auto [line, column] = line_and_column(text, at);
        fail_at(file_name, line, column, QStringLiteral("у элемента больше %1 атрибутов").arg(max_attributes));
    };
    const auto encoding = QStringDecoder::encodingForData(content, u'<');
    if (encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1) {
        // UTF-16 and UTF-32 are looked at decoded.
        QStringDecoder decode(*encoding);
        const QString text = decode(content);
        const std::u16string_view view(reinterpret_cast<const char16_t*>(text.constData()),
                                       static_cast<std::size_t>(text.size()));
        if (const auto at = overfull_tag(view))
            refuse(view, *at);
        return;
    }
    const std::string_view view(content.constData(), static_cast<std::size_t>(content.size()));
    if (const auto at = overfull_tag(view))
        refuse(view, *at);
}

// --- Reading ---------------------------------------------------------------

// Text that is only blanks (Unicode ones too) is layout, not a value, as
// documents have always been read; CDATA is always text.
bool is_value_text(const QXmlStreamReader& xml)
{
    if (xml.isCDATA())
        return true;
    const QStringView text = xml.text();
    return !text.isEmpty() && (!text.front().isSpace() || !text.trimmed().isEmpty());
}

// Appends as UTF-8; numbers, the bulk of a document, are plain ASCII.
void append_utf8(std::string& out, QStringView text)
{
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(text.size()));
    char* ascii = out.data() + start;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        if (c >= 0x80) {
            out.resize(start + static_cast<std::size_t>(k));
            out += text.sliced(k).toUtf8().toStdString();
            return;
        }
        ascii[k] = static_cast<char>(c);
    }
}

// The first element of a name in document order and the texts of its direct
// children, taken by position as the reader meets them.
struct tracked_element {
    explicit tracked_element(QLatin1StringView element_name) : name(element_name) {}

    QLatin1StringView name;
    bool found = false;
    int children = 0; // direct child elements so far
    std::string text; // of the current child, UTF-8
    bool has_text = false;
};

struct table_reader {
    table_reader(QLatin1StringView name, const QString& table_caption) : element(name), caption(table_caption) {}

    tracked_element element;
    QString caption; // in the user's words
    bool count_has_text = false;
    std::int32_t count = 0;
    std::uint16_t year = 0;
    double sum = 0;
    std::vector<std::pair<std::uint16_t, double>> pairs;

    void end_child(std::string_view decimal_separator)
    {
        const int position = element.children;
        if (position == 1) {
            count_has_text = element.has_text;
            if (count_has_text)
                count = parse_int32(element.text).value_or(0);
            return;
        }
        // No reserve from the count: a file may claim far more pairs than it holds.
        if (!count_has_text || (position - 2) / 2 >= count)
            return;
        if (position % 2 == 0) {
            if (element.has_text)
                year = static_cast<std::uint16_t>(parse_int32(element.text).value_or(0)); // the low 16 bits
        } else {
            if (element.has_text)
                sum = parse_decimal(element.text, decimal_separator).value_or(0.0);
            pairs.emplace_back(year, sum);
        }
    }

    std::shared_ptr<year_list_item_interface> list(const QString& file_name) const
    {
        if (!element.found)
            fail_structure(file_name, QStringLiteral("нет таблицы «%1»").arg(caption));
        if (element.children == 0)
            fail_structure(file_name, QStringLiteral("в таблице «%1» нет числа записей").arg(caption));
        if (!count_has_text)
            fail_structure(file_name, QStringLiteral("в таблице «%1» не указано число записей").arg(caption));
        if (pairs.size() < static_cast<std::size_t>(std::max(count, 0)))
            fail_structure(file_name, QStringLiteral("в таблице «%1» меньше записей, чем указано: %2 вместо %3")
                                          .arg(caption)
                                          .arg(pairs.size())
                                          .arg(count));
        // The entries live in one block that the last of them frees: a large
        // table is one allocation, not one for every entry.
        auto block = std::make_shared<std::vector<year_item_class>>();
        block->reserve(pairs.size());
        for (const auto& [pair_year, pair_sum] : pairs)
            block->emplace_back(pair_year, pair_sum);
        TItemsYear items;
        items.reserve(block->size());
        for (year_item_class& item : *block)
            items.emplace_back(block, &item);
        auto result = std::make_shared<year_list_item_class>();
        result->add_items(items);
        return result;
    }
};

class kvl_reader {
public:
    kvl_reader(const QByteArray& content, const QString& file_name, const QString& decimal_separator)
        : xml_(content), file_name_(file_name), separator_(decimal_separator.toStdString())
    {
        // As the document model read them: prefixes are part of the name.
        xml_.setNamespaceProcessing(false);
    }

    kvl_document read()
    {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                start_element();
                break;
            case QXmlStreamReader::EndElement:
                end_element();
                break;
            case QXmlStreamReader::Characters:
                if (is_value_text(xml_))
                    characters();
                break;
            case QXmlStreamReader::DTD:
                xml_.raiseError(QStringLiteral("объявление DOCTYPE в документе недопустимо"));
                break;
            case QXmlStreamReader::EntityReference:
                xml_.raiseError(QStringLiteral("ссылка на сущность «&%1;» недопустима").arg(xml_.name()));
                break;
            default: // the declaration, comments and processing instructions
                break;
            }
        }
        if (xml_.hasError())
            fail_at(file_name_, xml_.lineNumber(), xml_.columnNumber(), parse_error_text());
        return document();
    }

private:
    QString parse_error_text() const
    {
        switch (xml_.error()) {
        case QXmlStreamReader::CustomError:
            return xml_.errorString(); // ours, in Russian
        case QXmlStreamReader::PrematureEndOfDocumentError:
            return any_element_ ? QStringLiteral("документ обрывается, не все элементы закрыты")
                                : QStringLiteral("документ пуст");
        case QXmlStreamReader::UnexpectedElementError:
            return QStringLiteral("неожиданный элемент");
        case QXmlStreamReader::NotWellFormedError:
        case QXmlStreamReader::NoError:
            break;
        }
        return QStringLiteral("текст не является правильным XML");
    }

    // The tracked element whose direct child is the current element, if any.
    tracked_element* parent() const
    {
        return depth_ > 0 ? open_at_depth_[static_cast<std::size_t>(depth_ - 1)] : nullptr;
    }

    void start_element()
    {
        any_element_ = true;
        if (++depth_ > max_depth) {
            xml_.raiseError(QStringLiteral("вложенность элементов глубже %1 уровней").arg(max_depth));
            return;
        }
        const QStringView name = xml_.qualifiedName();
        if (tracked_element* element = parent()) {
            ++element->children;
            element->text.clear();
            element->has_text = false;
            if (element == &definition_)
                child_is_edition_ = definition_.children > 2 && name == QLatin1StringView("edition");
        }
        for (tracked_element* element : {&definition_, &debts_.element, &liabilities_.element}) {
            if (!element->found && name == element->name) {
                element->found = true;
                open_at_depth_[static_cast<std::size_t>(depth_)] = element;
            }
        }
    }

    void characters()
    {
        if (tracked_element* element = parent()) {
            append_utf8(element->text, xml_.text());
            element->has_text = true;
        }
    }

    void end_element()
    {
        if (tracked_element* element = parent()) {
            if (element == &definition_)
                end_definition_child();
            else
                (element == &debts_.element ? debts_ : liabilities_).end_child(separator_);
        }
        open_at_depth_[static_cast<std::size_t>(depth_)] = nullptr;
        --depth_;
    }

    void end_definition_child()
    {
        const std::optional<std::string> text =
            definition_.has_text ? std::optional<std::string>(definition_.text) : std::nullopt;
        if (definition_.children == 1)
            category_ = text;
        else if (definition_.children == 2)
            name_ = text;
        else if (child_is_edition_) {
            ++editions_;
            edition_ = text;
        }
    }

    int edition_id() const
    {
        if (editions_ == 0)
            return default_edition_id;
        const QString article = QStringLiteral("редакция ст.ст. 198, 199 УК РФ");
        if (editions_ > 1)
            fail_structure(file_name_, article + QStringLiteral(" указана более одного раза"));
        if (!edition_)
            fail_structure(file_name_, QStringLiteral("не указана ") + article);
        const auto id = parse_int32(*edition_);
        if (!id || !find_edition(*id)) {
            QStringList known;
            for (const auto& edition : law_editions())
                known << QString::number(edition.id);
            fail_structure(file_name_, QStringLiteral("неизвестная %1 «%2»; известны: %3")
                                           .arg(article, QString::fromStdString(*edition_).trimmed().left(20),
                                                known.join(QStringLiteral(", "))));
        }
        return *id;
    }

    kvl_document document() const
    {
        if (!definition_.found)
            fail_structure(file_name_, QStringLiteral("нет данных дела: категории, наименования и таблиц"));
        if (definition_.children < 2)
            fail_structure(file_name_, definition_.children == 0 ? QStringLiteral("не указаны категория и наименование")
                                                                 : QStringLiteral("не указано наименование"));
        kvl_document result;
        result.content.edition = edition_id();
        result.has_category = category_.has_value();
        if (category_)
            result.content.category = face_of_index(parse_int32(*category_).value_or(-1));
        result.has_name = name_.has_value();
        if (name_)
            result.content.name = QString::fromStdString(*name_);
        result.content.debts = debts_.list(file_name_);
        result.content.liabilities = liabilities_.list(file_name_);
        return result;
    }

    QXmlStreamReader xml_;
    QString file_name_;
    std::string separator_;
    int depth_ = 0;
    bool any_element_ = false;
    // Which tracked element is open at each depth; the elements are found in
    // document order, so at most one is open at a depth.
    // (One more than the deepest allowed: the element that is refused.)
    std::array<tracked_element*, max_depth + 2> open_at_depth_{};

    tracked_element definition_{QLatin1StringView("definition_object")};
    std::optional<std::string> category_;
    std::optional<std::string> name_;
    bool child_is_edition_ = false;
    int editions_ = 0;
    std::optional<std::string> edition_;

    table_reader debts_{QLatin1StringView("debts"), QStringLiteral("Неуплаченные налоги")};
    table_reader liabilities_{QLatin1StringView("liabilities"),
                              QStringLiteral("Налоги, которые должны были быть уплачены")};
};

// --- Writing ---------------------------------------------------------------

// What XML 1.0 can carry: tab, line ends and everything from U+0020 except
// unpaired surrogates, U+FFFE and U+FFFF.
bool fits_xml(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

// Escaped as documents have always been written: "<" and "&" always, ">" only
// after "]]", a carriage return as a reference so that it is not read back as
// a line feed; quotes stay as they are.
void append_escaped(QString& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'<')
            out += QLatin1StringView("&lt;");
        else if (c == u'&')
            out += QLatin1StringView("&amp;");
        else if (c == u'>' && i >= 2 && text[i - 1] == u']' && text[i - 2] == u']')
            out += QLatin1StringView("&gt;");
        else if (c == u'\r')
            out += QLatin1StringView("&#xd;");
        else
            out += c;
    }
}

// An empty text gives an element without content: <name/>.
void append_text_element(QString& out, QLatin1StringView name, const QString& text)
{
    out += u'<';
    out += name;
    if (text.isEmpty()) {
        out += QLatin1StringView("/>");
        return;
    }
    out += u'>';
    append_escaped(out, text);
    out += QLatin1StringView("</");
    out += name;
    out += u'>';
}

QString from_std(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The sum's text, when it reads back as a finite number that is written the
// same way again; a sum near the largest double rounds to a text beyond it.
std::string sum_text(const year_item_interface& item, const std::string& decimal_separator)
{
    const double sum = item.get_sum();
    if (!std::isfinite(sum))
        throw std::invalid_argument(
            QStringLiteral("сумма за %1 год не является конечным числом").arg(item.get_year()).toStdString());
    std::string text = format_general15(sum, decimal_separator);
    const auto read_back = parse_decimal(text, decimal_separator);
    if (!read_back || !std::isfinite(*read_back) || format_general15(*read_back, decimal_separator) != text)
        throw std::invalid_argument(QStringLiteral("сумма за %1 год (%2) не может быть записана так, чтобы "
                                                   "прочитаться обратно без искажения")
                                        .arg(item.get_year())
                                        .arg(from_std(text))
                                        .toStdString());
    return text;
}

void append_table(QString& out, QLatin1StringView name, QLatin1StringView count_name, const TItemsYear& items,
                  const std::string& decimal_separator)
{
    out += u'<';
    out += name;
    out += u'>';
    std::int64_t count = 0;
    for (const auto& item : items)
        count += item ? 1 : 0;
    append_text_element(out, count_name, from_std(format_int(count)));
    for (const auto& item : items) {
        if (!item)
            continue;
        const std::string sum = sum_text(*item, decimal_separator);
        append_text_element(out, QLatin1StringView("year"), from_std(format_int(item->get_year())));
        append_text_element(out, QLatin1StringView("sum_taxrate"), from_std(sum));
    }
    out += QLatin1StringView("</");
    out += name;
    out += u'>';
}

} // namespace

kvl_document parse_kvl_document(const QByteArray& content, const QString& file_name, const QString& decimal_separator)
{
    check_attribute_counts(content, file_name);
    return kvl_reader(content, file_name, decimal_separator).read();
}

kvl_document read_kvl_document(const QString& path, const QString& decimal_separator)
{
    QByteArray content;
    try {
        content = read_regular_file(path, kvl_document_max_size);
    } catch (const file_access_error& e) {
        fail(QStringLiteral("Не удалось открыть документ «%1»: %2").arg(native(path), e.reason()));
    }
    return parse_kvl_document(content, native(path), decimal_separator);
}

QByteArray kvl_document_xml(const kvl_document& document, const QString& decimal_separator)
{
    const tax_case& content = document.content;
    if (!fits_xml(content.name))
        throw std::invalid_argument("наименование содержит управляющие или недопустимые в XML символы");
    if (!find_edition(content.edition))
        throw std::invalid_argument(
            QStringLiteral("неизвестная редакция ст.ст. 198, 199 УК РФ «%1»").arg(content.edition).toStdString());
    const std::string separator = decimal_separator.toStdString();

    QString out = QStringLiteral("<xml><definition_object>");
    append_text_element(out, QLatin1StringView("type"), from_std(format_int(content.category ? int{*content.category} : -1)));
    append_text_element(out, QLatin1StringView("name"), content.name);
    append_table(out, QLatin1StringView("debts"), QLatin1StringView("count_debt_items"), content.debts->get_items(),
                 separator);
    append_table(out, QLatin1StringView("liabilities"), QLatin1StringView("count_liabilit_items"),
                 content.liabilities->get_items(), separator);
    if (content.edition != default_edition_id)
        append_text_element(out, QLatin1StringView("edition"), from_std(format_int(content.edition)));
    out += QLatin1StringView("</definition_object></xml>");
    return out.toUtf8();
}

void write_kvl_document(const QString& path, const kvl_document& document, const QString& decimal_separator)
{
    const auto refuse = [&](const QString& reason) {
        fail(QStringLiteral("Не удалось сохранить документ «%1»: %2").arg(native(path), reason));
    };
    QByteArray content;
    try {
        content = kvl_document_xml(document, decimal_separator);
    } catch (const std::invalid_argument& e) {
        refuse(QString::fromUtf8(e.what()));
    }
    try {
        write_file_atomically(path, content);
    } catch (const file_access_error& e) {
        refuse(e.reason());
    }
}
