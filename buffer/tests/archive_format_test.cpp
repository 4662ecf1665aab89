/*
 * Pins down the bytes of the archive's two files: record lines, one JSON object each, and the
 * fixed-width index entries that hold their offsets. The tests work on strings alone, with no
 * fixture or files. They go from writing records and entries to reading them back, then hold the
 * reader of record lines against the general JSON parser and against the nesting limit. Reading is
 * lenient by line: a broken one is skipped and its neighbours still count.
 */
#include "buffer/archive_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace bf = ::buffer;
using bf::archive_record;

TEST(ArchiveFormat, RecordLineBytesAreExact) {
  const struct {
    const char* text;
    double created_at;
    const char* line;
  } cases[] = {
      {"hello", 1734000000.0,
       R"({"id": "abcdefghij", "text": "hello", "created_at": 1734000000.0})"},
      {"say \"hi\" \\ now", 1734000000.25,
       R"({"id": "abcdefghij", "text": "say \"hi\" \\ now", "created_at": 1734000000.25})"},
      {"a\nb\rc\td\be\ff\x01g\x1fh\x7f", 1.5,
       "{\"id\": \"abcdefghij\", \"text\": \"a\\nb\\rc\\td\\be\\ff\\u0001g\\u001fh\x7f\", "
       "\"created_at\": 1.5}"},
      {"gr\xC3\xBC\xC3\x9F / \xE6\x97\xA5", 1e16,
       "{\"id\": \"abcdefghij\", \"text\": \"gr\xC3\xBC\xC3\x9F / \xE6\x97\xA5\", "
       "\"created_at\": 10000000000000000.0}"},
      {"bad \xC3", 0.1,
       "{\"id\": \"abcdefghij\", \"text\": \"bad \xEF\xBF\xBD\", \"created_at\": 0.1}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bf::archive_record_line("abcdefghij", c.text, c.created_at), c.line) << c.text;
  }
}

TEST(ArchiveFormat, WriterKeepsMemberOrderAndSeparators) {
  archive_record record;
  record["id"] = "x";
  record["text"] = "y";
  EXPECT_EQ(bf::to_json_text(record), R"({"id": "x", "text": "y"})");
  // "z" before "a" shows that members stay in the order of insertion instead of being sorted, and
  // 2.0 must not shrink to 2.
  archive_record mixed;
  mixed["z"] = 3;
  mixed["a"] = nullptr;
  mixed["list"] = archive_record::array({true, false, -7, 2.0});
  mixed["nested"] = archive_record::object();
  EXPECT_EQ(bf::to_json_text(mixed),
            R"({"z": 3, "a": null, "list": [true, false, -7, 2.0], "nested": {}})");
}

