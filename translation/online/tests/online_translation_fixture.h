/*
 * Gives the online translation tests a common starting point: two local servers with working
 * replies, settings that point at them, and empty language caches. A test then replaces replies on
 * either server, calls the translation and compares what each server recorded. Settings, caches
 * and connections outlive a single test, so they are reset on the way out as well as set on the
 * way in.
 */
#pragma once
// An endpoint and a MyMemory service on 127.0.0.1 that echo what they were asked, so every
// result shows the language pair and the text that produced it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "common/http_client.h"
#include "online_internal.h"
#include "test_server.h"
#include "translation/online.h"

namespace online_test {

inline const std::string LANGUAGES = "/v1/supportedLanguages";
inline const std::string TRANSLATE = "/v1/translate";
inline const std::string FALLBACK = "/get";
inline const std::string KEY = "TestKey_0123456789abcdefghijklmnopqrstu";

inline std::string value_of(const SeenRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  // The marker makes an absent parameter visible in an echoed result, where an empty string would
  // look like an empty value.
  return "<missing " + name + ">";
}

inline std::string languages_body(const nlohmann::json& entries) {
  // The entries become the first element of an outer array, giving [[["en","English"],...]].
  return nlohmann::json::array({entries}).dump();
}

inline const nlohmann::json& default_languages() {
  // The "auto" entry is there to be skipped: tests expect the other six names, lower-cased and in
  // this order.
  static const nlohmann::json entries = nlohmann::json::parse(R"([
    ["auto", "Detect language"], ["en", "English"], ["ar", "Arabic"], ["fr", "French"],
    ["de", "German"], ["es", "Spanish"], ["ja", "Japanese"]])");
  return entries;
}

// "en>ar:text"
inline Reply echo_translation(const SeenRequest& request) {
  const std::string text = value_of(request, "query.source_language") + ">" +
                           value_of(request, "query.target_language") + ":" +
                           value_of(request, "query.text");
  return Reply{200, nlohmann::json::array({text, "en"}).dump()};
}

// The status is JSON, not an int, so that tests can send it as a number or as a string such as
// "403".
inline std::string mymemory_body(const std::string& text, const nlohmann::json& status = 200) {
  return nlohmann::json{{"responseData", {{"translatedText", text}, {"match", 1}}},
                        {"responseStatus", status},
                        {"quotaFinished", false}}
      .dump();
}

// "mm en|ar:text"
inline Reply echo_mymemory(const SeenRequest& request) {
  return Reply{200,
               mymemory_body("mm " + value_of(request, "langpair") + ":" + value_of(request, "q"))};
}

class OnlineTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    translation::_create_fallback_client();
    endpoint_.on(LANGUAGES, Reply{200, languages_body(default_languages())});
    endpoint_.on(TRANSLATE, echo_translation);
    fallback_.on(FALLBACK, echo_mymemory);
    translation::OnlineTranslationSettings settings;
    settings.translate_host = endpoint_.origin();
    settings.translate_api_key = KEY;
    settings.fallback_base_url = fallback_.origin();
    settings.translate_timeout = std::chrono::seconds(5);
    settings.fallback_timeout = std::chrono::seconds(5);
    translation::set_online_translation_settings(settings);
    // A list cached by an earlier test would save a request and upset the exact request counts
    // that tests compare.
    drop_caches();
  }

  // The servers are members and still exist here, so connections to them are closed before they
  // are destroyed.
  void TearDown() override {
    drop_caches();
    translation::set_online_translation_settings({});
    common::http_close_connections();
  }

  static void drop_caches() {
    translation::_language_map_cache_invalidate_on_error();
    // The fallback has its own map of names to codes, separate from the endpoint's.
    translation::_fallback_language_map_cache_invalidate_on_error();
  }

  // The server still answers and records, so tests can count the attempts made. The fallback is
  // left working.
  void endpoint_down() {
    endpoint_.on(LANGUAGES, Reply{503, "<html>Service Unavailable</html>"});
    endpoint_.on(TRANSLATE, Reply{503, "<html>Service Unavailable</html>"});
  }

  TestServer endpoint_;
  TestServer fallback_;
};

}  // namespace online_test
