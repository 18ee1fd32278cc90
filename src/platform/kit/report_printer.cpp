/*
 * Opens the system's default printer at high resolution and shows printouts in modal previews over
 * the active window. The base previewDocument routes a document through preview() with a callback
 * that prints it and keeps the result. SystemReportPrinter shows the kit's own ReportPreview
 * instead and reports failure only when its Print found the printer unusable.
 */
#include "platform/kit/report_printer.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include "platform/kit/report_pages.h"
#include "platform/kit/report_preview.h"

namespace kit {

bool ReportPrinter::previewDocument(QPrinter& printer, ReportDocument& document) {
    // Starts true, so a preview that is closed without printing still counts as success.
    bool printed = true;
    preview(printer, [&document, &printed](QPrinter& target) { printed = document.print(target); });
    return printed;
}

std::unique_ptr<QPrinter> SystemReportPrinter::defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

void SystemReportPrinter::preview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

bool SystemReportPrinter::previewDocument(QPrinter& printer, ReportDocument& document) {
    ReportPreview dialog(printer, document, QApplication::activeWindow());
    // Maximized, also where no window manager does it for the dialog.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
    return !dialog.printFailed();
}

}  // namespace kit
