/*
 * Drives the file SQL call through fmCall and checks how result rows are joined, which error codes
 * come back, how parameters bind, and that the ExecuteSQL calculation sees the same tables. Each
 * test starts from a reset HostState and a bound expression environment. Within a test, tables
 * created by one call stay for the later calls.
 */
#include <gtest/gtest.h>

#include "app/host_state.h"
#include "../fm_test_call.h"
#include "objects/error_codes.h"
#include "objects/api_sql.h"
#include "objects/handles.h"

namespace fmhost {
namespace {

class SqlTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The reset is needed because two tests both create table T, and that CREATE would fail on a
    // database kept from an earlier test.
    HostState::instance().reset();
    // An unbound environment answers kNoFileOpen, as the errors test shows, so the shared one is
    // bound here.
    env_.bound = true;
  }

  // Column and row are the separators put between fields and between rows. fileName must name the
  // open file, or the call answers kFileMissing.
  FMError run(const std::string &query, Data &result, char16_t column, char16_t row,
              const std::string &fileName = "Quillet", const DataVector &parameters = {}) {
    const Text text = Text::fromUtf8(query);
    const Text file = Text::fromUtf8(fileName);
    return fmCall(FM_ExprEnv_ExecuteFileSQLTextResult, handle(&env_), handle(&text), handle(&file),
                  handle(&parameters), handle(&result), column, row);
  }

  ExprEnv env_;
};

TEST_F(SqlTest, RowsComeBackJoinedWithTheGivenSeparators) {
  Data result;
  ASSERT_EQ(run("CREATE TABLE People(name TEXT, age INTEGER, score REAL);"
                "INSERT INTO People VALUES ('Ann', 31, 2.5), ('Bob', NULL, 3.0), ('Chlo\u00E9', 7, NULL)",
                result, u',', u'\r'),
            0);
  // Statements that return no rows leave the result as empty text.
  EXPECT_EQ(result.asText().toUtf8(), "");

  ASSERT_EQ(run("SELECT name, age, score FROM People ORDER BY name", result, u'|', u'\n'), 0);
  EXPECT_EQ(result.type(), kDTText);
  // A NULL field comes out as nothing between two separators. The REAL 3.0 is written as 3, while
  // 2.5 keeps its fraction.
  EXPECT_EQ(result.asText().toUtf8(), "Ann|31|2.5\nBob||3\nChlo\u00E9|7|");

  ASSERT_EQ(run("SELECT name FROM People WHERE age > 100", result, u',', u'\r'), 0);
  // A query that matches no rows still succeeds, and the result is empty.
  EXPECT_TRUE(result.isEmpty());
}

TEST_F(SqlTest, ErrorsAnswerTheSqlErrorCode) {
  Data result;
  // A missing table here and a syntax error on the next line both map to kSql.
  EXPECT_EQ(run("SELECT * FROM Nowhere", result, u',', u'\r'), error::kSql);
  EXPECT_EQ(run("SELEC 1", result, u',', u'\r'), error::kSql);
  EXPECT_EQ(run("SELECT 1", result, u',', u'\r', "Elsewhere"), error::kFileMissing)
      << "only the open file answers";
  ExprEnv unbound;
  const Text query = Text::fromUtf8("SELECT 1");
  const Text file = Text::fromUtf8("Quillet");
  const DataVector none;
  EXPECT_EQ(fmCall(FM_ExprEnv_ExecuteFileSQLTextResult, handle(&unbound), handle(&query), handle(&file),
                   handle(&none), handle(&result), u',', u'\r'),
            error::kNoFileOpen);
  // Only the first two queries reach the database log. The wrong file name and the unbound
  // environment are refused before any SQL runs.
  EXPECT_EQ(HostState::instance().sqlEntries().size(), 2u) << "the two queries that reached SQLite";
}

TEST_F(SqlTest, ParametersFillThePlacesInOrder) {
  Data ignored;
  ASSERT_EQ(run("CREATE TABLE T(a INTEGER, b TEXT); INSERT INTO T VALUES (1, 'x'), (2, 'y')", ignored, u',', u'\r'), 0);
  Data first, second;
  first.setText(Text::fromUtf8("2"));
  second.setText(Text::fromUtf8("y"));
  DataVector parameters;
  parameters.items = {&first, &second};
  Data result;
  // The two ? places take first and second in vector order. The texts "2" and "y" match the row
  // (2, 'y') even though column a is INTEGER.
  ASSERT_EQ(run("SELECT a FROM T WHERE a = ? AND b = ?", result, u',', u'\r', "Quillet", parameters), 0);
  EXPECT_EQ(result.asText().toUtf8(), "2");
}

TEST_F(SqlTest, TheCalculationFunctionUsesTheSameDatabase) {
  Data ignored;
  ASSERT_EQ(run("CREATE TABLE T(a, b); INSERT INTO T VALUES (1, 'x'), (2, 'y')", ignored, u',', u'\r'), 0);
  const Text source = Text::fromUtf8(R"(ExecuteSQL("SELECT a, b FROM T ORDER BY a"; ""; ""))");
  Data result;
  ASSERT_EQ(fmCall(FM_ExprEnv_Evaluate, handle(&env_), handle(&source), handle(&result)), 0);
  // Empty field and row separators in ExecuteSQL give a comma between fields and a carriage return
  // between rows.
  EXPECT_EQ(result.asText().toUtf8(), "1,x\r2,y");
}

} // namespace
} // namespace fmhost
