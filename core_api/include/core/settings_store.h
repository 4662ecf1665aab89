#pragma once
// The core's settings store (sd of the shared game state): texts by key, made persistent by
// save, so that read gives them again in a later run. Main thread only.

#include <string>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // True when an entry is stored under the key.
  virtual bool exists(const std::string& key) = 0;
  // The text stored under the key by the latest add. Raises std::out_of_range when there is
  // no entry; other failures reach the caller as exceptions.
  virtual std::string read(const std::string& key) = 0;
  // Stores the text under the key, replacing an older entry.
  virtual void add(const std::string& key, const std::string& value) = 0;
  // Makes the stored entries persistent.
  virtual void save() = 0;
};

}  // namespace core
TARNWICK_EXPORT_END
