/*
 * Plays the mixer through SDL: once a device is open, SDL's audio thread calls back for each
 * buffer and Mix fills it. Open tries driver names in order and returns the first device that
 * starts. Each try initialises the audio subsystem, registers with the mixer, opens the device and
 * then unpauses it; failure and destruction undo those steps in reverse.
 */
#include <SDL2/SDL.h>

#include <fstream>

#include "platform/audio/audio_device.h"

namespace engine {
namespace {

// Runs on SDL's audio thread. A frame is two floats, 8 bytes, so a 4096-byte buffer asks for 512
// frames.
void Callback(void* mixer, Uint8* stream, int bytes) {
  const int frames = bytes / static_cast<int>(sizeof(float) * kMixChannels);
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), frames);
}

// On Linux an unreadable or empty list counts as no card; elsewhere a card is assumed.
bool HasSoundCard() {
#ifdef __linux__
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos;
#else
  return true;
#endif
}

// An empty name lets SDL choose. When nobody named a driver we walk SDL's list
// ourselves: without a sound card ALSA, and sndio through its ALSA fallback,
// flood standard error before they fail; the dummy and disk drivers would play
// in wall-clock time.
std::vector<std::string> Candidates(const SdlAudioSettings& settings) {
  if (!settings.driver.empty()) return {settings.driver};
  // The driver is already settled here, so the empty name makes InitDriver leave the hint alone.
  if (SDL_WasInit(SDL_INIT_AUDIO) || SDL_GetHint(SDL_HINT_AUDIODRIVER)) return {""};
  std::vector<std::string> names;
  const bool card = HasSoundCard();
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (name == "dummy" || name == "disk") continue;
    if (!card && (name == "alsa" || name == "sndio")) continue;
    names.push_back(name);
  }
  return names;
}

bool InitDriver(const std::string& name, std::string& error) {
  if (!name.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
  const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  // A hint left behind would make the next Candidates call believe somebody had named a driver.
  if (!name.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!ok) error = SDL_GetError();
  return ok;
}

SDL_AudioDeviceID OpenDevice(AudioMixer& mixer, int buffer_frames, std::string& error) {
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = kMixChannels;
  want.samples = static_cast<Uint16>(buffer_frames);
  want.callback = Callback;
  want.userdata = &mixer;
  SDL_AudioSpec have;
  // No allowed changes: SDL converts to whatever the hardware wants.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) error = SDL_GetError();
  return device;
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer, const SdlAudioSettings& settings,
                                                     std::string& error) {
  std::string tried, first_error;
  for (const std::string& name : Candidates(settings)) {
    tried += (tried.empty() ? "" : ", ") + (name.empty() ? std::string("default") : name);
    std::unique_ptr<SdlAudioDevice> device = TryDriver(mixer, name, settings.buffer_frames, error);
    if (device) return device;
    // Each try overwrites `error`, so the reason from the first driver is kept for the final
    // message.
    if (first_error.empty()) first_error = error;
  }
  error = tried.empty() ? "no audio driver in this SDL" : "tried " + tried + "; first: " + first_error;
  return nullptr;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::TryDriver(AudioMixer& mixer, const std::string& name, int buffer_frames,
                                                          std::string& error) {
  if (!InitDriver(name, error)) return nullptr;
  mixer.AttachDevice();  // before the callback can first run
  const SDL_AudioDeviceID device = OpenDevice(mixer, buffer_frames, error);
  if (device == 0) {
    mixer.DetachDevice();
    // Balances InitDriver, so the next candidate can start the subsystem with its own driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  std::unique_ptr<SdlAudioDevice> opened(new SdlAudioDevice(mixer, device, driver ? driver : ""));
  // SDL opens devices paused; the callback starts only from here, when `opened` already owns the
  // device.
  SDL_PauseAudioDevice(device, 0);
  return opened;
}

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer, uint32_t device, std::string driver)
    : mixer_(mixer), device_(device), driver_(std::move(driver)) {}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing comes first: once it returns the callback no longer runs, so the mixer can be told
  // that this device is gone. The mixer must outlive this object.
  SDL_CloseAudioDevice(device_);
  mixer_.DetachDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
