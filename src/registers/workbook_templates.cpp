#include "registers/workbook_templates.h"

#include <cstdint>
#include <memory>
#include <string>

#include "platform/excel/application.h"
#include "platform/win/shell.h"
#include "registers/workbook_path.h"
#include "registers/automation_failure.h"

namespace dalvo {
namespace {

// A new workbook with the header row and the widths, saved under the
// extension-less full name; the application quits. A failing automation call
// ends the run (Quit only).
void writeTemplate(Context& ctx, const RegisterLayout& layout) {
    std::string operation = "CreateObject(\"excel.application\")";
    try {
        std::unique_ptr<excel::Application> application = excel::Application::create();
        operation = "Workbooks:Add()";
        excel::Workbook& workbook = application->add();
        operation = "Worksheets(1)";
        excel::Worksheet& sheet = workbook.worksheet(1);

        for (std::size_t c = 0; c < layout.columns.size(); ++c) {
            const std::string cell = columnLetters(static_cast<int>(c) + 1) + "1";
            operation = "Range(\"" + cell + "\"):Value";
            sheet.setRangeValue(cell, layout.columns[c].header);
        }
        for (const TemplateWidth& width : layout.templateWidths) {
            operation = "Columns(" + std::to_string(width.column) + (width.fitted ? "):AutoFit()" : "):ColumnWidth");
            if (width.fitted)
                sheet.autoFitColumn(width.column);
            else
                sheet.setColumnWidth(width.column, width.width);
        }

        const std::string savedName = workbookFullName(ctx.workFolder, layout.workbookBase);
        operation = "SaveAs(\"" + savedName + "\")";
        workbook.saveAs(savedName);
        operation = "Visible";
        application->setVisible(true);
        operation = "Quit";
        application->quit();
    } catch (const excel::Error& e) {
        reportAutomationFailure(ctx, e, operation);
    }
}

}  // namespace

void writeAndOpenTemplate(Context& ctx, const RegisterLayout& layout) {
    // The owner window of the shell call, taken before anything else.
    const std::intptr_t owner = ctx.port.activeWindow();

    // A workbook of the register already there is only opened, unchanged.
    const std::string base(layout.workbookBase);
    if (!workFolderHas(ctx.workFolder, base + ".xlsx") && !workFolderHas(ctx.workFolder, base + ".xls"))
        writeTemplate(ctx, layout);

    // Open it for the user; the result is not looked at.
    win::ShellExecute(ctx.port,
                      win::ShellRequest{owner, "open", "excel.exe", std::string(layout.shellParameter), "", 1});
}

void EXCEL_COMPRA(Context& ctx) {
    rt::Routine routine(ctx.errors, "EXCEL_COMPRA");
    writeAndOpenTemplate(ctx, purchaseRegister());
}

void EXCEL_VENTA(Context& ctx) {
    rt::Routine routine(ctx.errors, "EXCEL_VENTA");
    writeAndOpenTemplate(ctx, salesRegister());
}

void EXCEL_CND(Context& ctx) {
    rt::Routine routine(ctx.errors, "EXCEL_CND");
    writeAndOpenTemplate(ctx, purchaseRegister());
}

}  // namespace dalvo
