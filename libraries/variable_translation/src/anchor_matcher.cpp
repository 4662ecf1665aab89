#include "variable_translation/anchor_matcher.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "common/utf8.h"

namespace variable_translation {
namespace detail {

namespace {

constexpr std::uint32_t ASCII_LIMIT = 128;

// Patterns sharing the first `depth` characters, which lead to `node`: a range of the sorted
// pattern order.
struct Group {
  std::uint32_t node;
  std::uint32_t begin;
  std::uint32_t end;
};

// Three code points packed into a sort key of 21 bits each, one more than the code point so that
// a pattern's end (0) sorts before every character. Comparing two keys compares the three
// characters at once, and equal keys mean equal characters there.
constexpr std::size_t PACKED_CHARACTERS = 3;
constexpr unsigned PACKED_BITS = 21;
constexpr char32_t LARGEST_PACKED = (char32_t{1} << PACKED_BITS) - 2;

struct Keyed {
  std::uint64_t key;
  std::uint32_t index;
  bool operator<(const Keyed& other) const {
    return key != other.key ? key < other.key : index < other.index;
  }
};

std::uint64_t packed_key(std::u32string_view pattern, std::size_t depth) {
  std::uint64_t key = 0;
  for (std::size_t k = depth; k < depth + PACKED_CHARACTERS; ++k) {
    key <<= PACKED_BITS;
    if (k < pattern.size()) key |= std::uint64_t{pattern[k]} + 1;
  }
  return key;
}

bool all_packable(std::span<const std::u32string_view> patterns) {
  for (std::u32string_view pattern : patterns) {
    for (char32_t c : pattern) {
      if (c > LARGEST_PACKED) return false;
    }
  }
  return true;
}

// A range of `Keyed` whose patterns share their first `depth` characters.
struct Bucket {
  std::size_t begin;
  std::size_t end;
  std::size_t depth;
};

}  // namespace

std::vector<std::uint32_t> code_point_order(std::span<const std::u32string_view> patterns) {
  std::vector<std::uint32_t> order(patterns.size());
  if (!all_packable(patterns)) {
    // Not code points: no key holds them, so whole patterns are compared.
    std::iota(order.begin(), order.end(), 0U);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return patterns[a] != patterns[b] ? patterns[a] < patterns[b] : a < b;
    });
    return order;
  }

  // Sorted three characters at a time, most significant first: each run of equal keys whose
  // patterns go on past the key is sorted again on the next three. A run that the next key
  // does not split is already in index order and costs one pass.
  std::vector<Keyed> keyed(patterns.size());
  for (std::uint32_t i = 0; i < keyed.size(); ++i) keyed[i].index = i;
  std::vector<Bucket> pending;
  if (!keyed.empty()) pending.push_back({0, keyed.size(), 0});
  while (!pending.empty()) {
    const Bucket bucket = pending.back();
    pending.pop_back();
    const auto begin = keyed.begin() + static_cast<std::ptrdiff_t>(bucket.begin);
    const auto end = keyed.begin() + static_cast<std::ptrdiff_t>(bucket.end);
    for (auto it = begin; it != end; ++it) it->key = packed_key(patterns[it->index], bucket.depth);
    if (!std::is_sorted(begin, end)) std::sort(begin, end);
    constexpr std::uint64_t LAST_CHARACTER = (std::uint64_t{1} << PACKED_BITS) - 1;
    for (auto run = begin; run != end;) {
      auto run_end = run + 1;
      while (run_end != end && run_end->key == run->key) ++run_end;
      // Patterns that end within the key are equal and already in index order.
      if (run_end - run > 1 && (run->key & LAST_CHARACTER) != 0) {
        pending.push_back({static_cast<std::size_t>(run - keyed.begin()),
                           static_cast<std::size_t>(run_end - keyed.begin()),
                           bucket.depth + PACKED_CHARACTERS});
      }
      run = run_end;
    }
  }
  for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].index;
  return order;
}

AnchorMatcher::AnchorMatcher(const std::vector<std::u32string>& patterns)
    : AnchorMatcher(std::vector<std::u32string_view>(patterns.begin(), patterns.end())) {}

