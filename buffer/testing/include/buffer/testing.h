#pragma once
// Hooks into the module's own state, for tests and benchmarks, which link the module's objects;
// the loadable module keeps them hidden.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace buffer::testing {

// Waits for a running save, then puts the module state back as a fresh load leaves it: flags
// clear and both stopwatches started now.
void reset_module_state();

// Called on the save thread right before the snapshot is written; a test holds the write there.
// An empty function removes the gate.
void set_snapshot_write_gate(std::function<void()> gate);

// Waits until the background save that was started last has ended.
void wait_for_save();

// True while a background save runs.
bool snapshot_saving();
bool snapshot_dirty();

// Replace the prompt's get_input (title alone) and the online translation (source and target
// language, text); an empty function restores the default.
void set_prompt(std::function<std::string(const std::string& title)> prompt);
void set_online_translation(
    std::function<std::optional<std::string>(const std::string& source, const std::string& target,
                                             const std::string& text)>
        translate);
// Translation threads not joined yet: those still running, and finished ones the next command
// has not reaped.
std::size_t translation_threads_held();

}  // namespace buffer::testing
