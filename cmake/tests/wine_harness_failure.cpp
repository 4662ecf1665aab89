// Fails on purpose under Wine; its CTest test expects the failure (WILL_FAIL).
#include <gtest/gtest.h>
#include <windows.h>

TEST(WineHarness, FailureReachesTheTestRunner) {
  EXPECT_NE(GetCurrentProcessId(), 0u);
  ADD_FAILURE() << "this failure must fail the CTest test";
}
