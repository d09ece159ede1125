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

// Paints the page onto the device's pages, from its first page on.
void paint_report_pages(QPagedPaintDevice& device, const QString& html);
