#pragma once
// The media services behind VELMAR.img, imgInfo, imgDesc, font, sound and music: the two shared image
// sheets (the static UI sheet and the bitmap font sheet), the 54 sound effects with a limit of equal
// sounds playing at once, and the 6 music streams. The services reach the runtime through the
// platform installed by installMedia.

#include "engine/audio/audio.hpp"
#include "engine/display/imageSheet.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AppEvents;
class AssetStore;
class Group;
class Runtime;
class SpriteAnimator;
class TouchManager;
} // namespace engine

namespace engine::ui {
class TextInput;
} // namespace engine::ui

namespace velmar {

// A shared sheet: its description and the image sheet built from it.
struct SharedSheet {
    engine::SheetDescription description;
    std::shared_ptr<const engine::ImageSheet> img;
};

// Play options of sounds and music. `sound` writes the channel it played on back into the caller's
// record, so passing the same record again plays on that channel again (stopping what plays there).
struct SoundOptions {
    std::optional<int> channel;
    int loops = 0;                 // -1: endless
    int fadeIn = 0;                // ms
    std::optional<double> volume;  // 0 .. 1; 1 when not given
    std::function<void(const engine::audio::PlayEnd&)> onComplete;
};

// Told which channel a sound started on; an empty handle when it did not play.
using OnSoundStarted = std::function<void(engine::audio::Channel)>;

// What `music` returns while music is on: the channel it plays on (the options' channel, else a free
// one, so a music fading out goes on beside the next) and its stream.
struct MusicPlay {
    engine::audio::Channel channel;
    std::shared_ptr<engine::audio::Stream> stream;
};

// imgInfo: the frame's position in the static UI sheet (0 when it has none) and the record at that
// position in the given description (none when out of range).
struct ImgInfo {
    std::size_t index = 0;
    std::optional<engine::SheetFrame> frame;
};

// What the media services and the UI kit use of the runtime.
struct MediaPlatform {
    engine::TouchManager* touch = nullptr;
    std::shared_ptr<engine::Group> stage;            // popups open on top of it
    std::shared_ptr<engine::SpriteAnimator> animator;
    engine::audio::AudioService* audio = nullptr;    // none: no sound can start
    engine::AppEvents* events = nullptr;             // the application's key events
    std::shared_ptr<engine::AssetStore> assets;      // pictures and fonts (gameAssets() when null)
    std::shared_ptr<engine::ui::TextInput> textInput; // keyboard text for text fields (none: fields take none)
};

// Points the services at the runtime and the audio service (which must outlive the installation, or
// uninstallMedia). Also runs the audio service's completions once a frame, and creates the runtime's
// keyboard text input; uninstallMedia drops it, and must come before the runtime goes.
void installMedia(engine::Runtime& runtime, engine::audio::AudioService* audio);
void installMedia(MediaPlatform platform);
void uninstallMedia();
// The installed platform (every member empty before installMedia).
const MediaPlatform& mediaPlatform();
// The asset store the UI kit draws with.
const std::shared_ptr<engine::AssetStore>& mediaAssets();

// The 54 sound names and the 6 music names, in loading order.
const std::vector<std::string>& soundNames();
const std::vector<std::string>& musicNames();
// The battle music: the music names that contain "war_", in list order.
extern std::vector<std::string> levelMusic;

// Builds VELMAR.staticImageSheet ("imagesheet_static") and VELMAR.bitmapFontSheet ("animation_font", its
// frameInfo re-keyed by the characters). A missing or broken description gives an ERROR line and an
// empty sheet. False when either failed.
bool loadSheets();
// The font sheet's file name turned into its character: "a_.psd" gives "a", "!.png" gives "!".
std::string fontCharacter(std::string_view fileName);

// Sound effects ("<name>_sfx.ogg") and music streams ("<name>_music.mp3") from the asset folder.
void soundsLoad();
void soundsRemove();
void musicLoad();
void musicRemove();

// Plays started through VELMAR.sound of that name that have not completed yet.
int unfinishedPlays(std::string_view name);
// Forgets every count (with soundsRemove, or between tests).
void resetSoundCounts();

} // namespace velmar
