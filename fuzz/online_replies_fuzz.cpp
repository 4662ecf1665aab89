// Replies of the online translation services are outside input: every reader must either give a
// value or raise OnlineServiceError, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "translation/online_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  try {
    translation::parse_supported_languages(body);
  } catch (const translation::OnlineServiceError&) {
  }
  try {
    translation::parse_translation(body);
  } catch (const translation::OnlineServiceError&) {
  }
  try {
    translation::parse_mymemory_reply(200, body);
  } catch (const translation::OnlineServiceError&) {
  }
  return 0;
}
