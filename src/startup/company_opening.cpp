#include "startup/company_opening.h"

#include <filesystem>
#include <optional>

#include "platform/rt/msgalert.h"
#include "platform/win/cp437.h"
#include "platform/win/find_file.h"
#include "platform/win/paths.h"
#include "startup/local_copies.h"
#include "startup/posting_indexes.h"
#include "platform/rt/xbase_text.h"

namespace dalvo {
namespace {

using rt::upper;
std::string trim(std::string_view text) { return rt::alltrim(text); }

bool endsWithMdb(const std::string& text) {
    const std::string u = upper(text);
    return u.size() >= 4 && u.compare(u.size() - 4, 4, ".MDB") == 0;
}

struct CompanyRecord {
    std::string des, servidor, datos;
};

// The company list's current record; blank past its last live record.
CompanyRecord readCompanyRecord(Context& ctx) {
    CompanyRecord record;
    for (;;) {
        dbf::Table* list = ctx.areas.get("emp");
        if (list) {
            if (!list->eof()) {
                auto field = [&](const char* name) {
                    const int index = list->fieldIndex(name);
                    return index < 0 ? std::string() : list->getString(index);
                };
                record = {field("DES"), field("SERVIDOR"), field("DATOS")};
            }
            return record;
        }
        // The list could not be opened at start-up (another program holds it).
        const auto choice = ctx.errors.raise({rt::ErrorKind::General, "BASE", 1003,
                                              "Alias does not exist", "EMP", true, true});
        if (choice == rt::ErrorChoice::Default) return record;
    }
}

}  // namespace

std::string connectionString(const std::string& databasePath) {
    std::string value;
    if (databasePath.find('\'') == std::string::npos) {
        value = "'" + databasePath + "'";
    } else {
        value = "\"";
        for (char c : databasePath) {
            if (c == '"') value += '"';
            value += c;
        }
        value += '"';
    }
    return "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source=" + value;
}

bool RUTAFILES(Context& ctx, CompanyNamePanel* panel) {
    rt::Routine routine(ctx.errors, "RUTAFILES");

    // The local copies are closed and recreated empty.
    ctx.areas.close("plan");
    ctx.areas.close("pc");
    CREATMP(ctx);

    const CompanyRecord record = readCompanyRecord(ctx);
    const std::string datos = trim(record.datos);
    // The list's texts are code page 437; the file system spells the same
    // folder ("Compañía") in its own way.
    const std::string path = win::fileSystemPath(trim(record.servidor) + "\\" + datos);

    // A database path that names a missing file. Letter case does not
    // matter, as on the Windows file system the company list comes from.
    const std::optional<std::filesystem::path> onDisk = win::findPathIgnoringCase(path);
    if (endsWithMdb(path) && !onDisk) {
        rt::MSGALERT(ctx.port, "LA RUTA NO EXISTE, NO ESTA AUTORIZADO A CREAR EMPRESAS");
        return false;
    }
    // A file that is not an Access database.
    if (!endsWithMdb(datos)) {
        rt::MSGALERT(ctx.port, "Tiene que seleccionar una base de datos Acces");
        return false;
    }

    // The new connection and command replace the previous ones. The
    // file opened is the one found on disk; the path stays as the list
    // writes it when that names the file exactly.
    const bool exact = onDisk && *onDisk == win::toNativePath(path);
    const std::string connection = connectionString(exact || !onDisk ? path : onDisk->string());
    ctx.vars.OCON = std::make_shared<ado::Connection>();
    ctx.vars.OCOMANDO = std::make_shared<ado::Command>();
    try {
        ctx.vars.OCON->Open(connection);
        ctx.vars.OCOMANDO->setActiveConnection(ctx.vars.OCON);
    } catch (const ado::Error& error) {
        ctx.errors.fatal({rt::ErrorKind::Automation, "ADO", 1001, error.what(), win::utf8ToCp437(connection)});
    }

    ctx.vars.MRUTA = trim(ctx.vars.CRUTA);

    // The local copies filled from the company just opened.
    LLENAXPLAN(ctx);
    LLENAXPC(ctx);
    // The company is accepted: its chart and persons have been read. Only
    // now may the file get the indexes the posting needs.
    addPostingIndexes(*ctx.vars.OCON);

    // Both copies stay open exclusively until the next opening.
    ctx.areas.open("plan", ctx.workFolder / "zel_plan.dbf", {dbf::Share::Exclusive, false, true});
    ctx.areas.open("pc", ctx.workFolder / "zel_pc.dbf", {dbf::Share::Exclusive, false, true});

    ctx.vars.NOMCIA = trim(record.des);

    // Each opening adds its own label; the panel shows the newest.
    if (panel) panel->addCompanyNameLabel(ctx.vars.NOMCIA);
    return true;
}

}  // namespace dalvo
