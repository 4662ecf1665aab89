#pragma once
// The text of one buffer item. A text never changes once made, so every copy of a buffer record
// shares it instead of copying its bytes: the snapshot copies every record on the main thread,
// and a handle costs a reference count there where a text would cost an allocation.
//
// It reads as the std::string it holds (conversions and comparisons), so code that takes a line
// as text takes an item_text unchanged. Handles may be copied and dropped on any thread; the
// text itself is only ever read. A default item_text is the empty text.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace buffer {

class item_text {
 public:
  item_text() = default;
  item_text(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  item_text(std::string_view text) : item_text(std::string(text)) {}
  item_text(const char* text) : item_text(std::string(text)) {}

  const std::string& str() const { return text_ ? *text_ : empty_text(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return str().empty(); }
  std::size_t size() const { return str().size(); }

  friend bool operator==(const item_text& a, const item_text& b) {
    return a.text_ == b.text_ || a.str() == b.str();
  }
  friend bool operator==(const item_text& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const item_text& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const item_text& a, const char* b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& out, const item_text& text) {
    return out << text.str();
  }

 private:
  static const std::string& empty_text() {
    static const std::string empty;
    return empty;
  }

  std::shared_ptr<const std::string> text_;
};

}  // namespace buffer
