#include "startup/local_copies.h"

#include <array>
#include <cstdio>
#include <string>
#include <variant>

#include "platform/dbf/table_step.h"
#include "startup/csql.h"

namespace dalvo {
namespace {

struct CopySpec {
    const char* alias;
    const char* file;
    const char* query;
    std::array<const char*, 2> tagNames;
    std::array<const char*, 2> tagKeys;
    std::vector<const char*> columns;  // read by name, stored into the field of the same name
};

const CopySpec& chartSpec() {
    static const CopySpec spec{
        "plan",
        "zel_plan",
        "SELECT  cuenta,cuenta2,nombre,bd,rnf,cta,tdebe,thaber,sd,bbanco,bmoneda,bctacte,cru,bancoef,bancomo "
        "FROM  zel_plan  order by cuenta ",
        {"plan1", "plan2"},
        {"cuenta", "bd"},
        {"cuenta", "cuenta2", "nombre", "bd", "rnf", "cta", "tdebe", "thaber", "sd", "bbanco", "bmoneda", "bctacte",
         "cru", "bancoef", "bancomo"}};
    return spec;
}

const CopySpec& personsSpec() {
    static const CopySpec spec{
        "pc",
        "zel_pc",
        "SELECT rut,codigo,rs,nom1,nom2,ape1,ape2,tipo,di,fono,ciudad,aten,arut,ars,adi,afono,vend,zona,pnj,bcocta "
        "FROM  zel_pc ",
        {"pc1", "pc2"},
        {"rut", "upper(rs)"},
        {"rut", "codigo", "rs", "nom1", "nom2", "ape1", "ape2", "tipo", "di", "fono", "ciudad", "aten", "arut", "ars",
         "adi", "afono", "vend", "zona", "pnj", "bcocta"}};
    return spec;
}

// The columns are text; a value of another kind is stored as its text.
std::string asText(const ado::Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(double d) const {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.15g", d);
            return buffer;
        }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(const rt::Date& d) const { return d.toText(); }
        std::string operator()(bool b) const { return b ? "T" : "F"; }
    };
    return std::visit(Visitor{}, value);
}

bool fill(Context& ctx, const CopySpec& spec) {
    // 1. The fixed query; its result set stands on its first row.
    CSQL(ctx, spec.query);
    const auto file = ctx.workFolder / (std::string(spec.file) + ".dbf");

    // 2-5. Exclusive, zapped, both tags created anew. A failure of the
    // engine goes to the error report; Default leaves the copy as it is.
    const std::string name(spec.file);
    ctx.areas.close(spec.alias);
    dbf::Table* table = ctx.areas.open(spec.alias, file, {dbf::Share::Exclusive, false, true});
    if (!table) return true;  // held by another program: nothing reads the copies
    const auto leave = [&] {
        ctx.areas.close(spec.alias);
        return true;
    };
    if (!dbf::tableStep(ctx.errors, "zap " + name, [&] { table->zap(); })) return leave();
    for (std::size_t i = 0; i < spec.tagNames.size(); ++i) {
        const std::string operation = "index on " + std::string(spec.tagKeys[i]) + " tag " + spec.tagNames[i];
        if (!dbf::tableStep(ctx.errors, operation, [&] { table->createTag(spec.tagNames[i], spec.tagKeys[i]); }))
            return leave();
    }

    // 6. Open again shared, with the first tag as the controlling order.
    ctx.areas.close(spec.alias);
    table = ctx.areas.open(spec.alias, file, {dbf::Share::Shared, false, true});
    if (!table) return true;

    // 7. One record per row; every append keeps both tags current.
    std::vector<int> fields;
    fields.reserve(spec.columns.size());
    for (const char* column : spec.columns) fields.push_back(table->fieldIndex(column));
    const auto rows = ctx.vars.ODBF;
    std::vector<std::string> values(spec.columns.size());
    while (rows && !rows->Eof()) {
        for (std::size_t i = 0; i < spec.columns.size(); ++i) values[i] = asText(rows->field(spec.columns[i]));
        const bool appended = dbf::tableStep(ctx.errors, "append " + name, [&] {
            table->appendBlank();
            for (std::size_t i = 0; i < spec.columns.size(); ++i) table->putString(fields[i], values[i]);
        });
        if (!appended) break;  // Default: the copy keeps the rows it has
        rows->MoveNext();
    }

    // 8.
    ctx.areas.close(spec.alias);
    return true;
}

void create(Context& ctx, const char* file, const dbf::Structure& structure) {
    const auto path = ctx.workFolder / (std::string(file) + ".dbf");
    rt::retryOrDefault(ctx.errors, [&]() -> std::optional<rt::RuntimeError> {
        try {
            dbf::createTable(path, structure);
            return std::nullopt;
        } catch (const dbf::Error& error) {
            return rt::RuntimeError{rt::ErrorKind::Table, "DBFCDX", 1004,
                                    std::string("Create error: ") + error.what(), path.string(), true, true};
        }
    });
}

}  // namespace

