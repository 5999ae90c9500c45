#pragma once
// Known sample buffers for the music effect: silence, a sine in interleaved stereo, and the
// ten-millisecond packets a 48 kHz capture delivers.

#include <cmath>
#include <vector>

#include "platform/audio/LoopbackCapture.h"

namespace corvid::testing {

inline constexpr int kCaptureRate = 48000;
inline constexpr size_t kPacketFrames = 480;
// Band k of the spectrum holds about k x 48000 / 512 Hz: band 21 (columns 84 to 87, the
// column the live frame samples is 85) is 1968.75 Hz.
inline constexpr double kBandHz = kCaptureRate / 512.0;

inline audio::AudioPacket SinePacket(double hz, float amplitude, size_t frames = kPacketFrames, size_t start = 0) {
  audio::AudioPacket packet;
  packet.samples.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const float v = amplitude * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(start + i) / kCaptureRate));
    packet.samples[2 * i] = packet.samples[2 * i + 1] = v;
  }
  return packet;
}

inline audio::AudioPacket ConstantPacket(float value, size_t frames = kPacketFrames) {
  audio::AudioPacket packet;
  packet.samples.assign(frames * 2, value);
  return packet;
}

}  // namespace corvid::testing
