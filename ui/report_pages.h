// The report page laid out on paper: each table that fits on a page is kept
// on one page (a window's protocol is never split), and every page is
// numbered "Стр. N из M" at its foot. Shared by the PDF writer and the print
// module.
#pragma once

#include <QString>
#include <QtGlobal>

class QPagedPaintDevice;
class QTextDocument;

// Lays the page out in `document` for the device's pages, tables moved where
// they must not be split; returns the height of the text on a page, which
// leaves room for the page numbers at the foot.
qreal lay_out_report(QTextDocument& document, QPagedPaintDevice& device, const QString& html);

// Whether the layout holds the whole page: its coordinates are fixed-point
// numbers that end at about 33.5 million units, past which a long page would
// be laid out over itself or not at all.
bool laid_out_whole(const QTextDocument& document);

// Paints the page onto the device's pages, from its first page on. The page
// is laid out at `layout_dpi` whatever the device's resolution (a printer's
// 1200 dpi leaves room for some 2,600 A4 pages, 300 dpi for over 10,000) and
// painted scaled. Returns false, painting nothing, when the page is too long
// to be laid out whole.
bool paint_report_pages(QPagedPaintDevice& device, const QString& html, int layout_dpi = 300);
