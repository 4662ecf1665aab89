#pragma once
// Fields of the shared game state that the message buffers use. The core creates `buffers`
// (or puts the list it read back from the snapshot in its place); only the buffer navigation
// moves `bufferpos`.
//
// The core only holds the buffer records: BufferRecord is declared here and defined by the
// module that makes and reads them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class SoundObject;
struct BufferRecord;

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
