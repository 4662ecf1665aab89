/*
 * Checks query encoding and the address rules without a network. The encoder and the host check
 * work on text alone, and the single http_get call is refused while its address is parsed, before
 * a curl handle is made. The tests share no state, so their order does not matter.
 */
#include "common/http_client.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HttpClientTest, EncodesQueryPairsInOrderWithEveryReservedBytePercentEncoded) {
  EXPECT_EQ(common::encode_query({}), "");
  EXPECT_EQ(common::encode_query({{"b", "2"}, {"a", "1"}, {"b", "3"}}), "b=2&a=1&b=3");
  EXPECT_EQ(common::encode_query({{"query.text", "a b&c=d+e/f?g#h%i"}}),
            "query.text=a%20b%26c%3Dd%2Be%2Ff%3Fg%23h%25i");
  EXPECT_EQ(common::encode_query({{"q", "-._~AZaz09"}}), "q=-._~AZaz09");
  // Escaping works on bytes, not characters: é is C3 A9 in UTF-8 and so gives two escapes.
  EXPECT_EQ(common::encode_query({{"q", "é|"}}), "q=%C3%A9%7C");
  EXPECT_EQ(common::encode_query({{"q", ""}}), "q=");
  // The explicit length 3 keeps the zero byte; from the bare literal the string would end after
  // "a".
  EXPECT_EQ(common::encode_query({{"q", std::string("a\0b", 3)}}), "q=a%00b");
}

TEST(HttpClientTest, KnowsLoopbackHosts) {
  // inet_pton takes only the full four-part form, so 127.1 counts as remote, as does a host name
  // that merely begins with 127.0.0.1.
  const struct {
    const char* host;
    bool loopback;
  } cases[] = {
      {"localhost", true},
      {"LocalHost", true},
      {"127.0.0.1", true},
      {"127.255.1.2", true},
      {"::1", true},
      {"[::1]", true},
      {"128.0.0.1", false},
      {"10.0.0.1", false},
      {"0.0.0.0", false},
      {"::", false},
      {"[::2]", false},
      {"localhost.example", false},
      {"127.0.0.1.nip.io", false},
      {"example.com", false},
      {"", false},
      {"127.1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(common::is_loopback_host(c.host), c.loopback) << c.host;
}

TEST(HttpClientTest, AllowsHttpsAnywhereButPlainHttpOnlyOnLoopback) {
  // A query is refused even over https, because http_get appends its own "?" and encoded pairs.
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com/v1/translate", true},
      {"https://127.0.0.1:8443/x", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://localhost/x", true},
      {"http://[::1]:9000/x", true},
      {"http://example.com/x", false},
      {"http://192.168.1.1/x", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"https://example.com/x?key=1", false},
      {"https://user:pw@example.com/x", false},
      {"not a url", false},
      {"", false},
  };
  for (const auto& c : cases) {
    if (c.allowed) {
      EXPECT_NO_THROW(common::check_url_allowed(c.url)) << c.url;
    } else {
      EXPECT_THROW(common::check_url_allowed(c.url), common::HttpError) << c.url;
    }
  }
}

TEST(HttpClientTest, RefusedPlainHttpNeverSendsAndNamesNoQueryValue) {
  common::HttpGetRequest request;
  request.url = "http://example.com/v1/translate";
  request.query = {{"key", "SECRET_KEY_VALUE_123"}};
  try {
    common::http_get(request);
    FAIL() << "plain http to a remote host was sent";
  } catch (const common::HttpError& error) {
    EXPECT_EQ(std::string(error.what()).find("SECRET_KEY_VALUE_123"), std::string::npos)
        << error.what();
  }
}

}  // namespace
