#include "variable_translation/anchor_matcher.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "common/utf8.h"

namespace variable_translation {
namespace detail {

namespace {

constexpr std::uint32_t kAsciiLimit = 128;

// Patterns sharing the first `depth` characters, which lead to `node`: a range of the sorted
// pattern order.
struct Group {
  std::uint32_t node;
  std::uint32_t begin;
  std::uint32_t end;
};

}  // namespace

AnchorMatcher::AnchorMatcher(const std::vector<std::u32string>& patterns)
    : pattern_count_(patterns.size()) {
  // Built level by level from the sorted patterns: the children of a node come out next to each
  // other in character order and the nodes in breadth-first order, straight into the flat
  // arrays the search reads, with no per-node containers on the way.
  std::vector<std::uint32_t> order(patterns.size());
  std::iota(order.begin(), order.end(), 0U);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return patterns[a] != patterns[b] ? patterns[a] < patterns[b] : a < b;
  });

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
      while (i < group.end && patterns[order[i]].size() == depth) {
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
        const char32_t c = patterns[order[i]][depth];
        std::uint32_t j = i + 1;
        while (j < group.end && patterns[order[j]][depth] == c) ++j;
        const auto created = static_cast<std::uint32_t>(nodes_.size() + next_level.size());
        edges_.push_back({c, created});
        next_level.push_back({created, i, j});
        i = j;
      }
      nodes_[group.node].edge_count = static_cast<std::uint32_t>(edges_.size()) -
                                      nodes_[group.node].first_edge;
    }
    nodes_.resize(nodes_.size() + next_level.size());
    std::swap(level, next_level);
  }
  std::sort(empty_patterns_.begin(), empty_patterns_.end());

  root_ascii_.assign(kAsciiLimit, 0);
  for (std::uint32_t e = 0; e < nodes_[0].edge_count; ++e) {
    const Edge& edge = edges_[nodes_[0].first_edge + e];
    if (edge.character < kAsciiLimit) root_ascii_[edge.character] = edge.node;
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
          target == 0 ? kNone : (failure.output_count > 0 ? target : failure.output_link);
    }
  }
}

std::uint32_t AnchorMatcher::child(std::uint32_t node, char32_t c) const {
  if (node == 0 && c < kAsciiLimit) return root_ascii_[c];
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
    for (std::uint32_t out = n.output_count > 0 ? node : n.output_link; out != kNone;) {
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
