#pragma once
// The drifton module's table: what the core binds by name, with its type (see
// common/module.h).

#include <string>

namespace drifton::operations {

struct createmsound {
  static constexpr const char* name = "createmsound";
  using type = void(const std::string&, const std::string&, double, double, double,
                    const std::string&, double);
};
struct updatemsound {
  static constexpr const char* name = "updatemsound";
  using type = void(const std::string&, double, double, double, double);
};
struct destroymsound {
  static constexpr const char* name = "destroymsound";
  using type = void(const std::string&);
};
struct destroy_all_msounds {
  static constexpr const char* name = "destroy_all_msounds";
  using type = void();
};
struct msoundloop {
  static constexpr const char* name = "msoundloop";
  using type = void();
};

}  // namespace drifton::operations
