#include "variable_translation/key_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "variable_translation/rules.h"

namespace variable_translation {
namespace {

using detail::equal_when_folded;
using detail::equals_folded;
using detail::folded_hash;

TEST(FoldedKeys, OnlyAsciiCapitalsFold) {
  struct Case {
    std::string text;
    std::string lowered;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"Hello", "hello", true},
      {"hello", "hello", true},
      {"", "", true},
      {"THE QUICK BROWN FOX, 17 TIMES", "the quick brown fox, 17 times", true},
      {"AZ", "az", true},
      // The neighbours of 'A' and 'Z' on both sides, and their small-letter places.
      {"@[", "@[", true},
      {"@", "`", false},
      {"[", "{", false},
      {"`{", "`{", true},
      // Bytes with the high bit set stay as they are, even where their low bits spell a letter.
      {"\xC1\xDA", "\xC1\xDA", true},
      {"\xC1", "\xE1", false},
      {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89", true},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", false},
      // The lowered side is taken as it is.
      {"hello", "Hello", false},
      {"Hello", "hell", false},
      {"Hello world, and more", "hello world, and mord", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equals_folded(c.text, c.lowered), c.equal) << c.text << " / " << c.lowered;
    if (c.equal) {
      EXPECT_EQ(folded_hash(c.text), folded_hash(c.lowered)) << c.text;
    }
    EXPECT_EQ(equal_when_folded(c.lowered, c.text), c.equal || equals_folded(c.lowered, c.text))
        << c.text;
  }
  // Every length around the eight-byte steps, the capital in every place.
  for (std::size_t size = 1; size <= 20; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      std::string lowered(size, 'q');
      std::string text = lowered;
      text[at] = 'Q';
      EXPECT_TRUE(equals_folded(text, lowered)) << size << " " << at;
      EXPECT_EQ(folded_hash(text), folded_hash(lowered)) << size << " " << at;
      lowered[at] = 'r';
      EXPECT_FALSE(equals_folded(text, lowered)) << size << " " << at;
    }
  }
}

TEST(IdTable, FindsEveryIdThroughGrowthAndCrowdedChains) {
  std::vector<std::string> keys;
  for (int i = 0; i < 5000; ++i) keys.push_back("key " + std::to_string(i));
  // Half the keys share one hash whose slot is the table's last, so their chain wraps around.
  auto hash_of = [&](std::uint32_t id) {
    return id % 2 == 0 ? folded_hash(keys[id]) : 0xFFFFFFFF00000000ULL;
  };
  detail::IdTable table;
  for (std::uint32_t id = 0; id < 400; ++id) {
    auto same = [&](std::uint32_t other) { return keys[other] == keys[id]; };
    EXPECT_EQ(table.insert_unique(hash_of(id), id, same), std::nullopt);
  }
  for (std::uint32_t id = 400; id < keys.size(); id += 2) table.insert_new(hash_of(id), id);
  for (std::uint32_t id = 0; id < keys.size(); ++id) {
    auto same = [&](std::uint32_t other) { return keys[other] == keys[id]; };
    const bool inserted = id < 400 || id % 2 == 0;
    EXPECT_EQ(table.find(hash_of(id), same), inserted ? std::optional(id) : std::nullopt) << id;
    if (id < 400) {
      EXPECT_EQ(table.insert_unique(hash_of(id), 99999, same), std::optional(id)) << id;
    }
  }
  EXPECT_EQ(table.size(), 400u + (keys.size() - 400) / 2);
}

TEST(TextArena, CopiesKeepTheirPlaceAsMoreCome) {
  detail::TextArena arena;
  std::vector<std::string> texts;
  std::vector<std::string_view> copies;
  for (int i = 0; i < 3000; ++i) {
    // Small texts, and now and then one larger than a block's spare room.
    texts.push_back(std::string(i % 500 == 0 ? 40000 : i % 97, static_cast<char>('a' + i % 26)));
    copies.push_back(arena.copy(texts.back()));
  }
  detail::TextArena moved = std::move(arena);
  for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(copies[i], texts[i]) << i;
  EXPECT_EQ(moved.copy("after the move"), "after the move");
}

// Keys given lower-cased and keys given as written in ASCII name the same entries; a key given
// with capitals through insert stays exactly that key.
TEST(Terms, KeysAsWrittenAndLoweredAreOneKeySpace) {
  Terms terms;
  EXPECT_TRUE(terms.insert("Hello", "exact capital"));
  EXPECT_TRUE(terms.insert_ascii_as_written("HELLO", "folded"));
  EXPECT_FALSE(terms.insert("hello", "again"));
  EXPECT_FALSE(terms.insert_ascii_as_written("hElLo", "again"));
  EXPECT_TRUE(terms.insert_ascii_as_written("Good Day To You", "buenos"));
  EXPECT_FALSE(terms.insert_ascii_as_written("GOOD DAY TO YOU", "again"));
  EXPECT_FALSE(terms.insert("good day to you", "again"));

  Terms moved = std::move(terms);
  ASSERT_NE(moved.find("Hello"), nullptr);
  EXPECT_EQ(*moved.find("Hello"), "exact capital");
  ASSERT_NE(moved.find("hello"), nullptr);
  EXPECT_EQ(*moved.find("hello"), "folded");
  EXPECT_EQ(moved.find("HELLO"), nullptr);  // lookups are lower-cased already
  ASSERT_NE(moved.find("good day to you"), nullptr);
  EXPECT_EQ(*moved.find("good day to you"), "buenos");

  std::vector<std::pair<std::string, std::string>> listed(moved.begin(), moved.end());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Hello", "exact capital"}, {"hello", "folded"}, {"good day to you", "buenos"}};
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace variable_translation
