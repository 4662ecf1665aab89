#pragma once
// A menu's callback field: set, cleared, tested and called like a std::function, but the
// callable is shared, not copied. A call keeps its callable alive to its end, so a callback may
// replace or clear its own field while it runs; and the run loop calls its callbacks on every
// pass without copying them (a copy of a callable with large captures allocates).
//
// Copies of the field share the one callable, its captured state included.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace corvane {

template <typename Signature>
class menu_callback;

template <typename Result, typename... Args>
class menu_callback<Result(Args...)> {
 public:
  using function = std::function<Result(Args...)>;

  menu_callback() = default;
  menu_callback(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): as std::function
  template <typename Callable,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, menu_callback> &&
                                        std::is_constructible_v<function, Callable>>>
  menu_callback(Callable&& callable)  // NOLINT(google-explicit-constructor): as std::function
  {
    hold(function(std::forward<Callable>(callable)));
  }

  menu_callback& operator=(std::nullptr_t) {
    held_.reset();
    return *this;
  }
  template <typename Callable,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, menu_callback> &&
                                        std::is_constructible_v<function, Callable>>>
  menu_callback& operator=(Callable&& callable) {
    hold(function(std::forward<Callable>(callable)));
    return *this;
  }

  explicit operator bool() const { return held_ != nullptr; }
  friend bool operator==(const menu_callback& callback, std::nullptr_t) {
    return callback.held_ == nullptr;
  }

  // Raises std::bad_function_call when empty, as std::function does.
  Result operator()(Args... args) const {
    if (held_ == nullptr) throw std::bad_function_call();
    const std::shared_ptr<const function> running = held_;
    return (*running)(std::forward<Args>(args)...);
  }

 private:
  void hold(function callable) {
    held_ = callable ? std::make_shared<const function>(std::move(callable)) : nullptr;
  }

  std::shared_ptr<const function> held_;
};

}  // namespace corvane
