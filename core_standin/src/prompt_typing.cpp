#include "prompt_typing.h"

#include <optional>
#include <string>

#include "core_standin/prompt_typing_operations.h"
#include "key_script.h"
#include "modules.h"

namespace core_standin {

// The hand in the prompt needs the toolkit: it lies in a library of its own beside the modules,
// loaded the first time the script drives a prompt, by when the prompt has loaded the toolkit.
void drive_open_prompt() {
  if (!key_script_active()) return;
  const loader::LoadedModule& helper = module("standin_prompt_typing");
  if (!helper.bind<typing_operations::prompt_is_open>()()) return;
  if (key_script_finished()) {
    helper.bind<typing_operations::cancel>()();
    return;
  }
  if (std::optional<std::string> text = take_typed_text()) {
    helper.bind<typing_operations::type_and_accept>()(*text);
  }
}

}  // namespace core_standin
