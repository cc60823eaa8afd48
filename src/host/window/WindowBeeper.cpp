#include "host/window/WindowBeeper.h"

#include "host/window/QuietStandardError.h"

#include <vector>

namespace vx::host {

namespace {

// The BIOS bell: the timer divisor 533h, about 896 Hz.
constexpr double kToneHertz = 1193182.0 / 0x533;
constexpr double kToneSeconds = 0.2;
constexpr int16_t kAmplitude = 4000;

}  // namespace

WindowBeeper::~WindowBeeper() {
  if (device_ != 0) {
    QuietStandardError quiet;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool WindowBeeper::open() {
  if (device_ != 0) return true;
  if (unavailable_) return false;
  unavailable_ = true;
  QuietStandardError quiet;  // the sound libraries report a missing sound card there
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sampleRate_ = have.freq;
  unavailable_ = false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowBeeper::beep() {
  if (!open()) return;
  const auto samples = size_t(kToneSeconds * sampleRate_);
  // Beeps in quick succession do not pile up: one tone at a time is queued.
  if (SDL_GetQueuedAudioSize(device_) > samples * sizeof(int16_t)) return;
  std::vector<int16_t> tone(samples);
  const double halfPeriod = sampleRate_ / kToneHertz / 2;
  for (size_t i = 0; i < samples; ++i)
    tone[i] = (int64_t(double(i) / halfPeriod) % 2) ? -kAmplitude : kAmplitude;
  SDL_QueueAudio(device_, tone.data(), Uint32(tone.size() * sizeof(int16_t)));
}

}  // namespace vx::host
