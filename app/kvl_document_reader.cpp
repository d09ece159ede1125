// Reading a .kvl document: one pass of a stream reader that keeps only the
// values it needs, so that a large file costs no document tree.
#include "app/kvl_document.h"

#include "app/kvl_input_guards.h"
#include "app/kvl_legal_elements.h"
#include "core/categories.h"
#include "core/editions.h"
#include "core/number_format.h"
#include "core/year_list.h"
#include "fileio/file_access.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

using namespace kvl;

namespace {

// Text that is only blanks (Unicode ones too) is layout, not a value, as
// documents have always been read; CDATA is always text.
bool is_value_text(const QXmlStreamReader& xml)
{
    // CDATA counts even when it holds only blanks, so a name written as blanks in a CDATA section
    // is read back as written.
    if (xml.isCDATA())
        return true;
    const QStringView text = xml.text();
    // The first-character test settles most values without trimming; "  12 " starts with a blank
    // and trims to "12", so it is kept, while a line break with indentation trims to nothing and
    // is dropped.
    return !text.isEmpty() && (!text.front().isSpace() || !text.trimmed().isEmpty());
}

// Appends as UTF-8; numbers, the bulk of a document, are plain ASCII.
void append_utf8(std::string& out, QStringView text)
{
    // Grows the string by one byte per UTF-16 unit and copies ASCII straight in; at the first unit
    // of 0x80 or above it cuts back to the bytes already written and converts the rest at once, so
    // "1€" keeps "1" and appends the three UTF-8 bytes of "€".
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(text.size()));
    // Taken after the resize and used only until the resize below, after which the loop returns at
    // once.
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
    // Set once, at the first start tag of this name; later elements of the same name are read as
    // ordinary elements.
    bool found = false;
    // Also the position of the child being read, counted from 1, so the end handlers learn which
    // child closed.
    int children = 0; // direct child elements so far
    std::string text; // of the current child, UTF-8
    // Stays false for a child whose text is only blanks, which the tables and the definition read
    // as no value.
    bool has_text = false;
};

// Collects one year table: its first child is the record count, then years and sums alternate,
// each sum closing a pair; list() checks the pairs against the count once the whole document has
// been read.
struct table_reader {
    table_reader(QLatin1StringView name, const QString& table_caption, unreadable_values* noted)
        : element(name), caption(table_caption), unreadable(noted)
    {
    }

    tracked_element element;
    QString caption; // in the user's words
    bool count_has_text = false;
    std::int32_t count = 0;
    // The last year and sum read; they persist from pair to pair, which is how a year or sum
    // element without text repeats the value of the pair before.
    std::uint16_t year = 0;
    double sum = 0;
    std::vector<std::pair<std::uint16_t, double>> pairs;
    unreadable_values* unreadable = nullptr;

    void end_child(std::string_view decimal_separator)
    {
        // Position 1 is the count, 2 and 3 form pair 1, 4 and 5 pair 2; (position - 2) / 2 is the
        // pair from 0, so position 5 gives (5 - 2) / 2 = 1, the second pair.
        const int position = element.children;
        if (position == 1) {
            count_has_text = element.has_text;
            if (count_has_text)
                count = read_or_zero(parse_int32(element.text), QStringLiteral("«%1»: число записей").arg(caption));
            return;
        }
        // No reserve from the count: a file may claim far more pairs than it holds.
        if (!count_has_text || (position - 2) / 2 >= count)
            return;
        // Only children of the first `count` pairs get here, so a negative count or one without
        // text admits none.
        const QString entry = QStringLiteral("«%1», запись %2: ").arg(caption).arg((position - 2) / 2 + 1);
        // Even positions are years, odd ones sums; a year only sets the pending value, so a year
        // with no sum after it adds no pair. Through the cast a year of 70000 becomes 70000 -
        // 65536 = 4464.
        if (position % 2 == 0) {
            if (element.has_text) // the low 16 bits
                year =
                    static_cast<std::uint16_t>(read_or_zero(parse_int32(element.text), entry + QStringLiteral("год")));
        } else {
            if (element.has_text)
                sum = read_or_zero(parse_decimal(element.text, decimal_separator), entry + QStringLiteral("сумма"));
            // Added for every admitted sum element, with or without text, with the last year and
            // sum read.
            pairs.emplace_back(year, sum);
        }
    }

