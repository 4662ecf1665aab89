#pragma once
// The eight browsing commands the game core calls from its key handling. The buffer commands
// move `bufferpos` (stopping at both ends, where the end buffer is announced again); the item
// commands move the focused buffer's item focus (next and previous wrap around while
// `bufferwrap` is 1; otherwise previous on the first item asks the archive for older messages).
// Each move plays the position sound, then speaks what is focused. Main thread.

namespace buffer {

void firstbuffer();
void lastbuffer();
void bufferleft();
void bufferright();
void nextbufferitem();
void prevbufferitem();
void topbufferitem();
void bottombufferitem();

}  // namespace buffer
