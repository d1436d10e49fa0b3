// Sample buffers and their encoders: Ogg Vorbis for sound effects, MP3 for music streams.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

struct AudioBuffer {
    int sampleRate = 22050;
    int channels = 1;
    std::vector<float> samples;  // interleaved, nominally in [-1, 1]

    size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Scales the buffer so that its largest absolute sample is `peak` (no clipping); a silent buffer stays silent.
void normalise(AudioBuffer& buffer, double peak = 0.89);

// VBR Ogg Vorbis with a fixed stream serial number, so the bytes depend on the samples alone.
bool writeOgg(const AudioBuffer& buffer, const std::filesystem::path& path, std::uint32_t serial);

// Constant bit rate MP3 (96 kbit/s stereo, 64 kbit/s mono), without a VBR header.
bool writeMp3(const AudioBuffer& buffer, const std::filesystem::path& path);

}  // namespace assetgen
