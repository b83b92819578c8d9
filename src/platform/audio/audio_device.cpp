/*
 * Turns indexed voices, sample buffers and a listener into OpenAL calls. open creates the device,
 * the context and the sources, createBuffer uploads samples, play attaches a buffer to a source,
 * and close releases the sources, context and device in that order. Before a successful open, and
 * after close, the voice list is empty and the other calls return early. Buffers belong to the
 * caller, who must stop the voices using them and destroy them before close.
 */
#include "platform/audio/audio_device.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace lb {
namespace {

// Our world reads left-handed (+Z into the screen, +X right); OpenAL is right-handed like OpenGL.
void toAl(Vec3 v, ALfloat out[3]) {
  // Only z changes sign, so (1, 2, 3) becomes (1, 2, -3); positions and directions must both pass
  // through here or panning and facing would disagree.
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Probing for a device makes OpenAL and the sound libraries under it print several lines when there is none
// (the normal case on servers and in containers). That is not news to a player: the caller logs one line.
class QuietStderr {
 public:
  QuietStderr() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // Flushing before each switch of the descriptor sends text already buffered to the place it
    // was written for.
    std::fflush(stderr);
    _saved = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (_saved < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) restore();
    // dup2 made its own copy, so this descriptor is no longer needed.
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() { restore(); }

 private:
  void restore() {
    // A negative _saved means nothing is redirected, which lets the constructor's failure path and
    // the destructor both call this.
    if (_saved < 0) return;
    std::fflush(stderr);
    dup2(_saved, STDERR_FILENO);
    ::close(_saved);
    _saved = -1;
  }
  int _saved = -1;
};

}  // namespace

AudioDevice::~AudioDevice() { close(); }

bool AudioDevice::open(int voices, const DistanceModel& distance) {
  if (isOpen()) return true;
  ALCdevice* device = nullptr;
  {
    // The redirection affects the whole process, so its scope ends as soon as the device call
    // returns.
    QuietStderr quiet;
    device = alcOpenDevice(nullptr);
  }
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  _device = device;
  _context = context;
  // With the default model (12, 60, rolloff 1) gain is 1 up to 12 units, 12/24 = 0.5 at 24, and
  // stays at 12/60 = 0.2 from 60 on.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  _voices.reserve(voices);
  for (int i = 0; i < voices; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;  // fewer voices than asked: the caller steals sooner
    alSourcef(source, AL_REFERENCE_DISTANCE, distance.referenceDistance);
    alSourcef(source, AL_MAX_DISTANCE, distance.maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, distance.rolloff);
    _voices.push_back(source);
  }
  return true;
}

void AudioDevice::close() {
  if (!_device) return;
  for (ALuint source : _voices) {
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  _voices.clear();
  // A context must not be current when it is destroyed, and the device can only close once its
  // context is gone.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(_context));
  alcCloseDevice(static_cast<ALCdevice*>(_device));
  _context = nullptr;
  _device = nullptr;
}

uint32_t AudioDevice::createBuffer(const int16_t* samples, size_t count, int sampleRate) {
  if (!isOpen() || count == 0) return 0;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, samples, static_cast<ALsizei>(count * sizeof(int16_t)), sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

void AudioDevice::destroyBuffer(uint32_t buffer) {
  if (!isOpen() || buffer == 0) return;
  ALuint b = buffer;
  alDeleteBuffers(1, &b);
}

void AudioDevice::play(int voice, uint32_t buffer, const VoiceParams& params) {
  if (voice < 0 || voice >= voiceCount() || buffer == 0) return;
  const ALuint source = _voices[voice];
  // OpenAL rejects a new buffer on a source that is still playing, so the stop comes first.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
  update(voice, params);
  alSourcePlay(source);
}

void AudioDevice::update(int voice, const VoiceParams& params) {
  if (voice < 0 || voice >= voiceCount()) return;
  const ALuint source = _voices[voice];
  ALfloat p[3];
  toAl(params.position, p);
  alSourcefv(source, AL_POSITION, p);
  alSourcef(source, AL_GAIN, params.gain);
  alSourcef(source, AL_PITCH, params.pitch);
}

void AudioDevice::stop(int voice) {
  if (voice < 0 || voice >= voiceCount()) return;
  alSourceStop(_voices[voice]);
  // Detaching matters because OpenAL refuses to delete a buffer that a source still holds.
  alSourcei(_voices[voice], AL_BUFFER, 0);
}

void AudioDevice::setListener(Vec3 position, Vec3 forward, Vec3 up, float gain) {
  if (!isOpen()) return;
  ALfloat p[3], orientation[6];
  toAl(position, p);
  toAl(forward, orientation);
  toAl(up, orientation + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, gain);
}

}  // namespace lb
