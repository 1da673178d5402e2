#include "platform/window/sdl_loader.h"

#ifdef VELMORA_HAVE_SDL2

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

void* Library() {
  static void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// The library's own definition of the function (never ours: the lookup is in
// the library's scope).
void* Symbol(const char* name) {
  void* sym = Library() ? dlsym(Library(), name) : nullptr;
  if (!sym) {
    // Callers open SDL through LoadSdl first, so only a library without the
    // function gets here.
    std::fprintf(stderr, "velmora: SDL2 has no %s\n", name);
    std::abort();
  }
  return sym;
}

}  // namespace

bool LoadSdl() { return Library() != nullptr; }

// Every SDL function the back ends call. A new call to SDL needs its line here:
// without it the reader would need SDL2 at load time again, which the build
// refuses (see the top CMakeLists.txt).
#define VELMORA_SDL_FUNCTIONS(X)                                                                         \
  X(SDL_bool, SDL_SetHint, (const char* a, const char* b), (a, b))                                      \
  X(int, SDL_InitSubSystem, (Uint32 a), (a))                                                            \
  X(void, SDL_QuitSubSystem, (Uint32 a), (a))                                                           \
  X(int, SDL_GetDisplayUsableBounds, (int a, SDL_Rect* b), (a, b))                                      \
  X(SDL_Window*, SDL_CreateWindow, (const char* a, int b, int c, int d, int e, Uint32 f), (a, b, c, d, e, f)) \
  X(void, SDL_DestroyWindow, (SDL_Window * a), (a))                                                     \
  X(void, SDL_SetWindowMinimumSize, (SDL_Window * a, int b, int c), (a, b, c))                          \
  X(void, SDL_ShowWindow, (SDL_Window * a), (a))                                                        \
  X(Uint32, SDL_GetWindowFlags, (SDL_Window * a), (a))                                                  \
  X(int, SDL_SetWindowFullscreen, (SDL_Window * a, Uint32 b), (a, b))                                   \
  X(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * a), (a))                                          \
  X(int, SDL_UpdateWindowSurface, (SDL_Window * a), (a))                                                \
  X(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * a, const SDL_Rect* b, int c), (a, b, c))           \
  X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, (Uint32 a, int b, int c, int d, Uint32 e), (a, b, c, d, e)) \
  X(void, SDL_FreeSurface, (SDL_Surface * a), (a))                                                      \
  X(int, SDL_LockSurface, (SDL_Surface * a), (a))                                                       \
  X(void, SDL_UnlockSurface, (SDL_Surface * a), (a))                                                    \
  X(int, SDL_UpperBlit, (SDL_Surface * a, const SDL_Rect* b, SDL_Surface* c, SDL_Rect* d), (a, b, c, d)) \
  X(int, SDL_ShowCursor, (int a), (a))                                                                  \
  X(int, SDL_PollEvent, (SDL_Event * a), (a))                                                           \
  X(int, SDL_WaitEvent, (SDL_Event * a), (a))                                                           \
  X(int, SDL_WaitEventTimeout, (SDL_Event * a, int b), (a, b))                                          \
  X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                             \
    (const char* a, int b, const SDL_AudioSpec* c, SDL_AudioSpec* d, int e), (a, b, c, d, e))           \
  X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID a, int b), (a, b))                                   \
  X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID a), (a))                                             \
  X(const char*, SDL_GetCurrentAudioDriver, (void), ())

#define VELMORA_SDL_FORWARD(ret, name, params, args)                                 \
  ret SDLCALL name params {                                                         \
    static const auto real = reinterpret_cast<ret(SDLCALL*) params>(Symbol(#name)); \
    return real args;                                                               \
  }
extern "C" {
VELMORA_SDL_FUNCTIONS(VELMORA_SDL_FORWARD)
}

#else

bool LoadSdl() { return false; }

#endif
