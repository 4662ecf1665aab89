// The process table over Toolhelp32. Another process's working folder lives in that process's
// own memory, readable only through undocumented layouts that differ between 32- and 64-bit
// processes; the folder of its executable comes from a documented call that needs only limited
// query rights. The game makes that folder (its parent for _internal) its working folder at
// once, so it stands for the working folder. Arguments come from the documented
// ProcessCommandLineInformation query where the system offers it, else from the documented
// fields of the process's environment block.
#include <windows.h>
// After windows.h, whose definitions these build on.
#include <sddl.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "startup/processes.h"
#include "utf16_windows.h"

namespace startup {

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

using QueryProcess = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
constexpr ULONG PROCESS_COMMAND_LINE_QUERY = 60;

QueryProcess query_process() {
  static const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  return query;
}

// The documented command-line query (Windows 8.1 and later).
bool query_command_line(HANDLE process, std::wstring& line) {
  ULONG needed = 0;
  query_process()(process, PROCESS_COMMAND_LINE_QUERY, nullptr, 0, &needed);
  if (needed < sizeof(UNICODE_STRING)) return false;
  std::vector<unsigned char> storage(needed);
  if (query_process()(process, PROCESS_COMMAND_LINE_QUERY, storage.data(), needed, &needed) < 0) {
    return false;
  }
  const auto* text = reinterpret_cast<const UNICODE_STRING*>(storage.data());
  line.assign(text->Buffer, text->Length / sizeof(wchar_t));
  return true;
}

bool read_memory(HANDLE process, const void* address, void* into, std::size_t size) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, address, into, size, &read) != 0 && read == size;
}

// Where that query is missing: the command line from the process's parameters block, through
// the process environment block's documented fields. Needs the right to read its memory.
bool read_command_line(DWORD id, std::wstring& line) {
  const Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
  if (!process) return false;
  PROCESS_BASIC_INFORMATION basic{};
  if (query_process()(process.get(), ProcessBasicInformation, &basic, sizeof(basic), nullptr) < 0) {
    return false;
  }
  PEB environment{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  if (!read_memory(process.get(), basic.PebBaseAddress, &environment, sizeof(environment)) ||
      !read_memory(process.get(), environment.ProcessParameters, &parameters, sizeof(parameters))) {
    return false;
  }
  line.assign(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  return read_memory(process.get(), parameters.CommandLine.Buffer, line.data(),
                     parameters.CommandLine.Length);
}

std::vector<std::string> arguments_of(DWORD id, const Handle& process) {
  if (query_process() == nullptr) return {};
  std::wstring line;
  if (!(process && query_command_line(process.get(), line)) && !read_command_line(id, line)) {
    return {};
  }
  // An empty line would make the split name this program instead.
  if (line.empty()) return {};
  int count = 0;
  LPWSTR* parts = CommandLineToArgvW(line.c_str(), &count);
  if (parts == nullptr) return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(to_utf8(parts[i]));
  LocalFree(parts);
  return arguments;
}

// The folder of the process's executable, or its parent when that folder is named _internal:
// the folder the game makes its working folder.
std::string program_folder_of(const Handle& process) {
  if (!process) return {};
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &size) == 0) return {};
  path.resize(size);
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (CompareStringOrdinal(folder.filename().c_str(), -1, L"_internal", -1, TRUE) == CSTR_EQUAL) {
    folder = folder.parent_path();
  }
  return to_utf8(folder.c_str());
}

// The user SID of the process's token as text ("S-1-5-…"); empty when it cannot be read.
std::string user_of(HANDLE process) {
  HANDLE raw_token = nullptr;
  if (process == nullptr || OpenProcessToken(process, TOKEN_QUERY, &raw_token) == 0) return {};
  Handle token(raw_token);
  DWORD needed = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &needed);
  if (needed < sizeof(TOKEN_USER)) return {};
  std::vector<unsigned char> storage(needed);
  if (GetTokenInformation(token.get(), TokenUser, storage.data(), needed, &needed) == 0) {
    return {};
  }
  LPWSTR text = nullptr;
  if (ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(storage.data())->User.Sid,
                             &text) == 0) {
    return {};
  }
  std::string user = to_utf8(text);
  LocalFree(text);
  return user;
}

class ToolhelpTable : public ProcessTable {
 public:
  std::vector<ProcessInfo> list() override {
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE) throw std::runtime_error("no process snapshot");
    std::vector<ProcessInfo> processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
      ProcessInfo process;
      process.id = static_cast<long>(entry.th32ProcessID);
      process.executable = to_utf8(entry.szExeFile);
      const Handle handle(
          OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
      process.working_folder = program_folder_of(handle);
      process.arguments = arguments_of(entry.th32ProcessID, handle);
      process.user = user_of(handle.get());
      processes.push_back(std::move(process));
    }
    return processes;
  }

  long own_id() override { return static_cast<long>(GetCurrentProcessId()); }

  std::string current_user() override { return user_of(GetCurrentProcess()); }

  bool terminate(long id) override { return end(id); }

  bool wait_for_exit(long id, std::chrono::milliseconds timeout) override {
    Handle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
    if (!process) return true;  // already gone
    return WaitForSingleObject(process.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
  }

  bool kill(long id) override { return end(id); }

 private:
  static bool end(long id) {
    Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id)));
    return process && TerminateProcess(process.get(), 1) != 0;
  }
};

}  // namespace

std::unique_ptr<ProcessTable> system_process_table() { return std::make_unique<ToolhelpTable>(); }

FolderCase system_folder_case() { return FolderCase::IGNORED; }

}  // namespace startup
