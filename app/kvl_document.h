// The .kvl document: category, name and the two year tables as XML.
//
// The file is UTF-8 without an XML declaration and without text between the
// elements:
//   <xml><definition_object><type>0</type><name>…</name>
//     <debts><count_debt_items>n</count_debt_items><year>…</year><sum_taxrate>…</sum_taxrate>…</debts>
//     <liabilities><count_liabilit_items>n</count_liabilit_items>…</liabilities>
//     <edition>2016</edition>
//   </definition_object></xml>
// Integers are plain decimal; sums are in the general form with at most 15
// significant digits and the regional decimal separator. <edition> is written
// only for an edition other than the default one, so that documents of the
// default edition stay as they always were. What the user set for the legal
// assessment and the release follows in optional elements of its own (see
// app/kvl_legal_elements.h); a case without such settings has none of them.
//
// Errors are std::runtime_error with a Russian message (UTF-8) that names the
// file.
#pragma once

#include "app/tax_case.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The values of a document that do not read as numbers: each is taken as 0,
// as documents always were, and the user is told which.
struct unreadable_values {
    static constexpr std::size_t kept = 10;
    // "«Неуплаченные налоги», запись 2: год «20x9»": the first `kept` of them.
    std::vector<QString> first;
    std::size_t count = 0;

    void note(const QString& what, const std::string& text);
    // "В документе «…» есть значения, которые не читаются как числа; они
    // прочитаны как 0: ...": one message for them all; empty when none.
    QString message(const QString& file_name) const;
};

struct kvl_document {
    tax_case content;
    // Whether the file's category and name elements had text: a document
    // without one leaves the window's selector or name box as it was. The
    // writer ignores both; an empty name is written as an element without text.
    bool has_category = true;
    bool has_name = true;
    unreadable_values unreadable{};
};

// Larger documents are refused before they are read.
inline constexpr std::int64_t kvl_document_max_size = 256 * 1024 * 1024;

// Reads the whole file into fresh lists; throws when the file cannot be read,
// is not a regular file, is larger than kvl_document_max_size, is not
// well-formed XML, has a DOCTYPE, nests deeper than a document ever needs, or
// lacks an element or pair that it needs, and then returns nothing at all.
// Values that do not parse are no error: the category becomes -1, a count,
// year or sum 0 (noted in `unreadable`); a year or sum element without text
// repeats the value of the pair before (0 in the first pair). A name element
// is the document's name even when empty. An edition that is unknown, empty or
// given twice is an error, and so is a damaged or repeated value of the
// legal assessment's elements.
// `decimal_separator` is the regional one; "," and "." are accepted as well.
kvl_document read_kvl_document(const QString& path, const QString& decimal_separator);

// As read_kvl_document, for a file's content; `file_name` is used in messages.
kvl_document parse_kvl_document(const QByteArray& content, const QString& file_name, const QString& decimal_separator);

// Writes atomically: a failed write leaves the previous file as it was. Throws
// before touching the file when the name holds characters that XML cannot
// carry (control characters other than tab and line ends, unpaired
// surrogates, U+FFFE, U+FFFF), the edition is unknown, or a sum's text would
// not read back as the same finite number, since such a file could not be
// read back.
void write_kvl_document(const QString& path, const kvl_document& document, const QString& decimal_separator);

// The file's content as write_kvl_document writes it. Throws std::invalid_argument
// with the Russian reason for the cases above.
QByteArray kvl_document_xml(const kvl_document& document, const QString& decimal_separator);
