#include "common/shared_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "thread_waits.h"

namespace {

using common::SharedText;
using common::lock_testing::wait_until;

const std::string SHORTEST_LONG(SharedText::SHORT_BYTES + 1, 'l');
const std::string LONGEST_SHORT(SharedText::SHORT_BYTES, 's');

// Short texts compare from the lock-free copy, longer ones under the lock; both must agree with
// plain string comparison, across every change from one kind to the other.
TEST(SharedText, ComparesAsTheTextItHoldsNow) {
  using namespace std::string_view_literals;
  const struct {
    const char* name;
    std::string first;
    std::string now;  // set after `first`
    std::string_view other;
    bool equal;
  } cases[] = {
      {"same short text", "xx", "en", "en", true},
      {"a prefix", "xx", "en", "e", false},
      {"a longer text", "xx", "en", "eng", false},
      {"one byte differs", "xx", "en", "em", false},
      {"empty and empty", "xx", "", "", true},
      {"empty and a view of nothing", "xx", "", std::string_view(), true},
      {"short and a view of nothing", "xx", "en", std::string_view(), false},
      {"inner zero bytes", "xx", std::string("a\0b", 3), "a\0b"sv, true},
      {"inner zero bytes differ", "xx", std::string("a\0b", 3), "a\0c"sv, false},
      {"longest short text", "xx", LONGEST_SHORT, LONGEST_SHORT, true},
      {"longest short text and its prefix", "xx", LONGEST_SHORT,
       std::string_view(LONGEST_SHORT).substr(1), false},
      {"shortest long text", "xx", SHORTEST_LONG, SHORTEST_LONG, true},
      {"shortest long text and a short one", "xx", SHORTEST_LONG,
       std::string_view(SHORTEST_LONG).substr(1), false},
      {"long, then short", SHORTEST_LONG, "en", "en", true},
      {"short, then long: the old short text", "en", SHORTEST_LONG, "en", false},
      {"long, then another long", SHORTEST_LONG, SHORTEST_LONG + "!", SHORTEST_LONG, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SharedText text(c.first);
    text = c.now;
    EXPECT_EQ(text == c.other, c.equal);
    EXPECT_EQ(text.get(), c.now);
    EXPECT_EQ(std::string(text), c.now);
  }
}

TEST(SharedText, StartsEmptyOrWithItsValue) {
  EXPECT_TRUE(SharedText() == "");
  EXPECT_EQ(SharedText().get(), "");
  EXPECT_TRUE(SharedText("en") == "en");
  EXPECT_TRUE(SharedText(SHORTEST_LONG) == SHORTEST_LONG);
}

// The texts that a comparison could see if it read the copy while a writer was half-way
// through it: every mix of the two texts' words except the two texts themselves.
std::vector<std::string> torn_mixes(const std::string& a, const std::string& b) {
  constexpr std::size_t WORD = SharedText::SHORT_BYTES / SharedText::SHORT_WORDS;
  std::vector<std::string> mixes;
  for (unsigned pick = 1; pick + 1 < (1u << SharedText::SHORT_WORDS); ++pick) {
    std::string mix = a;
    for (std::size_t word = 0; word < SharedText::SHORT_WORDS; ++word) {
      if ((pick >> word) & 1u) mix.replace(word * WORD, WORD, b, word * WORD, WORD);
    }
    mixes.push_back(mix);
  }
  return mixes;
}

// Readers compare and copy while a writer keeps replacing the text: they see every value the
// writer leaves, and never a copy that is half one value and half another.
TEST(SharedText, ReadersNeverSeeAHalfWrittenText) {
  const std::string first(SharedText::SHORT_BYTES, 'a');
  const std::string second(SharedText::SHORT_BYTES, 'b');
  const std::vector<std::string> values = {first, second, SHORTEST_LONG};
  const std::vector<std::string> mixes = torn_mixes(first, second);
  constexpr int READERS = 4;
  constexpr long ENOUGH_COMPARISONS = 100000;

  SharedText text(first);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::atomic<int> unknown{0};
  struct Seen {
    std::atomic<long> comparisons{0};
    std::atomic<bool> first{false};
    std::atomic<bool> second{false};
  };
  std::vector<Seen> seen(READERS);
  std::vector<std::thread> readers;
  for (int r = 0; r < READERS; ++r) {
    readers.emplace_back([&, r] {
      while (!stop.load()) {
        for (const std::string& mix : mixes) {
          if (text == mix) ++torn;
        }
        if (text == first) seen[r].first = true;
        if (text == second) seen[r].second = true;
        const std::string copy = text.get();
        if (copy != first && copy != second && copy != SHORTEST_LONG) ++unknown;
        ++seen[r].comparisons;
      }
    });
  }
  std::thread writer([&] {
    for (std::size_t i = 0; !stop.load(); ++i) text = values[i % values.size()];
  });

  const bool every_reader_saw_both = wait_until([&] {
    for (const Seen& s : seen) {
      if (s.comparisons < ENOUGH_COMPARISONS || !s.first || !s.second) return false;
    }
    return true;
  });
  stop = true;
  writer.join();
  for (std::thread& reader : readers) reader.join();
  EXPECT_TRUE(every_reader_saw_both);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(unknown, 0);
}

}  // namespace
