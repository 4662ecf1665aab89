// A child process for the Windows tests: waits until it is ended.
#include <windows.h>

int main() {
  Sleep(INFINITE);
  return 0;
}
