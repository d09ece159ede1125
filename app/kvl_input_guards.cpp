/*
 * Turns failures into std::runtime_error with Russian messages that name the file, with line and
 * column where known, and refuses, before any XML reading, a document with a tag of more than
 * max_attributes attributes. The check first counts "=" bytes and stops as soon as there are more
 * than max_attributes; only then is the text scanned tag by tag, raw for UTF-8, Latin-1 or an
 * unknown encoding, otherwise decoded first. The scanner and the line count are templates, so
 * bytes and UTF-16 units share one code. unreadable_values gathers the numbers read as 0 and
 * builds the single message shown for them.
 */
#include "app/kvl_input_guards.h"

#include "app/kvl_document.h"

#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

namespace kvl {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

void fail_structure(const QString& file_name, const QString& reason)
{
    fail(QStringLiteral("Документ «%1» повреждён: %2").arg(file_name, reason));
}

void fail_at(const QString& file_name, qint64 line, qint64 column, const QString& reason)
{
    // A column below 1 is shown as 1.
    fail_structure(file_name,
                   QStringLiteral("строка %1, столбец %2: %3").arg(line).arg(std::max<qint64>(column, 1)).arg(reason));
}

namespace {

template <class Char>
bool ascii_at(std::basic_string_view<Char> text, std::size_t at, std::string_view ascii)
{
    // The position is clamped to the size before subtracting, so a position past the end leaves 0
    // characters instead of wrapping around.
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
    // Widened into a buffer of 16 characters, enough for the ends looked for here: "-->", "]]>"
    // and "?>".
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
            // An unclosed comment, CDATA section or instruction moves to the end, and the next
            // search ends the scan with nothing found.
            pos = found == npos ? text.size() : found + end.size();
            return true;
        };
        const Char next = pos + 1 < text.size() ? text[pos + 1] : Char();
        if (next == static_cast<Char>('!') || next == static_cast<Char>('?')) {
            if (skip_to("<!--", "-->") || skip_to("<![CDATA[", "]]>") || skip_to("<?", "?>"))
                continue;
            return std::nullopt; // a DOCTYPE, or broken markup the reader stops at
        }
        // Any other tag, end tags included, has its "=" signs outside quotes counted up to ">": <a
        // x="1" y='p=q'> counts 2, the sign inside the quotes not.
        const std::size_t tag = pos++;
        int attributes = 0;
        while (pos < text.size() && text[pos] != static_cast<Char>('>')) {
            const Char c = text[pos];
            if (c == static_cast<Char>('"') || c == static_cast<Char>('\'')) {
                const std::size_t close = text.find(c, pos + 1);
                // An unclosed quote ends the scan with nothing found.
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
    // In UTF-8 a byte 10xxxxxx continues a character, so "é", bytes 0xC3 0xA9, counts one column;
    // in UTF-16 every unit counts, so a character outside the BMP counts two.
    qint64 line = 1;
    qint64 column = 1;
    for (std::size_t k = 0; k < at; ++k) {
        const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(text[k]));
        if (c == '\n') {
            ++line;
            column = 1;
        } else if (sizeof(Char) > 1 || (c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

} // namespace

void check_attribute_counts(const QByteArray& content, const QString& file_name)
{
    // Every encoding a reader takes writes "=" with the byte 0x3D: with few of
    // them in the whole file no tag can hold too many attributes. memchr
    // skips the long stretches without one far faster than a loop.
    const char* at = content.constData();
    const char* const end = at + content.size();
    int equals = 0;
    // Counting stops at max_attributes + 1 signs, so a file with many of them is not scanned
    // through here.
    while (equals <= max_attributes && (at = static_cast<const char*>(std::memchr(at, '=', end - at))) != nullptr) {
        ++equals;
        ++at;
    }
    if (equals <= max_attributes)
        return;
    const auto refuse = [&](auto text, std::size_t offset) {
        const auto [line, column] = line_and_column(text, offset);
        fail_at(file_name, line, column, QStringLiteral("у элемента больше %1 атрибутов").arg(max_attributes));
    };
    // Judged from a byte order mark or from how the expected first character "<" is encoded;
    // UTF-8, Latin-1 and no finding all go to the byte scan below.
    const auto encoding = QStringDecoder::encodingForData(content, u'<');
    if (encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1) {
        // UTF-16 and UTF-32 are looked at decoded.
        QStringDecoder decode(*encoding);
        const QString text = decode(content);
        // QChar is a 16-bit unit like char16_t, so the decoded text is viewed in place without a
        // copy.
        const std::u16string_view view(reinterpret_cast<const char16_t*>(text.constData()),
                                       static_cast<std::size_t>(text.size()));
        if (const auto tag = overfull_tag(view))
            refuse(view, *tag);
        return;
    }
    const std::string_view view(content.constData(), static_cast<std::size_t>(content.size()));
    if (const auto tag = overfull_tag(view))
        refuse(view, *tag);
}

} // namespace kvl

void unreadable_values::note(const QString& what, const std::string& text)
{
    // count grows for every value, kept or not; only the first `kept` get an entry, and a shown
    // text over 20 characters is cut to 20 plus "…".
    if (++count > kept)
        return;
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    first.push_back(what +
                    QStringLiteral(" «%1»").arg(shown.size() > 20 ? shown.left(20) + QStringLiteral("…") : shown));
}

QString unreadable_values::message(const QString& file_name) const
{
    if (count == 0)
        return {};
    QString text = QStringLiteral("В документе «%1» есть значения, которые не читаются как числа; они прочитаны как 0:")
                       .arg(file_name);
    for (const QString& value : first)
        text += QStringLiteral("\n— ") + value;
    // With 13 noted and 10 kept, the list ends with a line for the remaining 13 - 10 = 3.
    if (count > first.size())
        text += QStringLiteral("\n— и еще %1").arg(count - first.size());
    return text;
}
