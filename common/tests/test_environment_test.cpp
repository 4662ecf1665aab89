// The build hands a test executable every variable its folder names, not only the first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "<unset>" : value;
}

TEST(TestEnvironment, EveryVariableTheFolderNamesArrives) {
  EXPECT_EQ(variable("TARNWICK_LIB_DIR") == "<unset>", false);
  EXPECT_EQ(variable("TARNWICK_TEST_FIRST"), "one");
  EXPECT_EQ(variable("TARNWICK_TEST_SECOND"), "two words");
}

}  // namespace
