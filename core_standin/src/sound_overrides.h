#pragma once
// The stand-in's sound-override store: files in the folder "overrides" of the working folder
// wait to be packed, with the entries of sounds.dat they do not replace, into sounds1.dat, which
// the next start swaps in.

namespace core_standin {

bool has_pending_overrides();

// Writes sounds1.dat and removes the packed overrides, so a second call finds nothing pending
// and changes nothing.
void pack_overrides_to_sounds1();

}  // namespace core_standin
