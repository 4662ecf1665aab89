#include "commands.h"

#include <array>
#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "announce.h"
#include "buffer/record.h"
#include "buffer/testing.h"
#include "common/absorb.h"
#include "common/library_location.h"
#include "core/clipboard.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/network.h"
#include "core/speech.h"
#include "input/operations.h"
#include "loader/module_loader.h"
#include "translation/online.h"

namespace buffer {
namespace {

struct QuoteTarget {
  const char* buffer;
  const char* prefix;
  int flag;
};

constexpr std::array<QuoteTarget, 6> QUOTE_TARGETS = {{
    {"General_Chats", "", 1},
    {"map messages", "mapmessage ", 0},
    {"group messages", "groupmessage ", 0},
    {"community messages", "communitymessage ", 0},
    {"team messages", "teammessage ", 0},
    {"admin messages", "admchat ", 0},
}};

const QuoteTarget* quote_target(const std::string& name) {
  for (const QuoteTarget& target : QUOTE_TARGETS) {
    if (name == target.buffer) return &target;
  }
  return nullptr;
}

// A translation thread, and whether its body has finished (it can then be joined at once).
struct TranslationThread {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> finished;
};

struct Seams {
  std::mutex mutex;
  prompt_function prompt;
  online_translation_function translate;
  std::vector<TranslationThread> threads;
};

Seams& seams() {
  // Never destroyed: the exit hook joins the threads it holds after static destruction began,
  // and a holder destroyed with joinable threads would end the process.
  static Seams* instance = new Seams();
  return *instance;
}

// Joins the threads that have finished, so the list holds only those still running.
void reap_finished_threads(std::vector<TranslationThread>& threads) {
  std::erase_if(threads, [](TranslationThread& entry) {
    if (!entry.finished->load()) return false;
    entry.thread.join();
    return true;
  });
}

// The prompt module lies beside this library; it is bound when a reply is first asked for, so
// that the buffers load without it.
prompt_function bind_prompt() {
  std::filesystem::path folder;
  try {
    folder = common::folder_of_library_containing(&bind_prompt);
  } catch (const std::system_error&) {
    throw loader::ModuleLoadError("buffer: cannot find the folder of the modules");
  }
  const loader::LoadedModule input =
      loader::load_module(loader::module_library_path(folder, "input"), "input");
  auto get_input = input.bind<input::operations::get_input>();
  return [get_input](const std::string& title) { return get_input(title, "", false, true); };
}

prompt_function prompt() {
  std::lock_guard lock(seams().mutex);
  if (!seams().prompt) seams().prompt = bind_prompt();
  return seams().prompt;
}

online_translation_function online_translation() {
  std::lock_guard lock(seams().mutex);
  if (seams().translate) return seams().translate;
  return [](const std::string& source, const std::string& target, const std::string& text) {
    return translation::google_translate(source, target, text);
  };
}

// Speaks what a translation gave; true when it is a text to use.
bool usable_translation(const std::optional<std::string>& result) {
  if (!result) {
    core::speak("No language selected for translation");
    return false;
  }
  if (*result == translation::TRANSLATE_SERVICE_ERROR) {
    core::speak("Translation service unavailable, try again");
    return false;
  }
  return true;
}

}  // namespace

void copy_buffer_item() {
  buffer& b = focused_buffer();
  if (b.items.empty()) return;
  const std::optional<current_item> current = _get_buffer_current_item(b);
  if (current && !current->item.empty()) core::clipboard_copy_text(current->item);
}

void translate_buffer_item() {
  buffer& b = focused_buffer();
  if (b.items.empty()) return;
  const std::optional<current_item> current = _get_buffer_current_item(b);
  if (!current) return;
  // The settings are read here, on the main thread that owns them.
  const core::Globals& state = core::globals();
  std::string source = state.buffersourcelang;
  std::string target = state.buffertargetlang;
  online_translation_function translate = online_translation();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(seams().mutex);
  reap_finished_threads(seams().threads);
  std::thread worker([translate = std::move(translate), source = std::move(source),
                      target = std::move(target), text = current->item, finished] {
    common::run_thread_body("the buffer's translation thread", [&] {
      // A failed translation or speech ends its thread without a word to the player.
      common::absorb<std::exception>([&] {
        const std::optional<std::string> result = translate(source, target, text);
        // Foreign text must not go through the language file's rules again.
        if (usable_translation(result)) core::speak(*result, {.pretranslated = true});
      });
    });
    finished->store(true);
  });
  seams().threads.push_back({std::move(worker), std::move(finished)});
}

void send_message(const std::string& buffername, const std::string& item,
                  const std::optional<std::string>& translated_message) {
  if (!usable_translation(translated_message)) return;
  const QuoteTarget* target = quote_target(buffername);
  if (target == nullptr) return;
  core::send_reliable(0, target->prefix + *translated_message + ". Quoted message: " + item,
                      target->flag);
}

void quote() {
  buffer& b = focused_buffer();
  const std::string name = b.name;
  const std::optional<current_item> current = common::absorb<std::exception>(
      [&] { return _get_buffer_current_item(b); }, [] { return std::optional<current_item>(); });
  if (!current || current->item.empty()) return;
  if (quote_target(name) == nullptr) {
    core::speak("You cannot quote messages in this buffer");
    return;
  }
  const std::string reply = prompt()("enter reply");
  if (reply.empty()) return;
  if (!core::globals().should_translate) {
    send_message(name, current->item, reply);
    return;
  }
  const core::Globals& state = core::globals();
  const std::string source = state.sendsourcelang;
  const std::string target = state.sendtargetlang;
  online_translation_function translate = online_translation();
  std::exception_ptr unabsorbed;
  std::thread worker([&] {
    try {
      // As a worker pool's callback would, a failure of the translation or the send is swallowed,
      // a missing speech or network object included.
      common::absorb<std::exception, core::ServiceMissing>(
          [&] { send_message(name, current->item, translate(source, target, reply)); });
    } catch (...) {
      // Another programming error or exhausted memory goes to the caller, who waits for this
      // thread.
      unabsorbed = std::current_exception();
    }
  });
  worker.join();
  if (unabsorbed) std::rethrow_exception(unabsorbed);
}

void join_translation_threads() {
  std::vector<TranslationThread> threads;
  {
    std::lock_guard lock(seams().mutex);
    threads.swap(seams().threads);
  }
  if (threads.empty()) return;
  // A translation still waiting on a service would hold the end of the process for the
  // service's time-outs: its requests are ended, and it tells the player as for a failed one.
  translation::stop_online_translation();
  for (TranslationThread& entry : threads) entry.thread.join();
  translation::resume_online_translation();
}

namespace testing {

std::size_t translation_threads_held() {
  std::lock_guard lock(seams().mutex);
  return seams().threads.size();
}

}  // namespace testing

namespace testing {

void set_prompt(prompt_function prompt) {
  std::lock_guard lock(seams().mutex);
  seams().prompt = std::move(prompt);
}

void set_online_translation(online_translation_function translate) {
  std::lock_guard lock(seams().mutex);
  seams().translate = std::move(translate);
}

}  // namespace testing
}  // namespace buffer
