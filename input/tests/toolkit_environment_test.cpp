// The toolkit for the whole test executable: started once (under the suite's X server), with
// every toolkit assertion failing the running test, and given back once every test has run.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>

#include "common/testing/sdl_environment.h"
#include "common/testing/third_party_leaks.h"
#include "input/dialog.h"
#include "input/prompt.h"

// What the toolkit's libraries keep for the life of the process is theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return common::testing::THIRD_PARTY_LEAKS; }

namespace {

void fail_on_toolkit_assertion(const wxString& file, int line, const wxString& function,
                               const wxString& condition, const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << function.utf8_str() << ": "
                                        << condition.utf8_str() << " " << message.utf8_str();
}

class ToolkitEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // After the toolkit starts: the module routes assertions to its log as it starts it.
    input::ensure_wx_app();
    wxSetAssertHandler(fail_on_toolkit_assertion);
  }
  void TearDown() override {
    input::stop_caption_thread();
    input::end_wx_app();
  }
};

[[maybe_unused]] const ::testing::Environment* const toolkit_environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace
