/*
 * Scales sample buffers and encodes them to Ogg Vorbis or MP3 files. Both encoders take
 * interleaved samples, split them by channel and feed the codec in chunks, gathering the
 * compressed bytes in memory so that the file is opened only after encoding has succeeded. The Ogg
 * path also decodes its own result through MemoryReader and encodes again at a lower gain while
 * the decoded peak is too high. The MP3 path encodes once, then replaces its first frame after the
 * flush.
 */
#include "tools/assetgen/audioEncode.hpp"

#include "engine/support/handle.hpp"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <sstream>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>

namespace assetgen {

void normalise(AudioBuffer& buffer, double peak) {
    float maxAbs = 0;
    for (float s : buffer.samples) maxAbs = std::max(maxAbs, std::fabs(s));
    // Silence is left alone, as dividing by a peak near zero would give a huge or infinite gain.
    // When the largest sample is 0.445, a peak of 0.89 gives a gain of 2.
    if (maxAbs <= 1e-9f) return;
    const float gain = static_cast<float>(peak / maxAbs);
    for (float& s : buffer.samples) s *= gain;
}

namespace {

// Encodes the samples, scaled by gain, into an Ogg Vorbis byte string.
bool encodeOgg(const AudioBuffer& buffer, float gain, std::uint32_t serial, std::string* out) {
    std::ostringstream bytes;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, buffer.channels, buffer.sampleRate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial in the non-negative range of int.
    ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffff));

    auto writePage = [&](const ogg_page& og) {
        bytes.write(reinterpret_cast<const char*>(og.header), og.header_len);
        bytes.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    // The three header packets must come before any audio. The flush below forces their page out
    // even when it is not full, so that the audio starts on a new page.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    const size_t frames = buffer.frames();
    const size_t chunk = 1024;
    ogg_packet op;
    // One turn past the last sample, with n at 0, is needed to close the stream: 2500 frames give
    // chunks of 1024, 1024, 452 and 0.
    for (size_t pos = 0;; pos += chunk) {
        const size_t n = pos < frames ? std::min(chunk, frames - pos) : 0;
        if (n > 0) {
            float** in = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < buffer.channels; ++c)
                    in[c][i] = gain * buffer.samples[(pos + i) * static_cast<size_t>(buffer.channels) +
                                                     static_cast<size_t>(c)];
        }
        // A count of 0 tells the encoder that the input has ended, so that it releases what it
        // still holds.
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) writePage(og);
            }
        }
        // The break stands after the drain loop because the final packets come out in this last
        // turn.
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);
    // Teardown runs in the reverse of the setup order, since the block uses the DSP state and that
    // uses vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    *out = bytes.str();
    return true;
}

// A read position in a string it does not own. The string must outlive the reader, and pos stays
// within its size.
struct MemoryReader {
    const std::string* data;
    size_t pos = 0;
};

// Follows the contract of fread and returns the number of whole items. A request past the end is
// cut to what is left, so 0 marks the end of the data.
size_t readMemory(void* ptr, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    const size_t n = std::min(size * count, r->data->size() - r->pos);
    std::memcpy(ptr, r->data->data() + r->pos, n);
    r->pos += n;
    return size ? n / size : 0;
}

// The largest absolute sample of the decoded stream; the lossy codec can overshoot the input's peak.
double decodedPeak(const std::string& bytes) {
    MemoryReader reader{&bytes};
    OggVorbis_File vf;
    // Without a seek callback vorbisfile reads the stream straight through, which is all the peak
    // search needs.
    ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    // An unreadable stream counts as a peak of 2.0, over the limit in writeOgg, which then
    // multiplies its gain by 0.425.
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return 2.0;
    double peak = 0;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        const int channels = ov_info(&vf, -1)->channels;
        for (int c = 0; c < channels; ++c)
            for (long i = 0; i < n; ++i) peak = std::max(peak, static_cast<double>(std::fabs(pcm[c][i])));
    }
    ov_clear(&vf);
    return peak;
}

}  // namespace

bool writeOgg(const AudioBuffer& buffer, const std::filesystem::path& path, std::uint32_t serial) {
    std::string bytes;
    float gain = 1.0f;
    // Each attempt starts from the original samples, so codec losses do not pile up. The
    // correction aims at 0.85 while 0.9 is accepted, which leaves room for overshoot: a decoded
    // peak of 1.0 gives a gain of 0.85, and a second peak of 0.92 then gives about 0.785.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!encodeOgg(buffer, gain, serial, &bytes)) {
            std::cerr << "assetgen: vorbis encoder refused the format for " << path << "\n";
            return false;
        }
        const double peak = decodedPeak(bytes);
        if (peak <= 0.9) break;
        gain *= static_cast<float>(0.85 / peak);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "assetgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}


bool writeMp3(const AudioBuffer& buffer, const std::filesystem::path& path) {
    engine::Handle<lame_global_flags, lame_close> lame(lame_init());
    if (!lame) return false;
    lame_set_in_samplerate(lame.get(), buffer.sampleRate);
    lame_set_out_samplerate(lame.get(), buffer.sampleRate);
    lame_set_num_channels(lame.get(), buffer.channels);
    lame_set_mode(lame.get(), buffer.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame.get(), buffer.channels == 1 ? 64 : 96);
    lame_set_quality(lame.get(), 5);
    // The info frame records the encoder delay and padding, so that gapless decoders play exactly the
    // samples given and a music loop has no gap at its seam.
    lame_set_bWriteVbrTag(lame.get(), 1);
    // The settings above must be in place before this call, and no samples can be encoded until it
    // has succeeded.
    if (lame_init_params(lame.get()) < 0) {
        std::cerr << "assetgen: mp3 encoder refused the format for " << path << "\n";
        return false;
    }
    const size_t frames = buffer.frames();
    // LAME takes one plane for each channel; a mono buffer fills both with the same samples.
    std::vector<float> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = buffer.samples[i * static_cast<size_t>(buffer.channels)];
        right[i] = buffer.channels > 1 ? buffer.samples[i * 2 + 1] : left[i];
    }
    // Sized for the worst case plus a reserve: 22050 frames give 27562 + 7200 + 16384 = 51146
    // bytes.
    std::vector<unsigned char> mp3(frames * 5 / 4 + 7200 + 16384);
    size_t used = 0;
    const size_t chunk = 8192;
    for (size_t pos = 0; pos < frames; pos += chunk) {
        const int n = static_cast<int>(std::min(chunk, frames - pos));
        const int written = lame_encode_buffer_ieee_float(lame.get(), left.data() + pos, right.data() + pos, n,
                                                          mp3.data() + used, static_cast<int>(mp3.size() - used));
        if (written < 0) {
            std::cerr << "assetgen: mp3 encoding failed for " << path << " (" << written << ")\n";
            return false;
        }
        used += static_cast<size_t>(written);
    }
    // Writes the frames still held in the encoder; without it the end of the sound would be lost.
    const int tail = lame_encode_flush(lame.get(), mp3.data() + used, static_cast<int>(mp3.size() - used));
    if (tail < 0) return false;
    used += static_cast<size_t>(tail);
    unsigned char tag[8192];
    // Asked for only after the flush, because the frame records totals known at the end.
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    if (tagSize > 0 && tagSize <= used) std::memcpy(mp3.data(), tag, tagSize);  // over the reserved first frame
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(used));
    if (!out) {
        std::cerr << "assetgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace assetgen
