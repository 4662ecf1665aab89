/*
 * Finds the running program's path and extends the DLL search with the game's folders. The folder
 * step is best effort: it stops quietly at the first folder that is refused.
 */
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "startup/platform.h"
#include "startup/sound_file_library.h"
#include "utf16_windows.h"

namespace startup::platform {

std::filesystem::path executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (size == 0)
      throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    // A path that does not fit is cut and reported as the full buffer size, so only a smaller size
    // proves it complete. Otherwise the buffer doubles, from 260 to 520 and so on.
    if (size < buffer.size()) {
      buffer.resize(size);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

void add_native_library_folders(const std::filesystem::path& working_folder) {
  using AddFolder = void*(WINAPI*)(const wchar_t*);
  // Looked up at run time, so the program still starts where kernel32 lacks this function.
  const auto add = reinterpret_cast<AddFolder>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory")));
  if (add == nullptr) return;
  if (add(working_folder.wstring().c_str()) == nullptr) return;
  if (add((working_folder / "_internal").wstring().c_str()) == nullptr) return;
  // Nothing has loaded the sound-file library yet, so its folder is found by its file.
  const std::optional<std::filesystem::path> sound_files =
      find_sound_file_library_folder(working_folder, SOUND_FILE_LIBRARY);
  if (!sound_files) return;
  add(sound_files->wstring().c_str());
}

}  // namespace startup::platform
