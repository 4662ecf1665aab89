/*
 * Holds settings in two maps, the current entries and those last saved, so a test can tell a
 * changed setting from a saved one. Store calls log first and then throw if a failure is scripted,
 * before they touch any data.
 */
#include "core/testing/fake_settings_store.h"

#include <stdexcept>

namespace core::testing {

bool FakeSettingsStore::exists(const std::string& key) {
  log_->add("sd.exists(" + key + ")");
  maybe_fail(StoreCall::exists);
  return entries_.count(key) != 0;
}

std::string FakeSettingsStore::read(const std::string& key) {
  log_->add("sd.read(" + key + ")");
  maybe_fail(StoreCall::read);
  auto it = entries_.find(key);
  if (it == entries_.end()) throw std::out_of_range("no setting " + key);
  return it->second;
}

void FakeSettingsStore::add(const std::string& key, const std::string& value) {
  log_->add("sd.add(" + key + ", " + value + ")");
  maybe_fail(StoreCall::add);
  entries_[key] = value;
}

void FakeSettingsStore::save() {
  log_->add("sd.save()");
  maybe_fail(StoreCall::save);
  // Copies the whole map, so removed or changed entries match too; a failed save leaves the
  // earlier copy and the count alone.
  saved_ = entries_;
  ++saves_;
}

// Sets up a setting as if saved earlier, with no log entry and no scripted failure.
void FakeSettingsStore::put(const std::string& key, const std::string& value) {
  entries_[key] = value;
  saved_[key] = value;
}

std::optional<std::string> FakeSettingsStore::entry(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> FakeSettingsStore::saved_entry(const std::string& key) const {
  auto it = saved_.find(key);
  if (it == saved_.end()) return std::nullopt;
  return it->second;
}

// A message keeps the call failing until nullopt clears it.
void FakeSettingsStore::fail(StoreCall call, std::optional<std::string> message) {
  if (message) {
    failures_[call] = *message;
  } else {
    failures_.erase(call);
  }
}

void FakeSettingsStore::maybe_fail(StoreCall call) const {
  auto it = failures_.find(call);
  if (it != failures_.end()) throw std::runtime_error(it->second);
}

}  // namespace core::testing
