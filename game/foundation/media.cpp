/*
 * Serves pictures, glyph sprites, sounds and music from one shared record of the installed
 * platform. Installing fills that record, loading then fills the sheet, sound and music tables on
 * VELMAR, and the service methods look names up in those tables. A missing name gives an error
 * line and a substitute picture or an empty result. Sounds take a longer path: VELMAR.sound sets a
 * timer, the timer starts the play, and the play's completion lowers the count that limits equal
 * sounds. Sounds and music loaded before an audio service is installed leave their tables empty,
 * so installation comes first.
 */
#include "game/foundation/media.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/popupTrovana.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/app/runtime.hpp"
#include "engine/display/assetStore.hpp"
#include "engine/display/image.hpp"
#include "engine/display/sheetDescription.hpp"
#include "engine/display/sprite.hpp"
#include "engine/input/touch.hpp"
#include "engine/ui/textInput.hpp"

#include <cmath>

namespace velmar {

// Filled by musicLoad, even when there is no audio service to load the streams; empty until then.
std::vector<std::string> levelMusic;

namespace {

constexpr float placeholderSize = 40;
// The largest drift from the touch's start, measured on each axis apart, that still counts as a
// tap: (5, 5) does, (6, 0) does not.
constexpr float tapSlop = 5;

// The platform together with what uninstallMedia has to undo. The runtime and the hook stay empty
// when a ready-made platform was installed.
struct Installed {
    MediaPlatform platform;
    engine::Runtime* runtime = nullptr;
    std::optional<engine::ListenerId> pollHook;
};

// Built on first use, so a service called before installation reads an empty platform.
Installed& installed() {
    static Installed state;
    return state;
}

// Unfinished plays by sound name. The transparent comparator lets unfinishedPlays search with a
// string_view without building a string.
std::map<std::string, int, std::less<>>& soundCounts() {
    static std::map<std::string, int, std::less<>> counts;
    return counts;
}

// Sprites can be made before a platform is installed: they then share one fallback animator, which
// lives until the program ends.
const std::shared_ptr<engine::SpriteAnimator>& animator() {
    static const auto fallback = std::make_shared<engine::SpriteAnimator>();
    const auto& own = installed().platform.animator;
    return own ? own : fallback;
}

// On a description that cannot be loaded the result keeps a null img, which is what loadSheets
// tests and what img() checks before it looks up a frame.
SharedSheet loadSheet(const std::string& module, bool fontKeys) {
    SharedSheet out;
    auto& assets = *mediaAssets();
    const auto description = engine::loadSheetDescription(assets.resolve(module + ".json"));
    if (!description) {
        log.error("Sheet {} not loaded: {}", module, description.error());
        return out;
    }
    out.description = *description;
    if (fontKeys) {
        std::map<std::string, std::size_t> keyed;
        // Two files that reduce to the same character share one key, and the one visited later
        // keeps it.
        for (const auto& [file, index] : out.description.frameInfo) keyed[fontCharacter(file)] = index;
        out.description.frameInfo = std::move(keyed);
    }
    // Created after the re-keying, so the image sheet is built from the same keys that font()
    // looks up.
    out.img = engine::ImageSheet::create(assets, module + ".png", out.description);
    return out;
}

// The timer's half of VELMAR.sound. Each way out calls onStarted exactly once, with an empty
// handle when nothing plays; the popups' buttons rely on this to act and close.
void playNow(const std::string& name, const std::shared_ptr<SoundOptions>& playOptions, const OnSoundStarted& onStarted) {
    const auto started = [&](engine::audio::Channel channel) {
        if (onStarted) onStarted(channel);
    };
    // A name seen for the first time gets an entry of 0 here.
    auto& count = soundCounts()[name];
    // Over the limit the play is dropped without a log line. With a limit of 3, a fourth request
    // while three plays are unfinished stops here and leaves the count at 3.
    if (count >= props.maxSoundsOfSameType) return started({});

    auto* audio = installed().platform.audio;
    const auto effect = VELMAR.sounds.find(name);
    if (!audio || effect == VELMAR.sounds.end() || !effect->second) {
        log.error("Sound {} cannot play: not loaded", name);
        return started({});
    }
    engine::audio::PlayOptions play;
    play.channel = playOptions->channel;
    play.loops = playOptions->loops;
    play.fadeInMs = playOptions->fadeIn;
    play.volume = playOptions->volume.value_or(1.0);
    // The callback shares ownership of the options record, so the record outlives the caller's own
    // reference until the play completes.
    play.onComplete = [name, playOptions](const engine::audio::PlayEnd& end) {
        auto& c = soundCounts()[name];
        // The count may have been cleared by resetSoundCounts while the sound was playing; the
        // test keeps a late completion from taking it to -1.
        if (c > 0) --c;
        if (playOptions->onComplete) playOptions->onComplete(end);
    };
    // Counted before the play is requested, so a completion finds its own place to give back.
    ++count;
    const auto channel = audio->play(effect->second, std::move(play));
    if (!channel) {
        // Nothing plays, so nothing will complete: it must not hold a place in the count.
        auto& c = soundCounts()[name];
        if (c > 0) --c;
        // Every channel busy in a crowded moment skips the sound; a device fault the audio service logs itself.
        log.info("Sound {} could not start", name);
        return started({});
    }
    // Written before started() runs, so the callback already sees the channel in the record.
    playOptions->channel = channel.index;
    log.debug("Playing Sound {}, channel {}", name, channel.index);
    started(channel);
}

// Makes an image open a popup with its description when tapped. The file name is taken by value
// because the handler outlives this call.
void attachDescriptionTap(const std::shared_ptr<engine::Image>& image, std::string file) {
    auto* touch = installed().platform.touch;
    if (!touch) {
        log.error("imgDesc {}: no touch manager", file);
        return;
    }
    struct Tap {
        bool armed = false;
        engine::Vec2 start;
    };
    // A lambda's captures are const unless it is mutable, so the state that changes between touch
    // events sits behind a shared pointer.
    auto tap = std::make_shared<Tap>();
    touch->registerTouch(image, [tap, file = std::move(file)](const engine::TouchEvent& event) {
        switch (event.phase) {
        case engine::TouchPhase::Began:
            tap->armed = true;
            tap->start = {event.x, event.y};
            return false;
        case engine::TouchPhase::Moved:
            // The distance is taken from the start, not from the last event, so slow drifting adds
            // up. Once disarmed, moving back does not arm the tap again.
            if (std::abs(event.x - tap->start.x) > tapSlop || std::abs(event.y - tap->start.y) > tapSlop) {
                tap->armed = false;
            }
            return false;
        case engine::TouchPhase::Ended:
            if (!tap->armed) return false;
            tap->armed = false;
            {
                popup_trovana::SimplePopupParams params;
                params.desc = VELMAR.l(file);
                params.multiline = true;
                params.fontSize = 10;
                popup_trovana::simplePopup(std::move(params));
            }
            // Only a finished tap reports the touch as handled; the other phases return false, and
            // so does a touch that drifted.
            return true;
        case engine::TouchPhase::Cancelled:
            break;
        }
        tap->armed = false;
        return false;
    });
}

} // namespace

// ---- the platform ----

void installMedia(engine::Runtime& runtime, engine::audio::AudioService* audio) {
    uninstallMedia(); // the old text input goes before the new one hooks into the runtime
    MediaPlatform platform;
    platform.touch = &runtime.touch();
    platform.stage = runtime.stage();
    platform.animator = runtime.spriteAnimator();
    platform.audio = audio;
    platform.events = &runtime.events();
    platform.textInput = engine::ui::TextInput::create(runtime.frameHooks(), runtime.touch());
    installMedia(std::move(platform));
    // The runtime and the hook are set after the inner installMedia, because that call resets the
    // whole record and would wipe them.
    auto& state = installed();
    state.runtime = &runtime;
    // The hook runs the completion callbacks, and with them the lowering of the sound counts. It
    // holds a plain pointer to the audio service, hence the lifetime rule on installMedia.
    if (audio) state.pollHook = runtime.addPollHook([audio] { audio->update(); });
}

void installMedia(MediaPlatform platform) {
    uninstallMedia();
    installed().platform = std::move(platform);
}

void uninstallMedia() {
    auto& state = installed();
    // The hook goes first: resetting the record would lose the id needed to remove it. Calling
    // this with nothing installed is harmless, which lets both installers begin with it.
    if (state.runtime && state.pollHook) state.runtime->removePollHook(*state.pollHook);
    state = Installed{};
}

const MediaPlatform& mediaPlatform() { return installed().platform; }

const std::shared_ptr<engine::AssetStore>& mediaAssets() {
    const auto& own = installed().platform.assets;
    return own ? own : gameAssets();
}

// ---- names ----

const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names = {
        "bow_release", "thunder", "fireball_flyover", "gold_drop", "gold_pickup", "poison_sound", "ice_sound",
        "achievement_earned", "fanfare", "enter_shop", "menu_click", "fireball-hit", "missile_hit",
        "fireball_hit", "toggle", "ice_rock_drop", "creature_death", "creature_attack", "creature_walk",
        "skeleton_death", "skeleton_attack", "devil_death", "devil_attack", "dragon_death", "dark_boss_death",
        "dark_boss_attack", "dark_boss_charge", "worm_death", "worm_attack", "knight_death", "knight_attack",
        "tap", "chime", "runner_death", "ice_monster_death", "ice_monster_attack", "fence_stage_1",
        "fence_stage_2", "entanglement_stage_1", "entanglement_stage_2", "wall_stage_1", "wall_stage_2",
        "wall_with_damage_stage_1", "wall_with_damage_stage_2", "chain_lightning", "dark_boss_walk", "blaze",
        "freeze", "superspell_ice_flyby", "superspell_ice_poison_hit", "superspell_fire", "wall_repair",
        "hammer_fall", "speed_up"};
    return names;
}

