/*
 * Checks how the order of the inventory is kept between runs, as a JSON array of names under a key
 * built from server and player name. Saving writes the current order first and adds the older
 * stored names that are not held, so it depends on loading what is there. Loading answers with an
 * empty list for a missing, unreadable or overly nested entry, and store failures are swallowed on
 * both roads. The text format is fixed to the byte, and a quick reader for plain string arrays is
 * held against a full JSON parser.
 */
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "core_standin/settings_store.h"
#include "inventory_fixture.h"

namespace inventory::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SavedOrderTest : public InventoryTest {
 protected:
  // Must match the server and name that SetUp puts into the state, since the key is built from
  // those two at each call.
  static constexpr const char* KEY = "inventory_order::play.example.org::alice";

  void SetUp() override {
    state().netaddress = "play.example.org";
    state().name = "alice";
  }
};

TEST_F(SavedOrderTest, KeyPartsAreTrimmedLowerCasedOrDefault) {
  struct Case {
    const char* netaddress;
    const char* name;
    const char* key;
  };
  // A part that is empty or only white space becomes "default". Trimming touches the ends alone,
  // so the space inside "c d" stays.
  const Case cases[] = {
      {"", "", "inventory_order::default::default"},
      {"  \t", "   ", "inventory_order::default::default"},
      {"Play.Example.ORG", "  Alice  ", "inventory_order::play.example.org::alice"},
      // No-break and em spaces are white space too; letters outside ASCII lower-case fully.
      {"\u00a0HOST\u2003", "\u00c9LODIE", "inventory_order::host::\u00e9lodie"},
      // Full mappings: dotted capital I becomes two characters, final sigma is kept.
      {"x", "\u0130STANBUL", "inventory_order::x::i\u0307stanbul"},
      {"x", "\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3",
       "inventory_order::x::\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2"},
      // The parts are joined as they stand, without escaping.
      {"a::b", "c d", "inventory_order::a::b::c d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    state().netaddress = c.netaddress;
    state().name = c.name;
    EXPECT_EQ(_inventory_order_pref_key(), c.key);
  }
}

TEST(SavedOrderText, IsWrittenByteExact) {
  struct Case {
    std::vector<std::string> names;
    std::string text;
  };
  // The control-character row gives its length because the leading NUL would otherwise end the
  // string. The \xff literal is split because the following "a" would be read as another hex
  // digit.
  const Case cases[] = {
      {{"A"}, R"(["A"])"},
      {{"A", "B", "c d"}, R"(["A", "B", "c d"])"},
      {{"say \"hi\" \\ a/b"}, R"(["say \"hi\" \\ a/b"])"},
      {{"\b\f\n\r\t"}, R"(["\b\f\n\r\t"])"},
      {{std::string("\x00\x01\x1f\x7f", 4)}, R"(["\u0000\u0001\u001f\u007f"])"},
      {{"caf\u00e9", "\u20ac5", "\u0661"}, R"(["caf\u00e9", "\u20ac5", "\u0661"])"},
      {{"\U0001F600"}, R"(["\ud83d\ude00"])"},
      {{"\xff"
        "a"},
       R"(["\ufffda"])"},
      {{""}, R"([""])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(detail::saved_order_json(c.names), c.text);
  }
}

// The held A and B come first in their current order. From the old B, Z, A only Z is still
// unplaced, so it follows and no name appears twice.
TEST_F(SavedOrderTest, SaveMergesCurrentOrderBeforeOlderNames) {
  core.settings().put(KEY, R"(["B", "Z", "A"])");
  hold({"A", "B"});
  save_inventory_order();
  EXPECT_EQ(core.settings().saved_entry(KEY), R"(["A", "B", "Z"])");
  EXPECT_THAT(
      core.calls(),
      ElementsAre(std::string("sd.exists(") + KEY + ")", std::string("sd.read(") + KEY + ")",
                  std::string("sd.add(") + KEY + R"(, ["A", "B", "Z"]))", "sd.save()"));
}

TEST_F(SavedOrderTest, SaveWithoutAnEntryStoresTheCurrentOrder) {
  hold({"A", "B"});
  save_inventory_order();
  EXPECT_EQ(core.settings().saved_entry(KEY), R"(["A", "B"])");
}

// The second save goes to another key because netaddress changed in between, and the first
// server's entry stays as it was.
TEST_F(SavedOrderTest, AServerHasAnOrderOfItsOwn) {
  hold({"A", "B"});
  save_inventory_order();
  state().netaddress = "other.example.org";
  hold({"B", "A"});
  save_inventory_order();
  EXPECT_EQ(core.settings().saved_entry(KEY), R"(["A", "B"])");
  EXPECT_EQ(core.settings().saved_entry("inventory_order::other.example.org::alice"),
            R"(["B", "A"])");
}

// `inner` inside `depth` arrays, or objects when `open` is "{\"k\":".
std::string nested(int depth, const std::string& inner, const std::string& open = "[") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  // The closing sign follows from the opening one: nested(2, "7") gives [[7]], and with the object
  // opening each level closes with a brace.
  text.append(static_cast<std::size_t>(depth), open == "[" ? ']' : '}');
  return text;
}