AnchorMatcher::AnchorMatcher(std::span<const std::u32string_view> patterns)
    : pattern_count_(patterns.size()) {
  // Built level by level from the sorted patterns: the children of a node come out next to each
  // other in character order and the nodes in breadth-first order, straight into the flat
  // arrays the search reads, with no per-node containers on the way.
  const std::vector<std::uint32_t> order = code_point_order(patterns);
  // The characters of the sorted patterns one after another: each level reads them front to
  // back instead of jumping between the patterns' own buffers.
  std::vector<std::size_t> starts(order.size() + 1);
  for (std::size_t i = 0; i < order.size(); ++i) {
    starts[i + 1] = starts[i] + patterns[order[i]].size();
  }
  std::vector<char32_t> characters;
  characters.reserve(starts.back());
  for (std::uint32_t index : order) {
    characters.insert(characters.end(), patterns[index].begin(), patterns[index].end());
  }
  auto length = [&](std::uint32_t i) { return starts[i + 1] - starts[i]; };
  auto character = [&](std::uint32_t i, std::size_t depth) {
    return characters[starts[i] + depth];
  };

  nodes_.emplace_back();
  std::vector<Group> level;
  std::vector<Group> next_level;
  if (!order.empty()) level.push_back({0, 0, static_cast<std::uint32_t>(order.size())});
  for (std::size_t depth = 0; !level.empty(); ++depth) {
    next_level.clear();
    for (const Group& group : level) {
      Node& node = nodes_[group.node];
      std::uint32_t i = group.begin;
      // Patterns that end here sort first within the group.
      node.first_output = static_cast<std::uint32_t>(outputs_.size());
      while (i < group.end && length(i) == depth) {
        if (depth == 0) {
          empty_patterns_.push_back(order[i]);  // occurs in every text
        } else {
          outputs_.push_back(order[i]);
        }
        ++i;
      }
      node.output_count = static_cast<std::uint32_t>(outputs_.size()) - node.first_output;
      std::sort(outputs_.begin() + node.first_output, outputs_.end());
      if (node.output_count > 0) node.output_slot = output_slot_count_++;

      node.first_edge = static_cast<std::uint32_t>(edges_.size());
      while (i < group.end) {
        const char32_t c = character(i, depth);
        std::uint32_t j = i + 1;
        while (j < group.end && character(j, depth) == c) ++j;
        const auto created = static_cast<std::uint32_t>(nodes_.size() + next_level.size());
        edges_.push_back({c, created});
        next_level.push_back({created, i, j});
        i = j;
      }
      nodes_[group.node].edge_count =
          static_cast<std::uint32_t>(edges_.size()) - nodes_[group.node].first_edge;
    }
    nodes_.resize(nodes_.size() + next_level.size());
    std::swap(level, next_level);
  }
  std::sort(empty_patterns_.begin(), empty_patterns_.end());

  root_ascii_.assign(ASCII_LIMIT, 0);
  for (std::uint32_t e = 0; e < nodes_[0].edge_count; ++e) {
    const Edge& edge = edges_[nodes_[0].first_edge + e];
    if (edge.character < ASCII_LIMIT) root_ascii_[edge.character] = edge.node;
  }

  // Failure links in breadth-first order, which is node order: each node's failure is the
  // longest proper suffix of its path that is also a path from the root, and that node is
  // nearer the root, so its own links are already set.
  for (std::uint32_t parent = 0; parent < nodes_.size(); ++parent) {
    const Node& p = nodes_[parent];
    for (std::uint32_t e = 0; e < p.edge_count; ++e) {
      const Edge edge = edges_[p.first_edge + e];
      std::uint32_t target = 0;
      if (parent != 0) target = step(p.failure, edge.character);
      Node& node = nodes_[edge.node];
      node.failure = target;
      const Node& failure = nodes_[target];
      node.output_link =
          target == 0 ? NONE : (failure.output_count > 0 ? target : failure.output_link);
    }
  }
}

std::uint32_t AnchorMatcher::child(std::uint32_t node, char32_t c) const {
  if (node == 0 && c < ASCII_LIMIT) return root_ascii_[c];
  const Node& n = nodes_[node];
  const Edge* begin = edges_.data() + n.first_edge;
  const Edge* end = begin + n.edge_count;
  const Edge* it = std::lower_bound(
      begin, end, c, [](const Edge& edge, char32_t value) { return edge.character < value; });
  return it != end && it->character == c ? it->node : 0;
}

std::uint32_t AnchorMatcher::step(std::uint32_t node, char32_t c) const {
  while (true) {
    const std::uint32_t next = child(node, c);
    if (next != 0 || node == 0) return next;
    node = nodes_[node].failure;
  }
}

// A node's output chain is reported whole the first time the walk reaches the node; reaching it
// again, or reaching a node whose chain runs into a reported one, adds nothing past that point.
// So each pattern is collected once and the marks take one bit per pattern-ending node.
class AnchorMatcher::Search {
 public:
  explicit Search(const AnchorMatcher& matcher)
      : matcher_(matcher),
        reported_((matcher.output_slot_count_ + 63) / 64),
        found_(matcher.empty_patterns_) {}

  void visit(std::uint32_t node) {
    const Node& n = matcher_.nodes_[node];
    for (std::uint32_t out = n.output_count > 0 ? node : n.output_link; out != NONE;) {
      const Node& reporting = matcher_.nodes_[out];
      std::uint64_t& word = reported_[reporting.output_slot / 64];
      const std::uint64_t bit = std::uint64_t{1} << (reporting.output_slot % 64);
      if ((word & bit) != 0) break;
      word |= bit;
      const auto first = matcher_.outputs_.begin() + reporting.first_output;
      found_.insert(found_.end(), first, first + reporting.output_count);
      out = reporting.output_link;
    }
  }

  std::vector<std::size_t> take() {
    std::sort(found_.begin(), found_.end());
    return std::move(found_);
  }

 private:
  const AnchorMatcher& matcher_;
  std::vector<std::uint64_t> reported_;
  std::vector<std::size_t> found_;
};

std::vector<std::size_t> AnchorMatcher::matching_indices(std::u32string_view text) const {
  Search search(*this);
  if (output_slot_count_ > 0) {
    std::uint32_t node = 0;
    for (char32_t c : text) {
      node = step(node, c);
      search.visit(node);
    }
  }
  return search.take();
}

std::vector<std::size_t> AnchorMatcher::matching_indices(std::string_view utf8_text) const {
  Search search(*this);
  if (output_slot_count_ > 0) {
    std::uint32_t node = 0;
    std::size_t i = 0;
    while (i < utf8_text.size()) {
      const auto byte = static_cast<unsigned char>(utf8_text[i]);
      char32_t c = byte;
      if (byte < 0x80) {
        ++i;
      } else {
        const common::DecodedCodePoint decoded = common::decode_code_point(utf8_text, i);
        c = decoded.code_point;
        i = decoded.next;
      }
      node = step(node, c);
      search.visit(node);
    }
  }
  return search.take();
}

}  // namespace detail
}  // namespace variable_translation
