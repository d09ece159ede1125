#include "ui/report_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <limits>
#include <optional>
#include <utility>

namespace {

// The heading right before a table, if there is one: it goes with the table.
std::optional<QTextBlock> heading_before(const QTextDocument& document, const QTextTable& table)
{
    const QTextBlock before = document.findBlock(table.firstPosition() - 1);
    if (before.isValid() && before.blockFormat().headingLevel() > 0)
        return before;
    return std::nullopt;
}

// The top and the bottom of a table as far as the layout has gone: the top of
// its first cell's text and the top of the text after it. Block positions
// lay out only the document up to them, where a table's frame would have the
// whole document laid out.
std::pair<qreal, qreal> extent_of(const QTextDocument& document, const QTextTable& table)
{
    const auto* layout = document.documentLayout();
    const QTextBlock first = table.cellAt(0, 0).firstCursorPosition().block();
    const QTextBlock after = document.findBlock(table.lastPosition() + 1);
    return {layout->blockBoundingRect(first).top(), layout->blockBoundingRect(after).top()};
}

// Moves each table that would cross the foot of a page, yet fits on one with
// its heading, to the top of the next page, the heading with it. Tables are
// looked at in order; a move lays out again only the text up to the next
// table, so that a long page takes no longer than its length.
void keep_tables_on_one_page(QTextDocument& document, qreal page_height)
{
    auto* layout = document.documentLayout();
    const auto page_of = [page_height](qreal y) { return static_cast<long long>(y / page_height); };
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        const auto [table_top, bottom] = extent_of(document, *table);
        const auto heading = heading_before(document, *table);
        const qreal top = heading ? layout->blockBoundingRect(*heading).top() : table_top;
        const bool fits_on_a_page = bottom - top < page_height;
        const bool crosses_a_page = page_of(top) != page_of(bottom - 1);
        // A table longer than a page still starts on its heading's page.
        const bool heading_left_behind = heading && page_of(top) != page_of(table_top);
        if (!(fits_on_a_page && crosses_a_page) && !heading_left_behind)
            continue;
        if (heading) {
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(*heading).mergeBlockFormat(format);
        } else {
            QTextTableFormat format = table->format();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            table->setFormat(format);
        }
    }
}

} // namespace

namespace {

// 8 points at the layout's resolution, in pixels: a painter's font in points
// would be taken at the resolution of the device painted on.
QFont footer_font(const QTextDocument& document, const QPaintDevice& layout_device)
{
    QFont font = document.defaultFont();
    font.setPixelSize(qRound(8.0 * layout_device.logicalDpiY() / 72.0));
    return font;
}

} // namespace

qreal lay_out_report(QTextDocument& document, QPagedPaintDevice& device, const QString& html)
{
    document.setHtml(html);
    document.documentLayout()->setPaintDevice(&device);
    // The painter's coordinates: device pixels from the corner of the printable area.
    const qreal footer_height = QFontMetricsF(footer_font(document, device), &device).height() * 2;
    const QSizeF body(device.width(), device.height() - footer_height);
    document.setPageSize(body);
    keep_tables_on_one_page(document, body.height());
    // The moves laid out again only what came before each next table: the
    // text after them is laid out afresh, where the moves have put it.
    document.markContentsDirty(0, document.characterCount());
    return body.height();
}

bool laid_out_whole(const QTextDocument& document)
{
    // Past the end of the range the positions wrap round: they stop growing.
    constexpr qreal end_of_range = std::numeric_limits<int>::max() / 64.0;
    const auto* layout = document.documentLayout();
    qreal top = 0;
    for (auto item = document.rootFrame()->begin(); !item.atEnd(); ++item) {
        const QRectF box = item.currentFrame() ? layout->frameBoundingRect(item.currentFrame())
                                               : layout->blockBoundingRect(item.currentBlock());
        if (box.top() < top || box.bottom() < box.top())
            return false;
        top = box.top();
    }
    return layout->documentSize().height() >= top && layout->documentSize().height() < end_of_range;
}

bool paint_report_pages(QPagedPaintDevice& device, const QString& html, int layout_dpi)
{
    // Laid out on a device of its own that is never painted on: the same
    // pages at the layout's resolution.
    QBuffer nowhere;
    QPdfWriter layout_device(&nowhere);
    layout_device.setResolution(layout_dpi);
    layout_device.setPageLayout(device.pageLayout());
    QTextDocument document;
    const qreal body_height = lay_out_report(document, layout_device, html);
    if (!laid_out_whole(document))
        return false;
    const qreal width = layout_device.width();
    const qreal height = layout_device.height();
    const int pages = document.pageCount();
    QPainter painter(&device);
    const qreal scale = device.width() / width;
    painter.scale(scale, scale);
    const QFont footer = footer_font(document, layout_device);
    for (int number = 0; number < pages; ++number) {
        if (number > 0)
            device.newPage();
        const QRectF shown(0, number * body_height, width, body_height);
        painter.save();
        painter.translate(0, -shown.top());
        document.drawContents(&painter, shown);
        painter.restore();
        painter.setFont(footer);
        painter.drawText(QRectF(0, body_height, width, height - body_height), Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Стр. %1 из %2").arg(number + 1).arg(pages));
    }
    return true;
}