TEST_F(SavedOrderTest, LoadingGivesTheArrayOrNothing) {
  struct Case {
    std::string stored;
    std::vector<std::string> loaded;
  };
  // Order and repeated names come back as stored, and an element that is not a string comes back
  // as its compact JSON text. In the nesting rows the outer bracket counts too: 1 + 63 = 64 levels
  // are read, 1 + 64 = 65 are not. The 7 in the last two rows makes them mixed arrays, which the
  // plain string reader must leave alone; the final row also has an escaped quote that must not
  // end the string.
  const Case cases[] = {
      {R"(["b", "a", "b"])", {"b", "a", "b"}},
      {R"(["b", 7])", {"b", "7"}},
      {R"([1.5, true, null, {"k": "v"}, ["x"]])",
       {"1.5", "true", "null", R"({"k":"v"})", R"(["x"])"}},
      {R"(["caf\u00e9", "\ud83d\ude00"])", {"caf\u00e9", "\U0001F600"}},
      {"[]", {}},
      {R"({"a": ["b"]})", {}},
      {R"("text")", {}},
      {"7", {}},
      {"null", {}},
      {"not json", {}},
      {R"(["unterminated)", {}},
      {"", {}},
      {"[\"\xff\"]", {}},
      // Nesting: 64 levels are read, deeper is no saved order (and must not exhaust the stack);
      // brackets inside strings do not count.
      {"[\"a\", " + nested(63, "7") + "]", {"a", nested(63, "7")}},
      {nested(65, "7"), {}},
      {"[" + nested(64, "7", "{\"k\":") + "]", {}},
      {nested(100'000, ""), {}},
      {"[7, \"" + std::string(100, '[') + "\"]", {"7", std::string(100, '[')}},
      {"[7, \"\\\"" + std::string(100, '{') + "\"]", {"7", "\"" + std::string(100, '{')}},
  };
  for (const Case& c : cases) {
    // Cut short so that the row with 100,000 brackets does not flood a failure message.
    SCOPED_TRACE(c.stored.substr(0, 80));
    core.settings().put(KEY, c.stored);
    EXPECT_EQ(_load_saved_inventory_order(), c.loaded);
  }
}

// The quick reader either reads a text exactly as a JSON parser does or leaves it alone.
TEST(SavedOrderReading, TheQuickRoadAgreesWithAJsonParser) {
  const char* texts[] = {
      R"(["a", "b"])",
      " [ \"a\" ,\t\"b\"\r\n] ",
      R"([])",
      R"([ ])",
      R"(["\u00e9\u00E9", "\ud83d\ude00", "\u0000", "\/\b\f\n\r\t\"\\"])",
      R"(["\ud83d"])",
      R"(["\ude00x"])",
      R"(["\ud83d\u0041"])",
      R"(["\u12"])",
      R"(["\x"])",
      R"(["a",])",
      R"(["a"] x)",
      R"(["a" "b"])",
      R"([,"a"])",
      R"(["a")",
      "[\"tab\there\"]",
      "[\"caf\xc3\xa9\"]",
      R"([1, "a"])",
      R"({"a": "b"})",
      "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::vector<std::string> parsed;
    bool valid = true;
    try {
      const nlohmann::json json = nlohmann::json::parse(text);
      if (!json.is_array()) valid = false;
      for (const auto& element : json) {
        // One element that is not a string spoils the whole text, and nothing is collected after
        // that.
        if (!element.is_string()) valid = false;
        if (valid) parsed.push_back(element.get<std::string>());
      }
    } catch (const nlohmann::json::exception&) {
      valid = false;
    }
    const auto quick = detail::read_plain_string_array(text);
    // Declining is accepted for every text, even a good one; only a wrong answer fails here.
    if (quick) {
      EXPECT_TRUE(valid);
      EXPECT_EQ(*quick, parsed);
    }
  }
  // Since the loop would also pass for a reader that always declines, this asks it to read back
  // what the writer itself produced.
  const std::vector<std::string> names = {"a", "\U0001F600", "\x7f\x01", "\"\\"};
  EXPECT_EQ(detail::read_plain_string_array(detail::saved_order_json(names)), names);
}

