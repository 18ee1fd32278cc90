#pragma once
// The company database as the accounting system keeps it, made as an SQLite
// file: the voucher lines zel_vou, the chart of accounts zel_plan with its
// month totals, the persons zel_pc. Text columns compare as Jet does (letter
// case and trailing blanks ignored, collation "JET"), so a connection needs
// the Jet functions: the database link registers them, the sqlite3 shell
// loads them with ".load ./jetsqlite".
//
// Keys: zel_vou has an index on (auser, jet_right(mtv,8)) that answers the
// line-key query from the index alone; zel_plan an index on cuenta for the
// totals updates; zel_pc a unique index on rut, so a person already present
// is refused as the accounting system refuses it.
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

// The 47 columns the voucher writer fills, in its order; zel_vou also has mesc.
const std::vector<std::string>& voucherColumns();

struct SampleAccount {
    std::string cuenta;
    std::string nombre;  // UTF-8
};
// The chart of the sample data, every account with its two-digit parent, in
// order of cuenta.
const std::vector<SampleAccount>& sampleAccounts();

struct SamplePerson {
    std::string rut, codigo, rs, tipo;  // UTF-8
};
const std::vector<SamplePerson>& samplePersons();

// Makes the database file, replacing one of that name; with the sample chart
// and persons, or with empty tables. Throws std::runtime_error.
void createCompanyDatabase(const std::filesystem::path& file, bool withSampleData);

}  // namespace demo
