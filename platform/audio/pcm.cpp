#include "platform/audio/pcm.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// SDL converts the sample format; channels and rate are changed by our own code
// so that WAV and OGG clips come out the same way.
bool ConvertToFloat(const SDL_AudioSpec& spec, const Uint8* data, Uint32 size, Pcm& out, std::string& error) {
  const int channels = spec.channels;
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, channels, spec.freq);
  if (built < 0) {
    error = SDL_GetError();
    return false;
  }
  std::vector<Uint8> buffer(static_cast<size_t>(size) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::copy_n(data, size, buffer.data());  // an empty data chunk comes without a pointer
  size_t converted_size = size;
  if (built == 1) {
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(size);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = SDL_GetError();
      return false;
    }
    converted_size = static_cast<size_t>(cvt.len_cvt);
  }
  out.channels = channels;
  out.rate = spec.freq;
  const size_t frames = converted_size / (sizeof(float) * static_cast<size_t>(channels));
  out.samples.resize(frames * static_cast<size_t>(channels));
  if (!out.samples.empty()) std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
  return true;
}

uint32_t LittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A minute of stereo at 48 kHz; a longer stream grows as it decodes.
constexpr size_t kMaxReservedSamples = 60 * 48000 * 2;

// The first `count` packets of an Ogg stream, joined from their pages'
// segments; fewer when the file ends or a page is damaged first.
std::vector<std::vector<uint8_t>> FirstOggPackets(std::span<const uint8_t> bytes, size_t count) {
  std::vector<std::vector<uint8_t>> packets(1);
  size_t page = 0;
  while (packets.size() <= count && page + 27 <= bytes.size() && std::memcmp(&bytes[page], "OggS", 4) == 0) {
    const size_t segments = bytes[page + 26];
    size_t body = page + 27 + segments;
    if (body > bytes.size()) break;
    for (size_t s = 0; s < segments && packets.size() <= count; ++s) {
      const size_t length = bytes[page + 27 + s];
      if (body + length > bytes.size()) {
        packets.pop_back();
        return packets;
      }
      packets.back().insert(packets.back().end(), bytes.begin() + body, bytes.begin() + body + length);
      body += length;
      if (length < 255) packets.emplace_back();
    }
    page = body;
  }
  packets.pop_back();  // the one still being gathered
  return packets;
}

// stb_vorbis believes the comment header's lengths and count: a damaged one
// makes it write past what it allocated, or free what it never did. Every
// length must fit inside the packet.
bool CommentHeaderFits(std::span<const uint8_t> packet) {
  size_t at = 7;  // the packet type 3, then "vorbis"
  auto next = [&](uint32_t& value) {
    if (at + 4 > packet.size()) return false;
    value = LittleEndian32(&packet[at]);
    at += 4;
    return value <= packet.size() - at;
  };
  uint32_t vendor = 0, comments = 0, length = 0;
  if (packet.size() < at || packet[0] != 3 || !next(vendor)) return false;
  at += vendor;
  if (!next(comments)) return false;
  for (uint32_t i = 0; i < comments; ++i) {
    if (!next(length)) return false;
    at += length;
  }
  return true;
}

// SDL sets aside what a chunk's length claims before reading it, so a
// damaged length would ask for gigabytes. A copy whose chunks claim no more
// than the file holds (a cut-off file still plays what it has).
std::vector<uint8_t> WithChunksInsideFile(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  for (size_t at = 12; at + 8 <= copy.size();) {
    uint8_t* field = &copy[at + 4];
    const uint32_t length = LittleEndian32(field);
    const size_t room = copy.size() - at - 8;
    if (length > room) {
      for (int i = 0; i < 4; ++i) field[i] = uint8_t(room >> (8 * i));
      break;
    }
    at += 8 + length + (length & 1);  // chunks are padded to an even length
  }
  return copy;
}

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, Pcm& out, std::string& error) {
  const std::vector<uint8_t> file = WithChunksInsideFile(bytes);
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 size = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &size)) {
    error = SDL_GetError();
    return false;
  }
  const bool ok = ConvertToFloat(spec, data, size, out, error);
  SDL_FreeWAV(data);
  return ok;
}

bool DecodeOgg(std::span<const uint8_t> bytes, Pcm& out, std::string& error) {
  const std::vector<std::vector<uint8_t>> headers = FirstOggPackets(bytes, 2);
  if (headers.size() < 2 || !CommentHeaderFits(headers[1])) {
    error = "not a readable Ogg Vorbis stream (its headers are cut off or damaged)";
    return false;
  }
  int code = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
  if (!vorbis) {
    error = "not a readable Ogg Vorbis stream (stb_vorbis error " + std::to_string(code) + ")";
    return false;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  out.channels = info.channels;
  out.rate = static_cast<int>(info.sample_rate);
  out.samples.clear();
  // The length is what the last page claims; a damaged one may claim billions.
  const size_t claimed = size_t{stb_vorbis_stream_length_in_samples(vorbis.get())} * size_t(info.channels);
  out.samples.reserve(std::min(claimed, kMaxReservedSamples));
  std::vector<float> block(4096 * static_cast<size_t>(info.channels));
  for (;;) {
    const int frames = stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, block.data(),
                                                                static_cast<int>(block.size()));
    if (frames <= 0) break;
    out.samples.insert(out.samples.end(), block.begin(), block.begin() + frames * info.channels);
  }
  if (out.channels <= 0 || out.rate <= 0) {
    error = "Ogg Vorbis stream without channels or rate";
    return false;
  }
  return true;
}

void MixDownToMono(Pcm& pcm) {
  const size_t channels = static_cast<size_t>(pcm.channels);
  const size_t frames = pcm.samples.size() / channels;
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (size_t c = 0; c < channels; ++c) sum += pcm.samples[f * channels + c];
    pcm.samples[f] = sum / static_cast<float>(channels);
  }
  pcm.samples.resize(frames);
  pcm.channels = 1;
}

std::vector<float> ResampleLinear(std::span<const float> in, int channels, int from_rate, int to_rate) {
  assert(channels > 0 && from_rate > 0 && to_rate > 0);
  const size_t ch = static_cast<size_t>(channels);
  const int64_t in_frames = static_cast<int64_t>(in.size() / ch);
  if (from_rate == to_rate || in_frames == 0) return {in.begin(), in.begin() + in_frames * channels};
  const int64_t out_frames = (in_frames * to_rate + from_rate / 2) / from_rate;
  std::vector<float> out(static_cast<size_t>(out_frames) * ch);
  for (int64_t i = 0; i < out_frames; ++i) {
    // Integer positions keep long clips from drifting.
    const int64_t scaled = i * from_rate;
    const int64_t a = std::min(scaled / to_rate, in_frames - 1);
    const int64_t b = std::min(a + 1, in_frames - 1);
    const float t = static_cast<float>(scaled % to_rate) / static_cast<float>(to_rate);
    for (size_t c = 0; c < ch; ++c) {
      const float sa = in[static_cast<size_t>(a) * ch + c];
      const float sb = in[static_cast<size_t>(b) * ch + c];
      out[static_cast<size_t>(i) * ch + c] = sa + (sb - sa) * t;
    }
  }
  return out;
}

}  // namespace engine
