/*
 * Drives google_translate against two local servers, one standing for the translation endpoint and
 * one for the fallback service, and checks both the returned text and the requests that reached
 * each server. A call with no cached language list fetches it, resolves both names to codes and
 * sends one translate query. When an attempt fails, the list is dropped and fetched again for a
 * second attempt, and after that the fallback is asked. The outcome is a translation, no value for
 * a name that is not listed, or the error marker when the fallback fails too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "mymemory_client.h"
#include "online_translation_fixture.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;
using translation::google_translate;
using translation::TRANSLATE_SERVICE_ERROR;
using Strings = std::vector<std::string>;

using GoogleTranslateTest = OnlineTranslationTest;

TEST_F(GoogleTranslateTest, FirstCallAsksForLanguagesThenTranslatesWithOrderedPairsAndHeader) {
  // The text holds characters that would change the query if sent raw: "&" and "=" would split it
  // into other parameters, and "+" is commonly read back as a space.
  const std::string text = "Hello, world & more=1 ü +";
  EXPECT_EQ(google_translate("english", "arabic", text), "en>ar:" + text);

  const auto seen = endpoint_.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].path, LANGUAGES);
  EXPECT_EQ(seen[0].raw_query, "client=gtx&display_language=en&key=" + KEY);
  EXPECT_EQ(seen[1].path, TRANSLATE);
  EXPECT_EQ(seen[1].query, (Pairs{{"params.client", "gtx"},
                                  {"query.source_language", "en"},
                                  {"query.target_language", "ar"},
                                  {"query.display_language", "en"},
                                  {"query.text", text},
                                  {"key", KEY},
                                  {"data_types", "TRANSLATION"}}));
  // The trailing "&" in the searched string marks the end of the value, so a text cut short or
  // followed by stray bytes does not match. The two UTF-8 bytes of "ü" are escaped one by one as
  // %C3%BC.
  EXPECT_NE(seen[1].raw_query.find("query.text=Hello%2C%20world%20%26%20more%3D1%20%C3%BC%20%2B&"),
            std::string::npos)
      << seen[1].raw_query;
  for (const auto& request : seen) EXPECT_EQ(request.content_type, "application/json+protobuf");
  EXPECT_TRUE(fallback_.requests().empty());
}

// The cached list maps names to codes for whichever pair is asked, so three different pairs share
// one fetch.
TEST_F(GoogleTranslateTest, WarmCacheCostsOneTranslateQueryPerCall) {
  EXPECT_EQ(google_translate("english", "french", "one"), "en>fr:one");
  EXPECT_EQ(google_translate("german", "spanish", "two"), "de>es:two");
  EXPECT_EQ(google_translate("japanese", "english", "three"), "ja>en:three");
  EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES, TRANSLATE, TRANSLATE, TRANSLATE}));
}

TEST_F(GoogleTranslateTest, EmptyNameGivesNothingAndSendsNothing) {
  EXPECT_EQ(google_translate("", "arabic", "x"), std::nullopt);
  EXPECT_EQ(google_translate("english", "", "x"), std::nullopt);
  EXPECT_EQ(google_translate("", "", ""), std::nullopt);
  EXPECT_TRUE(endpoint_.requests().empty());
  EXPECT_TRUE(fallback_.requests().empty());
}

// Names are compared as they stand with the lower-cased names of the list: no case folding or
// trimming is applied to the caller's argument. "detect language" fails because its "auto" entry
// is never taken into the list.
TEST_F(GoogleTranslateTest, NameNotListedExactlyGivesNothingWithoutAskingTheFallback) {
  for (const auto& [source, target] :
       std::vector<std::pair<std::string, std::string>>{{"English", "arabic"},
                                                        {"english", "Arabic"},
                                                        {"klingon", "english"},
                                                        {"detect language", "english"},
                                                        {" english", "arabic"}}) {
    EXPECT_EQ(google_translate(source, target, "x"), std::nullopt) << source << " -> " << target;
  }
  // Five failed lookups cost one list request. An unknown name is the caller's error and not a
  // service failure, so it neither drops the cache nor starts a second attempt.
  EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES}));
  EXPECT_TRUE(fallback_.requests().empty());
}

TEST_F(GoogleTranslateTest, EmptyTextIsSentAsItIs) {
  EXPECT_EQ(google_translate("english", "arabic", ""), "en>ar:");
  // Request 0 is the language list, so the translate query is at index 1. value_of would give
  // "<missing query.text>" if the parameter had been left out, which tells an empty text from an
  // absent one.
  EXPECT_EQ(value_of(endpoint_.requests().at(1), "query.text"), "");
}

TEST_F(GoogleTranslateTest, LanguageListSkipsEmptyAndAutoEntriesAndLaterNamesWin) {
  // null, false, 0 and "" count as empty, and an entry with an empty code or name is skipped
  // without failing the list. "English" and "ENGLISH" both become "english": the name keeps its
  // first place in the result while its code changes from "en" to "EN2". What follows the first
  // inner array is ignored.
  endpoint_.on(LANGUAGES, Reply{200, R"json([[
      ["en", "English"], ["auto", "Detect language"], [null, "Nothing"], ["xx", false], ["", "Blank"],
      ["yy", ""], ["zh-CN", "Chinese (Simplified)"], ["EN2", "ENGLISH"], ["fr", "French"], [0, "Zero"]
    ], ["ignored", "tail"]])json"});
  EXPECT_EQ(translation::google_get_translation_languages(),
            (Strings{"english", "chinese (simplified)", "french"}));
  // The list above filled the cache that the translation then uses, with the later code.
  EXPECT_EQ(google_translate("english", "chinese (simplified)", "hi"), "EN2>zh-CN:hi");
  EXPECT_EQ(google_translate("detect language", "english", "hi"), std::nullopt);
  EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES, TRANSLATE}));
}

// An empty first element, whether "", null, false or [], is read as an empty translation. That
// differs from a reply of [], which has no first element and counts as a failure.
TEST_F(GoogleTranslateTest, EmptyTranslationIsAnAnswer) {
  for (const char* body : {R"([""])", R"([null, "en"])", R"([false])", R"([[]])"}) {
    endpoint_.on(TRANSLATE, Reply{200, body});
    EXPECT_EQ(google_translate("english", "arabic", "x"), "") << body;
  }
  EXPECT_TRUE(fallback_.requests().empty());
}

TEST_F(GoogleTranslateTest, MalformedLanguageListFailsBothAttemptsThenTheFallbackAnswers) {
  // Unlike null or 0, a code of 1 is not empty and not a string, so it fails the whole list, as
  // does an entry without exactly two elements. The 500 reply carries a perfectly good list, which
  // shows that the status is enough to fail the attempt.
  const std::vector<Reply> replies{
      {200, "not json"},
      {200, "<html><body>Error 403</body></html>"},
      {200, R"({"languages": []})"},
      {200, "[]"},
      {200, R"(["en"])"},
      {200, R"([[["en", "English", "extra"]]])"},
      {200, R"([[["en"]]])"},
      {200, R"([[{"code": "en"}]])"},
      {200, R"([[[1, "English"]]])"},
      {200, R"([[["en", "English"]])"},
      {500, languages_body(default_languages())},
      {403, R"({"error": {"code": 403}})"},
  };
  for (const Reply& reply : replies) {
    endpoint_.clear();
    fallback_.clear();
    endpoint_.on(LANGUAGES, reply);
    EXPECT_EQ(google_translate("english", "arabic", "hi"), "mm en|ar:hi") << reply.body;
    // No translate query is sent, because without a list there are no codes to send. A failed list
    // is not cached either, so each reply in the loop starts from a new fetch.
    EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES, LANGUAGES})) << reply.body;
    EXPECT_EQ(fallback_.requests().size(), 1u) << reply.body;
  }
}

TEST_F(GoogleTranslateTest, MalformedTranslateReplyFailsBothAttemptsThenTheFallbackAnswers) {
  // The language list stays good here, so only the second step of an attempt fails. The 503 reply
  // has a well-formed body that must not be used.
  const std::vector<Reply> replies{
      {200, "nope"},
      {200, "{}"},
      {200, "[]"},
      {200, "[42]"},
      {200, R"([{"t": "x"}])"},
      {200, R"(["ok")"},
      {503, R"(["looks fine"])"},
  };
  for (const Reply& reply : replies) {
    endpoint_.clear();
    fallback_.clear();
    endpoint_.on(TRANSLATE, reply);
    EXPECT_EQ(google_translate("english", "arabic", "hi"), "mm en|ar:hi") << reply.body;
    // The failed translate query drops the list, so the second attempt fetches it again. The
    // second failure drops it too, which is why the next round of the loop also begins with a list
    // request.
    EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES, TRANSLATE, LANGUAGES, TRANSLATE}))
        << reply.body;
  }
}

TEST_F(GoogleTranslateTest, FailedTranslateDropsTheLanguagesAndTheRetryFetchesThemAgain) {
  int translate_calls = 0;
  // The counter is captured by reference so that it lasts from one request to the next: the first
  // query gets 500 and the second gets the echo.
  endpoint_.on(TRANSLATE, [&](const SeenRequest& request) {
    return ++translate_calls == 1 ? Reply{500, "oops"} : echo_translation(request);
  });
  EXPECT_EQ(google_translate("english", "arabic", "hi"), "en>ar:hi");
  EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES, TRANSLATE, LANGUAGES, TRANSLATE}));
  EXPECT_TRUE(fallback_.requests().empty());
}

TEST_F(GoogleTranslateTest, EndpointDownUsesTheFallbackAndTheNextCallAsksTheEndpointAgain) {
  endpoint_down();
  EXPECT_EQ(google_translate("english", "arabic", "Good morning"), "mm en|ar:Good morning");
  // Two list requests mean two attempts. The fallback is asked only after both have failed.
  EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES, LANGUAGES}));
  const auto asked = fallback_.requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].query, (Pairs{{"q", "Good morning"}, {"langpair", "en|ar"}}));

  endpoint_.on(LANGUAGES, Reply{200, languages_body(default_languages())});
  endpoint_.on(TRANSLATE, echo_translation);
  // Clearing forgets the recorded requests but keeps the replies set just above, so the order of
  // these lines does not matter to the call below.
  endpoint_.clear();
  EXPECT_EQ(google_translate("english", "french", "again"), "en>fr:again");
  EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES, TRANSLATE}));
}

// A host that cannot be connected to is treated like one that answers with an error status.
TEST_F(GoogleTranslateTest, UnreachableEndpointUsesTheFallback) {
  translation::set_translate_host(closed_origin());
  EXPECT_EQ(google_translate("german", "english", "Hallo"), "mm de|en:Hallo");
}

// With the endpoint down, names are looked up in the fallback's own list, by the same exact match.
// A name missing there gives no value instead of the error marker, and no request is sent for it.
TEST_F(GoogleTranslateTest, NameNotListedByTheFallbackGivesNothing) {
  endpoint_down();
  EXPECT_EQ(google_translate("english", "klingon", "x"), std::nullopt);
  EXPECT_EQ(google_translate("English", "arabic", "x"), std::nullopt);
  EXPECT_TRUE(fallback_.requests().empty());
}

TEST_F(GoogleTranslateTest, BothServicesDownGiveTheMarker) {
  endpoint_down();
  fallback_.on(FALLBACK, Reply{500, "<html>Internal error</html>"});
  EXPECT_EQ(google_translate("english", "arabic", "x"), std::string(TRANSLATE_SERVICE_ERROR));
  // The literal is spelled out so that a changed marker value fails here, since the line above
  // compares the constant with itself.
  EXPECT_EQ(TRANSLATE_SERVICE_ERROR, "__translate_service_error__");
  EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES, LANGUAGES}));
  // The fallback gets two attempts as well, so a complete failure costs four requests.
  EXPECT_EQ(fallback_.requests().size(), 2u);
}

TEST_F(GoogleTranslateTest, FallbackRepliesThatAreNoTranslationCountAsFailures) {
  endpoint_down();
  // Most of these arrive with HTTP 200, so the body has to be judged. A failure can show as a
  // missing or error responseStatus (number or string), a null translation, quotaFinished set to
  // true, or a quota warning in place of the translation even though the inner status is 200.
  const std::vector<Reply> failures{
      {500, mymemory_body("fine")},
      {200, "not json"},
      {200, "[]"},
      {200, R"({"responseData": null, "responseStatus": 200})"},
      {200, R"({"responseData": {"translatedText": null}, "responseStatus": 200})"},
      {200, R"({"responseData": {"translatedText": "x"}})"},
      {200, mymemory_body("'KLINGON' IS AN INVALID TARGET LANGUAGE", "403")},
      {200,
       mymemory_body("MYMEMORY WARNING: YOU USED ALL AVAILABLE FREE TRANSLATIONS FOR TODAY.", 429)},
      {200,
       mymemory_body("MYMEMORY WARNING: YOU USED ALL AVAILABLE FREE TRANSLATIONS FOR TODAY.", 200)},
      {200,
       R"({"responseData": {"translatedText": "x"}, "responseStatus": 200, "quotaFinished": true})"},
  };
  for (const Reply& reply : failures) {
    fallback_.clear();
    fallback_.on(FALLBACK, reply);
    EXPECT_EQ(google_translate("english", "arabic", "x"), std::string(TRANSLATE_SERVICE_ERROR))
        << reply.body;
    EXPECT_EQ(fallback_.requests().size(), 2u) << reply.body;
  }
  // A responseStatus given as the string "200" is as good as the number.
  fallback_.on(FALLBACK, Reply{200, mymemory_body("accepted", "200")});
  EXPECT_EQ(google_translate("english", "arabic", "x"), "accepted");
}

TEST_F(GoogleTranslateTest, SlowServicesHitTheirTimeOuts) {
  // Only the services that must time out get a short limit; the one that must answer gets
  // one that a loaded machine cannot miss.
  translation::set_translate_timeout(300ms);
  translation::set_fallback_timeout(60s);
  // The delay of 20 s is far beyond the 300 ms limit, so both endpoint attempts time out while the
  // fallback answers at once.
  endpoint_.on(LANGUAGES, Reply{200, languages_body(default_languages()), 20s});
  EXPECT_EQ(google_translate("english", "arabic", "x"), "mm en|ar:x");

  // The limits are changed between two calls, so a new value must take effect without making the
  // fallback client anew.
  translation::set_fallback_timeout(300ms);
  fallback_.on(FALLBACK, Reply{200, mymemory_body("late"), 20s});
  EXPECT_EQ(google_translate("english", "arabic", "x"), std::string(TRANSLATE_SERVICE_ERROR));
}

TEST_F(GoogleTranslateTest, OversizedReplyFailsItsAttempt) {
  // This is a copy, so the shared default list is not changed. The shortest added entry,
  // ["c0","Language number 0"], takes 26 bytes, so 200 of them exceed 5200 bytes and pass the
  // 2048-byte limit set below.
  nlohmann::json many = default_languages();
  for (int i = 0; i < 200; ++i)
    many.push_back({"c" + std::to_string(i), "Language number " + std::to_string(i)});
  endpoint_.on(LANGUAGES, Reply{200, languages_body(many)});
  auto settings = translation::online_translation_settings();
  settings.max_reply_bytes = 2048;
  translation::set_online_translation_settings(settings);
  EXPECT_EQ(google_translate("english", "arabic", "x"), "mm en|ar:x");
}

// Codes belong to the host that listed them. If the old list outlived the change of host, the
// second call would send "en" instead of "en-GB".
TEST_F(GoogleTranslateTest, ChangingTheEndpointDropsItsLanguageList) {
  EXPECT_EQ(google_translate("english", "arabic", "x"), "en>ar:x");
  TestServer other;
  other.on(LANGUAGES, Reply{200, languages_body(nlohmann::json::parse(
                                     R"([["en-GB", "English"], ["ar", "Arabic"]])"))});
  other.on(TRANSLATE, echo_translation);
  translation::set_translate_host(other.origin());
  EXPECT_EQ(google_translate("english", "arabic", "x"), "en-GB>ar:x");
  EXPECT_EQ(other.paths(), (Strings{LANGUAGES, TRANSLATE}));
  // TearDown runs after this local server is destroyed, so the host is pointed back and the kept
  // connections are closed while it still exists.
  translation::set_translate_host(endpoint_.origin());
  common::http_close_connections();
}

// An empty key skips the endpoint altogether: no attempt is made and the fallback answers
// directly.
TEST_F(GoogleTranslateTest, WithoutAKeyTheEndpointIsNotAsked) {
  translation::set_translate_api_key("");
  EXPECT_EQ(google_translate("english", "arabic", "x"), "mm en|ar:x");
  EXPECT_TRUE(endpoint_.requests().empty());
  EXPECT_TRUE(translation::google_get_translation_languages().empty());
}

TEST_F(GoogleTranslateTest, LanguageListFailureGivesAnEmptyListAndLeavesNoCache) {
  endpoint_down();
  EXPECT_TRUE(translation::google_get_translation_languages().empty());
  endpoint_.on(LANGUAGES, Reply{200, languages_body(default_languages())});
  EXPECT_EQ(translation::google_get_translation_languages(),
            (Strings{"english", "arabic", "french", "german", "spanish", "japanese"}));
  // One request per call: asking for the list makes a single attempt, unlike a translation. The
  // failure is not cached as an empty list, or the second call would have sent nothing.
  EXPECT_EQ(endpoint_.paths(), (Strings{LANGUAGES, LANGUAGES}));
}

TEST_F(GoogleTranslateTest, FallbackClientIsMadeForEnglishToArabicAndKeepsTheLastPair) {
  // The instance is taken before the translation and inspected after it, which shows that
  // google_translate changes the pair on this shared client and does not make one of its own.
  const auto client = translation::fallback_translator_instance();
  ASSERT_NE(client, nullptr);
  endpoint_down();
  EXPECT_EQ(google_translate("french", "german", "Bonjour"), "mm fr|de:Bonjour");
  EXPECT_EQ(client->languages(), (std::pair<std::string, std::string>{"fr", "de"}));

  translation::MyMemoryClient fresh("english", "arabic");
  EXPECT_EQ(fresh.languages(), (std::pair<std::string, std::string>{"en", "ar"}));
  EXPECT_EQ(fresh.translate("plain"), "mm en|ar:plain");
  // The client reports an unknown name by throwing, both here and from its constructor, whereas
  // google_translate turns it into no value.
  EXPECT_THROW(fresh.set_target("klingon"), translation::OnlineServiceError);
  EXPECT_THROW(translation::MyMemoryClient("english", "klingon"), translation::OnlineServiceError);
}

// Stopped while it waits on the endpoint, a translation ends at once with the marker: no
// further attempt, no fallback. Until resumed, later translations send nothing.
TEST_F(GoogleTranslateTest, StoppingEndsATranslationWaitingOnTheServices) {
  // Limits this long leave the stop request as the thing that ends the wait, not a time-out.
  translation::set_translate_timeout(60s);
  translation::set_fallback_timeout(60s);
  endpoint_.on(LANGUAGES, Reply{200, languages_body(default_languages()), 60s});
  std::optional<std::string> waiting;
  std::thread caller([&waiting] { waiting = google_translate("english", "arabic", "x"); });
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Stopping before the request has arrived would test a refused start instead of an interrupted
  // wait. The deadline keeps the loop from running for ever if nothing arrives.
  while (endpoint_.count(LANGUAGES) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  translation::stop_online_translation();
  caller.join();
  // The caller thread writes this variable, so it may be read only after the join.
  EXPECT_EQ(waiting, std::string(TRANSLATE_SERVICE_ERROR));
  // The stop is still in force, so this call gives the marker without a request. The single path
  // checked below covers both calls.
  EXPECT_EQ(google_translate("english", "arabic", "x"), std::string(TRANSLATE_SERVICE_ERROR));
  translation::resume_online_translation();
  EXPECT_EQ(endpoint_.paths(), Strings{LANGUAGES});
  EXPECT_TRUE(fallback_.paths().empty());

  // The held reply is replaced, or the last call would wait on it for up to a minute.
  endpoint_.on(LANGUAGES, Reply{200, languages_body(default_languages())});
  EXPECT_EQ(google_translate("english", "arabic", "x"), "en>ar:x");
}

class GoogleTranslateHttpsTest : public OnlineTranslationTest {
 protected:
  // As a fixture member it outlives the servers that a test creates from it.
  Certificate cert_;
};

TEST_F(GoogleTranslateHttpsTest, HttpsServicesAnswerOnlyWithTheTrustedCertificate) {
  TestServer secure_endpoint(cert_);
  secure_endpoint.on(LANGUAGES, Reply{200, languages_body(default_languages())});
  secure_endpoint.on(TRANSLATE, echo_translation);
  TestServer secure_fallback(cert_);
  secure_fallback.on(FALLBACK, echo_mymemory);
  translation::set_translate_host(secure_endpoint.origin());
  translation::set_fallback_base_url(secure_fallback.origin());

  translation::set_online_ca_file(cert_.cert_file());
  EXPECT_EQ(google_translate("english", "arabic", "x"), "en>ar:x");

  // Without the test authority the endpoint fails its attempts, and so does the fallback.
  translation::set_online_ca_file("");
  // Dropping the list makes the next call begin with a new list request. A connection accepted
  // under the earlier CA file must not carry it, or the call would still succeed.
  translation::_language_map_cache_invalidate_on_error();
  EXPECT_EQ(google_translate("english", "arabic", "x"), std::string(TRANSLATE_SERVICE_ERROR));

  translation::set_online_ca_file(cert_.cert_file());
  // With the endpoint failing by status alone, the answer has to come from the fallback, which
  // shows that its HTTPS connection uses the same CA file.
  secure_endpoint.on(LANGUAGES, Reply{503, "down"});
  EXPECT_EQ(google_translate("english", "arabic", "x"), "mm en|ar:x");
  common::http_close_connections();
}

TEST_F(GoogleTranslateHttpsTest, CertificateForAnotherHostIsRefused) {
  Certificate other("DNS:other.example");
  TestServer secure_endpoint(other);
  secure_endpoint.on(LANGUAGES, Reply{200, languages_body(default_languages())});
  translation::set_translate_host(secure_endpoint.origin());
  // The certificate is its own authority here, so the chain is accepted and the host name is the
  // one thing that does not match.
  translation::set_online_ca_file(other.cert_file());
  EXPECT_EQ(google_translate("english", "arabic", "x"), "mm en|ar:x");
  // The refusal comes during the TLS handshake, before a request is sent. The answer above came
  // from the fixture's plain HTTP fallback.
  EXPECT_TRUE(secure_endpoint.requests().empty());
  common::http_close_connections();
}

}  // namespace
