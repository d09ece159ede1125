// Writing a .kvl document: the text is made whole, checked to read back,
// and put in place atomically.
#include "app/kvl_document.h"

#include "app/kvl_input_guards.h"
#include "app/kvl_legal_elements.h"
#include "core/editions.h"
#include "core/number_format.h"
#include "core/year_list.h"
#include "fileio/file_access.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

using namespace kvl;

namespace {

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

// An empty text gives an element without content: <name/>. A text of blanks
// alone goes into a CDATA section, as a reader drops the blanks between
// elements.
void append_text_element(QString& out, QLatin1StringView name, const QString& text)
{
    out += u'<';
    out += name;
    if (text.isEmpty()) {
        out += QLatin1StringView("/>");
        return;
    }
    out += u'>';
    if (text.trimmed().isEmpty())
        out += QLatin1StringView("<![CDATA[") + text + QLatin1StringView("]]>");
    else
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

void append_legal_element(QString& out, const legal_element& element)
{
    if (!element.year) {
        append_text_element(out, element.name, from_std(element.text));
        return;
    }
    out += u'<';
    out += element.name;
    out += QStringLiteral(" %1=\"%2\">").arg(due_date_year_attribute).arg(*element.year);
    out += from_std(element.text);
    out += QLatin1StringView("</");
    out += element.name;
    out += u'>';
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
    append_text_element(out, QLatin1StringView("type"),
                        from_std(format_int(content.category ? int{*content.category} : -1)));
    append_text_element(out, QLatin1StringView("name"), content.name);
    append_table(out, QLatin1StringView("debts"), QLatin1StringView("count_debt_items"), content.debts->get_items(),
                 separator);
    append_table(out, QLatin1StringView("liabilities"), QLatin1StringView("count_liabilit_items"),
                 content.liabilities->get_items(), separator);
    if (content.edition != default_edition_id)
        append_text_element(out, QLatin1StringView("edition"), from_std(format_int(content.edition)));
    for (const legal_element& element : legal_elements(content.legal, separator))
        append_legal_element(out, element);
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
