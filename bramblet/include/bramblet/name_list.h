#pragma once
// The names an archive lists, or nothing when it was not reading. The list owns its names and is
// itself the range to walk, so `for (const std::string& name : archive.list_files())` keeps the
// list alive for the whole loop; there is no dereference that could hand out a reference into a
// temporary.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bramblet {

class NameList {
 public:
  using value_type = std::string;
  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;

  // Nothing: distinct from an empty list.
  NameList() = default;
  explicit NameList(std::vector<std::string> names) : names_(std::move(names)), present_(true) {}

  bool has_value() const { return present_; }
  explicit operator bool() const { return present_; }

  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  const_iterator begin() const { return names_.begin(); }
  const_iterator end() const { return names_.end(); }
  const std::string& operator[](std::size_t i) const& { return names_[i]; }
  std::string operator[](std::size_t i) && { return std::move(names_[i]); }

  // The names, or `fallback` when there is no list; always a value of its own.
  std::vector<std::string> value_or(std::vector<std::string> fallback) const& {
    return present_ ? names_ : std::move(fallback);
  }
  std::vector<std::string> value_or(std::vector<std::string> fallback) && {
    return present_ ? std::move(names_) : std::move(fallback);
  }

  // The names themselves: a reference while the list lives, a moved-out copy from a temporary.
  const std::vector<std::string>& names() const& { return names_; }
  std::vector<std::string> names() && { return std::move(names_); }

  // Nothing equals no list of names, not even an empty one.
  friend bool operator==(const NameList& list, const std::vector<std::string>& names) {
    return list.present_ && list.names_ == names;
  }
  friend bool operator==(const NameList&, const NameList&) = default;

 private:
  std::vector<std::string> names_;
  bool present_ = false;
};

}  // namespace bramblet
