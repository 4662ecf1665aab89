#pragma once
// A key script that plays the player: read once from TARNWICK_STANDIN_KEYS, fed into SDL's event
// queue one step every few passes of the game loop, so menus and the game see real key events.
//
// Every step is taken by the game or by the open prompt, or reported. A step that nobody takes
// for PATIENCE_TURNS turns (a "type:" step with no prompt open, a key the prompt cannot take)
// abandons the script: the reason goes to standard error, the rest of the script is dropped, so
// every menu and prompt closes as for a spent script, and key_script_failure() holds the reason
// for the core's main to raise. A headless run therefore ends in a bounded number of turns, but
// for "await:<name>": it holds the script until a file of that name is in the data folder, for a
// test that drives the game from outside and bounds that wait itself.

#include <optional>
#include <string>

namespace core_standin {

// The buffer the stand-in's chat lines go to.
inline constexpr const char* CHAT_BUFFER = "General_Chats";

// Turns a step may wait untaken before the script is abandoned: a turn is a step's slot of the
// game loop or of the open prompt, so a slow start of the prompt's toolkit costs none.
inline constexpr int PATIENCE_TURNS = 100;

// True when a script was given.
bool key_script_active();

// Called at the start of every event pump: pushes the next key (down and up) when its turn has
// come. Once the script is spent it pushes Escape on every turn, so every open menu closes, and
// key_script_finished() turns true. The steps "exit", "throw" and "throw-other" end the process
// or raise here.
void feed_key_script();

bool key_script_finished();

// The open prompt's turn, asked on its ticks: the text to type and accept with Enter for a
// "type:<text>" step, "" for "Return" (Enter on what the prompt holds), nothing otherwise. A
// "wait" passes the turn, an "await:" holds it while its file is missing, "Escape" cancels the
// prompt; "exit", "throw" and "throw-other" cancel it and stay for the game's next turn, where
// they end the game outside any prompt.
std::optional<std::string> take_typed_text();

// Why the script was abandoned, once it was.
std::optional<std::string> key_script_failure();

}  // namespace core_standin
