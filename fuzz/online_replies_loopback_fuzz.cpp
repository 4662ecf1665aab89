// The online translation against services on 127.0.0.1 that answer every request with the next
// reply of the input: status codes, headers and bodies (arbitrary, or the right shape with
// arbitrary fields), through the whole path of retries and fallback. Whatever comes back,
// google_translate gives a translation, nothing or the service-error marker, and never throws.
#include <fuzzer/FuzzedDataProvider.h>
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "translation/online.h"

namespace {

// One scripted answer. Headers are a list of pairs, not a map, so the same name can come twice,
// for example two Content-Type headers, in the order they were drawn.
struct Reply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// One server for the whole run, for both services; left running at exit on purpose.
class ScriptedServer {
 public:
  ScriptedServer() {
    // The pattern matches every GET path, so both services draw from one queue and replies go out
    // in order of arrival, whichever service is asked.
    server_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      // Stays in use once the queue is empty: a request beyond the script gets an immediate 503
      // with no body instead of waiting.
      Reply reply{503, {}, ""};
      {
        // Handlers run on the server's threads while script() runs on the fuzzer's, so the queue
        // is touched only under the lock. The reply is moved out, and the response is filled after
        // the lock is released.
        std::lock_guard lock(mutex_);
        if (!replies_.empty()) {
          reply = std::move(replies_.front());
          replies_.pop_front();
        }
      }
      response.status = reply.status;
      for (const auto& [name, value] : reply.headers) response.set_header(name, value);
      response.body = std::move(reply.body);
    });
    // Binding comes before the thread starts, so port_ is settled before origin() can read it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Replaces the whole queue, so replies the previous input left unused can't leak into this one.
  void script(std::deque<Reply> replies) {
    std::lock_guard lock(mutex_);
    replies_ = std::move(replies);
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::deque<Reply> replies_;
};

ScriptedServer& server() {
  // Held by pointer and never deleted: destroying the object would destroy a std::thread that is
  // still joinable, which terminates the process.
  static ScriptedServer* const instance = [] {
    translation::_create_fallback_client();
    return new ScriptedServer();
  }();
  return *instance;
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  // Unsigned matters: as a negative char, a byte from 0x80 up would pass the test for control
  // characters and index HEX below its start.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char* const HEX = "0123456789abcdef";
      out += "\\u00";
      out += HEX[c >> 4];
      out += HEX[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string body(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:  // the endpoint's language list
      return "[[[\"en\",\"English\"],[\"ar\",\"Arabic\"],[" +
             json_string(input.ConsumeRandomLengthString(12)) + "," +
             json_string(input.ConsumeRandomLengthString(24)) + "]]]";
    case 1:  // the endpoint's translation
      return "[" + json_string(input.ConsumeRandomLengthString(64)) + ",\"en\"]";
    case 2: {  // a MyMemory reply
      const std::string status = input.ConsumeBool()
                                     ? std::to_string(input.PickValueInArray({200, 403, 429, 500}))
                                     : json_string(input.ConsumeRandomLengthString(8));
      return "{\"responseData\":{\"translatedText\":" +
             json_string(input.ConsumeRandomLengthString(64)) + ",\"match\":1}," +
             "\"responseStatus\":" + status +
             ",\"quotaFinished\":" + (input.ConsumeBool() ? "true" : "false") + "}";
    }
    // Takes both 3 and 4, so two of the five choices give a body with no shape at all.
    default:
      return input.ConsumeRandomLengthString(2048);
  }
}

Reply reply(FuzzedDataProvider& input) {
  Reply made;
  // Half the draws favour statuses from the list, where 200 stands twice and so weighs double; the
  // rest take any status from 100 to 599.
  made.status = input.ConsumeBool()
                    ? input.PickValueInArray({200, 200, 204, 301, 400, 403, 404, 429, 500, 503})
                    : input.ConsumeIntegralInRange(100, 599);
  const int header_count = input.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < header_count; ++i) {
    switch (input.ConsumeIntegralInRange(0, 4)) {
      case 0:
        made.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
        break;
      case 1:
        made.headers.emplace_back("Content-Encoding", "gzip");
        // The body is not compressed to match, so the client is told to unpack bytes that are
        // rarely gzip.
        break;
      case 2:
        // A client that follows this returns to the same server and takes the next reply.
        made.headers.emplace_back("Location", "/elsewhere");
        break;
      case 3:
        made.headers.emplace_back("Retry-After", "0");
        break;
      default:
        made.headers.emplace_back("Content-Type", input.ConsumeRandomLengthString(32));
    }
  }
  made.body = body(input);
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedServer& services = server();
  FuzzedDataProvider input(data, size);

  // A new key each time drops the cached language list, so every input starts from a fetch.
  static std::uint64_t run = 0;
  translation::OnlineTranslationSettings settings;
  settings.translate_host = services.origin();
  settings.translate_api_key = "key" + std::to_string(++run);
  settings.fallback_base_url = services.origin();
  settings.translate_timeout = std::chrono::seconds(5);
  settings.fallback_timeout = std::chrono::seconds(5);
  // From 16 bytes to 65,536, so a reply can fall on either side of the limit.
  settings.max_reply_bytes = input.ConsumeIntegralInRange<std::size_t>(16, 1 << 16);
  translation::set_online_translation_settings(settings);

  std::deque<Reply> replies;
  // With the input used up this gives 0, and every request then meets the 503.
  const int reply_count = input.ConsumeIntegralInRange(0, 10);
  for (int i = 0; i < reply_count; ++i) replies.push_back(reply(input));
  services.script(std::move(replies));

  const char* const LANGUAGES[] = {"english", "arabic", "french", "", "Klingon"};
  const std::string source = input.PickValueInArray(LANGUAGES);
  const std::string destination = input.PickValueInArray(LANGUAGES);
  // No exception is caught around the calls below, so one that escapes ends the run as a finding.
  const std::string text = input.ConsumeRandomLengthString(256);
  (void)translation::google_translate(source, destination, text);
  (void)translation::google_get_translation_languages();
  return 0;
}
