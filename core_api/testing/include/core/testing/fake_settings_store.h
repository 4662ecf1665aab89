#pragma once
// A settings store kept in memory that records its calls: "sd.exists(key)", "sd.read(key)",
// "sd.add(key, value)", "sd.save()". The test puts entries in beforehand, reads what was added
// and what the last save made persistent, and can make any call fail.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/settings_store.h"
#include "core/testing/call_log.h"

namespace core::testing {

enum class StoreCall { exists, read, add, save };

class FakeSettingsStore : public SettingsStore {
 public:
  explicit FakeSettingsStore(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  bool exists(const std::string& key) override;
  std::string read(const std::string& key) override;
  void add(const std::string& key, const std::string& value) override;
  void save() override;

  // An entry stored before the test (not logged), as if saved in an earlier run.
  void put(const std::string& key, const std::string& value);
  // What is stored now, and what the last save made persistent.
  std::optional<std::string> entry(const std::string& key) const;
  std::optional<std::string> saved_entry(const std::string& key) const;
  std::map<std::string, std::string> entries() const { return entries_; }
  int saves() const { return saves_; }

  // The call fails with std::runtime_error(message) (after being logged) until cleared with
  // nothing.
  void fail(StoreCall call, std::optional<std::string> message);

 private:
  void maybe_fail(StoreCall call) const;

  std::shared_ptr<CallLog> log_;
  std::map<std::string, std::string> entries_;
  std::map<std::string, std::string> saved_;
  std::map<StoreCall, std::string> failures_;
  int saves_ = 0;
};

}  // namespace core::testing