// An entry is 20 digits and a line end, 21 bytes in all; that fixed width is what lets a reader
// step through the index by position.
TEST(ArchiveFormat, IndexEntries) {
  EXPECT_EQ(bf::index_entry(0), "00000000000000000000\n");
  EXPECT_EQ(bf::index_entry(1234), "00000000000000001234\n");
  // Spaces around the digits and another line end are accepted, but a sign, a stray byte or a
  // number past INT64_MAX is not. A blank entry is no offset, and must not read as 0, which would
  // point at the first record. The literal with the two-byte character is split because "12" would
  // otherwise be taken as more hex digits of its last escape.
  const struct {
    std::string entry;
    std::optional<std::int64_t> offset;
  } cases[] = {
      {"00000000000000001234\n", 1234},
      {"    1234            \n", 1234},
      {"00000000000000000000\r", 0},
      {"0000000000000000000x\n", std::nullopt},
      {"-0000000000000000001\n", std::nullopt},
      {"99999999999999999999\n", std::nullopt},  // beyond 63 bits
      {"09223372036854775807\n", INT64_MAX},
      {"0000000000000000\xC3\xBC"
       "12\n",
       std::nullopt},
      {"                    \n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bf::parse_index_entry(c.entry), c.offset) << c.entry;
}

TEST(ArchiveFormat, RecordLinesSkipBrokenAndForeignLines) {
  const std::string bytes =
      "{\"id\": \"a\", \"text\": \"one\"}\r\n"
      "\n"
      "   \r\n"
      "{\"id\": \"b\", \"text\": \"cut\n"
      "null\n"
      "42\n"
      "[1, 2]\n"
      "{\"id\": \"c\", \"text\": \"t\xFF\xFEwo\"}\n"
      "{\"id\": \"d\"}";
  const auto records = bf::parse_record_lines(bytes);
  // Nine lines give three records. Blank lines and the cut one drop out, and so do null, 42 and
  // the list, which are valid JSON but not objects.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["text"], "one");
  // Malformed bytes are dropped, not replaced.
  EXPECT_EQ(records[1]["text"], "two");
  // The last line has neither a text nor a line end, and still counts as a record.
  EXPECT_EQ(records[2]["id"], "d");
}

}  // namespace

namespace {

// Lines of the shape the buffers write are read without the general JSON parser; every line must
// still read exactly as that parser reads it, or be skipped where it refuses the line.
TEST(ArchiveFormat, WrittenLinesReadAsTheJsonParserReadsThem) {
  // The first four have the written shape; the rest depart from it by one detail. Some are still
  // valid JSON, such as a whole-number time, another member order or a numeric id, and must be
  // read. Others, such as 01.5, "1.", .5 or a raw tab inside a string, are refused by JSON, so a
  // quick reader that let them through would fail here.
  const std::string lines[] = {
      R"({"id": "abcdefghij", "text": "hello", "created_at": 1734000000.125})",
      R"({"id": "abcdefghij", "text": "caf\u00e9 \"quoted\" \\ back", "created_at": 1734000000.5})",
      "{\"id\": \"a\", \"text\": \"\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\", \"created_at\": -0.5}",
      R"({"id": "", "text": "", "created_at": 0.0})",
      R"({"id": "a", "text": "whole", "created_at": 1734000000})",
      R"({"id": "a", "text": "exponent", "created_at": 1.5e9})",
      R"({"id": "a", "text": "leading zero", "created_at": 01.5})",
      R"({"id": "a", "text": "bare point", "created_at": 1.})",
      R"({"id": "a", "text": "point first", "created_at": .5})",
      R"({"id": "a", "text": "minus only", "created_at": -.5})",
      R"({"id": "a", "text": "trailing", "created_at": 1.5}x)",
      R"({"id": "a", "text": "two closings", "created_at": 1.5}})",
      R"({"id": "a", "text": "no number", "created_at": })",
      "{\"id\": \"a\", \"text\": \"tab\there\", \"created_at\": 1.5}",
      R"({"id": "a", "text": "unterminated, "created_at": 1.5})",
      R"({"id": "a", "created_at": 1.5, "text": "other order"})",
      R"({"id": 7, "text": "number id", "created_at": 1.5})",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // Without exceptions a refused line comes back as a discarded value, which is tested below.
    const auto expected = bf::archive_record::parse(line, nullptr, /*allow_exceptions=*/false);
    const auto records = bf::parse_record_lines(line);
    if (expected.is_discarded()) {
      EXPECT_TRUE(records.empty());
      continue;
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], expected);
    // Equality compares numbers by value, so 1734000000 read as 1734000000.0 would pass it; the
    // dumped texts tell the two apart.
    EXPECT_EQ(records[0].dump(), expected.dump());
  }
}

// Records nest no deeper than the limit; brackets inside strings do not count, and a line past
// the limit reads as broken however deep it goes, with no recursion to match.
TEST(ArchiveFormatTest, RecordsNestedPastTheLimitAreBroken) {
  const auto nested = [](int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  // The record's own object is the first level, so limit - 1 lists inside it just fit and limit
  // lists are one too many.
  const int limit = bf::MAX_RECORD_NESTING;
  // The ids with backslashes test where a string ends: after an escaped backslash the quote closes
  // it, while an escaped quote leaves it open. Getting either wrong would count brackets that are
  // only text.
  const struct {
    std::string line;
    bool read;
  } cases[] = {
      {R"({"id": "a", "text": )" + nested(limit - 1) + "}", true},
      {R"({"id": "a", "text": )" + nested(limit) + "}", false},
      {R"({"id": "a", "text": ")" + nested(5000) + R"("})", true},
      {R"({"id": "a\\", "text": ")" + nested(5000) + R"("})", true},
      {R"({"id": "a\"[[[[[[[[[[[[[[[[[[[[", "text": "b"})", true},
      {R"({"id": )" + nested(100'000) + R"(, "text": "deep", "created_at": 1.0})", false},
      {R"({"id": "deep", "text": )" + nested(400'000) + "}", false},
      {R"({"id": "a", "text": )" + std::string(400'000, '{') + "}", false},
  };
  for (const auto& c : cases) {
    // The lines run to hundreds of thousands of characters, so a failure shows just their start.
    SCOPED_TRACE(c.line.substr(0, 60));
    // The three ways of reading a line must agree on the limit, though each reports a refusal in
    // its own way: no value, no records, or a discarded value.
    EXPECT_EQ(bf::parse_record_line(c.line).has_value(), c.read);
    EXPECT_EQ(bf::parse_record_lines(c.line).size(), c.read ? 1u : 0u);
    EXPECT_EQ(bf::parse_json_line(c.line).is_discarded(), !c.read);
  }
  // The id stands after the deep value, so finding it would mean getting past the nesting; the
  // line yields no id instead.
  EXPECT_EQ(bf::record_line_id(R"({"text": )" + nested(400'000) + R"(, "id": "x"})"), std::nullopt);
}

}  // namespace