TEST_F(SavedOrderTest, AnUnreadableEntryIsReplacedByTheNextSave) {
  for (const char* stored : {R"({"a": 1})", R"("text")", "not json"}) {
    core.settings().put(KEY, stored);
    hold({"A", "B"});
    // An unreadable entry loads as an empty list, so the merge has nothing to add to A and B.
    save_inventory_order();
    EXPECT_EQ(core.settings().saved_entry(KEY), R"(["A", "B"])") << stored;
  }
}

TEST_F(SavedOrderTest, AnEmptyInventoryKeepsTheEntry) {
  core.settings().put(KEY, R"(["A"])");
  save_inventory_order();
  // Nothing was saved here, so entry is asked, which shows the store's current value; saved_entry
  // shows what the last successful save kept.
  EXPECT_EQ(core.settings().entry(KEY), R"(["A"])");
  EXPECT_THAT(core.calls(), IsEmpty());
}

TEST_F(SavedOrderTest, WithoutAStoreNothingHappensAndNothingIsSaid) {
  state().sd = nullptr;
  hold({"A"});
  save_inventory_order();
  EXPECT_THAT(_load_saved_inventory_order(), IsEmpty());
  EXPECT_THAT(core.calls(), IsEmpty());
}

TEST_F(SavedOrderTest, StoreFailuresAreSwallowed) {
  core.settings().put(KEY, R"(["Z"])");
  hold({"A"});

  core.settings().fail(core::testing::StoreCall::exists, "disk gone");
  EXPECT_THAT(_load_saved_inventory_order(), IsEmpty());
  save_inventory_order();  // the order falls back to the current one alone
  EXPECT_EQ(core.settings().saved_entry(KEY), R"(["A"])");
  // An empty optional lifts the failure again, so that the next part tests its own failure alone.
  core.settings().fail(core::testing::StoreCall::exists, std::nullopt);

  core.settings().fail(core::testing::StoreCall::read, "disk gone");
  EXPECT_THAT(_load_saved_inventory_order(), IsEmpty());
  core.settings().fail(core::testing::StoreCall::read, std::nullopt);

  // A failed save keeps what add stored.
  hold({"B"});
  core.settings().fail(core::testing::StoreCall::save, "disk full");
  // B is held and A comes from the entry of the earlier save, so add receives B, A. The failing
  // save leaves the saved copy at A.
  save_inventory_order();
  EXPECT_EQ(core.settings().entry(KEY), R"(["B", "A"])");
  EXPECT_EQ(core.settings().saved_entry(KEY), R"(["A"])");

  core.settings().fail(core::testing::StoreCall::add, "disk full");
  hold({"C"});
  save_inventory_order();
  // The failed add leaves the previous value in place, so C appears nowhere.
  EXPECT_EQ(core.settings().entry(KEY), R"(["B", "A"])");
  EXPECT_THAT(core.speech().texts(), IsEmpty());
}

// The order comes back in a later run: two store instances over one file.
TEST_F(SavedOrderTest, RoundTripsThroughTheStoreFileOfALaterRun) {
  // The random number keeps runs at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("inventory_order_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "settings.json";
  const std::vector<std::string> names = {"caf\u00e9", "\U0001F600 face", "say \"hi\"", "tab\there",
                                          "Knife",     "knife",           "\x7f"};

  state().sd = std::make_shared<core_standin::FileSettingsStore>(file);
  hold(names);
  save_inventory_order();

  // A new store object over the same file, so the names can only come from what was written to
  // disk.
  state().sd = std::make_shared<core_standin::FileSettingsStore>(file);
  // "Knife" and "knife" both survive, since names are compared with their case. The checks are not
  // fatal, so the folder is still removed after a mismatch.
  EXPECT_EQ(_load_saved_inventory_order(), names);
  EXPECT_EQ(state().sd->read(KEY), detail::saved_order_json(names));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace inventory::testing
