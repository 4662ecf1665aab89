#include "prompt.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>

#include "common/library_location.h"
#include "input/operations.h"
#include "inventory/errors.h"
#include "item_commands.h"
#include "loader/module_loader.h"

namespace inventory {
namespace {

using detail::GetInput;
static_assert(std::is_same_v<GetInput, input::operations::get_input::type*>);

Prompt& injected_prompt() {
  static Prompt prompt;
  return prompt;
}

// The folder this library was loaded from; the text prompt module sits beside it.
std::filesystem::path own_library_folder() {
  try {
    return common::folder_of_library_containing(&own_library_folder);
  } catch (const std::system_error&) {
    throw PromptUnavailable("cannot tell where the inventory module was loaded from");
  }
}

GetInput bound_get_input() {
  // Bound on first use, so that the inventory loads without the prompt; a failed bind is tried
  // again next time.
  static GetInput get_input = nullptr;
  if (get_input == nullptr) get_input = detail::bind_get_input(own_library_folder());
  return get_input;
}

}  // namespace

void set_prompt(Prompt prompt) { injected_prompt() = std::move(prompt); }

namespace detail {

GetInput bind_get_input(const std::filesystem::path& folder) {
  try {
    const loader::LoadedModule module =
        loader::load_module(loader::module_library_path(folder, "input"), "input");
    return module.bind<input::operations::get_input>();
  } catch (const loader::ModuleLoadError& failure) {
    throw PromptUnavailable(failure.what());
  }
}

std::string ask(const std::string& title) {
  // A copy of the function: the prompt may run code that installs another one.
  const Prompt prompt = injected_prompt();
  if (prompt) return prompt(title);
  return bound_get_input()(title, "", false, true);
}

}  // namespace detail
}  // namespace inventory