const std::vector<std::string>& musicNames() {
    static const std::vector<std::string> names = {"shop", "main_menu", "win", "single_game_over", "war_1", "war_2"};
    return names;
}

// ---- sheets ----

std::string fontCharacter(std::string_view fileName) {
    // Without a dot, find gives npos and the whole name is kept. One trailing underscore goes, so
    // "__.png" gives "_".
    std::string_view name = fileName.substr(0, fileName.find('.'));
    if (!name.empty() && name.back() == '_') name.remove_suffix(1);
    return std::string(name);
}

bool loadSheets() {
    VELMAR.staticImageSheet = loadSheet("imagesheet_static", false);
    VELMAR.bitmapFontSheet = loadSheet("animation_font", true);
    return VELMAR.staticImageSheet.img && VELMAR.bitmapFontSheet.img;
}

// ---- sounds and music ----

void soundsLoad() {
    soundsRemove();
    auto* audio = installed().platform.audio;
    for (const auto& name : soundNames()) {
        log.debug("Adding sound: {}", name);
        // The names are still logged without an audio service, but no entry is made, so a later
        // play reports the sound as not loaded.
        if (!audio) continue;
        if (auto effect = audio->loadSound(mediaAssets()->resolve(name + "_sfx.ogg"))) VELMAR.sounds[name] = effect;
    }
}

