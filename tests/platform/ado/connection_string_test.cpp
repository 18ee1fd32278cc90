#include <gtest/gtest.h>

#include "platform/ado/ado.h"
#include "platform/ado/connection_string.h"
#include "support/param_name.h"

namespace {

struct ParseCase {
    const char* text;
    const char* provider;
    const char* source;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class ConnectionStringParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConnectionStringParse, GivesProviderAndDataSource) {
    const auto& c = GetParam();
    const auto pairs = ado::parseConnectionString(c.text);
    ASSERT_TRUE(pairs.count("provider")) << c.text;
    ASSERT_TRUE(pairs.count("data source")) << c.text;
    EXPECT_EQ(pairs.at("provider"), c.provider);
    EXPECT_EQ(pairs.at("data source"), c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ConnectionStringParse,
    ::testing::Values(
        // the form the company opening writes
        ParseCase{"Provider='Microsoft.Jet.OLEDB.4.0'; Data Source='C:\\TALVORA\\DEMO.MDB'", "Microsoft.Jet.OLEDB.4.0",
                  "C:\\TALVORA\\DEMO.MDB"},
        // a path holding a single quote goes in double quotes
        ParseCase{"Provider='Microsoft.Jet.OLEDB.4.0'; Data Source=\"\\DATA\\O'Brien\\DEMO.MDB\"", "Microsoft.Jet.OLEDB.4.0",
                  "\\DATA\\O'Brien\\DEMO.MDB"},
        // a doubled quote inside a quoted value stands for one
        ParseCase{"Provider='Microsoft.Jet.OLEDB.4.0';Data Source='/x/O''Brien/d.mdb'", "Microsoft.Jet.OLEDB.4.0",
                  "/x/O'Brien/d.mdb"},
        ParseCase{"Data Source=\"/a/say \"\"hi\"\"; now.mdb\";Provider=Microsoft.Jet.OLEDB.4.0", "Microsoft.Jet.OLEDB.4.0",
                  "/a/say \"hi\"; now.mdb"},
        // bare values, blanks around keywords and values, keyword case, a trailing semicolon
        ParseCase{"  PROVIDER = microsoft.jet.oledb.4.0 ;  data source =  /tmp/a b.mdb ; ", "microsoft.jet.oledb.4.0",
                  "/tmp/a b.mdb"},
        // a semicolon inside quotes does not end the value; the last of a repeated keyword wins
        ParseCase{"Provider=x;Provider='Microsoft.Jet.OLEDB.4.0';Data Source='a;b.mdb'", "Microsoft.Jet.OLEDB.4.0", "a;b.mdb"}),
    [](const auto& info) {
        // The case's number and the data source it finds.
        return std::to_string(info.index) + "_" + testing_support::paramName(info.param.source);
    });

TEST(ConnectionStringParse, RejectsBrokenQuoting) {
    for (const char* bad : {"Provider='Microsoft.Jet.OLEDB.4.0; Data Source='x.mdb",
                            "Provider='Microsoft.Jet.OLEDB.4.0' junk; Data Source='x.mdb'", "Provider"}) {
        EXPECT_THROW(ado::parseConnectionString(bad), ado::Error) << bad;
    }
}

TEST(ConnectionStringParse, DoubledEqualsBelongsToTheKeyword) {
    const auto pairs = ado::parseConnectionString("a==b=c;d=e");
    EXPECT_EQ(pairs.at("a=b"), "c");
    EXPECT_EQ(pairs.at("d"), "e");
}

}  // namespace
