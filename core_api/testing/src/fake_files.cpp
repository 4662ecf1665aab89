/*
 * Keeps files as byte strings in a map, so code that uses the file service runs without a disk.
 * Each service call is first recorded, then checked for a scripted failure, and only then carried
 * out, so failed calls still show up in the history. The helpers that tests call to set, read or
 * remove contents bypass both the record and the failures. The contents, failures and recorded
 * calls share one mutex.
 */
#include "core/testing/fake_files.h"

#include <utility>

#include "common/utf8.h"

namespace core::testing {

void FakeFiles::set(const std::string& path, std::string bytes) {
  std::lock_guard lock(mutex_);
  files_[path] = std::move(bytes);
}

void FakeFiles::remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  files_.erase(path);
}

std::optional<std::string> FakeFiles::contents(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

// The failure stays in force for every later call of that operation until clear_failures() runs.
void FakeFiles::fail(const std::string& operation, std::string message) {
  std::lock_guard lock(mutex_);
  failures_[operation] = std::move(message);
}

void FakeFiles::clear_failures() {
  std::lock_guard lock(mutex_);
  failures_.clear();
}

std::vector<FileCall> FakeFiles::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> FakeFiles::operations() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const FileCall& call : calls_) names.push_back(call.operation);
  return names;
}

void FakeFiles::clear_calls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

// The log gets the shown text if there is one, otherwise the argument, while calls_ keeps the full
// argument. Writing "volume=1" is logged as "8 bytes" but stored in calls_ as the text itself.
void FakeFiles::record(std::string operation, std::string path, std::string argument,
                       std::optional<std::string> shown) {
  if (log_) {
    std::string entry = operation + "(" + path;
    const std::string& detail = shown ? *shown : argument;
    // An operation without detail is logged with its path alone, as in file_exists(prefs.txt).
    if (!detail.empty()) entry += ", " + detail;
    log_->add(entry + ")");
  }
  std::lock_guard lock(mutex_);
  calls_.push_back({std::move(operation), std::move(path), std::move(argument)});
}

std::optional<std::string> FakeFiles::failure_for(const std::string& operation) const {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(operation);
  if (it == failures_.end()) return std::nullopt;
  return it->second;
}

bool FakeFiles::file_exists(const std::string& path) {
  record("file_exists", path, "");
  if (auto failure = failure_for("file_exists")) throw core::FileError(*failure);
  return contents(path).has_value();
}

std::string FakeFiles::file_get_contents(const std::string& path, const std::string& mode,
                                         const std::string& encoding) {
  record("file_get_contents", path, mode + " " + encoding, mode + ", " + encoding);
  if (auto failure = failure_for("file_get_contents")) throw core::FileError(*failure);
  std::optional<std::string> bytes = contents(path);
  if (!bytes) throw core::FileError("no such file: " + path);
  // Only a mode without 'b' reads text, so binary reads return bytes of any kind.
  if (mode.find('b') == std::string::npos && !common::is_valid_utf8(*bytes)) {
    throw core::FileError(path + " is not valid UTF-8");
  }
  return *bytes;
}

void FakeFiles::file_put_contents(const std::string& path, std::string_view text) {
  record("file_put_contents", path, std::string(text), std::to_string(text.size()) + " bytes");
  // Throwing before set() leaves the earlier contents untouched, as after a write that never
  // began.
  if (auto failure = failure_for("file_put_contents")) throw core::FileError(*failure);
  set(path, std::string(text));
}

std::shared_ptr<FakeFiles> install_fake_files() {
  auto files = std::make_shared<FakeFiles>();
  core::install_file_service(files);
  return files;
}

}  // namespace core::testing
