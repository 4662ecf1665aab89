#pragma once
// Copying, translating and quoting the focused item of the focused buffer. Main thread.
//
// translate_buffer_item returns at once: a thread of its own asks the online translation with
// the item-language settings read when the command ran, and speaks the result as already
// translated; the exit hook stops such threads' requests and waits for them. quote asks for a reply
// in the text prompt and sends it to the server on the buffer's channel, translated first (on a
// worker thread, while the caller waits) when the prompt was accepted with Ctrl+Enter. That wait is
// bounded by the translation's own request time-outs.

#include <functional>
#include <optional>
#include <string>

namespace buffer {

void copy_buffer_item();
void translate_buffer_item();
void quote();
// Sends a reply quoting `item` from the buffer `buffername`, or tells why it cannot.
void send_message(const std::string& buffername, const std::string& item,
                  const std::optional<std::string>& translated_message);

// The prompt's get_input with the title alone; bound from the input module when first needed.
using prompt_function = std::function<std::string(const std::string& title)>;
// google_translate of the translation module.
using online_translation_function = std::function<std::optional<std::string>(
    const std::string& source, const std::string& target, const std::string& text)>;

// Waits for every translation thread that is still running; their online requests are stopped
// first, so none waits for a service's time-out.
void join_translation_threads();

}  // namespace buffer
