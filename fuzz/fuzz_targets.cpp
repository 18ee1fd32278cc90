/*
 * Registers the seven fuzz entry functions under their names in one constant table. targets()
 * hands out the whole table, and findTarget searches it in order, giving nullptr when no name
 * matches.
 */
#include "fuzz_targets.h"

#include <array>

namespace fuzz {

namespace {

constexpr std::array<Target, 7> kTargets = {{
    {"xml_stream", xmlStream},
    {"xlsx", xlsxWorkbook},
    {"xls", xlsWorkbook},
    {"dbf_cdx", dbfTable},
    {"key_expression", keyExpression},
    {"jet_rewrite", jetRewrite},
    {"jet_compare", jetCompare},
}};

}  // namespace

std::span<const Target> targets() { return kTargets; }

const Target* findTarget(std::string_view name) {
    for (const Target& t : kTargets)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace fuzz
