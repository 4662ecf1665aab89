#pragma once
// A recording fake of the game core's file operations: files live in memory, every call is
// recorded with its arguments, and any operation can be made to fail. Given a call log (as
// FakeCore gives it), each call also goes there: "file_exists(path)",
// "file_get_contents(path, r, utf-8)", "file_put_contents(path, 12 bytes)".

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/testing/call_log.h"

namespace core::testing {

struct FileCall {
  std::string operation;  // "file_exists", "file_get_contents", "file_decrypt", ...
  std::string path;
  std::string argument;  // the mode and encoding, the text written, or the key
};

class FakeFiles : public core::FileService {
 public:
  explicit FakeFiles(std::shared_ptr<CallLog> log = nullptr) : log_(std::move(log)) {}

  void set(const std::string& path, std::string bytes);
  void remove(const std::string& path);
  std::optional<std::string> contents(const std::string& path) const;

  // Every later call of that operation raises FileError with the message, until cleared.
  void fail(const std::string& operation, std::string message = "scripted failure");
  void clear_failures();

  std::vector<FileCall> calls() const;
  // Just the operation names of calls(), in order.
  std::vector<std::string> operations() const;
  void clear_calls();

  // Shared with the fake cipher, so one log shows the order of every core call. The call log
  // shows `shown` in place of the argument when one is given.
  void record(std::string operation, std::string path, std::string argument,
              std::optional<std::string> shown = std::nullopt);
  std::optional<std::string> failure_for(const std::string& operation) const;

  bool file_exists(const std::string& path) override;
  std::string file_get_contents(const std::string& path, const std::string& mode,
                                const std::string& encoding) override;
  void file_put_contents(const std::string& path, std::string_view text) override;

 private:
  std::shared_ptr<CallLog> log_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, std::string> failures_;
  std::vector<FileCall> calls_;
};

// Installs a new fake as the file service and returns it.
std::shared_ptr<FakeFiles> install_fake_files();

}  // namespace core::testing
