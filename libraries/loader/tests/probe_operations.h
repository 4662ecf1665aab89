#pragma once
// The probe module's table as its callers declare it, and two deliberately wrong declarations.

namespace probe::operations {

struct load_effect_count {
  static constexpr const char* name = "load_effect_count";
  using type = int();
};
struct twice {
  static constexpr const char* name = "twice";
  using type = int(int);
};
struct answer {
  static constexpr const char* name = "answer";
  using type = double;
};

// Same names, other types: binding these must fail.
struct twice_as_long {
  static constexpr const char* name = "twice";
  using type = long(long);
};
struct answer_as_int {
  static constexpr const char* name = "answer";
  using type = int;
};
struct get_rules {
  static constexpr const char* name = "get_rules";
  using type = void();
};

}  // namespace probe::operations
