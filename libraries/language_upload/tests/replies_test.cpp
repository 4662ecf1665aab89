// Reading the server's replies and packing the text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "language_upload/language_upload.h"

namespace {

using language_upload::message_session;
using language_upload::missing_from_status;
using language_upload::refusal_reason;

// The lists are compared whole, so the order of the numbers counts as much as their presence.
struct MissingCase {
  const char* reply;
  std::int64_t total;
  std::vector<std::int64_t> missing;
};

// The list is the whole rest of the line after the third blank, split at commas, with white space
// trimmed around an entry: "1, 2 ,\t0" gives 1, 2, 0. An entry is kept only if it is all digits,
// below the total and not seen before.
TEST(MissingFromStatus, ReadsTheFourthFieldInTheServersOrder) {
  const MissingCase cases[] = {
      {"langupdate_status 7 x 1", 2, {1}},
      {"langupdate_status 7 x 3,0,2", 4, {3, 0, 2}},
      {"langupdate_status 7 x  2 ", 3, {2}},
      {"langupdate_status 7 x 1, 2 ,\t0", 3, {1, 2, 0}},
      {"langupdate_status 7 x 0,1", 1, {0}},                 // not below n
      {"langupdate_status 7 x a,-1,+1,1.0,0x1,,2", 3, {2}},  // not decimal digits
      {"langupdate_status 7 x 99999999999999999999999,1", 5, {1}},
      {"langupdate_status 7 x 2,2,0,2,0", 3, {2, 0}},  // repeats: the first wins
      {"langupdate_status 7 x 1 2", 3, {}},            // one entry "1 2": not digits
      {"langupdate_status 7 x", 3, {}},
      {"langupdate_status 7 x ", 3, {}},
      {"langupdate_status 7 x    ", 3, {}},
      {"langupdate_status 7", 3, {}},
      {"", 3, {}},
      {"langupdate_status  x 1", 3, {1}},  // an empty id is a field too
      {"langupdate_status 7 x 0", 0, {}},
  };
  for (const MissingCase& c : cases) {
    EXPECT_EQ(missing_from_status(c.reply, c.total), c.missing) << '"' << c.reply << '"';
  }
}

// An acknowledgement puts its kind before the id, so the id is the third field, with the second as
// the fallback; the other replies carry it second. In "langupdate_ack  42" the fields are the
// word, an empty one and 42, so the third still gives 42.
TEST(MessageSession, NamesTheUploadOfEveryReplyKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"langupdate_ack begin 42", "42"},
      {"langupdate_ack part 42 3 extra", "42"},
      {"langupdate_ack begin", "begin"},  // no third field: the second
      {"langupdate_error 42 too large", "42"},
      {"langupdate_error 42", "42"},
      {"langupdate_status 42 0 1,2", "42"},
      {"langupdate_error", ""},
      {"", ""},
      {"langupdate_ack  42", "42"},  // fields split at single blanks: the second is empty
  };
  for (const auto& [reply, id] : cases)
    EXPECT_EQ(message_session(reply), id) << '"' << reply << '"';
}

TEST(RefusalReason, IsEverythingAfterTheSecondBlank) {
  EXPECT_EQ(refusal_reason("langupdate_error 42 file too large"), "file too large");
  // Only the one blank that ends the id is cut off, so a further leading blank stays part of the
  // reason.
  EXPECT_EQ(refusal_reason("langupdate_error 42  two blanks"), " two blanks");
  EXPECT_EQ(refusal_reason("langupdate_error 42"), language_upload::REFUSED);
  // A blank reason gives none.
  EXPECT_EQ(refusal_reason("langupdate_error 42 "), language_upload::REFUSED);
  EXPECT_EQ(refusal_reason("langupdate_error 42   "), language_upload::REFUSED);
}

// Undoes base64 with OpenSSL, whose block decoder writes three bytes for four characters and
// returns that count with the padding included. For "eNoDAAAAAAE=" it reports 9 bytes; the one
// fill character takes off 1, which leaves the 8 bytes of an empty zlib stream.
std::string decode64(const std::string& packed) {
  std::string compressed(packed.size() / 4 * 3 + 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(compressed.data()),
                               reinterpret_cast<const unsigned char*>(packed.data()),
                               static_cast<int>(packed.size()));
  EXPECT_GE(length, 0);
  // The decoder counts the fill bytes too.
  length -= static_cast<int>(packed.size() - packed.find_last_not_of('=') - 1);
  compressed.resize(static_cast<std::size_t>(length));
  return compressed;
}

std::string unpack(const std::string& packed) {
  const std::string compressed = decode64(packed);
  std::string text(1 << 20, '\0');
  // Goes in as the room in the buffer and comes back as the length written. The 1048576 bytes of
  // room exceed the longest text packed here, which has 100000.
  uLongf size = text.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                       reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()),
            Z_OK);
  text.resize(size);
  return text;
}

TEST(Pack, IsZlibLevelNineInPaddedBase64) {
  for (const std::string& text :
       {std::string(""), std::string("a"), std::string("ab=c\n\xC3\xA9\xE2\x82\xAC"),
        std::string(100000, 'x')}) {
    const std::string packed = language_upload::pack(text);
    EXPECT_EQ(packed.size() % 4, 0u);
    // Line breaks are outside this alphabet, so the packed text must come as one unbroken run.
    EXPECT_EQ(packed.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(unpack(packed), text);
  }
  // The zlib header of level 9 (78 DA) opens every packed text.
  EXPECT_TRUE(decode64(language_upload::pack("hello")).starts_with("\x78\xDA"));
  EXPECT_EQ(language_upload::pack(""), "eNoDAAAAAAE=");
}

}  // namespace
