#include "ui/report_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <optional>

namespace {

// The heading right before a table, if there is one: it goes with the table.
std::optional<QTextBlock> heading_before(const QTextDocument& document, const QTextTable& table)
{
    const QTextBlock before = document.findBlock(table.firstPosition() - 1);
    if (before.isValid() && before.blockFormat().headingLevel() > 0)
        return before;
    return std::nullopt;
}

// Moves each table that would cross the foot of a page, yet fits on one with
// its heading, to the top of the next page, the heading with it. Tables are
// looked at in order, the layout brought up to date after each move.
void keep_tables_on_one_page(QTextDocument& document, qreal page_height)
{
    auto* layout = document.documentLayout();
    const auto page_of = [page_height](qreal y) { return static_cast<long long>(y / page_height); };
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        document.pageCount(); // lays out what a previous move has changed
        const QRectF box = layout->frameBoundingRect(table);
        const auto heading = heading_before(document, *table);
        const qreal top = heading ? layout->blockBoundingRect(*heading).top() : box.top();
        const bool fits_on_a_page = box.bottom() - top < page_height;
        const bool crosses_a_page = page_of(top) != page_of(box.bottom() - 1);
        // A table longer than a page still starts on its heading's page.
        const bool heading_left_behind = heading && page_of(top) != page_of(box.top());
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

QFont footer_font(const QTextDocument& document)
{
    QFont font = document.defaultFont();
    font.setPointSizeF(8);
    return font;
}

} // namespace

qreal lay_out_report(QTextDocument& document, QPagedPaintDevice& device, const QString& html)
{
    document.setHtml(html);
    document.documentLayout()->setPaintDevice(&device);
    // The painter's coordinates: device pixels from the corner of the printable area.
    const qreal footer_height = QFontMetricsF(footer_font(document), &device).height() * 2;
    const QSizeF body(device.width(), device.height() - footer_height);
    document.setPageSize(body);
    keep_tables_on_one_page(document, body.height());
    return body.height();
}

void paint_report_pages(QPagedPaintDevice& device, const QString& html)
{
    QTextDocument document;
    const qreal body_height = lay_out_report(document, device, html);
    const qreal width = device.width();
    const int pages = document.pageCount();
    QPainter painter(&device);
    for (int number = 0; number < pages; ++number) {
        if (number > 0)
            device.newPage();
        const QRectF shown(0, number * body_height, width, body_height);
        painter.save();
        painter.translate(0, -shown.top());
        document.drawContents(&painter, shown);
        painter.restore();
        painter.setFont(footer_font(document));
        painter.drawText(QRectF(0, body_height, width, device.height() - body_height), Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Стр. %1 из %2").arg(number + 1).arg(pages));
    }
}
