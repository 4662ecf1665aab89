#include <windows.h>

#include <string>

#include "platform_library.h"

namespace loader::platform {

namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string error_text(DWORD code) {
  char* buffer = nullptr;
  const DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text =
      size > 0 && buffer != nullptr ? std::string(buffer, size) : "error " + std::to_string(code);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The code names the failure; the text is for messages only (it is in the system's language).
void fail(LibraryError& error, DWORD not_found_code) {
  const DWORD code = GetLastError();
  error.failure = code == not_found_code ? LibraryFailure::NOT_FOUND : LibraryFailure::OTHER;
  error.reason = error_text(code);
}

}  // namespace

void* open_library(const std::string& path, LibraryError& error) {
  // The folders start-up added, the library's own folder and the system folder are searched for
  // what it needs; the current folder is not.
  HMODULE handle =
      LoadLibraryExW(wide(path).c_str(), nullptr,
                     LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
  // ERROR_MOD_NOT_FOUND stands for the library itself and for any library it needs.
  if (handle == nullptr) fail(error, ERROR_MOD_NOT_FOUND);
  return reinterpret_cast<void*>(handle);
}

void* find_symbol(void* library, const std::string& symbol, LibraryError& error) {
  FARPROC address = GetProcAddress(reinterpret_cast<HMODULE>(library), symbol.c_str());
  if (address == nullptr) fail(error, ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<void*>(address);
}

std::string library_file_name(const std::string& module) { return module + ".dll"; }

}  // namespace loader::platform
