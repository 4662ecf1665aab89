// The module's table.
#include "common/module.h"
#include "core/globals.h"
#include "shared_state.h"
#include "source/operations.h"
#include "source/source.h"

namespace {

// Each row joins a declaration from source/operations.h to its function in source/source.h, so a
// changed signature has to change in both headers.
const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<source::operations::spawn_source>(&source::spawn_source),
    tarnwick::operation<source::operations::destroy_source>(&source::destroy_source),
    tarnwick::operation<source::operations::destroy_all_sources>(&source::destroy_all_sources),
    tarnwick::operation<source::operations::pause_all_sources>(&source::pause_all_sources),
    tarnwick::operation<source::operations::resume_all_sources>(&source::resume_all_sources),
    tarnwick::operation<source::operations::create_amb>(&source::create_amb),
    tarnwick::operation<source::operations::sourcecheckloop>(&source::sourcecheckloop),
};

}  // namespace

// Loading gives the shared state new empty lists of sources and regions, whatever it held.
TARNWICK_MODULE_ENTRY(source) {
  core::Globals& state = core::globals();
  // Only the records are dropped here; unlike destroy_all_sources, this makes no destroy_sound
  // call to the pool.
  source::detail::empty_in_place(state.sources);
  // A region whose last reference goes here closes its loop in its destructor, when ambs is
  // already empty.
  source::detail::empty_in_place(state.ambs);
  return tarnwick::ModuleTable{"source", operations};
}
