#pragma once
// The source module's table: what the core binds by name, with its type (see
// common/module.h).

#include <cstdint>
#include <string>

namespace source::operations {

struct spawn_source {
  static constexpr const char* name = "spawn_source";
  using type = void(double, double, double, double, double, double, const std::string&, bool,
                    std::int64_t, double);
};
struct destroy_source {
  static constexpr const char* name = "destroy_source";
  using type = void(std::int64_t);
};
struct destroy_all_sources {
  static constexpr const char* name = "destroy_all_sources";
  using type = void();
};
struct pause_all_sources {
  static constexpr const char* name = "pause_all_sources";
  using type = void();
};
struct resume_all_sources {
  static constexpr const char* name = "resume_all_sources";
  using type = void();
};
struct create_amb {
  static constexpr const char* name = "create_amb";
  using type = void(double, double, double, double, double, double, const std::string&, double);
};
struct sourcecheckloop {
  static constexpr const char* name = "sourcecheckloop";
  using type = void();
};

}  // namespace source::operations
