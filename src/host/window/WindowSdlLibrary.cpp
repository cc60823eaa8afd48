// The window front end reaches SDL2 through these forwarders, which open the library the first
// time one of them is called. A run without a window therefore never loads SDL2 and the fifty
// libraries behind it (display servers, sound servers, D-Bus and their codecs), which cost a
// text script about 7 ms of its start-up. When the library cannot be opened, SDL_InitSubSystem
// fails and SDL_GetError says why, so the window cannot be opened and the caller reports it.
// Every SDL function the front end calls has its line below; the compiler checks each against
// SDL's own declaration, and the linker names any that is missing.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

struct SdlLibrary {
  void* handle = nullptr;
  std::string error;

  SdlLibrary() {
    handle = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      error = std::string("cannot load SDL2: ") + (why != nullptr ? why : kSdlLibrary);
    }
  }
};

SdlLibrary& sdlLibrary() {
  static SdlLibrary library;
  return library;
}

template <typename Function>
Function lookUp(const char* name) {
  void* handle = sdlLibrary().handle;
  return handle == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(handle, name));
}

// What a function gives when SDL2 is not there: SDL's own failure values.
template <typename Result>
Result unavailable() {
  if constexpr (std::is_same_v<Result, int>) return -1;
  else return Result();
}

}  // namespace

#define VX_SDL_FORWARD(Result, name, parameters, arguments)            \
  extern "C" Result SDLCALL name parameters {                          \
    static const auto real = lookUp<decltype(&name)>(#name);           \
    if (real == nullptr) return unavailable<Result>();                 \
    return real arguments;                                             \
  }

extern "C" const char* SDLCALL SDL_GetError(void) {
  static const auto real = lookUp<decltype(&SDL_GetError)>("SDL_GetError");
  return real != nullptr ? real() : sdlLibrary().error.c_str();
}

VX_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags))
VX_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
VX_SDL_FORWARD(void, SDL_Quit, (void), ())
VX_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
VX_SDL_FORWARD(char*, SDL_getenv, (const char* name), (name))
VX_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), ())
VX_SDL_FORWARD(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))

VX_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
               (title, x, y, w, h, flags))
VX_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window))
VX_SDL_FORWARD(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
VX_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
VX_SDL_FORWARD(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
VX_SDL_FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
VX_SDL_FORWARD(int, SDL_ShowCursor, (int toggle), (toggle))
VX_SDL_FORWARD(void, SDL_ShowWindow, (SDL_Window * window), (window))
VX_SDL_FORWARD(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
VX_SDL_FORWARD(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
VX_SDL_FORWARD(void, SDL_LogSetOutputFunction, (SDL_LogOutputFunction callback, void* userdata), (callback, userdata))

VX_SDL_FORWARD(char*, SDL_GetClipboardText, (void), ())
VX_SDL_FORWARD(char*, SDL_GetPrimarySelectionText, (void), ())
VX_SDL_FORWARD(int, SDL_SetClipboardText, (const char* text), (text))
VX_SDL_FORWARD(int, SDL_SetPrimarySelectionText, (const char* text), (text))
VX_SDL_FORWARD(void, SDL_free, (void* memory), (memory))

VX_SDL_FORWARD(void, SDL_GetWindowSizeInPixels, (SDL_Window * window, int* w, int* h), (window, w, h))
VX_SDL_FORWARD(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
VX_SDL_FORWARD(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
VX_SDL_FORWARD(int, SDL_LockSurface, (SDL_Surface * surface), (surface))
VX_SDL_FORWARD(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
VX_SDL_FORWARD(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b), (format, r, g, b))
VX_SDL_FORWARD(int, SDL_FillRect, (SDL_Surface * surface, const SDL_Rect* rect, Uint32 colour), (surface, rect, colour))
VX_SDL_FORWARD(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
               (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
               (pixels, width, height, depth, pitch, format))
VX_SDL_FORWARD(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
VX_SDL_FORWARD(int, SDL_UpperBlitScaled,
               (SDL_Surface * source, const SDL_Rect* sourceRect, SDL_Surface* target, SDL_Rect* targetRect),
               (source, sourceRect, target, targetRect))

VX_SDL_FORWARD(void, SDL_PumpEvents, (void), ())
VX_SDL_FORWARD(int, SDL_PeepEvents,
               (SDL_Event * events, int count, SDL_eventaction action, Uint32 minType, Uint32 maxType),
               (events, count, action, minType, maxType))
VX_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
VX_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event))
VX_SDL_FORWARD(SDL_Keymod, SDL_GetModState, (void), ())
VX_SDL_FORWARD(SDL_Window*, SDL_GetKeyboardFocus, (void), ())
VX_SDL_FORWARD(void, SDL_StartTextInput, (void), ())
VX_SDL_FORWARD(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info))

VX_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
               (const char* device, int capture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                int allowedChanges),
               (device, capture, desired, obtained, allowedChanges))
VX_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
VX_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause), (device, pause))
VX_SDL_FORWARD(int, SDL_QueueAudio, (SDL_AudioDeviceID device, const void* data, Uint32 length), (device, data, length))
VX_SDL_FORWARD(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID device), (device))
