// Required native files against a real HTTPS server on loopback.
#include "startup/native_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "common/http_client.h"
#include "https_fixture.h"
#include "startup/errors.h"
#include "temp_folder.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Lower-case hex, two digits for each byte: the byte 10 becomes "0a", and the 32 bytes of a
// SHA-256 digest become 64 characters.
std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  std::string text;
  // Two digits and the closing null that snprintf writes.
  char pair[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    text += pair;
  }
  return text;
}

const std::string PHONON = "phonon library bytes";
const std::string SODIUM = std::string(100000, 's');

// Each route of the server stands for one way a download can go. The tests pick a route through
// the file's address, then judge the outcome by the files left in the internal folder and, where
// it matters, by the number of requests served.
class NativeFiles : public TempFolderTest {
 protected:
  // The routes are all in place before start(), so the server never reads its table while it is
  // being changed.
  void SetUp() override {
    server_.routes().Get("/phonon.dll", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(PHONON, "application/octet-stream");
    });
    server_.routes().Get("/_sodium.so", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(SODIUM, "application/octet-stream");
    });
    server_.routes().Get("/moved", [this](const httplib::Request&, httplib::Response& response) {
      // The address is built when a request arrives, when the server is already running, and not
      // here before start().
      response.set_redirect(server_.url("/phonon.dll"));
    });
    // Leaves HTTPS on the way, which must end the download.
    server_.routes().Get("/to-http", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("http://127.0.0.1:1/phonon.dll");
    });
    server_.routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
    });
    server_.routes().Get("/cut", [](const httplib::Request&, httplib::Response& response) {
      // Promises more bytes than it sends, then closes the connection.
      response.set_content_provider(PHONON.size() * 2, "application/octet-stream",
                                    [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // The first call comes with offset 0 and sends the 20 bytes
                                      // of PHONON; the next comes with offset 20 of the promised
                                      // 40, and returning false gives up the response there.
                                      if (offset > 0) return false;
                                      sink.write(PHONON.data(), PHONON.size());
                                      return true;
                                    });
    });
    // The body is right and of the promised length, but comes 4 s late, so only the stall limit
    // can make this download fail.
    server_.routes().Get("/stall", [](const httplib::Request&, httplib::Response& response) {
      response.set_content_provider(PHONON.size(), "application/octet-stream",
                                    [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                      std::this_thread::sleep_for(std::chrono::seconds(4));
                                      sink.write(PHONON.data(), PHONON.size());
                                      return true;
                                    });
    });
    server_.start();
    // Lets the client accept the certificate of the test server; without it the downloads would
    // end at the TLS handshake.
    limits_.ca_file = server_.ca_file();
    // Must stay well below the 4 s that "/stall" sleeps, or that case would succeed.
    limits_.stall_timeout = std::chrono::seconds(1);
  }

  // The digest is that of PHONON whatever the path, so a route passes only if it delivers exactly
  // those bytes.
  startup::NativeFile phonon(const std::string& path = "/phonon.dll") const {
    return {"phonon.dll", server_.url(path), sha256_hex(PHONON)};
  }
  startup::NativeFile sodium() const {
    // The name carries a subfolder, so fetching this file also needs "nacl" to be created.
    return {(fs::path("nacl") / "_sodium.so").string(), server_.url("/_sodium.so"),
            sha256_hex(SODIUM)};
  }
  fs::path internal() const { return folder() / "_internal"; }
  // Nothing but the expected files: no temporary file is ever left behind.
  std::vector<std::string> files_left() const {
    // Paths are relative to the internal folder and sorted, because directory iteration has no
    // fixed order. Folders are left out: an empty one does not count as something left behind.
    std::vector<std::string> names;
    // The iterator would throw on a missing folder, and a failed download may leave none.
    if (!fs::exists(internal())) return names;
    for (const auto& entry : fs::recursive_directory_iterator(internal())) {
      if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), internal()).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  HttpsServer server_;
  startup::DownloadLimits limits_;
};

