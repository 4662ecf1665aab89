#pragma once
// The stand-in core's main entry: a small game that reaches every module of the client once. It
// is a stand-in, not a game.
//
// Speech goes to standard output. The environment variable TARNWICK_STANDIN_KEYS holds a key
// script that drives it without a player: key names separated by blanks (SDL's names, such as
// "Down" or "Return"), "type:<word>" to type a word into the open prompt and accept it with
// Enter, "wait" for one step, "await:<name>" to hold until a file of that name is in the data
// folder, "chat:<first>-<last>" for the chat lines "Chat line <first>" to "Chat line <last>" from
// the server (one a pass of the game loop), and "exit", "throw" or "throw-other" to end the game
// as a failing core would (std::exit with a failure status, or a std::exception or an exception
// of no standard type out of main). When the script ends the game ends; a step that nothing
// takes ends it with a failure (see key_script.h).

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

void main();

}  // namespace core_standin
TARNWICK_EXPORT_END
