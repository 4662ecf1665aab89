/*
 * Looks a one-character text up in a fixed table by linear search and answers the name to speak.
 * Text with no row comes back as it was given.
 */
#include "key_echo.h"

#include <array>
#include <string_view>

namespace input {
namespace {

struct EchoName {
  char key;
  std::string_view name;
};

// The stated size must follow the rows: one too many does not compile, while a missing row leaves
// an entry with key NUL and an empty name, which a one-byte NUL text would then match.
constexpr std::array<EchoName, 33> ECHO_NAMES = {{
    {' ', "Space"},        {'-', "Dash"},          {'.', "Dot"},        {',', "Comma"},
    {'@', "At"},           {'>', "Greater"},       {';', "Semi"},       {':', "Colon"},
    {'\'', "Tick"},        {'<', "Less"},          {'_', "Underscore"}, {'+', "Plus"},
    {'=', "Equals"},       {'!', "Bang"},          {'"', "Quote"},      {'\\', "Backslash"},
    {'/', "Slash"},        {'$', "Dollars"},       {'%', "Percent"},    {'^', "Carret"},
    {'&', "And"},          {'*', "Star"},          {'(', "Left Paren"}, {')', "Right Paren"},
    {'[', "Left Bracket"}, {']', "Right Bracket"}, {'{', "Left Brace"}, {'}', "Right Brace"},
    {'|', "Bar"},          {'?', "Question Mark"}, {'`', "Grave"},      {'#', "Number"},
    {'~', "Tilda"},
}};

}  // namespace

std::string input_box_speak(const std::string& character) {
  // Every key is one ASCII byte, so only a one-byte text can equal a key.
  if (character.size() == 1) {
    for (const EchoName& entry : ECHO_NAMES) {
      if (entry.key == character[0]) return std::string(entry.name);
    }
  }
  return character;
}

}  // namespace input
