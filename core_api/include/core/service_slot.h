#pragma once
// One installed implementation of a core service. The core installs it at start-up and tests
// swap in fakes; the forwarders read it from any thread.

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "common/export.h"
#include "core/errors.h"

TARNWICK_EXPORT_BEGIN
namespace core {

template <typename Service>
class ServiceSlot {
 public:
  explicit ServiceSlot(const char* name) : name_(name) {}

  void install(std::shared_ptr<Service> service) {
    std::lock_guard lock(mutex_);
    service_ = std::move(service);
  }

  std::shared_ptr<Service> get() const {
    std::lock_guard lock(mutex_);
    return service_;
  }

  std::shared_ptr<Service> require() const {
    std::shared_ptr<Service> service = get();
    if (!service) throw ServiceMissing(name_);
    return service;
  }

 private:
  const char* name_;
  mutable std::mutex mutex_;
  std::shared_ptr<Service> service_;
};

}  // namespace core
TARNWICK_EXPORT_END
