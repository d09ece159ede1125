/*
 * Writes protocol lines in runs: show_report gathers consecutive lines of one colour into run_,
 * and flush inserts each run with a cached background format when the colour changes or the writer
 * is destroyed. The constructor opens an edit block at the document's end and the destructor
 * flushes and closes it, so the whole write is one change.
 */
#include "ui/protocol_writer.h"

#include <QTextDocument>

// For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF; the top byte is dropped.
QColor color_from_value(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

protocol_writer::protocol_writer(QTextDocument& document) : cursor_(&document), document_empty_(document.isEmpty())
{
    cursor_.movePosition(QTextCursor::End);
    cursor_.beginEditBlock();
}

protocol_writer::~protocol_writer()
{
    flush();
    cursor_.endEditBlock();
}

void protocol_writer::show_report(report_information_interface& protocol)
{
    const auto& lines = protocol.get_lines();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::int32_t color = protocol.get_line_color(static_cast<std::int32_t>(k));
        if (run_open_ && color != run_color_)
            flush();
        if (!run_open_) {
            run_open_ = true;
            run_color_ = color;
            run_fills_first_block_ = document_empty_;
        }
        // The very first line goes into the empty block with no break before it; a report's first
        // line starts a new paragraph, and its later lines follow a line separator.
        if (document_empty_)
            document_empty_ = false;
        else
            run_ += k == 0 ? QChar(QChar::LineFeed) : QChar(QChar::LineSeparator);
        const std::string& line = lines[k];
        run_ += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
}

void protocol_writer::flush()
{
    if (!run_open_)
        return;
    auto format = formats_.find(run_color_);
    if (format == formats_.end()) {
        // The background alone; the lines take the document's font.
        QTextCharFormat background;
        background.setBackground(color_from_value(run_color_));
        format = formats_.emplace(run_color_, background).first;
    }
    // Only a run starting in an empty document sets the first block's format, because no break
    // before its first line carries the colour.
    if (run_fills_first_block_)
        cursor_.setBlockCharFormat(format->second);
    if (!run_.isEmpty())
        cursor_.insertText(run_, format->second);
    run_.resize(0);
    run_open_ = false;
}
