// The reference for start-up: a minimal SDL2 program with a window (made and closed at once),
// under the same headless drivers as the program.
#include <SDL.h>

int main(int /*argc*/, char** /*argv*/) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("Tarnwick", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
  if (window == nullptr) return 1;
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
