// Building the prompt: the controls made or reused, the caption, the version label, the hidden
// frame and the accessibility object.
#include "input/dialog.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <wx/frame.h>

#include <string>

#include "core/globals.h"
#include "prompt_test_support.h"

namespace input_test {
namespace {

using input::CustomTextInputDialog;
using ::testing::ElementsAre;

// The UTF-8 bytes of U+FFFD, held apart from PROMPT_CAPTION, so the expected caption does not
// follow a change made there.
constexpr const char* REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// The word counts in any case and anywhere in the title, but only unbroken: "pass word" fails. The
// lower-case phrase "who'se password" overrides it, and its odd spelling is part of the match, so
// correcting it here would test something else.
TEST(PasswordStyle, FollowsTheWordPasswordUnlessTheGameAsksForSomeoneElses) {
  const std::pair<const char*, bool> cases[] = {
      {"Enter your password", true},
      {"PASSWORD", true},
      {"Your PassWord please", true},
      {"Type the new password:", true},
      {"Enter who'se password to reset", false},
      {"who'se password", false},
      {"Who'se password to reset", true},  // the phrase is compared with its case
      {"Enter your name", false},
      {"pass word", false},
      {"", false},
  };
  for (const auto& [title, password] : cases) {
    EXPECT_EQ(input::wants_password_style(title), password) << title;
  }
}

// A suite name of its own; nothing is added to the set-up of PromptTest.
class DialogTest : public PromptTest {};

TEST_F(DialogTest, BuildsTheControlsInsideTheGameWindow) {
  // 77 is no real window. The recording platform only writes the number down, and it returns in
  // the calls expected below; tests that leave the handle alone see 0 there.
  core::globals().window_handle = 77;
  CustomTextInputDialog dialog("Enter your name", false);

  wxTextCtrl* edit = control();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->IsMultiLine());
  EXPECT_TRUE(edit->HasFlag(wxTE_RICH2));
  EXPECT_FALSE(edit->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(edit->GetSize(), wxSize(1920, 1080));
  EXPECT_EQ(edit->GetValue(), "");
  EXPECT_EQ(edit->GetName(), "Enter your name");

  const input::PromptWindows& windows = input::prompt_windows();
  ASSERT_NE(windows.label, nullptr);
  EXPECT_EQ(windows.label->GetLabel(), "Enter your name");
  ASSERT_NE(windows.templabel, nullptr);
  EXPECT_EQ(windows.templabel->GetLabel(), "Tarnwick 1.0");
  ASSERT_NE(windows.tempframe, nullptr);
  EXPECT_FALSE(windows.tempframe->IsShown());
  // The toolkit's own parent stays the hidden frame although moves into the game window are
  // recorded, because the fake moves nothing.
  EXPECT_EQ(edit->GetParent(), windows.tempframe);
  EXPECT_EQ(windows.label->GetParent(), windows.tempframe);
  EXPECT_EQ(windows.templabel->GetParent(), windows.tempframe);

  // The hidden frame stays out of the game window; every other window goes in, in this order.
  EXPECT_THAT(
      platform->calls(),
      ElementsAre("SetParent(wxFrame, 77)", "SetParent(wxStaticText 'Tarnwick 1.0', 77)",
                  "SetParent(wxTextCtrl, 77)", "SetParent(wxStaticText 'Enter your name', 77)"));
  EXPECT_FALSE(dialog.closed);
  // An empty value differs from any reading, so the first debug_focus that gets its handles logs a
  // change.
  EXPECT_FALSE(dialog.last_focus_debug.has_value());
  EXPECT_EQ(dialog.title, "Enter your name");
  EXPECT_FALSE(core::globals().iconify);
  EXPECT_TRUE(core.calls().empty()) << "building a prompt speaks and plays nothing";
}

TEST_F(DialogTest, PasswordTitleGivesAPasswordControl) {
  CustomTextInputDialog dialog("Enter your Password", true);
  ASSERT_NE(control(), nullptr);
  EXPECT_TRUE(control()->HasFlag(wxTE_PASSWORD));
  // The password control has a single line, unlike the plain one in the test above.
  EXPECT_FALSE(control()->IsMultiLine());
}

// get_input passes the translated title first and the original third. "Kennwort" does not contain
// "password", so the style can only come from the third argument, while the control's name follows
// the first.
TEST_F(DialogTest, ChoosesThePasswordStyleFromTheTitleBeforeTranslation) {
  CustomTextInputDialog dialog("Geben Sie Ihr Kennwort ein", true, "Enter your password");
  ASSERT_NE(control(), nullptr);
  EXPECT_TRUE(control()->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(control()->GetName(), "Geben Sie Ihr Kennwort ein");
}

TEST_F(DialogTest, ReusedControlKeepsItsStyleIsEmptiedAndAnswersOnlyTheNewPrompt) {
  {
    // A prompt that ended without taking its controls away.
    CustomTextInputDialog first("Enter your password", true);
    // ChangeValue, unlike SetValue, sends no text event, so no handler runs here.
    control()->ChangeValue("secret");
  }
  wxTextCtrl* kept = control();
  ASSERT_NE(kept, nullptr);
  platform->clear_calls();

  CustomTextInputDialog second("Enter your name", true);
  EXPECT_EQ(control(), kept);
  // The new title asks for no password, yet the flag stays: the style belongs to the control that
  // was kept and is not chosen again.
  EXPECT_TRUE(control()->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(control()->GetValue(), "");
  EXPECT_TRUE(control()->IsEnabled());
  EXPECT_EQ(control()->GetName(), "Enter your name");
  EXPECT_EQ(input::prompt_windows().label->GetLabel(), "Enter your name");
  // Neither the kept control nor the kept label is moved again.
  EXPECT_THAT(platform->calls(), ElementsAre("SetParent(wxFrame, 0)"));

  // Only the living prompt's handlers answer: one sound for one character.
  EXPECT_TRUE(character(U'x'));
  // Characters draw from 1 to 10, and 10 is the top of that range. A handler left over from the
  // first prompt would add a second entry.
  EXPECT_THAT(sounds(), ElementsAre("keytype10.ogg"));
}

TEST_F(DialogTest, MakesTheHiddenFrameWheneverItIsMissing) {
  // An edit control from elsewhere, and no hidden frame.
  wxFrame* elsewhere = new wxFrame(nullptr, wxID_ANY, "elsewhere");
  input::PromptWindows& windows = input::prompt_windows();
  // With an edit control already present, the frame cannot be made merely as a side effect of
  // making that control.
  windows.text_ctrl = new wxTextCtrl(elsewhere, wxID_ANY);
  ASSERT_EQ(windows.tempframe, nullptr);

  {
    CustomTextInputDialog dialog("Amount", true);
    ASSERT_NE(windows.tempframe, nullptr);
    EXPECT_EQ(windows.label->GetParent(), windows.tempframe);
    EXPECT_EQ(windows.templabel->GetParent(), windows.tempframe);
  }
  // Destroying the frame takes its child control along, so the shared slot lets go of it first.
  windows.text_ctrl = nullptr;
  elsewhere->Destroy();
}

TEST_F(DialogTest, KeepsOneHiddenFrameForEveryPrompt) {
  wxFrame* first_frame = nullptr;
  for (int i = 0; i < 3; ++i) {
    CustomTextInputDialog dialog("Amount", true);
    if (i == 0) first_frame = input::prompt_windows().tempframe;
    EXPECT_EQ(input::prompt_windows().tempframe, first_frame);
    // Ending the prompt and destroying its retired controls makes the next round build new ones,
    // as get_input does after its loop. Only the frame may carry over.
    dialog.on_ok();
    dialog.destroy_retired_controls();
  }
  wxTheApp->ProcessIdle();  // the throw-away frames go at idle time
  EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u) << "only the hidden frame stays";
}

TEST_F(DialogTest, MakesTheVersionLabelOnce) {
  {
    CustomTextInputDialog dialog("Amount", true);
    dialog.on_ok();
  }
  wxStaticText* version = input::prompt_windows().templabel;
  // A label built again would read "Tarnwick 2.0" and add a SetParent call of its own. The edit
  // control and title label do appear in the calls, since on_ok gave up the first prompt's.
  core::globals().ver = "2.0";
  platform->clear_calls();
  CustomTextInputDialog dialog("Amount", true);
  EXPECT_EQ(input::prompt_windows().templabel, version);
  EXPECT_EQ(version->GetLabel(), "Tarnwick 1.0");
  EXPECT_THAT(platform->calls(), ElementsAre("SetParent(wxFrame, 0)", "SetParent(wxTextCtrl, 0)",
                                             "SetParent(wxStaticText 'Amount', 0)"));
}

// Construction alone has to clear the flag; neither on_ok nor the loop runs here.
TEST_F(DialogTest, ClearsTheCaptionFlagSoAnEarlierCaptionThreadStops) {
  core::globals().shouldsetcaption = true;
  CustomTextInputDialog dialog("Amount", true);
  EXPECT_FALSE(core::globals().shouldsetcaption);
}

// The caption lives on a real window of the window layer.
class DialogCaptionTest : public PromptTest {
 protected:
  // The checks are EXPECT because the ASSERT macros return from the function, which a constructor
  // does not allow them to do.
  DialogCaptionTest() {
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("Tarnwick 1.0", 0, 0, 64, 48, 0);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
    core::globals().window = window_;
  }
  // Runs before the base destructor, so the global lets go of the window before it is destroyed
  // and later teardown finds no dead pointer. The video subsystem goes last, after its window.
  ~DialogCaptionTest() override {
    core::globals().window = nullptr;
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::string caption() const { return SDL_GetWindowTitle(window_); }

  SDL_Window* window_ = nullptr;
};

// The title is compared as a whole: U+FFFD alone leaves the caption as it was, U+FFFD followed by
// "x" does not. With doted set, the caption is left alone whatever "Amount" would have done.
TEST_F(DialogCaptionTest, PutsTheReplacementCharacterInTheCaptionUnlessDotedOrAlreadyIt) {
  struct Case {
    bool doted;
    std::string title;
    bool replaced;
  };
  const Case cases[] = {
      {false, "Amount", true},
      {true, "Amount", false},
      {false, REPLACEMENT_CHARACTER, false},
      {false, std::string(REPLACEMENT_CHARACTER) + "x", true},
  };
  for (const Case& c : cases) {
    // An earlier case may have changed the caption, so each starts from the same one.
    SDL_SetWindowTitle(window_, "Tarnwick 1.0");
    core::globals().doted = c.doted;
    CustomTextInputDialog dialog(c.title, true);
    EXPECT_EQ(caption(), c.replaced ? REPLACEMENT_CHARACTER : "Tarnwick 1.0") << c.title;
    // Each case closes its prompt and drops the controls, so the next does not reuse them.
    dialog.on_cancel();
    dialog.destroy_retired_controls();
  }
}

TEST(TextInputAccessible, AnswersTheTitleForTheControlAndAnyChild) {
  input::TextInputAccessible accessible("Enter your name");
  // 0 means the control itself in the accessibility interface. The others, -1 and 1000 included,
  // name no real child and show that the id is not checked.
  for (int child : {0, 1, 5, -1, 1000}) {
    wxString name;
    wxString description;
    EXPECT_EQ(accessible.GetName(child, &name), input::ACCESS_OK);
    EXPECT_EQ(accessible.GetDescription(child, &description), input::ACCESS_OK);
    EXPECT_EQ(name, "Enter your name") << child;
    EXPECT_EQ(description, "Enter your name") << child;
  }
}

TEST_F(DialogTest, HandsItsAccessibilityObjectTheTitle) {
  // The literal is split because a hex escape takes in as many hex digits as follow: unsplit, the
  // "c" of "crivez" would join \x89. The two bytes are the UTF-8 form of an accented capital E.
  CustomTextInputDialog dialog(
      "\xC3\x89"
      "crivez",
      true);
  ASSERT_NE(dialog.accessible, nullptr);
  wxString name;
  dialog.accessible->GetName(3, &name);
  EXPECT_EQ(name, wxString::FromUTF8("\xC3\x89"
                                     "crivez"));
}

TEST_F(DialogTest, EnsureWxAppTakesTheRunningApplicationAndKeepsIt) {
  input::PromptWindows& windows = input::prompt_windows();
  wxApp* before = windows.app;
  // With the remembered application cleared, the first call has to take up the running one; the
  // second then finds it remembered. The old pointer is put back at the end for later tests.
  windows.app = nullptr;
  EXPECT_EQ(input::ensure_wx_app(), wxTheApp);
  EXPECT_EQ(windows.app, wxTheApp);
  EXPECT_EQ(input::ensure_wx_app(), wxTheApp);
  windows.app = before;
}

}  // namespace
}  // namespace input_test
