#pragma once
// The company database as the accounting system keeps it, made as an SQLite
// file: the voucher lines zel_vou, the chart of accounts zel_plan with its
// month totals, the persons zel_pc. The file is plain SQLite: its columns are
// plain TEXT and REAL and its indexes use only SQLite's own functions, so the
// sqlite3 shell and any other program read and write it without loading
// anything. Jet's text comparison is the database link's work.
//
// Keys of the demo schema: zel_vou has an index on (upper(rtrim(auser)),
// substr(mtv, -8)) that answers the line-key query by equality on the user,
// and a unique index on the line key mtv, so no two writers can store one key
// twice; zel_plan an index on cuenta for the totals updates; zel_pc a unique
// index on its key rut as Jet compares it (letter case and trailing blanks
// ignored), so a person already present is refused.
//
// The plain schema is a company database as another program may keep it:
// the same columns, with plain indexes only (zel_vou on substr(mtv, -8) and on
// the document, zel_plan on cuenta, zel_pc on rut, none unique).
//
// The other program's schema is the company database as the accounting
// system's own files come: the same plain columns, the line key mtv as the
// voucher table's only key (unique and never empty) and no other index at
// all, so nothing keeps a person from being inserted twice.
//
// The demo schema keeps a write-ahead log, as a database the program makes
// for itself may; the other two keep SQLite's rollback journal, as another
// program leaves its files.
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

enum class Schema { Demo, Plain, OtherProgram };

// Makes the database file, replacing one of that name; with the sample chart
// and persons, or with empty tables. Throws std::runtime_error.
void createCompanyDatabase(const std::filesystem::path& file, bool withSampleData, Schema schema = Schema::Demo);

}  // namespace demo
