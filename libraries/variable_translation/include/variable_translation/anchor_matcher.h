#pragma once
// Aho-Corasick automaton over code points: finds, in one pass over a text, every pattern that
// occurs anywhere in it, whatever the number of patterns. The placeholder rules match their
// anchors with it, and the translation module its substring rules.
//
// Each pattern is reported once per text however often it occurs, and the work and memory of
// one search are linear in the text plus the number of patterns: a pattern set such as "aa",
// "aaa", "aaaa", ... against a long run of "a" costs no more than the patterns it reports.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace variable_translation {
namespace detail {

// The indices of the patterns in code-point order: a pattern before every longer one that it
// begins, equal patterns by index. What a plain sort of the patterns gives, without comparing
// long shared beginnings again for every pair.
std::vector<std::uint32_t> code_point_order(std::span<const std::u32string_view> patterns);

class AnchorMatcher {
 public:
  explicit AnchorMatcher(const std::vector<std::u32string>& patterns);
  // The patterns are read only while the matcher is built.
  explicit AnchorMatcher(std::span<const std::u32string_view> patterns);

  // Indices of all patterns occurring in the text, ascending, each once. UTF-8 text is read as
  // common::to_code_points reads it.
  std::vector<std::size_t> matching_indices(std::u32string_view text) const;
  std::vector<std::size_t> matching_indices(std::string_view utf8_text) const;

  std::size_t pattern_count() const { return pattern_count_; }
  std::size_t node_count() const { return nodes_.size(); }

 private:
  static constexpr std::uint32_t NONE = UINT32_MAX;

  struct Node {
    std::uint32_t first_edge = 0;  // children in edges_, sorted by character
    std::uint32_t edge_count = 0;
    std::uint32_t failure = 0;
    std::uint32_t first_output = 0;  // this node's own pattern indices in outputs_
    std::uint32_t output_count = 0;
    // Nearest node on the failure chain (itself excluded) that ends a pattern: the full output
    // of a node is its own patterns followed by those reached through this link.
    std::uint32_t output_link = NONE;
    // Dense number of a node that ends a pattern, for marking it reported; NONE otherwise.
    std::uint32_t output_slot = NONE;
  };
  struct Edge {
    char32_t character;
    std::uint32_t node;
  };

  // Collects the patterns a search reaches, each node's once.
  class Search;

  std::uint32_t child(std::uint32_t node, char32_t c) const;
  std::uint32_t step(std::uint32_t node, char32_t c) const;

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::uint32_t> outputs_;
  std::vector<std::uint32_t> root_ascii_;  // direct root transitions for ASCII, 0 when none
  std::vector<std::size_t> empty_patterns_;
  std::size_t pattern_count_ = 0;
  std::uint32_t output_slot_count_ = 0;
};

}  // namespace detail
}  // namespace variable_translation
TARNWICK_EXPORT_END
