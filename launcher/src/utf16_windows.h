/*
 * Converts text between UTF-8 and UTF-16 in two passes, one to measure and one to fill.
 */
#pragma once
// UTF-8 ⇄ UTF-16 at the Windows calls only; every interface of ours speaks UTF-8.
#ifdef _WIN32
#include <windows.h>

#include <string>

namespace startup {

inline std::wstring to_utf16(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

inline std::string to_utf8(const wchar_t* wide) {
  // Length -1 counts the terminator too: "ab" measures 3 and yields 2 characters. A size of 0 is a
  // failure, 1 an empty text.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

}  // namespace startup
#endif
