/*
 * Plays clips on SDL2_mixer channels, decoding a clip on its first play and reusing the chunk
 * afterwards. Play lets the mixer pick a channel and records the voice that owns it; SetVolume and
 * Stop act only while that id still matches, so an old voice cannot disturb a reused channel. Open
 * brings up SDL audio, then the mixer, then the channels, and the destructor undoes this in
 * reverse.
 */
#include "platform/audio/MixerDevice.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AlsaErrors.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace platform {

struct MixerDevice::Chunks {
  struct Entry {
    // Weak, so a cached chunk does not keep its clip alive.
    std::weak_ptr<AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };
  std::map<const AudioClip*, Entry> byClip;
  std::map<const AudioClip*, bool> undecodable;

  ~Chunks() {
    for (auto& [_, e] : byClip) Mix_FreeChunk(e.chunk);
  }

  Mix_Chunk* For(const std::shared_ptr<AudioClip>& clip) {
    auto it = byClip.find(clip.get());
    if (it != byClip.end()) {
      if (!it->second.clip.expired()) return it->second.chunk;
      // A new clip at a freed clip's address.
      Mix_FreeChunk(it->second.chunk);
      byClip.erase(it);
    }
    const auto& bytes = clip->bytes();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes the mixer close rw, whether or not decoding succeeds.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      if (!undecodable[clip.get()]) Log::Warning("Audio: cannot decode " + clip->name() + ": " + Mix_GetError());
      undecodable[clip.get()] = true;
      return nullptr;
    }
    byClip[clip.get()] = {clip, chunk};
    return chunk;
  }
};

MixerDevice::MixerDevice() : chunks_(std::make_unique<Chunks>()) {}

std::unique_ptr<SoundDevice> MixerDevice::Open(const AudioSettings& settings, std::string& error) {
  AlsaErrors::SendToDebugLog();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(settings.frequency, MIX_DEFAULT_FORMAT, 2, settings.chunkSize) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerDevice> device(new MixerDevice());
  // The mixer returns the number of channels it really has, and owners_ is sized to that.
  const int channels = Mix_AllocateChannels(std::max(1, settings.mixChannels));
  device->owners_.assign(static_cast<std::size_t>(channels), 0);
  return device;
}

MixerDevice::~MixerDevice() {
  Mix_HaltChannel(-1);
  // Chunks must be freed after the channels are halted and before the mixer closes.
  chunks_.reset();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// MIX_MAX_VOLUME is 128, so 0.5 gives 64.
static int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

int MixerDevice::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, std::uint64_t owner) {
  Mix_Chunk* chunk = clip ? chunks_->For(clip) : nullptr;
  if (!chunk) return -1;
  // Held so that the mixer never mixes the new sound at the channel's previous volume.
  SDL_LockAudio();
  // Channel -1 asks for any free one; loop count -1 repeats forever and 0 plays once.
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
  SDL_UnlockAudio();
  if (channel < 0 || channel >= static_cast<int>(owners_.size())) return -1;
  owners_[static_cast<std::size_t>(channel)] = owner;
  return channel;
}

void MixerDevice::SetVolume(int channel, float volume, std::uint64_t owner) {
  if (channel < 0 || channel >= static_cast<int>(owners_.size()) || owners_[channel] != owner) return;
  Mix_Volume(channel, ToMixVolume(volume));
}

void MixerDevice::Stop(int channel, std::uint64_t owner) {
  if (channel < 0 || channel >= static_cast<int>(owners_.size()) || owners_[channel] != owner) return;
  // With the owner cleared, a second Stop from the same voice does nothing.
  owners_[channel] = 0;
  Mix_HaltChannel(channel);
}

}  // namespace platform
