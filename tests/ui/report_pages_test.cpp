// The report laid out on A4 pages: each window's protocol stays on one page,
// and no table cell breaks inside a number or a word.
#include "ui/report_pages.h"

#include "app/analysis_run.h"
#include "app/protocol_report.h"
#include "support/app/case_data.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// Thirteen years of an organisation: more windows than fit on a page, and
// every table of the report.
QString long_report()
{
    year_sums debts;
    year_sums liabilities;
    for (int year = 2012; year <= 2024; ++year) {
        debts.push_back({year, (year - 2005) * 1500000.0});
        liabilities.push_back({year, (year - 2005) * 4000000.0});
    }
    const auto limitations = periods(2, 2, 2, 6);
    auto subject = case_of(1, debts, liabilities, QStringLiteral("ООО «Ромашка и партнёры»"));
    subject.edition = 2024;
    const auto outcome = run_analysis(subject, limitations, {",", 2026, make_date(13, 12, 2026)});
    return protocol_report_html(
        {make_protocol_report(subject, limitations, outcome, QDateTime(QDate(2026, 12, 13), QTime(9, 0)))},
        QLocale(QLocale::Russian, QLocale::Russia));
}

long long page_of(qreal y, qreal page_height) { return static_cast<long long>(y / page_height); }

} // namespace

TEST(ReportPages, ProtocolsStayOnOnePageAndCellsBreakOnlyBetweenWords)
{
    // Where Qt finds no font at all (its offscreen platform under Wine), text
    // has no true widths to lay out with.
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << "no fonts to lay the report out with";
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(300); // as the report is laid out for paper
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QTextDocument document;
    const qreal page_height = lay_out_report(document, writer, long_report());
    ASSERT_GT(document.pageCount(), 3);

    const auto* layout = document.documentLayout();
    int protocols = 0;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        ASSERT_NE(table, nullptr);
        const QString first_cell = table->cellAt(0, 0).firstCursorPosition().block().text();
        if (first_cell.startsWith(QStringLiteral("Расчет финансовых лет")) ||
            first_cell.startsWith(QStringLiteral("Редакция"))) {
            ++protocols;
            const QRectF box = layout->frameBoundingRect(table);
            EXPECT_EQ(page_of(box.top(), page_height), page_of(box.bottom() - 1, page_height))
                << first_cell.toStdString();
        }
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                for (QTextBlock block = cell.firstCursorPosition().block();
                     block.isValid() && block.position() < cell.lastPosition(); block = block.next()) {
                    const QTextLayout* lines = block.layout();
                    const QString text = block.text();
                    for (int k = 0; k + 1 < lines->lineCount(); ++k) {
                        const QTextLine line = lines->lineAt(k);
                        const int end = line.textStart() + line.textLength();
                        EXPECT_TRUE(end > 0 && text.at(end - 1).isSpace())
                            << "broken inside a word: «" << text.left(end).toStdString() << "|"
                            << text.mid(end).toStdString() << "»";
                    }
                }
            }
        }
    }
    EXPECT_EQ(protocols, 12); // a table per window, each kept whole
}

namespace {

QString numbered_lines(int count)
{
    QString html = QStringLiteral("<html><body>");
    for (int line = 1; line <= count; ++line)
        html += QStringLiteral("<p>Строка %1</p>").arg(line);
    return html + QStringLiteral("</body></html>");
}

} // namespace

// The layout's coordinates end at about 33.5 million units: at a resolution
// high enough a few thousand lines reach past it, and the page is refused
// instead of painted over itself or left blank.
TEST(ReportPages, APageTooLongForTheLayoutIsRefusedUnpainted)
{
    const QString html = numbered_lines(3000);
    struct resolution_case {
        int dpi;
        bool whole;
    };
    for (const auto [dpi, whole] : {resolution_case{300, true}, resolution_case{100000, false}}) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(dpi);
        QTextDocument document;
        lay_out_report(document, writer, html);
        EXPECT_EQ(laid_out_whole(document), whole) << dpi << " dpi";

        QBuffer painted;
        painted.open(QIODevice::WriteOnly);
        QPdfWriter target(&painted);
        target.setPageSize(QPageSize(QPageSize::A4));
        EXPECT_EQ(paint_report_pages(target, html, dpi), whole) << dpi << " dpi";
        EXPECT_EQ(painted.data().isEmpty(), !whole) << dpi << " dpi";
    }
}
