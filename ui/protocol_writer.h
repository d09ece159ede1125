// Writes protocols into a text document, each line on the background of its
// colour value. The document needs no layout and no widget, so a large run
// can be written off the GUI thread and shown when it is complete.
//
// A protocol is one paragraph whose lines are parted by line separators
// (U+2028): a paragraph costs the document far more than a character, and
// the text reads and copies as the same lines.
#pragma once

#include "core/tax_rates_ntrf.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>

#include <cstdint>
#include <map>

class QTextDocument;

// A colour value in the Windows layout (red in the low byte, blue in the third).
QColor color_from_value(std::int32_t value);

class protocol_writer {
public:
    // Appends at the end of `document`; the document changes as one edit.
    explicit protocol_writer(QTextDocument& document);
    ~protocol_writer();
    protocol_writer(const protocol_writer&) = delete;
    protocol_writer& operator=(const protocol_writer&) = delete;

    void show_report(report_information_interface& protocol);

private:
    QTextCursor cursor_;
    // True while the document holds nothing: the first line goes into its
    // empty first block instead of below it.
    bool document_empty_;
    // Lines of one colour in a row are inserted at once; the break before a
    // line carries that line's format, so an empty line keeps its colour too.
    QString run_;
    std::int32_t run_color_ = 0;
    bool run_open_ = false;
    bool run_fills_first_block_ = false;
    std::map<std::int32_t, QTextCharFormat> formats_;

    void flush();
};
