#include <exception>
#include <string>

#include "common/absorb.h"
#include "core/controller.h"
#include "core/errors.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/network.h"
#include "core/speech.h"
#include "corvane/menu.h"
#include "translation/translate.h"

namespace corvane {
namespace {

// Share of the screen width that entries wrap to, for speech as for drawing.
constexpr double WRAP_SHARE = 0.9;

constexpr core::HatValue HAT_CENTRED{0, 0};

}  // namespace

void menu::cycle(int dir) {
  const int count = static_cast<int>(items.size());
  if (count < 2) {
    if (count == 1) {
      // The one entry is focused as it is announced, so that choosing takes what was heard.
      position = 0;
      speak_item();
    }
    return;
  }
  at_edge = false;
  if (dir == 1) {
    position = position == -1 ? count - 1 : position - 1;
    if (position < 0) {
      if (wrap) {
        play(wrap_sound);
        position = count - 1;
      } else {
        position = 0;
        if (sndtxt.value_or("") == "adminlog" && !loading_more) {
          loading_more = true;
          // A lost request, a missing network object included, ends the move as an ordinary edge.
          bool sent = false;
          common::absorb<std::exception, core::ServiceMissing>([&] {
            core::send_reliable(0, "adminlog_load_more", 0);
            sent = true;
          });
          if (sent) return;
        }
        at_edge = true;
        play(edge_sound);
      }
    }
  } else if (dir == 2) {
    position = position == -1 ? 0 : position + 1;
    if (position > count - 1) {
      if (wrap) {
        play(wrap_sound);
        position = 0;
      } else {
        position = count - 1;
        at_edge = true;
        play(edge_sound);
      }
    }
  }
  speak_item();
  _update_scroll();
}

void menu::cycle_jump(int dir, int count) {
  const int size = static_cast<int>(items.size());
  if (size < 2) return;
  at_edge = false;
  if (dir == 1) {
    position -= count;
    if (position < 0) {
      if (wrap) {
        play(wrap_sound);
        position = std::max(0, size + position);
      } else {
        position = 0;
        at_edge = true;
        play(edge_sound);
      }
    }
  } else if (dir == 2) {
    position += count;
    if (position > size - 1) {
      if (wrap) {
        play(wrap_sound);
        position = std::min(size - 1, position - size);
      } else {
        position = size - 1;
        at_edge = true;
        play(edge_sound);
      }
    }
  }
  speak_item();
  _update_scroll();
}

void menu::speak_item() {
  dirty = true;
  if (at_edge) return;
  play(click_sound);
  const int count = static_cast<int>(items.size());
  const int index = position < 0 ? count + position : position;
  if (index < 0 || index >= count) return;
  const std::shared_ptr<menu_item> item = items[static_cast<std::size_t>(index)];
  if (selection_callback) common::absorb<std::exception>([&] { selection_callback(*this); });
  if (item->is_tts) {
    // Entries are stored translated; translating them again could change them.
    core::speak(return_speak_item(), {.pretranslated = true});
  } else {
    pool->play_stationary(item->text, false);
  }
}

std::string menu::return_speak_item() {
  const int count = static_cast<int>(items.size());
  std::string text;
  if (position >= 0 && position < count) {
    const std::string& entry = items[static_cast<std::size_t>(position)]->text;
    SDL_Surface* surface = screen ? screen->surface() : nullptr;
    const std::shared_ptr<text_font>& font = shared_render_state().font;
    if (surface != nullptr && font) {
      // The same lines as the drawn entry, joined by blanks.
      const auto lines = get_wrapped_lines(entry, *font, surface->w * WRAP_SHARE);
      for (std::size_t i = 0; i < lines->size(); ++i) {
        if (i > 0) text += ' ';
        text += (*lines)[i];
      }
    } else {
      // Without a screen there is no line width to break at.
      text = entry;
    }
  }
  if (announce_position_info) {
    // The entry is in the player's language already; only the place in the list is not.
    text += ". " +
            translation::translate(std::to_string(position + 1) + " of " + std::to_string(count));
  }
  return text;
}

void menu::play(const std::string& snd) {
  // A lost request, a missing network object included, does not keep the sound from playing.
  if (snd == "category")
    common::absorb<std::exception, core::ServiceMissing>(
        [] { core::send_reliable(0, "xplay category", 0); });
  if (!snd.empty() && !pan_sounds) pool->play_stationary(snd, false);
}

void menu::kill_music() {
  // A music that cannot fade stays as it is.
  if (const auto& mus = core::globals().mus)
    common::absorb<std::exception>([&] { mus->fade(false); });
}

void waitjoyhat() {
  for (;;) {
    const std::shared_ptr<core::ControllerState> stick = core::globals().stick;
    if (!stick || stick->get_hat(0) == HAT_CENTRED) return;
    core::process_events();
  }
}

bool shift_is_down() { return core::key_down(core::K_LSHIFT) || core::key_down(core::K_RSHIFT); }

}  // namespace corvane
