// A program that only links the prompt's toolkit (wxWidgets on GTK) and starts nothing: what
// loading those libraries alone adds to a process.
#include <wx/app.h>

int main() { return wxTheApp == nullptr ? 0 : 1; }
