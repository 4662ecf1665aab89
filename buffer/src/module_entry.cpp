#include "buffer/add.h"
#include "buffer/operations.h"
#include "buffer/record.h"
#include "buffer/snapshot.h"
#include "commands.h"
#include "common/module.h"
#include "core/exit_hooks.h"
#include "core/globals.h"
#include "loader/module_loader.h"
#include "module_state.h"
#include "navigation.h"

TARNWICK_MODULE_DECLARE(translation);

namespace {

namespace ops = buffer::operations;

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<ops::create_buffer>(&buffer::create_buffer),
    tarnwick::operation<ops::find_buffer>(&buffer::find_buffer),
    tarnwick::operation<ops::add_buffer_item>(&buffer::add_buffer_item),
    tarnwick::operation<ops::repair_buffer_timers>(&buffer::repair_buffer_timers),
    tarnwick::operation<ops::prepare_buffers_for_fast_mode>(&buffer::prepare_buffers_for_fast_mode),
    tarnwick::operation<ops::_flush_buffers_on_exit>(&buffer::_flush_buffers_on_exit),
    tarnwick::operation<ops::load_buffers_snapshot>(&buffer::load_buffers_snapshot),
    tarnwick::operation<ops::firstbuffer>(&buffer::firstbuffer),
    tarnwick::operation<ops::lastbuffer>(&buffer::lastbuffer),
    tarnwick::operation<ops::bufferleft>(&buffer::bufferleft),
    tarnwick::operation<ops::bufferright>(&buffer::bufferright),
    tarnwick::operation<ops::nextbufferitem>(&buffer::nextbufferitem),
    tarnwick::operation<ops::prevbufferitem>(&buffer::prevbufferitem),
    tarnwick::operation<ops::topbufferitem>(&buffer::topbufferitem),
    tarnwick::operation<ops::bottombufferitem>(&buffer::bottombufferitem),
    tarnwick::operation<ops::copy_buffer_item>(&buffer::copy_buffer_item),
    tarnwick::operation<ops::translate_buffer_item>(&buffer::translate_buffer_item),
    tarnwick::operation<ops::quote>(&buffer::quote),
};

}  // namespace

TARNWICK_MODULE_ENTRY(buffer) {
  // Translation is loaded first, so that it stands before start-up names it itself. The prompt
  // is bound when a reply is first asked for.
  loader::enter_module("translation", &tarnwick_module_translation);
  // The two stopwatches start now.
  buffer::detail::reset_module_state();
  // The shared state is made before the hooks are registered, so it is still there when they
  // run at process end.
  core::globals();
  // Registered first, so it runs after the flush: the snapshot is written whatever a
  // translation still running does.
  core::register_exit_hook(&buffer::join_translation_threads);
  core::register_exit_hook(&buffer::_flush_buffers_on_exit);
  return tarnwick::ModuleTable{"buffer", operations};
}