const dbf::Structure& chartCopyStructure() {
    static const dbf::Structure structure{
        {"cuenta", 'C', 10, 0}, {"cuenta2", 'C', 10, 0}, {"nombre", 'C', 30, 0}, {"rnf", 'C', 1, 0},
        {"bd", 'C', 1, 0},      {"cta", 'C', 1, 0},      {"cru", 'C', 1, 0},     {"rei", 'C', 10, 0},
        {"bg", 'C', 4, 0},      {"bg2", 'C', 4, 0},      {"pre", 'C', 4, 0},     {"numero", 'C', 40, 0},
        {"origen", 'C', 2, 0},  {"tdebe", 'C', 10, 0},   {"thaber", 'C', 10, 0}, {"bctacte", 'C', 20, 0},
        {"bancoef", 'C', 2, 0}, {"bancomo", 'C', 1, 0},  {"bbanco", 'C', 1, 0},  {"bmoneda", 'C', 2, 0},
        {"sd", 'C', 1, 0},      {"total", 'N', 17, 2},
    };
    return structure;
}

const dbf::Structure& personsCopyStructure() {
    static const dbf::Structure structure{
        {"rut", 'C', 15, 0},      {"rs", 'C', 60, 0},        {"nom1", 'C', 20, 0},    {"nom2", 'C', 20, 0},
        {"ape1", 'C', 20, 0},     {"ape2", 'C', 20, 0},      {"tipo", 'C', 15, 0},    {"dscto", 'C', 2, 0},
        {"fono", 'C', 15, 0},     {"codigo", 'C', 15, 0},    {"aten", 'C', 15, 0},    {"di", 'C', 40, 0},
        {"ciudad", 'C', 15, 0},   {"dcred", 'C', 2, 0},      {"arut", 'C', 15, 0},    {"ars", 'C', 60, 0},
        {"adi", 'C', 40, 0},      {"afono", 'C', 40, 0},     {"vend", 'C', 4, 0},     {"zona", 'C', 4, 0},
        {"pnj", 'C', 1, 0},       {"bcocta", 'C', 20, 0},    {"bcotp", 'C', 1, 0},    {"bcomoneda", 'C', 3, 0},
        {"bctacte", 'C', 20, 0},  {"bbco", 'C', 1, 0},       {"saldod", 'N', 17, 2},  {"saldos", 'N', 17, 2},
        {"conta2", 'C', 10, 0},
    };
    return structure;
}

void CREATMP(Context& ctx) {
    rt::Routine routine(ctx.errors, "CREATMP");
    create(ctx, "zel_plan", chartCopyStructure());
    create(ctx, "zel_pc", personsCopyStructure());
}

bool LLENAXPLAN(Context& ctx) {
    rt::Routine routine(ctx.errors, "LLENAXPLAN");
    return fill(ctx, chartSpec());
}

bool LLENAXPC(Context& ctx) {
    rt::Routine routine(ctx.errors, "LLENAXPC");
    return fill(ctx, personsSpec());
}

}  // namespace dalvo
