// A short user guide guia03.pdf, which the guide tile opens.
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

#include "demo_folder.h"

namespace demo {

// Draws the guide as one A4 page: a bold 18-point title, then six 11-point lines. At resolution 72
// one unit is one point, so the baseline starts 60 points down, drops 36 after the title and 22
// after each line. A file that cannot be opened makes begin fail, which throws.
void writeUserGuide(const std::filesystem::path& file) {
    QPdfWriter pdf(QString::fromStdString(file.string()));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(72);
    pdf.setTitle("Guia de uso");
    QPainter p;
    if (!p.begin(&pdf)) throw std::runtime_error("cannot write " + file.string());
    QFont title("Sans", 18);
    title.setBold(true);
    QFont body("Sans", 11);
    int y = 60;
    p.setFont(title);
    p.drawText(50, y, QString::fromUtf8("Guía de uso"));
    y += 36;
    p.setFont(body);
    const char* lines[] = {
        "1. Empresa: elija la empresa de la lista y pulse la imagen o Enter.",
        "2. Compras en Excel: abre compraAPP; llene una fila por documento.",
        "3. Agregar Compras de Excel: lee compraAPP y registra los asientos.",
        "4. Compras Revisar: muestra las filas importadas; imprime y exporta.",
        "5. Ventas: los mismos pasos con ventaAPP.",
        "Cada importación registra otra vez todas las filas del libro.",
    };
    for (const char* line : lines) {
        // fromUtf8 keeps the accented letters of the Spanish text intact.
        p.drawText(50, y, QString::fromUtf8(line));
        y += 22;
    }
    p.end();
}

}  // namespace demo
