/*
 * Finds which of a fixed set of patterns occur in a text, reading the text once (the Aho-Corasick
 * method). The constructor builds a trie, flattens it into nodes_, edges_ and outputs_, then adds
 * failure and output links; matching only reads the result. matching_indices passes each character
 * to step, which tries child and falls back along failure links, and then collects the patterns
 * ending there.
 */
#include "variable_translation/anchor_matcher.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "common/utf8.h"

namespace variable_translation {

namespace {

constexpr std::uint32_t kAsciiLimit = 128;

struct BuildNode {
  std::vector<std::pair<char32_t, std::uint32_t>> children;  // sorted by character
  std::vector<std::uint32_t> own_outputs;
};

// Returns 0 for no edge. That is unambiguous because node 0 is the root, which is no node's child.
std::uint32_t find_child(const BuildNode& node, char32_t c) {
  auto it = std::lower_bound(node.children.begin(), node.children.end(), c,
                             [](const auto& edge, char32_t value) { return edge.first < value; });
  return it != node.children.end() && it->first == c ? it->second : 0;
}

}  // namespace

_AnchorMatcher::_AnchorMatcher(const std::vector<std::u32string>& patterns)
    : pattern_count_(patterns.size()) {
  std::vector<BuildNode> trie(1);
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    std::uint32_t node = 0;
    for (char32_t c : patterns[index]) {
      auto& children = trie[node].children;
      auto it = std::lower_bound(children.begin(), children.end(), c,
                                 [](const auto& edge, char32_t value) { return edge.first < value; });
      if (it != children.end() && it->first == c) {
        node = it->second;
        continue;
      }
      const auto created = static_cast<std::uint32_t>(trie.size());
      // The edge goes in before the trie grows: emplace_back may move the nodes, after which
      // `children` and `it` would dangle.
      children.insert(it, {c, created});
      trie.emplace_back();
      node = created;
    }
    if (node == 0) {
      empty_patterns_.push_back(index);  // occurs in every text
    } else {
      // Equal patterns end at the same node, so one node can hold several indices.
      trie[node].own_outputs.push_back(static_cast<std::uint32_t>(index));
    }
  }

  // Flatten into contiguous arrays; the walk below only reads them.
  nodes_.resize(trie.size());
  for (std::size_t i = 0; i < trie.size(); ++i) {
    Node& node = nodes_[i];
    node.first_edge = static_cast<std::uint32_t>(edges_.size());
    node.edge_count = static_cast<std::uint32_t>(trie[i].children.size());
    for (const auto& [c, child_node] : trie[i].children) edges_.push_back({c, child_node});
    node.first_output = static_cast<std::uint32_t>(outputs_.size());
    node.output_count = static_cast<std::uint32_t>(trie[i].own_outputs.size());
    outputs_.insert(outputs_.end(), trie[i].own_outputs.begin(), trie[i].own_outputs.end());
  }
  root_ascii_.assign(kAsciiLimit, 0);
  for (const auto& [c, child_node] : trie[0].children) {
    if (c < kAsciiLimit) root_ascii_[c] = child_node;
  }

  // Breadth-first failure links: each node's failure is the longest proper suffix of its path
  // that is also a path from the root.
  std::deque<std::uint32_t> queue;
  for (const auto& edge : trie[0].children) {
    nodes_[edge.second].failure = 0;
    queue.push_back(edge.second);
  }
  // The queue keeps nodes in order of depth, so the shorter paths a failure link can point to are
  // finished first. With patterns "she" and "he", the node for "sh" fails to "h"; for its child
  // "e" the fallback "h" has an edge "e", so "she" fails to "he".
  while (!queue.empty()) {
    const std::uint32_t node = queue.front();
    queue.pop_front();
    for (const auto& [c, child_node] : trie[node].children) {
      queue.push_back(child_node);
      std::uint32_t fallback = nodes_[node].failure;
      while (fallback != 0 && find_child(trie[fallback], c) == 0) fallback = nodes_[fallback].failure;
      const std::uint32_t target = find_child(trie[fallback], c);
      nodes_[child_node].failure = target;
      // The failure node is nearer the root, so its own output link is already set.
      const Node& failure = nodes_[target];
      // Skips suffixes that end no pattern. Above, "she" links straight to "he", so reaching it
      // reports both patterns.
      nodes_[child_node].output_link =
          target == 0 ? kNone : (failure.output_count > 0 ? target : failure.output_link);
    }
  }
}

std::uint32_t _AnchorMatcher::child(std::uint32_t node, char32_t c) const {
  if (node == 0 && c < kAsciiLimit) return root_ascii_[c];
  const Node& n = nodes_[node];
  const Edge* begin = edges_.data() + n.first_edge;
  const Edge* end = begin + n.edge_count;
  const Edge* it = std::lower_bound(begin, end, c,
                                    [](const Edge& edge, char32_t value) { return edge.character < value; });
  return it != end && it->character == c ? it->node : 0;
}

// Each failure link leads to a shorter path, so the loop ends at the root at the latest, where an
// unmatched character leaves the walk.
std::uint32_t _AnchorMatcher::step(std::uint32_t node, char32_t c) const {
  while (true) {
    const std::uint32_t next = child(node, c);
    if (next != 0 || node == 0) return next;
    node = nodes_[node].failure;
  }
}

std::vector<std::size_t> _AnchorMatcher::matching_indices(std::u32string_view text) const {
  std::vector<std::size_t> found(empty_patterns_);
  if (pattern_count_ == 0) return found;
  std::uint32_t node = 0;
  for (char32_t c : text) {
    node = step(node, c);
    // Starts at the nearest node that ends a pattern: this one, or the first along its output
    // links.
    std::uint32_t reporting = nodes_[node].output_count > 0 ? node : nodes_[node].output_link;
    while (reporting != kNone) {
      const Node& n = nodes_[reporting];
      found.insert(found.end(), outputs_.begin() + n.first_output,
                   outputs_.begin() + n.first_output + n.output_count);
      reporting = n.output_link;
    }
  }
  // A pattern that occurs several times was added each time; sorting brings the repeats together
  // for unique and gives ascending indices.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::vector<std::size_t> _AnchorMatcher::matching_indices(std::string_view utf8_text) const {
  return matching_indices(std::u32string_view(common::to_code_points(utf8_text)));
}

}  // namespace variable_translation
