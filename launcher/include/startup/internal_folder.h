#pragma once
// Step 4 of start-up: loose script sources of the game core directly inside _internal are
// removed, so an old source can never shadow the shipped code.

#include <filesystem>
#include <string_view>

namespace startup {

// The file extension of the game core's script sources (compared case-sensitively).
inline constexpr std::string_view SCRIPT_SOURCE_EXTENSION = ".py";

// Deletes every entry directly inside `internal` whose name ends in `extension`. A missing
// folder has nothing to delete (step 5 creates it); an entry that cannot be deleted raises
// std::filesystem::filesystem_error.
void remove_loose_script_sources(const std::filesystem::path& internal,
                                 std::string_view extension = SCRIPT_SOURCE_EXTENSION);

}  // namespace startup
