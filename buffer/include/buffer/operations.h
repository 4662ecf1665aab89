#pragma once
// The buffer module's table: what start-up binds by name for the game core, with its type (see
// common/module.h). Default arguments do not travel through a table: callers pass every one
// (create_buffer's and add_buffer_item's `snd` is "").

#include <cstdint>
#include <optional>
#include <string>

#include "buffer/record.h"
#include "common/module.h"

namespace buffer::operations {

struct create_buffer : tarnwick::declared_operation<"create_buffer", void(const std::string& bname,
                                                                          const std::string& snd)> {
};
struct find_buffer
    : tarnwick::declared_operation<"find_buffer", std::int64_t(const std::string& name)> {};
struct add_buffer_item
    : tarnwick::declared_operation<"add_buffer_item",
                                   void(const std::string& buffername, const std::string& item,
                                        const std::string& snd)> {};
struct repair_buffer_timers : tarnwick::declared_operation<"repair_buffer_timers", void()> {};
struct prepare_buffers_for_fast_mode
    : tarnwick::declared_operation<"prepare_buffers_for_fast_mode", void()> {};
// The exit hook the module registers when it is first loaded.
struct _flush_buffers_on_exit : tarnwick::declared_operation<"_flush_buffers_on_exit", void()> {};
// The list saved in the snapshot, for the core to put in place of `buffers` at start; nothing
// without a snapshot file. Raises SnapshotError for a damaged one.
struct load_buffers_snapshot
    : tarnwick::declared_operation<"load_buffers_snapshot", std::optional<buffer_list>()> {};

struct firstbuffer : tarnwick::declared_operation<"firstbuffer", void()> {};
struct lastbuffer : tarnwick::declared_operation<"lastbuffer", void()> {};
struct bufferleft : tarnwick::declared_operation<"bufferleft", void()> {};
struct bufferright : tarnwick::declared_operation<"bufferright", void()> {};
struct nextbufferitem : tarnwick::declared_operation<"nextbufferitem", void()> {};
struct prevbufferitem : tarnwick::declared_operation<"prevbufferitem", void()> {};
struct topbufferitem : tarnwick::declared_operation<"topbufferitem", void()> {};
struct bottombufferitem : tarnwick::declared_operation<"bottombufferitem", void()> {};
struct copy_buffer_item : tarnwick::declared_operation<"copy_buffer_item", void()> {};
struct translate_buffer_item : tarnwick::declared_operation<"translate_buffer_item", void()> {};
struct quote : tarnwick::declared_operation<"quote", void()> {};

}  // namespace buffer::operations