    // A value that does not read is 0, as it always was, and is noted.
    template <class Number>
    Number read_or_zero(const std::optional<Number>& value, const QString& what) const
    {
        if (value)
            return *value;
        // The noted text is the raw text of the child just closed, so the message shows what the
        // file held.
        unreadable->note(what, element.text);
        return Number{};
    }

    std::shared_ptr<year_list_item_interface> list(const QString& file_name) const
    {
        if (!element.found)
            fail_structure(file_name, QStringLiteral("нет таблицы «%1»").arg(caption));
        if (element.children == 0)
            fail_structure(file_name, QStringLiteral("в таблице «%1» нет числа записей").arg(caption));
        if (!count_has_text)
            fail_structure(file_name, QStringLiteral("в таблице «%1» не указано число записей").arg(caption));
        // Pairs never outnumber the count, since later children are dropped, so this asks for an
        // exact match; a negative count asks for none.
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
        // The block is complete before any address is taken and is not changed afterwards, so each
        // pointer stays valid while the shared block lives.
        for (year_item_class& item : *block)
            items.emplace_back(block, &item);
        auto result = std::make_shared<year_list_item_class>();
        result->add_items(items);
        return result;
    }
};

// Hands each stream token to start_element, characters or end_element, which track open elements
// by depth and pass each closed child to the definition or a table; document() then checks the
// collected values and builds the result.
class kvl_reader {
public:
    kvl_reader(const QByteArray& content, const QString& file_name, const QString& decimal_separator)
        : xml_(content), file_name_(file_name), separator_(decimal_separator.toStdString())
    {
        // As the document model read them: prefixes are part of the name.
        xml_.setNamespaceProcessing(false);
    }

