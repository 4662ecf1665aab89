#pragma once
// Audio menus: a list of entries, each spoken through speech output or heard as a sound file,
// with one entry in focus, feedback sounds, optional music and an optional drawing on the game
// window. The game core makes a menu, sets its callbacks, fills it and runs it; run blocks until
// the player chooses an entry or leaves, and hands back the choice.
//
// Fields are public: the core and the callbacks read and change them between and during runs.
// Everything here runs on the core's main thread, the one that owns the window.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/screen.h"
#include "core/sound.h"
#include "corvane/menu_callback.h"
#include "corvane/menu_item.h"
#include "corvane/rendering.h"

namespace corvane {

// Values of return_type: what run hands back for a chosen entry.
inline constexpr int menu_object = 1;  // the chosen menu_item itself
inline constexpr int menu_index = 2;   // its 1-based position (any value but 1 does this)

// The sound pool size every menu asks the core for.
inline constexpr int MENU_POOL_SIZE = 25;

// A menu's options, each with its default. Named options arrive either as fields of this record
// or one by one through set(), which ignores names that are no option.
struct menu_options {
  std::string music;                     // music file; empty: none
  std::shared_ptr<core::Screen> screen;  // replaced by the game's screen at every run
  bool up_and_down = true;               // kept, no effect
  bool left_and_right = false;           // kept, no effect
  bool pan_sounds = false;               // true silences the feedback sounds
  std::string click_sound;
  std::string enter_sound;
  std::string edge_sound;
  std::string wrap_sound;
  std::string open_sound;
  std::string escape_sound;
  int return_type = menu_index;
  bool home_and_end = true;  // kept, no effect
  bool wrap = false;
  bool select_with_enter = true;
  bool select_with_space = false;  // kept, no effect
  bool announce_position_info = false;

  using value = std::variant<bool, int, std::string, std::shared_ptr<core::Screen>>;

  // Sets the named option; false for a name that is no option (nothing changes). Raises
  // option_error when a known option gets a value of another kind.
  bool set(std::string_view name, const value& given);
  // Options from (name, value) pairs, applied in order.
  static menu_options named(std::initializer_list<std::pair<std::string_view, value>> given);
};

// What run hands back: nothing (no entries, or no font could be made); an int, 0 for leaving
// or the chosen entry's 1-based position; or the chosen entry when return_type is menu_object.
using run_result = std::variant<std::monostate, int, std::shared_ptr<menu_item>>;

// The options are held once, as a base: each is a field of the menu under its own name.
class menu : private menu_options {
 public:
  explicit menu(const menu_options& options = {});
  // Every operation is virtual: the game core holds menus that the module's table made and calls
  // them through the object, without linking the module.
  virtual ~menu() = default;

  // Empties the menu and takes the focus away; completely also returns every field the
  // constructor sets to its default (options, callbacks, a new pool, search and edge state).
  virtual void reset(bool completely = true);

  // A spoken entry: the text, stripped of surrounding white space, translated once now. An
  // empty text is ignored.
  virtual void add_item_tts(const std::string& text, item_name name, bool enabled = true);
  // A sound-file entry: the file name kept as given.
  virtual void add_item(const std::string& file, item_name name, bool enabled = true);

  // The entry at the 1-based index; 0 and below count back from the end (0 is the last).
  // Raise item_index_error outside 1 - size .. size. Both are copies: they stay valid after the
  // entries change.
  virtual item_name get_item_name(int index) const;
  virtual std::string get_item_text(int index) const;

  // Drawing: the whole menu on its screen, then the window is shown. Nothing without a screen.
  virtual void draw();
  // Moves view_offset so that the focused entry is among the rows shown.
  virtual void _update_scroll();

  // Runs the menu until the player chooses or leaves. intro is spoken (or played, when
  // is_intro_tts is false) and shown as the title; "prevmenu" reopens the menu as it was.
  // starting_position is the 0-based focus to start at, -1 for none.
  virtual run_result run(std::optional<std::string> intro = std::nullopt, bool is_intro_tts = true,
                         int starting_position = 0);

  // Focus movement: dir 1 is up (towards the first entry), 2 is down.
  virtual void cycle(int dir);
  virtual void cycle_jump(int dir, int count = 5);
  // Announces the focused entry (click sound, selection callback, speech or its sound file).
  virtual void speak_item();
  // The text spoken for the focused entry, with its place in the list when asked for.
  virtual std::string return_speak_item();
  // Plays a feedback sound through the menu's pool; "category" also asks the server for it.
  virtual void play(const std::string& snd);
  // Fades the menu music out; every failure is dropped.
  virtual void kill_music();

  // One pass of the first-letter search: the run loop's last step.
  virtual void first_letter_search();

  // The options: those the menu was made with, the defaults again after a complete reset.
  using menu_options::announce_position_info;
  using menu_options::click_sound;
  using menu_options::edge_sound;
  using menu_options::enter_sound;
  using menu_options::escape_sound;
  using menu_options::home_and_end;
  using menu_options::left_and_right;
  using menu_options::music;
  using menu_options::open_sound;
  using menu_options::pan_sounds;
  using menu_options::return_type;
  using menu_options::screen;
  using menu_options::select_with_enter;
  using menu_options::select_with_space;
  using menu_options::up_and_down;
  using menu_options::wrap;
  using menu_options::wrap_sound;

  // Fields every new menu starts with, whatever its options.
  std::shared_ptr<core::SoundPoolObject> pool;
  // Called on every pass of run; see menu_callback.h for a callback that replaces itself.
  menu_callback<void(menu&)> callback;
  menu_callback<void()> callback2;
  std::function<void(menu&)> selection_callback;
  bool dirty = true;
  std::vector<int> last_matching_indices;
  std::string last_prefix;
  bool loading_more = false;
  int actual_items_fitting_on_screen = 1;
  int list_left_x = 0;
  bool allow_escape = true;
  bool at_edge = false;
  int position = -1;
  std::vector<std::shared_ptr<menu_item>> items;
  std::vector<std::string> first_letters;
  std::string letter_input;
  // Seconds on a monotonic clock when the last search character came.
  double last_input_time = 0;
  double input_timeout = 1;
  std::string last_letter;
  int last_letter_count = 0;
  bool selected_with_shift = false;

  // Fields run sets; they outlive the run and survive reset.
  std::optional<std::string> title;
  std::optional<std::string> last_intro;
  int view_offset = 0;
  int title_y = 0;
  int list_top_y = 0;
  int list_bottom_y = 0;
  int item_height = 0;
  rgb bg_color{0, 0, 0};
  rgb text_color{255, 255, 255};
  rgb highlight_color{200, 20, 20};
  rgb disabled_color{255, 255, 255};
  rgb title_color{255, 255, 255};

  // Set by the core on some menus; "adminlog" marks the admin-log menu.
  std::optional<std::string> sndtxt;

 private:
  // Gives every field above the options its starting value, a new pool included.
  void start_fixed_fields();
};

// Returns once the hat of the shared stick is centred, pumping the core's events meanwhile;
// at once when there is no stick.
void waitjoyhat();

// True while the left or the right Shift key is held.
bool shift_is_down();

}  // namespace corvane
