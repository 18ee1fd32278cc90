#pragma once
// A working folder with a company list written by another program
// (python3-dbf) and SQLite company databases, for the start-up tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "demo_schema.h"
#include "platform/ado/ado.h"
#include "support/context_fixture.h"

namespace testing_support {

struct CompanyRow {
    std::string des, servidor, datos;
    bool deleted = false;
};

// Writes empresa.zel (dBASE III table: DES C40, SERVIDOR C60, DATOS C20) with
// python3-dbf, records in the order given.
void writeCompanyList(const std::filesystem::path& file, const std::vector<CompanyRow>& rows);

// Runs statements on a company database through the link, for setting up data.
void execOn(const std::filesystem::path& database, const std::vector<std::string>& statements,
            const std::vector<std::vector<ado::Value>>& values = {});

struct CompanyFixture : ContextFixture {
    // Makes a company database with the sample chart and persons.
    std::filesystem::path makeCompany(const std::string& file, bool sample = true);
    // Writes the company list and opens it under emp, as start-up does.
    void openList(const std::vector<CompanyRow>& rows);
};

}  // namespace testing_support