    // raiseError ends the loop, since the reader then reports atEnd, and the error with its line
    // and column becomes the exception.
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
                // Blank text between elements is skipped, so it neither marks a child as having
                // text nor adds to its value.
                if (is_value_text(xml_))
                    characters();
                break;
            case QXmlStreamReader::DTD:
                xml_.raiseError(QStringLiteral("объявление DOCTYPE в документе недопустимо"));
                break;
            // An entity reference that the reader reports as a token of its own instead of
            // resolving it is refused.
            case QXmlStreamReader::EntityReference:
                xml_.raiseError(QStringLiteral("ссылка на сущность «&%1;» недопустима").arg(xml_.name()));
                break;
            default: // the declaration, comments and processing instructions
                break;
            }
        }
        if (xml_.hasError())
            fail_at(file_name_, xml_.lineNumber(), xml_.columnNumber(), parse_error_text());
        // Reached only when the stream read without error; document() may still throw for missing
        // parts.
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
        // Slots are indexed by depth, the root at 1; depth_ is that of the current element, so
        // depth_ - 1 is its parent's slot and only direct children of a tracked element see one.
        return depth_ > 0 ? open_at_depth_[static_cast<std::size_t>(depth_ - 1)] : nullptr;
    }

    void start_element()
    {
        any_element_ = true;
        if (++depth_ > max_depth) {
            xml_.raiseError(QStringLiteral("вложенность элементов глубже %1 уровней").arg(max_depth));
            return;
        }
        // With namespace processing off this includes any prefix, so <x:debts> is not taken for
        // <debts>.
        const QStringView name = xml_.qualifiedName();
        if (tracked_element* element = parent()) {
            ++element->children;
            // Each child starts with empty text, so text of an earlier sibling never carries over.
            element->text.clear();
            element->has_text = false;
            if (element == &definition_)
                start_definition_child(name);
        }
        // Tracked names are matched at any depth, not only under definition_object; an element can
        // be a child of definition_ and a table at once, as debts is when it is the third child.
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
            // Text may arrive in several tokens, for instance around a comment, so "1<!--x-->2"
            // collects "12".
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
        // Clearing the slot stops the children of a later element at this depth from being taken
        // for those of a tracked element that has closed.
        open_at_depth_[static_cast<std::size_t>(depth_)] = nullptr;
        --depth_;
    }

    void start_definition_child(QStringView name)
    {
        // Category and name are taken by position 1 and 2, whatever their tags are called; edition
        // and the legal elements are recognized by name only from the third child on.
        const bool after_name = definition_.children > 2;
        child_is_edition_ = after_name && name == QLatin1StringView("edition");
        child_is_legal_ = after_name && is_legal_element(name);
        if (!child_is_legal_)
            return;
        // Kept until the child's end tag, when its text is known; nested elements do not reset
        // these, as only direct children get here.
        legal_child_name_ = name.toString();
        const auto attributes = xml_.attributes();
        legal_child_year_ = attributes.hasAttribute(due_date_year_attribute)
                                ? std::optional<QString>(attributes.value(due_date_year_attribute).toString())
                                : std::nullopt;
    }

    void end_definition_child()
    {
        const std::optional<std::string> text =
            definition_.has_text ? std::optional<std::string>(definition_.text) : std::nullopt;
        // children still equals the closing child's position, since grandchildren are counted on
        // their own parent.
        if (definition_.children == 1)
            category_ = text;
        else if (definition_.children == 2)
            name_ = text.value_or(std::string()); // present, even if empty: the document's name
        else if (child_is_edition_) {
            // An edition element without text still counts, so a lone empty one is reported as not
            // given and a second one as given twice.
            ++editions_;
            edition_ = text;
        } else if (child_is_legal_) {
            legal_.take(legal_child_name_, legal_child_year_, text);
        }
    }

    int edition_id() const
    {
        // No edition element means the default; one whose text parses to a known id gives that id;
        // every other case throws, showing at most 20 characters of the trimmed text and the known
        // ids.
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
        // Only the first two children are required here; the edition is checked next and the
        // tables after it, so an edition error is reported before a table error.
        if (definition_.children < 2)
            fail_structure(file_name_, definition_.children == 0 ? QStringLiteral("не указаны категория и наименование")
                                                                 : QStringLiteral("не указано наименование"));
        kvl_document result;
        result.content.edition = edition_id();
        result.content.legal = legal_.settings();
        result.has_category = category_.has_value();
        // A category that does not parse becomes -1 and, unlike counts, years and sums, is not
        // noted as unreadable.
        if (category_)
            result.content.category = face_of_index(parse_int32(*category_).value_or(-1));
        result.has_name = name_.has_value();
        if (name_)
            result.content.name = QString::fromStdString(*name_);
        result.content.debts = debts_.list(file_name_);
        result.content.liabilities = liabilities_.list(file_name_);
        // Both tables note into this one list in the reader, so it is copied into the result as a
        // whole.
        result.unreadable = unreadable_;
        return result;
    }

    QXmlStreamReader xml_;
    QString file_name_;
    std::string separator_;
    // Depth of the current element, the root being 1 and 0 outside any element.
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
    bool child_is_legal_ = false;
    QString legal_child_name_;
    std::optional<QString> legal_child_year_;
    // Built after file_name_ and separator_, which it is given, because members are constructed in
    // declaration order.
    legal_elements_reader legal_{file_name_, separator_};
    int editions_ = 0;
    std::optional<std::string> edition_;

    unreadable_values unreadable_;
    // Declared after unreadable_, whose address each table keeps for noting values.
    table_reader debts_{QLatin1StringView("debts"), QStringLiteral("Неуплаченные налоги"), &unreadable_};
    table_reader liabilities_{QLatin1StringView("liabilities"),
                              QStringLiteral("Налоги, которые должны были быть уплачены"), &unreadable_};
};

} // namespace

kvl_document parse_kvl_document(const QByteArray& content, const QString& file_name, const QString& decimal_separator)
{
    // The raw bytes are checked first, so the stream reader never meets a tag with too many
    // attributes.
    check_attribute_counts(content, file_name);
    return kvl_reader(content, file_name, decimal_separator).read();
}

kvl_document read_kvl_document(const QString& path, const QString& decimal_separator)
{
    QByteArray content;
    try {
        // A failure to read, a file that is not regular or one over the size limit comes as
        // file_access_error and is turned into one message naming the native path.
        content = read_regular_file(path, kvl_document_max_size);
    } catch (const file_access_error& e) {
        fail(QStringLiteral("Не удалось открыть документ «%1»: %2").arg(native(path), e.reason()));
    }
    return parse_kvl_document(content, native(path), decimal_separator);
}
