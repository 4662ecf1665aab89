#pragma once
// The one way a step absorbs its failures, naming them at the call:
//
//   common::absorb<core::FileError, core::CipherError>([&] { load(path); });
//   const bool saved = common::absorb<std::runtime_error>([&] { save(); return true; },
//                                                         [] { return false; });
//   common::absorb<std::exception>(send, [](const std::exception& failure) { note(failure); });
//
// A failure of a named type (or of a type derived from one) is absorbed: the step ends there and
// `on_failure` gives the result, called with the failure when it takes a `const std::exception&`,
// else with no argument (the default does nothing and suits a step without a result). Any other
// failure reaches the caller unchanged, and so does a failure raised by `on_failure` itself.
//
// A broad name never covers a programming error (common::ProgrammingError, core::ServiceMissing
// among them) or exhausted memory (std::bad_alloc): `std::exception` means every failure of the
// step but those two. A step absorbs them only by naming them by their own type, or through
// AnyFailure.
//
// AnyFailure names every failure of whatever kind, exceptions of no standard type included. It is
// for places nothing may leave (a destructor, a clean-up while another failure is on its way)
// and for steps the game lets fail with anything; its `on_failure` must also take no argument,
// which it gets for a failure of no standard type.
//
// run_thread_body is the top of a thread of our own: what its body does not absorb has no caller
// to reach, and std::terminate would skip the exit hooks that keep the player's data, so it is
// written to standard error with the thread's name and the thread ends.

#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <type_traits>

#include "common/errors.h"

namespace common {

// Names every failure at all in an absorb list.
struct AnyFailure {};

namespace detail {

struct NothingToDo {
  void operator()() const noexcept {}
};

template <typename Named>
bool covers(const std::exception& failure) {
  if constexpr (std::is_same_v<Named, AnyFailure>) {
    return true;
  } else {
    static_assert(std::is_base_of_v<std::exception, Named>,
                  "name standard exception types, or AnyFailure");
    if constexpr (!std::is_same_v<Named, std::exception>) {
      if (dynamic_cast<const Named*>(&failure) == nullptr) return false;
    }
    if constexpr (!std::is_base_of_v<ProgrammingError, Named>) {
      if (dynamic_cast<const ProgrammingError*>(&failure) != nullptr) return false;
    }
    if constexpr (!std::is_base_of_v<std::bad_alloc, Named>) {
      if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return false;
    }
    return true;
  }
}

// Tells standard error what ended a thread.
struct ThreadFailureReport {
  const char* thread;
  void operator()(const std::exception& failure) const noexcept {
    std::fprintf(stderr, "%s ended by a failure: %s\n", thread, failure.what());
  }
  void operator()() const noexcept {
    std::fprintf(stderr, "%s ended by a failure of no standard type\n", thread);
  }
};

template <typename Result, typename OnFailure, typename... Failure>
Result give(OnFailure& on_failure, const Failure&... failure) {
  if constexpr (std::is_void_v<Result>) {
    std::invoke(on_failure, failure...);
  } else {
    static_assert(!std::is_same_v<OnFailure, NothingToDo>,
                  "a step with a result needs on_failure to give the fallback");
    return std::invoke(on_failure, failure...);
  }
}

}  // namespace detail

template <typename... Absorbed, typename Step, typename OnFailure = detail::NothingToDo>
std::invoke_result_t<Step&> absorb(Step&& step, OnFailure&& on_failure = {}) {
  static_assert(sizeof...(Absorbed) > 0, "name the failures the step absorbs");
  using Result = std::invoke_result_t<Step&>;
  constexpr bool names_any = (std::is_same_v<Absorbed, AnyFailure> || ...);
  try {
    return std::invoke(step);
  } catch (const std::exception& failure) {
    if (!(detail::covers<Absorbed>(failure) || ...)) throw;
    if constexpr (std::is_invocable_v<OnFailure&, const std::exception&>) {
      return detail::give<Result>(on_failure, failure);
    } else {
      return detail::give<Result>(on_failure);
    }
  } catch (...) {
    if constexpr (names_any) {
      static_assert(std::is_invocable_v<OnFailure&>,
                    "with AnyFailure, on_failure must also take no argument");
      return detail::give<Result>(on_failure);
    } else {
      throw;
    }
  }
}

template <typename Body>
void run_thread_body(const char* thread, Body&& body) noexcept {
  absorb<AnyFailure>(body, detail::ThreadFailureReport{thread});
}

}  // namespace common
