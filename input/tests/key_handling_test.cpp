// The prompt's handlers as the toolkit calls them: key presses and typed characters sent to the
// edit control. A prompt built outside a loop: accept and cancel close it without a loop to end.
#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/globals.h"
#include "core/speech.h"
#include "core/testing/fake_speech.h"
#include "input/dialog.h"
#include "prompt_test_support.h"

namespace input_test {
namespace {

using input::CustomTextInputDialog;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Holds a prompt built directly, without get_input, so a handler has finished when key_down or
// character returns and its effects can be checked on the next line.
class KeyHandlingTest : public PromptTest {
 protected:
  // Clears the log after building the dialog, so the tests see only what their own keys cause. The
  // new dialog is built before the assignment destroys the old one, so tests that open several
  // prompts close the previous one and call destroy_retired_controls first.
  void open(const std::string& title = "Reply") {
    dialog_ = std::make_unique<CustomTextInputDialog>(title, true);
    core.clear_calls();
  }
  ~KeyHandlingTest() override {
    // Runs while dialog_ and the PromptTest base still exist, because a destructor's body comes
    // before its members and bases are destroyed. The pointer is null in a test that never called
    // open.
    if (dialog_) dialog_->destroy_retired_controls();
  }

  std::unique_ptr<CustomTextInputDialog> dialog_;
};

TEST_F(KeyHandlingTest, F1AndF2ToggleTheirPreferenceAndSaveIt) {
  struct Case {
    int key;
    int before;
    int after;
    std::vector<std::string> calls;
  };
  // Only 0 and 1 toggle. Another value, such as 2 or -1, stays as it is, with nothing spoken and
  // nothing saved.
  const Case cases[] = {
      {WXK_F1, 0, 1, {"speak(Keyboard theme enabled)", "writeprefs()"}},
      {WXK_F1, 1, 0, {"speak(Keyboard theme disabled)", "writeprefs()"}},
      {WXK_F1, 2, 2, {}},
      {WXK_F2, 0, 1, {"speak(Character repeat enabled)", "writeprefs()"}},
      {WXK_F2, 1, 0, {"speak(Character repeat disabled)", "writeprefs()"}},
      {WXK_F2, -1, -1, {}},
  };
  open();
  for (const Case& c : cases) {
    core::Globals& state = core::globals();
    // A reference into the globals, so the comparison after the key press reads what the handler
    // left there.
    int& preference = c.key == WXK_F1 ? state.keytheme : state.charrepeat;
    // The other preference off, so no typing sound or echo mixes in.
    (c.key == WXK_F1 ? state.charrepeat : state.keytheme) = 0;
    preference = c.before;
    core.clear_calls();
    EXPECT_TRUE(key_down(c.key)) << "F keys go on to the control";
    EXPECT_EQ(preference, c.after);
    EXPECT_EQ(core.calls(), c.calls) << c.key << " from " << c.before;
  }
}

TEST_F(KeyHandlingTest, LetterIsSpokenThenSoundedAndTyped) {
  open();
  EXPECT_TRUE(key_down('A'));
  EXPECT_THAT(core.calls(), IsEmpty()) << "the key-down of a letter is silent";
  EXPECT_TRUE(character(U'a'));
  // The sounds expected in these tests carry the top number of their range, here 10. The test of
  // the whole range near the end changes the random source to see the other numbers too.
  EXPECT_THAT(core.calls(), ElementsAre("speak(a)", "p.play_stationary(keytype10.ogg, false)"));
}

TEST_F(KeyHandlingTest, EchoFollowsThePreferencesAndTheCharacterCategory) {
  struct Case {
    char32_t character;
    int keytheme;
    int charrepeat;
    std::vector<std::string> calls;
  };
  // The preferences work independently and count only at 1. The 7 with keytheme 0 is spoken
  // without a sound, the accented letter with charrepeat 0 is sounded without speech, and x with
  // both at 2 gives neither.
  const Case cases[] = {
      {U'?', 1, 1, {"speak(Question Mark)", "p.play_stationary(keytype10.ogg, false)"}},
      {U'7', 0, 1, {"speak(7)"}},
      {U'\u00e9', 1, 0, {"p.play_stationary(keytype10.ogg, false)"}},
      {U'\u20ac', 1, 1, {"speak(\u20ac)", "p.play_stationary(keytype10.ogg, false)"}},  // symbol
      {U'x', 2, 2, {}},
      {U' ', 1, 1, {}},           // a separator: Space speaks on its key-down instead
      {U'\u00a0', 1, 1, {}},      // no-break space
      {U'\u0301', 1, 1, {}},      // combining accent
      {U'\u200b', 1, 1, {}},      // format character
      {U'\u0007', 1, 1, {}},      // control character
      {U'\U000E0000', 1, 1, {}},  // unassigned
      {U'\U0001F600', 1, 1, {"speak(\U0001F600)", "p.play_stationary(keytype10.ogg, false)"}},
  };
  open();
  for (const Case& c : cases) {
    core::globals().keytheme = c.keytheme;
    core::globals().charrepeat = c.charrepeat;
    core.clear_calls();
    EXPECT_TRUE(character(c.character)) << "every character goes on to the control";
    EXPECT_EQ(core.calls(), c.calls) << static_cast<unsigned>(c.character);
  }
}

TEST_F(KeyHandlingTest, CodesOutsideUnicodeAndKeysWithoutCharacterAreNeverEchoed) {
  open();
  for (long code : {long(WXK_NONE), -5L, 0x110000L, 0x7FFFFFFFL}) {
    // The event is built by hand because the codes include values that are not characters:
    // 0x110000 is one past the last Unicode code point, 0x10FFFF.
    wxKeyEvent event(wxEVT_CHAR);
    event.m_uniChar = static_cast<wxChar>(code);
    event.SetEventObject(control());
    // ProcessEvent returns false when no handler kept the event for itself, so false here means
    // the key goes on. The helpers key_down and character report that same outcome as true.
    EXPECT_FALSE(control()->GetEventHandler()->ProcessEvent(event)) << code;
  }
  EXPECT_THAT(core.calls(), IsEmpty());
}

TEST_F(KeyHandlingTest, SpaceIsAnnouncedBeforeItsSound) {
  open();
  EXPECT_TRUE(key_down(WXK_SPACE));
  EXPECT_TRUE(character(U' '));
  // Both entries come from the key-down: as the echo table shows, the character event of a blank
  // logs nothing, so the space is not announced or sounded twice.
  EXPECT_THAT(core.calls(), ElementsAre("speak(Space)", "p.play_stationary(keyspace5.ogg, false)"));
}

TEST_F(KeyHandlingTest, BackspaceIsSoundedAndHandledByTheControl) {
  open();
  EXPECT_TRUE(key_down(WXK_BACK));
  EXPECT_THAT(core.calls(), ElementsAre("p.play_stationary(keybackspace5.ogg, false)"));
}

TEST_F(KeyHandlingTest, EnterAcceptsCtrlEnterAlsoAsksForTranslation) {
  struct Case {
    int modifiers;
    bool should_translate;
  };
  for (const Case& c : {Case{wxMOD_NONE, false}, Case{wxMOD_CONTROL, true}}) {
    // Each case needs a new prompt, since Enter closes the one before and takes its edit control
    // away.
    open();
    // The line break and the trailing blank must come back in entered_text, so accepting may not
    // trim or cut the text.
    control()->ChangeValue("two\nlines ");
    EXPECT_FALSE(key_down(WXK_RETURN, c.modifiers)) << "Enter is the prompt's own";
    EXPECT_TRUE(dialog_->closed);
    EXPECT_EQ(dialog_->entered_text, "two\nlines ");
    EXPECT_EQ(dialog_->should_translate, c.should_translate);
    EXPECT_THAT(core.calls(), ElementsAre("p.play_stationary(keyenter5.ogg, false)"));
    EXPECT_EQ(control(), nullptr) << "accept takes the edit control away";
    dialog_->destroy_retired_controls();
  }
}

TEST_F(KeyHandlingTest, OnlyTheMainEnterKeyCounts) {
  open();
  EXPECT_TRUE(key_down(WXK_NUMPAD_ENTER));
  EXPECT_FALSE(dialog_->closed);
  EXPECT_THAT(core.calls(), IsEmpty());
}

TEST_F(KeyHandlingTest, ShiftEnterInsertsALineBreakAndPutsTheCaretRightAfterIt) {
  struct Case {
    std::string before;
    long caret;
    std::string after;
    long caret_after;
  };
  // Positions count characters, with a line break as one. In "a\nb\ncd" position 5 lies between c
  // and d, so the break goes in there and the caret moves on to 6. In the last row position 1 is
  // just after the first letter, although that letter takes two bytes in UTF-8.
  const Case cases[] = {
      {"hello world", 5, "hello\n world", 6},
      {"a\nb\ncd", 5, "a\nb\nc\nd", 6},  // earlier line breaks count once
      {"abc", 3, "abc\n", 4},            // at the very end
      {"", 0, "\n", 1},
      {"\xC3\xA9t\xC3\xA9", 1, "\xC3\xA9\nt\xC3\xA9", 2},  // characters, not bytes
  };
  // Shift decides even with Ctrl held: the line break goes in, and the prompt neither closes nor
  // asks for translation.
  for (int modifiers : {int(wxMOD_SHIFT), int(wxMOD_SHIFT | wxMOD_CONTROL)}) {
    for (const Case& c : cases) {
      open();
      control()->ChangeValue(wxString::FromUTF8(c.before));
      control()->SetInsertionPoint(c.caret);
      EXPECT_FALSE(key_down(WXK_RETURN, modifiers));
      EXPECT_EQ(control()->GetValue(), wxString::FromUTF8(c.after)) << c.before;
      EXPECT_EQ(control()->GetInsertionPoint(), c.caret_after) << c.before;
      EXPECT_FALSE(dialog_->closed);
      EXPECT_FALSE(dialog_->should_translate);
      EXPECT_THAT(core.calls(), ElementsAre("p.play_stationary(keyenter5.ogg, false)",
                                            "speak(New line inserted.)"));
      // A line break leaves the prompt open, so it is cancelled here before the next case builds
      // another.
      dialog_->on_cancel();
      dialog_->destroy_retired_controls();
    }
  }
}

TEST_F(KeyHandlingTest, EscapeCancelsSilently) {
  open();
  control()->ChangeValue("typed");
  EXPECT_FALSE(key_down(WXK_ESCAPE));
  EXPECT_TRUE(dialog_->closed);
  // Cancelling drops what the control held, so the caller gets an empty text and not "typed".
  EXPECT_EQ(dialog_->entered_text, "");
  EXPECT_THAT(core.calls(), IsEmpty());
}

TEST_F(KeyHandlingTest, TabSpeaksTheTitleWhateverTheModifiers) {
  open("Wie viele?");
  for (int modifiers : {int(wxMOD_NONE), int(wxMOD_SHIFT), int(wxMOD_CONTROL)}) {
    EXPECT_FALSE(key_down(WXK_TAB, modifiers)) << "Tab types nothing";
  }
  EXPECT_THAT(spoken(), ElementsAre("Wie viele?", "Wie viele?", "Wie viele?"));
}

TEST_F(KeyHandlingTest, OtherKeysGoOnUntouched) {
  open();
  for (int key : {int(WXK_LEFT), int(WXK_HOME), int(WXK_DELETE), int('Q'), int(WXK_F3)}) {
    EXPECT_TRUE(key_down(key)) << key;
  }
  EXPECT_THAT(core.calls(), IsEmpty());
}

TEST_F(KeyHandlingTest, PasswordPromptSpeaksNothingTypedButKeepsTheSounds) {
  // Nothing but the title differs from the other tests, so the title alone must turn the echo off.
  open("Enter your password");
  EXPECT_TRUE(key_down(WXK_SPACE));
  EXPECT_TRUE(character(U' '));
  EXPECT_TRUE(key_down('S'));
  EXPECT_TRUE(character(U's'));
  EXPECT_TRUE(character(U'!'));
  EXPECT_THAT(spoken(), IsEmpty());
  // Space is sounded on its key-down, s and ! on their character events. The key-down of S adds
  // nothing, which makes three sounds for five events.
  EXPECT_THAT(sounds(), ElementsAre("keyspace5.ogg", "keytype10.ogg", "keytype10.ogg"));
  // The toggles and Tab still speak.
  EXPECT_FALSE(key_down(WXK_TAB));
  EXPECT_THAT(spoken(), ElementsAre("Enter your password"));
}

// Speech that fails, as a broken speech engine would.
class FailingSpeech : public core::Speech {
 public:
  void speak(const std::string&, const core::SpeakOptions&) override {
    throw std::runtime_error("speech engine gone");
  }
};

TEST_F(KeyHandlingTest, FailingFeedbackNeverLosesAKey) {
  open();
  // Only speech is replaced. Sounds and writeprefs still reach the recording core, so the checks
  // below can tell which steps ran after speech had thrown.
  core::install_speech(std::make_shared<FailingSpeech>());
  EXPECT_TRUE(character(U'a')) << "the character is typed although its echo failed";
  EXPECT_THAT(sounds(), ElementsAre("keytype10.ogg")) << "the sound after the failed echo plays";
  EXPECT_TRUE(key_down(WXK_SPACE));
  EXPECT_TRUE(key_down(WXK_F2));
  EXPECT_EQ(core::globals().charrepeat, 0) << "the toggle holds although its speech failed";
  // One save shows that the throwing speech came between neither the toggle nor writeprefs.
  EXPECT_EQ(core.writeprefs_calls(), 1);

  // Now saving fails as well as speech, and the preference must still change in memory.
  core::globals().writeprefs = [] { throw std::runtime_error("disk full"); };
  EXPECT_TRUE(key_down(WXK_F1));
  EXPECT_EQ(core::globals().keytheme, 0);

  control()->ChangeValue("kept");
  control()->SetInsertionPointEnd();
  // The announcement of the new line throws too, but the break must already be in the text or
  // still get there.
  EXPECT_FALSE(key_down(WXK_RETURN, wxMOD_SHIFT));
  EXPECT_EQ(control()->GetValue(), "kept\n");
  EXPECT_FALSE(key_down(WXK_RETURN));
  EXPECT_TRUE(dialog_->closed) << "Enter accepts although its feedback failed";
  EXPECT_EQ(dialog_->entered_text, "kept\n");
  // An ordinary exception from feedback is swallowed and leaves failure() empty. A ServiceMissing,
  // as in the next test, closes the prompt and is stored there.
  EXPECT_FALSE(dialog_->failure());
}

TEST_F(KeyHandlingTest, AMissingCoreServiceClosesThePromptAndIsKeptForTheCaller) {
  open();
  // The typing sound needs this service. Its absence shows up inside an event handler, so the
  // exception is kept in failure() for the caller and does not escape through character.
  core::globals().p = nullptr;
  control()->ChangeValue("draft");
  EXPECT_TRUE(character(U'a')) << "the key still reaches the control";
  EXPECT_TRUE(dialog_->closed);
  ASSERT_TRUE(dialog_->failure());
  EXPECT_THROW(std::rethrow_exception(dialog_->failure()), core::ServiceMissing);
  EXPECT_EQ(dialog_->entered_text, "") << "a failed prompt answers like a cancelled one";
}

TEST_F(KeyHandlingTest, TypingSoundsUseTheWholeRangeOfNumbers) {
  open();
  // With an empty source the numbers vary, where the other tests expect one fixed number for each
  // sound.
  input::set_random_source({});
  core::globals().charrepeat = 0;
  std::set<std::string> names;
  // Enough draws that chance does not fail the test: with even draws a given one of ten numbers is
  // missed in all 300 with odds of about 2 in 10^14, and one of five in 100 draws with about 2 in
  // 10^10.
  for (int i = 0; i < 300; ++i) character(U'k');
  for (int i = 0; i < 100; ++i) key_down(WXK_BACK);
  for (const std::string& name : sounds()) names.insert(name);
  std::set<std::string> expected;
  for (int n = 1; n <= 10; ++n) expected.insert("keytype" + std::to_string(n) + ".ogg");
  for (int n = 1; n <= 5; ++n) expected.insert("keybackspace" + std::to_string(n) + ".ogg");
  EXPECT_EQ(names, expected);
}

TEST_F(KeyHandlingTest, DebugFocusRecordsTheFocusStateUntilThePromptCloses) {
  open();
  platform->foreground = 11;
  platform->focus = 12;
  dialog_->debug_focus();
  ASSERT_TRUE(dialog_->last_focus_debug.has_value());
  // The triple holds the foreground window, the focused window and the edit control's handle,
  // which in this test is the control's address.
  EXPECT_EQ(*dialog_->last_focus_debug,
            (input::FocusTriple{11, 12, reinterpret_cast<input::NativeHandle>(control())}));

  // An error while reading handles must stay inside debug_focus, and the recorded foreground must
  // still read 11.
  platform->fail_handle_reads = true;
  EXPECT_NO_THROW(dialog_->debug_focus());
  EXPECT_EQ(std::get<0>(*dialog_->last_focus_debug), 11);

  platform->fail_handle_reads = false;
  // The foreground changes before the prompt closes, so a record that still says 11 proves that
  // the later call read nothing new.
  platform->foreground = 21;
  dialog_->on_cancel();
  dialog_->debug_focus();
  EXPECT_EQ(std::get<0>(*dialog_->last_focus_debug), 11) << "a closed prompt checks nothing";
}

}  // namespace
}  // namespace input_test
