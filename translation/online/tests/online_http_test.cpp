// The online translation loads the HTTP client on its first request (every request of the other
// online tests goes through it); a client that does not load fails the request as an unreachable
// service does.
#include "online_http.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/testing/temp_folder.h"
#include "loader/module_loader.h"
#include "translation/online_replies.h"

namespace {

TEST(OnlineHttpTest, ClientThatDoesNotLoadIsAServiceFailureNamingIt) {
  struct Case {
    const char* what;
    const char* library_bytes;  // nullptr: no library at all
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"not a library", "not an ELF file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    common::testing::TempFolder folder("online_http");
    if (c.library_bytes != nullptr) {
      std::ofstream(loader::module_library_path(folder.path(), "tarnwick_http")) << c.library_bytes;
    }
    try {
      translation::load_http_get(folder.path());
      ADD_FAILURE() << "loaded an HTTP client that is not there";
    } catch (const translation::OnlineServiceError& error) {
      EXPECT_NE(std::string(error.what()).find("tarnwick_http"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
