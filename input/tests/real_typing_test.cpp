// One prompt typed into for real: keys through the X server's test extension, the X11 side of
// the window-system seam, and the toolkit's own handling of each key.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "core/globals.h"
#include "input/platform.h"
#include "prompt_test_support.h"

namespace input_test {
namespace {

class RealTypingTest : public PromptTest {
 protected:
  RealTypingTest() { input::install_prompt_platform(input::make_native_prompt_platform()); }
};

TEST_F(RealTypingTest, TypedKeysReachThePromptAndEnterAcceptsThem) {
  core::globals().charrepeat = 1;
  core::globals().keytheme = 1;
  // Type only once the prompt's frame is shown and the edit control has the focus.
  when([] { return control() != nullptr && control()->HasFocus(); },
       [] {
         wxUIActionSimulator simulator;
         simulator.Text("ab c");
         simulator.Char(WXK_RETURN);
       });
  EXPECT_EQ(run_prompt("Your name"), "ab c");
  EXPECT_EQ(spoken(), (std::vector<std::string>{"a", "b", "Space", "c"}));
  EXPECT_EQ(sounds(), (std::vector<std::string>{"keytype10.ogg", "keytype10.ogg", "keyspace5.ogg",
                                                "keytype10.ogg", "keyenter5.ogg"}));
}

}  // namespace
}  // namespace input_test
