#include "platform/kit/report_pages.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "platform/kit/report_layout.h"
#include "platform/win/cp437.h"

namespace kit {
namespace {

QString toQt(const std::string& text) { return QString::fromStdString(win::cp437ToUtf8(text)); }

QFont reportFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8);
    font.setWeight(QFont::Normal);
    return font;
}

struct Measured {
    std::vector<QString> headers;
    std::vector<std::vector<QString>> rows;
    std::vector<double> widths;  // each with the gap after it
};

Measured measure(QPrinter& printer, const ReportContent& content) {
    const QFontMetricsF metrics(reportFont(), &printer);
    const double gap = metrics.horizontalAdvance(QStringLiteral("  "));
    Measured m;
    m.widths.assign(content.headers.size(), 0.0);
    for (std::size_t c = 0; c < content.headers.size(); ++c) {
        m.headers.push_back(toQt(content.headers[c]));
        m.widths[c] = metrics.horizontalAdvance(m.headers.back());
    }
    m.rows.reserve(content.rows.size());
    for (const auto& row : content.rows) {
        std::vector<QString> texts;
        texts.reserve(content.headers.size());
        for (std::size_t c = 0; c < content.headers.size(); ++c) {
            texts.push_back(c < row.size() ? toQt(row[c]) : QString());
            m.widths[c] = std::max(m.widths[c], metrics.horizontalAdvance(texts.back()));
        }
        m.rows.push_back(std::move(texts));
    }
    for (double& width : m.widths) width += gap;
    return m;
}

double pageWidth(QPrinter& printer) {
    return printer.pageLayout().paintRectPixels(printer.resolution()).width();
}

}  // namespace

void orientReport(QPrinter& printer, const ReportContent& content) {
    printer.setPageOrientation(QPageLayout::Portrait);
    const Measured m = measure(printer, content);
    if (reportNeedsLandscape(m.widths, pageWidth(printer))) printer.setPageOrientation(QPageLayout::Landscape);
}

void paintReport(QPrinter& printer, const ReportContent& content) {
    const Measured m = measure(printer, content);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const std::vector<ReportBand> bands = reportBands(m.widths, page.width());

    QPainter painter;
    if (!painter.begin(&printer)) return;
    painter.setFont(reportFont());
    const QFontMetricsF metrics(reportFont(), &printer);
    const double line = std::ceil(metrics.height() * 1.25);
    const double bodyTop = line * 3;        // title, a blank line, headings
    const double bodyBottom = page.height() - line * 2;  // a blank line, footer
    const int rowsPerPage = std::max(1, static_cast<int>((bodyBottom - bodyTop) / line));
    const int rowCount = static_cast<int>(m.rows.size());
    const int chunks = std::max(1, (rowCount + rowsPerPage - 1) / rowsPerPage);
    const QString title = toQt(content.title);
    const int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    int pageNumber = 0;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        for (const ReportBand& band : bands) {
            if (pageNumber > 0) printer.newPage();
            ++pageNumber;
            painter.drawText(QRectF(0, 0, page.width(), line), Qt::AlignHCenter | Qt::AlignVCenter, title);

            double x = 0;
            for (int c = band.firstColumn; c < band.firstColumn + band.columnCount; ++c) {
                const double width = m.widths[static_cast<std::size_t>(c)];
                const QRectF cell(x, line * 2, std::min(width, page.width() - x), line);
                painter.drawText(cell, textFlags, m.headers[static_cast<std::size_t>(c)]);
                const int first = chunk * rowsPerPage;
                const int last = std::min(rowCount, first + rowsPerPage);
                for (int r = first; r < last; ++r) {
                    const QRectF rowCell(x, bodyTop + (r - first) * line, cell.width(), line);
                    painter.drawText(rowCell, textFlags, m.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
                }
                x += width;
            }
            const double headingsBottom = bodyTop - 1;
            painter.drawLine(QPointF(0, headingsBottom), QPointF(std::min<double>(x, page.width()), headingsBottom));

            painter.drawText(QRectF(0, page.height() - line, page.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                             QStringLiteral("Page : ") + QString::number(pageNumber));
        }
    }
    painter.end();
}

}  // namespace kit