TEST_F(NativeFiles, PresentFilesAreNotDownloaded) {
  // "old" matches neither digest, so the test also fixes that being there is enough: a present
  // file is neither checked against its digest nor replaced.
  write(internal() / "phonon.dll", "old");
  write(internal() / "nacl" / "_sodium.so", "old");
  startup::ensure_internal_file(internal(), phonon(), limits_);
  startup::ensure_internal_file(internal(), sodium(), limits_);
  EXPECT_EQ(server_.requests(), 0);
  EXPECT_EQ(read(internal() / "phonon.dll"), "old");
}

TEST_F(NativeFiles, MissingFolderIsCreatedAndTheFileFetched) {
  // A file already in the folder, to show that fetching its neighbour leaves it in place.
  write(internal() / "phonon.dll", "present");
  startup::ensure_internal_file(internal(), sodium(), limits_);
  EXPECT_EQ(read(internal() / "nacl" / "_sodium.so"), SODIUM);
  EXPECT_EQ(server_.requests(), 1);
  EXPECT_THAT(files_left(), ::testing::ElementsAre("nacl/_sodium.so", "phonon.dll"));
}

TEST_F(NativeFiles, RedirectsToHttpsAreFollowed) {
  startup::ensure_internal_file(internal(), phonon("/moved"), limits_);
  EXPECT_EQ(read(internal() / "phonon.dll"), PHONON);
}

TEST_F(NativeFiles, TheExpectedDigestMatchesInEitherLetterCase) {
  const std::string lower = sha256_hex(PHONON);
  std::string upper = lower;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  std::string mixed = lower;
  // Takes every other character from the capitals, so "abcd" would become "AbCd"; decimal digits
  // are the same in both.
  for (std::size_t i = 0; i < mixed.size(); i += 2) mixed[i] = upper[i];
  const struct {
    const char* name;
    std::string sha256;
  } cases[] = {{"lower case", lower}, {"capitals", upper}, {"mixed", mixed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the file fetched for the previous case would count as present and the next
    // digest would never be compared.
    fs::remove_all(internal());
    startup::NativeFile file = phonon();
    file.sha256 = c.sha256;
    EXPECT_NO_THROW(startup::ensure_internal_file(internal(), file, limits_));
    EXPECT_THAT(files_left(), ::testing::ElementsAre("phonon.dll"));
  }
}

TEST_F(NativeFiles, AFailedDownloadLeavesNoFile) {
  struct Case {
    const char* name;
    startup::NativeFile file;
    const char* message;
  };
  startup::NativeFile wrong_digest = phonon();
  // A well-formed digest of other bytes, so the download itself succeeds and only the comparison
  // can fail.
  wrong_digest.sha256 = sha256_hex("something else");
  const Case cases[] = {
      {"digest mismatch", wrong_digest, "does not have the expected digest"},
      {"cut-off body", phonon("/cut"), "failed"},
      {"stalled server", phonon("/stall"), "failed"},
      {"redirect to http", phonon("/to-http"), "failed"},
      {"not found", phonon("/missing"), "failed"},
      {"no address configured", {"phonon.dll", "", ""}, "no download address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Failures arrive as one of two exception types, and either is accepted as long as its message
    // fits the case.
    try {
      startup::ensure_internal_file(internal(), c.file, limits_);
      ADD_FAILURE() << "expected the download to fail";
    } catch (const startup::StartupError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    } catch (const common::HttpError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
    // The cases share one folder with no clearing between them, so this check also guards the next
    // case: a phonon.dll left here would be taken as present, and the following download would not
    // even start.
    EXPECT_THAT(files_left(), ::testing::IsEmpty());
  }
}

TEST_F(NativeFiles, APartialFileOfAKilledDownloadIsRemovedAtTheNextStart) {
  // Both names begin with the full name of the file they were meant to become.
  const char* const partials[] = {
      "phonon.dll.download-123.part",        // as earlier versions named it
      "phonon.dll.tarnwick-tmp-123-1-4242",  // as the file replacement names it
  };
  for (const char* partial : partials) {
    SCOPED_TRACE(partial);
    fs::remove_all(internal());
    write(internal() / partial, "half");
    startup::ensure_internal_file(internal(), phonon(), limits_);
    // The one entry shows both halves: the partial file is gone and the real one was fetched.
    EXPECT_THAT(files_left(), ::testing::ElementsAre("phonon.dll"));
  }
}

}  // namespace
}  // namespace startup_test
