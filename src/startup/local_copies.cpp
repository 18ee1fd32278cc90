#include "startup/local_copies.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <variant>

#include "core/csql.h"
#include "platform/dbf/table_step.h"
#include "platform/rt/xbase_text.h"

namespace dalvo {
namespace {

struct CopySpec {
    const char* alias;
    const char* file;
    const dbf::Structure& (*structure)();
    const char* query;
    std::array<const char*, 2> tagNames;
    std::array<const char*, 2> tagKeys;
    std::vector<const char*> columns;  // read by name, stored into the field of the same name
};

const CopySpec& chartSpec() {
    static const CopySpec spec{
        "plan",
        "zel_plan",
        chartCopyStructure,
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
        personsCopyStructure,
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

// The copy is made beside itself under this name and put in its place whole,
// so that a run killed or starved of disk space halfway leaves the table and
// index of the last start rather than damaged ones.
std::filesystem::path madeBeside(const Context& ctx, const CopySpec& spec) {
    return ctx.workFolder / ("~" + std::string(spec.file) + ".dbf");
}

void removeMadeBeside(const std::filesystem::path& table) {
    std::error_code ec;
    std::filesystem::remove(table, ec);
    std::filesystem::path index = table;
    std::filesystem::remove(index.replace_extension(".cdx"), ec);
}

// Tags that another xBase program added to the copy's index, which the new
// index keeps. Only an index that reads cleanly gives any: one that is
// damaged or held elsewhere is simply made again without them.
std::vector<dbf::TagKey> tagsOfOtherPrograms(Context& ctx, const std::filesystem::path& file, const CopySpec& spec) {
    std::vector<dbf::TagKey> kept;
    std::error_code ec;
    std::filesystem::path index = file;
    if (!std::filesystem::exists(index.replace_extension(".cdx"), ec) &&
        !std::filesystem::exists(index.replace_extension(".CDX"), ec))
        return kept;
    try {
        const auto table = dbf::Table::open(file, {dbf::Share::Shared, true, true}, ctx.errors);
        for (dbf::TagKey& tag : table->tagKeys()) {
            const bool ours = std::any_of(spec.tagNames.begin(), spec.tagNames.end(),
                                          [&](const char* name) { return rt::equalsIgnoringCase(tag.name, name); });
            if (!ours && tag.plain) kept.push_back(std::move(tag));
        }
    } catch (const std::exception&) {
        kept.clear();
    }
    return kept;
}

// Moves the copy made beside it into its place. A copy that another program
// holds open (a second run of the program in the same folder) stays its own,
// unreported, as the opening of a table held elsewhere does.
bool putInPlace(Context& ctx, const std::filesystem::path& made, const std::filesystem::path& file,
                const std::string& name) {
    bool held = false;
    const bool moved = dbf::tableStep(ctx.errors, "rename " + name, [&] {
        try {
            dbf::moveTable(made, file);
        } catch (const dbf::Error& error) {
            if (error.code() != dbf::Error::Code::InUse) throw;
            held = true;
        }
    });
    return moved && !held;
}

bool fill(Context& ctx, const CopySpec& spec) {
    // The fixed query; its result set stands on its first row.
    CSQL(ctx, spec.query);
    const auto file = ctx.workFolder / (std::string(spec.file) + ".dbf");
    const auto made = madeBeside(ctx, spec);
    const std::string name(spec.file);
    const std::vector<dbf::TagKey> otherTags = tagsOfOtherPrograms(ctx, file, spec);

    // The copy is made from nothing, its table and its index, so nothing
    // of an earlier run (a damaged file above all) is read again. A failure
    // of the engine goes to the error report; Default leaves the copy as the
    // creation left it.
    ctx.areas.close(spec.alias);
    removeMadeBeside(made);  // what a run killed halfway left
    const auto leave = [&] {
        ctx.areas.close(spec.alias);
        removeMadeBeside(made);
        return true;
    };
    if (!dbf::tableStep(ctx.errors, "create " + name, [&] { dbf::createTable(made, spec.structure()); }))
        return leave();
    dbf::Table* table = ctx.areas.open(spec.alias, made, {dbf::Share::Exclusive, false, true});
    if (!table) return leave();
    for (std::size_t i = 0; i < spec.tagNames.size(); ++i) {
        const std::string operation = "index on " + std::string(spec.tagKeys[i]) + " tag " + spec.tagNames[i];
        if (!dbf::tableStep(ctx.errors, operation, [&] { table->createTag(spec.tagNames[i], spec.tagKeys[i]); }))
            return leave();
    }
    for (const dbf::TagKey& tag : otherTags) {
        const std::string operation = "index on " + tag.expression + " tag " + tag.name;
        const bool carried = dbf::tableStep(ctx.errors, operation, [&] {
            try {
                table->createTag(tag.name, tag.expression);
            } catch (const dbf::Error& error) {
                // A key the engine cannot keep current is not carried over.
                if (error.code() != dbf::Error::Code::BadArgument) throw;
            }
        });
        if (!carried) return leave();
    }

    // Open again shared, with the first tag as the controlling order.
    ctx.areas.close(spec.alias);
    table = ctx.areas.open(spec.alias, made, {dbf::Share::Shared, false, true});
    if (!table) return leave();

    // One record per row; every append keeps the tags current.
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

    // Written out and closed, then put in the place of the old copy.
    if (!dbf::tableStep(ctx.errors, "close " + name, [&] { table->flush(); })) return leave();
    ctx.areas.close(spec.alias);
    if (!putInPlace(ctx, made, file, name)) return leave();
    return true;
}

void create(Context& ctx, const char* file, const dbf::Structure& structure) {
    const auto path = ctx.workFolder / (std::string(file) + ".dbf");
    dbf::tableStep(ctx.errors, "create", file, [&] { dbf::createTable(path, structure); });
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
