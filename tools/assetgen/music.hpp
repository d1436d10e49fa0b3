// The six music streams: loopable modal pieces of at least 60 s with a melody and a beat, 44100 Hz stereo.
#pragma once

#include "tools/assetgen/audioEncode.hpp"

#include <memory>
#include <string>

namespace assetgen {

inline constexpr int MUSIC_RATE = 44100;
inline constexpr double MUSIC_MIN_SECONDS = 60;

// The piece of a music name (one of MUSIC_STREAMS), planned note by note at construction, then rendered voice
// by voice (each call on its own; different voices may render at the same time) and mixed. Its end leads
// seamlessly into its start.
class MusicRender {
public:
    explicit MusicRender(const std::string& name);
    ~MusicRender();
    MusicRender(const MusicRender&) = delete;
    MusicRender& operator=(const MusicRender&) = delete;

    size_t voices() const;
    double seconds() const;  // the loop's length
    void renderVoice(size_t k);
    // The stereo mix with its reverb; renders any voice not rendered yet. Call once, after the voices.
    AudioBuffer mix();

private:
    struct Piece;
    std::unique_ptr<Piece> piece_;
};

// The whole piece, its voices rendered in parallel.
AudioBuffer composeMusic(const std::string& name);

}  // namespace assetgen
