#pragma once
// The core's speech output. Safe to call from any thread.

#include <memory>
#include <string>
#include <string_view>

#include "common/export.h"
#include "core/service_slot.h"

TARNWICK_EXPORT_BEGIN
namespace core {

struct SpeakOptions {
  // False queues the text behind what is being spoken instead of cutting it off; the menus
  // pass false for their intro and first entry so that the entry follows the intro.
  bool interrupt = true;
  // The text is already in the player's language; the core does not translate it again.
  bool pretranslated = false;
};

class Speech {
 public:
  virtual ~Speech() = default;
  virtual void speak(const std::string& text, const SpeakOptions& options) = 0;
};

// Installs the speech output every later call goes to; an empty pointer uninstalls it.
void install_speech(std::shared_ptr<Speech> speech);
std::shared_ptr<Speech> speech();

// speak(text), speak(text, {.pretranslated = true}); raise ServiceMissing without a service.
void speak(std::string_view text, const SpeakOptions& options = {});
// The positional form the menus use: speak(text, false, false).
void speak(std::string_view text, bool interrupt, bool pretranslated);

}  // namespace core
TARNWICK_EXPORT_END