void soundsRemove() {
    for (const auto& entry : VELMAR.sounds) log.debug("Removing sound: {}", entry.first);
    VELMAR.sounds.clear();
}

void musicLoad() {
    musicRemove();
    auto* audio = installed().platform.audio;
    levelMusic.clear();
    for (const auto& name : musicNames()) {
        log.debug("Adding music: {}", name);
        // Done before the audio test, so a silent program still knows its battle music: of the six
        // names, "war_1" and "war_2" match.
        if (name.find("war_") != std::string::npos) levelMusic.push_back(name);
        if (!audio) continue;
        if (auto stream = audio->loadStream(mediaAssets()->resolve(name + "_music.mp3"))) VELMAR.musics[name] = stream;
    }
}

void musicRemove() {
    for (const auto& entry : VELMAR.musics) log.debug("Removing music: {}", entry.first);
    VELMAR.musics.clear();
}

int unfinishedPlays(std::string_view name) {
    const auto& counts = soundCounts();
    const auto it = counts.find(name);
    // Uses find rather than the index operator, so asking about a name adds no entry.
    return it == counts.end() ? 0 : it->second;
}

void resetSoundCounts() { soundCounts().clear(); }

// ---- the services on VELMAR ----

std::shared_ptr<engine::Image> VelmarNamespace::img(std::string_view file) const {
    const auto& sheet = staticImageSheet.img;
    const auto index = sheet ? sheet->frameIndex(file) : std::nullopt;
    // A missing sheet and an unknown frame end the same way: the caller gets a square of
    // placeholderSize, never null, and can insert and place it as usual.
    if (!index) {
        log.error("Frame not found for name: {}", file);
        auto image = engine::Image::create(engine::Bitmap::placeholder(placeholderSize, placeholderSize),
                                           placeholderSize, placeholderSize);
        image->name = std::string(file);
        return image;
    }
    auto image = engine::Image::fromSheet(sheet, *index);
    image->name = std::string(file);
    return image;
}

