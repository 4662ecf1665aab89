#pragma once
// Fields of the shared game state that the message buffers use. The core creates `buffers`
// (or puts the list it read back from the snapshot in its place); only the buffer navigation
// moves `bufferpos`.
//
// The records in the list are the buffer module's own: the state holds them through the record
// kind below, which the module's type derives from, and never looks inside. Every list of module
// records in the shared state takes this one form (the positional lists in state/positional.h
// too).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class SoundObject;

// What a record of `buffers` is to the shared state: a kind and nothing more. The buffer module
// derives its record type from it and alone makes the records in that list, so it may take an
// entry back as its own type; the core may keep, count, reorder or empty the list, or put a list
// the module gave it in its place. A record is made and destroyed as the module's type only
// (hence no public constructor or destructor here).
class BufferRecord {
 protected:
  BufferRecord() = default;
  ~BufferRecord() = default;
};

struct BufferState {
  // Every message buffer, in creation order; the order of buffer navigation.
  std::vector<std::shared_ptr<BufferRecord>> buffers;
  // Index in buffers of the focused buffer.
  std::int64_t bufferpos = 0;
  // The snapshot setting: saving is on only while it is 1; nothing means the player never set
  // it, which counts as 1.
  std::optional<std::int64_t> buffersave;
  // 1: every added message also goes to the plain log "log.txt".
  std::int64_t bufferlog = 0;
  // 1: the next and previous item commands wrap around.
  std::int64_t bufferwrap = 0;
  // The buffer-position and the item-position sounds.
  std::shared_ptr<SoundObject> bpos;
  std::shared_ptr<SoundObject> bnext;
  // Languages for translating a shown item and an outgoing reply, as the online translation
  // names them ("english"); empty when none was chosen.
  std::string buffersourcelang;
  std::string buffertargetlang;
  std::string sendsourcelang;
  std::string sendtargetlang;
};

}  // namespace core
TARNWICK_EXPORT_END
