// The process table over Toolhelp32. A process's working folder lives in its own memory and is
// not read here, so it counts as empty; its arguments come from the documented
// ProcessCommandLineInformation query where the system offers it.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "startup/processes.h"
#include "utf16.h"

namespace startup {

namespace {

// CreateToolhelp32Snapshot reports failure as INVALID_HANDLE_VALUE and OpenProcess as null, so
// neither value may reach CloseHandle.
struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The counted UTF-16 text that the command-line query fills in, laid out as documented.
struct CountedText {
  // Both lengths count bytes, not characters, and the text need not end in a null.
  USHORT length;
  USHORT maximum_length;
  PWSTR buffer;
};
using QueryProcess = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
constexpr ULONG PROCESS_COMMAND_LINE_QUERY = 60;

std::vector<std::string> arguments_of(DWORD id) {
  // Looked up once, at run time; where the function is not exported, processes are listed without
  // arguments.
  static const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  if (query == nullptr) return {};
  Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process) return {};
  ULONG needed = 0;
  // This call passes no buffer and is made for the size alone, so its status is ignored; if it
  // leaves the size at 0, the next line gives up.
  query(process.get(), PROCESS_COMMAND_LINE_QUERY, nullptr, 0, &needed);
  if (needed < sizeof(CountedText)) return {};
  std::vector<unsigned char> storage(needed);
  // A negative status means failure.
  if (query(process.get(), PROCESS_COMMAND_LINE_QUERY, storage.data(), needed, &needed) < 0) {
    return {};
  }
  const auto* text = reinterpret_cast<const CountedText*>(storage.data());
  // The buffer points into `storage`, which must outlive this copy. A length of 24 bytes gives 12
  // characters, and the copy adds the closing null that CommandLineToArgvW needs.
  const std::wstring line(text->buffer, text->length / sizeof(wchar_t));
  int count = 0;
  LPWSTR* parts = CommandLineToArgvW(line.c_str(), &count);
  if (parts == nullptr) return {};
  std::vector<std::string> arguments;
  // Part 0 is the program itself, so the arguments start at 1.
  for (int i = 1; i < count; ++i) arguments.push_back(to_utf8(parts[i]));
  LocalFree(parts);
  return arguments;
}

class ToolhelpTable : public ProcessTable {
 public:
  std::vector<ProcessInfo> list() override {
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE) throw std::runtime_error("no process snapshot");
    std::vector<ProcessInfo> processes;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
      ProcessInfo process;
      process.id = static_cast<long>(entry.th32ProcessID);
      // The snapshot gives the bare file name here, without a folder.
      process.executable = to_utf8(entry.szExeFile);
      process.arguments = arguments_of(entry.th32ProcessID);
      processes.push_back(std::move(process));
    }
    return processes;
  }

  long own_id() override { return static_cast<long>(GetCurrentProcessId()); }

  bool terminate(long id) override { return end(id); }

  bool wait_for_exit(long id, std::chrono::milliseconds timeout) override {
    Handle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
    if (!process) return true;  // already gone
    // A wait that times out or fails gives false.
    return WaitForSingleObject(process.get(), static_cast<DWORD>(timeout.count())) ==
           WAIT_OBJECT_0;
  }

  bool kill(long id) override { return end(id); }

 private:
  // Serves both terminate and kill, since a process is ended here by force either way, with exit
  // code 1. TerminateProcess returns before the process is gone, so a caller that needs it gone
  // must use wait_for_exit as well. False means that it could not be opened or ended.
  static bool end(long id) {
    Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id)));
    return process && TerminateProcess(process.get(), 1) != 0;
  }
};

}  // namespace

std::unique_ptr<ProcessTable> system_process_table() { return std::make_unique<ToolhelpTable>(); }

}  // namespace startup