std::shared_ptr<engine::Image> VelmarNamespace::img(std::string_view file, float width, float height) const {
    auto image = engine::Image::create(*mediaAssets(), file, width, height);
    image->name = std::string(file);
    return image;
}

ImgInfo VelmarNamespace::imgInfo(std::string_view file, const engine::SheetDescription& description) const {
    ImgInfo out;
    const auto& info = staticImageSheet.description.frameInfo;
    const auto it = info.find(std::string(file));
    if (it == info.end()) {
        log.error("Frame not found for name: {}", file);
        return out;
    }
    out.index = it->second;
    // Positions count from 1 while the vector counts from 0: index 3 reads frames[2]. Index 12
    // against a description of 10 frames keeps the index but gives no frame.
    if (out.index >= 1 && out.index <= description.spriteInfo.frames.size()) {
        out.frame = description.spriteInfo.frames[out.index - 1];
    }
    return out;
}

std::shared_ptr<engine::Image> VelmarNamespace::imgDesc(std::string_view file) const {
    auto image = img(file);
    attachDescriptionTap(image, std::string(file));
    return image;
}

std::shared_ptr<engine::Image> VelmarNamespace::imgDesc(std::string_view file, float width, float height) const {
    auto image = img(file, width, height);
    attachDescriptionTap(image, std::string(file));
    return image;
}

std::shared_ptr<engine::Sprite> VelmarNamespace::font(std::string_view character) const {
    const auto& info = bitmapFontSheet.description.frameInfo;
    // An unknown character is logged and shown as the sheet's first frame, so a text keeps its
    // number of glyphs.
    std::size_t frame = 1;
    if (const auto it = info.find(std::string(character)); it != info.end()) {
        frame = it->second;
    } else {
        log.error("Frame not found for name: {}", character);
    }
    engine::SpriteSequence sequence;
    sequence.name = "Alphabet";
    sequence.start = frame;
    // A sequence of one frame: the sprite stands still on its character.
    sequence.count = 1;
    sequence.time = 100;
    sequence.loopCount = 0;
    return engine::Sprite::create(animator(), bitmapFontSheet.img, {sequence});
}

void VelmarNamespace::sound(std::string_view name, std::shared_ptr<SoundOptions> playOptions,
                            OnSoundStarted onStarted) const {
    // The switch is read at the call, not when the timer fires. With sounds off the callback still
    // runs, at once and with an empty handle, so code waiting for it goes on.
    if (!options.sound) {
        if (onStarted) onStarted({});
        return;
    }
    // A fresh record for each call, since playNow writes the channel into it.
    if (!playOptions) playOptions = std::make_shared<SoundOptions>();
    // The name is copied into a string because the caller's view may be gone when the timer fires.
    // The play therefore starts after this method has returned, and its channel is known only
    // through onStarted.
    tnt.newTimer(1, [key = std::string(name), playOptions, onStarted = std::move(onStarted)] {
        playNow(key, playOptions, onStarted);
    });
}

// Unlike sound, this starts the stream during the call, has no limit of equal plays, and leaves
// the caller's options unchanged; the channel comes back in the result.
std::optional<MusicPlay> VelmarNamespace::music(std::string_view name, const SoundOptions& playOptions) const {
    if (!options.music) return std::nullopt;
    auto* audio = installed().platform.audio;
    const auto it = musics.find(std::string(name));
    if (!audio || it == musics.end() || !it->second) {
        log.error("Music {} cannot play: not loaded", name);
        return std::nullopt;
    }
    engine::audio::PlayOptions play;
    play.channel = playOptions.channel;
    play.loops = playOptions.loops;
    play.fadeInMs = playOptions.fadeIn;
    play.volume = playOptions.volume.value_or(1.0);
    play.onComplete = playOptions.onComplete;
    const auto channel = audio->play(it->second, std::move(play));
    if (!channel) {
        log.error("Music {} could not start", name);
        return std::nullopt;
    }
    log.debug("Playing music {} on channel {}", name, channel.index);
    return MusicPlay{channel, it->second};
}

} // namespace velmar
