/*
 * Checks which failures common::absorb swallows and which it lets through, what its failure
 * handler may return, and how common::run_thread_body reports a failure that leaves a thread's
 * body. A table runs each kind of failure against seven lists of absorbed types, with the helper
 * absorbed() turning the outcome into a bool. The remaining tests look at results, handlers and
 * the exception that reaches the caller.
 */
#include "common/absorb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// A programming error of its own kind, as a service that nobody installed is one.
class NoService : public common::ProgrammingError {
 public:
  // This text comes back in the tests below that read what() and standard error.
  NoService() : common::ProgrammingError("no service") {}
};

// Stands for a thrown type outside the std::exception family, which has no what() to report.
struct NoStandardType {};

// True when the list absorbed what the step raised, false when it reached the caller.
template <typename... Absorbed>
bool absorbed(const std::function<void()>& raise) {
  // True only means that absorb returned normally, so a step handed in here has to throw for the
  // answer to say anything.
  try {
    common::absorb<Absorbed...>(raise);
    return true;
  } catch (...) {
    // Catches everything, since some rows throw an int or a plain struct.
    return false;
  }
}

// Each row gives one failure and, per list, whether it should be absorbed. Naming std::exception
// is not enough for programming errors or bad_alloc: those need their own entry in the list, or
// AnyFailure.
TEST(Absorb, EachListAbsorbsWhatItNamesAndNoProgrammingErrorOrMemoryUnlessNamed) {
  const struct {
    const char* raised;
    std::function<void()> raise;
    bool runtime_error;         // absorb<std::runtime_error>
    bool exception;             // absorb<std::exception>
    // Types derived from a listed one count as well: filesystem_error is a system_error and passes
    // as absorbed, while out_of_range, a sibling of invalid_argument, does not.
    bool two_exact_types;       // absorb<std::system_error, std::invalid_argument>
    bool exception_and_memory;  // absorb<std::exception, std::bad_alloc>
    bool exception_and_faults;  // absorb<std::exception, common::ProgrammingError>
    bool own_fault_only;        // absorb<NoService>
    bool any;                   // absorb<common::AnyFailure>
  } cases[] = {
      {"runtime_error", [] { throw std::runtime_error("x"); }, true, true, false, true, true, false,
       true},
      {"system_error", [] { throw std::system_error(std::make_error_code(std::errc::io_error)); },
       true, true, true, true, true, false, true},
      {"filesystem_error",
       [] {
         // Derives from system_error, which derives from runtime_error, so lists naming either
         // base must absorb it.
         throw std::filesystem::filesystem_error("x", std::make_error_code(std::errc::io_error));
       },
       true, true, true, true, true, false, true},
      {"invalid_argument", [] { throw std::invalid_argument("x"); }, false, true, true, true, true,
       false, true},
      {"out_of_range", [] { throw std::out_of_range("x"); }, false, true, false, true, true, false,
       true},
      {"programming error", [] { throw common::ProgrammingError("x"); }, false, false, false, false,
       true, false, true},
      {"a derived programming error", [] { throw NoService(); }, false, false, false, false, true,
       true, true},
      {"bad_alloc", [] { throw std::bad_alloc(); }, false, false, false, true, false, false, true},
      {"bad_array_new_length", [] { throw std::bad_array_new_length(); }, false, false, false, true,
       false, false, true},
      {"no standard type", [] { throw NoStandardType(); }, false, false, false, false, false, false,
       true},
      {"an int", [] { throw 7; }, false, false, false, false, false, false, true},
  };
  // Eleven rows against seven lists; the trace names the row in a failure message, as the
  // expectations alone would not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raised);
    EXPECT_EQ(absorbed<std::runtime_error>(c.raise), c.runtime_error);
    EXPECT_EQ(absorbed<std::exception>(c.raise), c.exception);
    // The extra parentheses keep the macro from splitting its arguments at the comma between the
    // template types.
    EXPECT_EQ((absorbed<std::system_error, std::invalid_argument>(c.raise)), c.two_exact_types);
    EXPECT_EQ((absorbed<std::exception, std::bad_alloc>(c.raise)), c.exception_and_memory);
    EXPECT_EQ((absorbed<std::exception, common::ProgrammingError>(c.raise)),
              c.exception_and_faults);
    EXPECT_EQ(absorbed<NoService>(c.raise), c.own_fault_only);
    EXPECT_EQ(absorbed<common::AnyFailure>(c.raise), c.any);
  }
}

TEST(Absorb, AStepThatSucceedsGivesItsOwnResultAndNeverCallsOnFailure) {
  int failures = 0;
  // The handler would give -1 and raise the count, so 5 and 0 together show that it did not run.
  const int result = common::absorb<std::exception>([] { return 5; },
                                                    [&] {
                                                      ++failures;
                                                      return -1;
                                                    });
  EXPECT_EQ(result, 5);
  EXPECT_EQ(failures, 0);
}

// A handler may take the failure or no argument at all, and its return value takes the place of
// the step's result.
TEST(Absorb, OnFailureGivesTheResultWithOrWithoutTheFailure) {
  const std::string told = common::absorb<std::runtime_error>(
      []() -> std::string { throw std::runtime_error("disk gone"); },
      [](const std::exception& failure) { return std::string("told: ") + failure.what(); });
  EXPECT_EQ(told, "told: disk gone");

  const bool saved = common::absorb<std::runtime_error>(
      []() -> bool { throw std::runtime_error("x"); }, [] { return false; });
  EXPECT_FALSE(saved);

  bool noted = false;
  // With AnyFailure the thrown object may lack what(), so this handler takes no argument; neither
  // step nor handler returns a value here.
  common::absorb<common::AnyFailure>([] { throw NoStandardType(); }, [&] { noted = true; });
  EXPECT_TRUE(noted);
}

TEST(Absorb, WhatPassesReachesTheCallerAsTheSameObject) {
  try {
    // NoService is outside the list, so absorb has to let it go by.
    common::absorb<std::runtime_error>([] { throw NoService(); });
    FAIL() << "the programming error was absorbed";
  } catch (const NoService& failure) {
    EXPECT_STREQ(failure.what(), "no service");
  }
}

// The handler throws a type that the list names, so its failure would be swallowed if the handler
// ran under the same protection as the step.
TEST(Absorb, AFailureOfOnFailureItselfReachesTheCaller) {
  EXPECT_THROW(common::absorb<std::runtime_error>([] { throw std::runtime_error("first"); },
                                                  [] { throw std::runtime_error("second"); }),
               std::runtime_error);
}

// The given thread name opens the message. A standard exception adds its what() text, another type
// gets a fixed wording, and a body that ends normally must print nothing.
TEST(RunThreadBody, WhatTheBodyLetsThroughIsToldOnStandardErrorAndEndsOnlyTheBody) {
  const struct {
    const char* raised;
    std::function<void()> body;
    const char* told;
  } cases[] = {
      {"nothing", [] {}, ""},
      {"a programming error", [] { throw NoService(); },
       "saver thread ended by a failure: no service\n"},
      {"no standard type", [] { throw NoStandardType(); },
       "saver thread ended by a failure of no standard type\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raised);
    // The capture starts before the body runs and ends with GetCapturedStderr, so each row sees
    // its own output alone.
    testing::internal::CaptureStderr();
    // Runs on the test's own thread: a failure that got out of here would end the test before the
    // comparison.
    common::run_thread_body("saver thread", c.body);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
  }
}

}  // namespace
