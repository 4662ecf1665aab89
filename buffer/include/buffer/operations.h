#pragma once
// The buffer module's table: what start-up binds by name for the game core, with its type (see
// common/module.h). Default arguments do not travel through a table: callers pass every one
// (create_buffer's and add_buffer_item's `snd` is "").

#include <cstdint>
#include <optional>
#include <string>

#include "buffer/record.h"

namespace buffer::operations {

struct create_buffer {
  static constexpr const char* name = "create_buffer";
  using type = void(const std::string& bname, const std::string& snd);
};
struct find_buffer {
  static constexpr const char* name = "find_buffer";
  using type = std::int64_t(const std::string& name);
};
struct add_buffer_item {
  static constexpr const char* name = "add_buffer_item";
  using type = void(const std::string& buffername, const std::string& item, const std::string& snd);
};
struct repair_buffer_timers {
  static constexpr const char* name = "repair_buffer_timers";
  using type = void();
};
struct prepare_buffers_for_fast_mode {
  static constexpr const char* name = "prepare_buffers_for_fast_mode";
  using type = void();
};
// The exit hook the module registers when it is first loaded.
struct _flush_buffers_on_exit {
  static constexpr const char* name = "_flush_buffers_on_exit";
  using type = void();
};
// The list saved in the snapshot, for the core to put in place of `buffers` at start; nothing
// without a snapshot file. Raises SnapshotError for a damaged one.
struct load_buffers_snapshot {
  static constexpr const char* name = "load_buffers_snapshot";
  using type = std::optional<buffer_list>();
};

struct firstbuffer {
  static constexpr const char* name = "firstbuffer";
  using type = void();
};
struct lastbuffer {
  static constexpr const char* name = "lastbuffer";
  using type = void();
};
struct bufferleft {
  static constexpr const char* name = "bufferleft";
  using type = void();
};
struct bufferright {
  static constexpr const char* name = "bufferright";
  using type = void();
};
struct nextbufferitem {
  static constexpr const char* name = "nextbufferitem";
  using type = void();
};
struct prevbufferitem {
  static constexpr const char* name = "prevbufferitem";
  using type = void();
};
struct topbufferitem {
  static constexpr const char* name = "topbufferitem";
  using type = void();
};
struct bottombufferitem {
  static constexpr const char* name = "bottombufferitem";
  using type = void();
};
struct copy_buffer_item {
  static constexpr const char* name = "copy_buffer_item";
  using type = void();
};
struct translate_buffer_item {
  static constexpr const char* name = "translate_buffer_item";
  using type = void();
};
struct quote {
  static constexpr const char* name = "quote";
  using type = void();
};

}  // namespace buffer::operations
