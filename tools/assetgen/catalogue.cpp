/*
 * Holds the tables of asset names and sizes, and turns a sheet name into the ordered list of its
 * frames. Most lists come from a numbering rule: animationFrames matches the sheet name, then
 * expands a range through run and numbered, and resizes single frames where they differ. Lists for
 * the dark boss and the enemies are built from DARK_BOSS_BLOCKS and ENEMY_KINDS, so a changed row
 * there changes the frames as well. The tables are filled during static initialisation, so
 * initialisers elsewhere in the program cannot count on them.
 */
#include "tools/assetgen/catalogue.hpp"

#include <cstdio>

namespace assetgen {

namespace {
constexpr Placement F = Placement::StaticFrame;
constexpr Placement I = Placement::ImageFile;
// S rows give 0 x 0 as the size and repeat the file name without its extension in the last field.
constexpr Placement S = Placement::SheetImage;
// The A row names the sheet that its frame lies on: hero_01.png is the first frame of the hero
// list, 50 x 50 both here and in animationFrames, so the two sizes have to change together.
constexpr Placement A = Placement::SheetFrame;
}  // namespace

// clang-format off
const std::vector<ImageName> IMAGE_NAMES = {
    // Sheet images and a frame named by file name.
    {"imagesheet_static.png", S, 0, 0, "imagesheet_static"},
    {"animation_font.png", S, 0, 0, "animation_font"},
    {"animation_hero.png", S, 0, 0, "animation_hero"},
    {"animation_dark_boss.png", S, 0, 0, "animation_dark_boss"},
    {"hero_01.png", A, 50, 50, "animation_hero"},

    // Splash and full-screen backgrounds.
    {"Default.jpg", I, 380, 570, ""},
    {"background_grass.jpg", I, 360, 570, ""},
    {"blank_loading.jpg", I, 360, 570, ""},
    {"achievements_background.jpg", I, 360, 570, ""},
    {"armory_shop_bg.jpg", I, 360, 570, ""},
    {"magic_shop_bg.jpg", I, 360, 570, ""},
    {"shop_choose.jpg", I, 360, 570, ""},
    {"start_screen_background.png", I, 360, 570, ""},
    {"background_end_screen_win.jpg", I, 660, 570, ""},
    {"background_end_screen_loose.jpg", I, 660, 570, ""},

    // Pictures drawn from files at a given size.
    {"start_screen_archer.png", I, 310, 420, ""},
    {"start_screen_smudge.png", I, 32, 128, ""},
    {"start_screen_light.png", I, 164, 164, ""},
    {"last_level.jpg", I, 258, 237, ""},
    {"single4.jpg", I, 208, 311, ""},
    {"single5.jpg", I, 156, 107, ""},
    {"single6.jpg", I, 208, 187, ""},
    {"single8en.jpg", I, 208, 260, ""},
    {"help_hammer.jpg", I, 184, 107, ""},
    {"game_over_panel_mid.jpg", I, 27, 204, ""},
    {"game_over_panel_side.jpg", I, 147, 217, ""},
    {"game_over_looser_pic.jpg", I, 170, 208, ""},
    {"game_over_winner_pic.jpg", I, 170, 208, ""},
    {"credits_gradient.png", I, 360, 24, ""},
    {"top_credits.png", I, 320, 173, ""},
    {"logo.jpg", I, 100, 100, ""},
    {"promo_logo.png", I, 183, 173, ""},
    {"google_play.jpg", I, 67, 25, ""},
    {"info_gradient.png", I, 192, 40, ""},
    {"side_info_war_big.png", I, 193, 120, ""},
    {"side_info_war_small.png", I, 66, 70, ""},
    {"side_info_magic_1.png", I, 192, 210, ""},
    {"side_info_magic_small.png", I, 64, 171, ""},
    {"side_info_ap_small.png", I, 187, 183, ""},
    {"hud_single_bottom_bricks.png", I, 360, 94, ""},
    {"hud_single_bottom.png", I, 360, 100, ""},
    {"hero_shadow.png", I, 50, 50, ""},
    {"aoe_indicator.png", I, 165, 165, ""},
    {"wall_shadow.png", I, 768, 188, ""},
    {"wall_with_damage_shadow.png", I, 768, 188, ""},
    {"gesture_fire_image.png", I, 173, 178, ""},
    {"gesture_poison_image.png", I, 177, 187, ""},
    {"gesture_ice_image.png", I, 228, 157, ""},
    {"gesture_lightning_image.png", I, 106, 315, ""},
    // Achievement card pictures (225 x 297).
    {"1_achievement_bullseye.jpg", I, 225, 297, ""},
    {"2_achievement_war_hero.jpg", I, 225, 297, ""},
    {"3_achievement_slayer.jpg", I, 225, 297, ""},
    {"6_achievement_inquisitor.jpg", I, 225, 297, ""},
    {"10_achievement_poison_soul.jpg", I, 225, 297, ""},
    {"11_achievement_bone_crusher.jpg", I, 225, 297, ""},
    {"14_achievement_apprentice_of_accuracy.jpg", I, 225, 297, ""},
    // The further rows of the achievement table (data/achievements.json).
    {"4_achievement_warlord.jpg", I, 225, 297, ""},
    {"5_achievement_untouchable.jpg", I, 225, 297, ""},
    {"7_achievement_sharpshooter.jpg", I, 225, 297, ""},
    {"8_achievement_iron_guard.jpg", I, 225, 297, ""},
    {"9_achievement_pyromancer.jpg", I, 225, 297, ""},
    {"12_achievement_dragon_slayer.jpg", I, 225, 297, ""},
    {"13_achievement_legend.jpg", I, 225, 297, ""},
    // Bitmap masks: white shows, black hides.
    {"mask_progress_bar_v.png", I, 8, 104, ""},
    {"mask_hud_progress_bar.png", I, 400, 16, ""},
    {"mask_hud_ball.png", I, 32, 64, ""},
    {"resistance_stars_mask.jpg", I, 60, 16, ""},
    {"mask_shop.jpg", I, 200, 176, ""},
    {"mask_credits.jpg", I, 368, 248, ""},

    // Popups.
    {"popup_background.jpg", F, 260, 160, ""},
    {"popup_ok_double_wings.png", F, 112, 40, ""},
    {"popup_ok.png", F, 72, 34, ""},
    {"popup_cancel.png", F, 72, 34, ""},
    // Buttons and plates that carry text.
    {"blank_button.jpg", F, 180, 44, ""},
    {"blank_back.jpg", F, 112, 40, ""},
    {"blank_popup_continue.jpg", F, 100, 36, ""},
    {"blank_game_paused.jpg", F, 240, 60, ""},
    {"blank_achievement_earned.png", F, 230, 44, ""},
    {"blank_achievements_top.png", F, 280, 56, ""},
    {"blank_shop_banner.png", F, 260, 72, ""},
    {"button_center.png", F, 100, 40, ""},
    {"button_left_winged.png", F, 120, 40, ""},
    {"button_right_winged.png", F, 120, 40, ""},
    {"check_button.png", F, 32, 32, ""},
    {"uncheck_button.png", F, 32, 32, ""},
    {"options_top.png", F, 280, 56, ""},
    {"top_credits.png", F, 280, 135, ""},
    {"info_close.png", F, 30, 30, ""},
    {"level_number.png", F, 120, 60, ""},
    {"level_info_wings.png", F, 320, 40, ""},
    {"game_title.png", F, 300, 110, ""},
    {"game_over_divider.png", F, 360, 16, ""},
    {"help.png", F, 40, 40, ""},
    {"credits.png", F, 40, 40, ""},
    {"facebook.jpg", F, 40, 40, ""},
    {"help_arrow_green.png", F, 40, 24, ""},
    {"help_arrow_blue.png", F, 40, 24, ""},
    {"hand.png", F, 36, 44, ""},
    {"hand.png", I, 36, 44, ""},
    {"money_big_bonus.png", F, 48, 40, ""},
    {"points_bonus.png", F, 48, 40, ""},
    {"hammer.png", F, 36, 36, ""},
    {"critical.png", F, 40, 40, ""},
    // Heads-up display.
    {"hud_wood_bar.png", F, 320, 44, ""},
    {"hud_score_bar.png", F, 80, 22, ""},
    {"hud_money_bar.png", F, 60, 22, ""},
    {"hud_life_bar.png", F, 40, 22, ""},
    {"hud_money.png", F, 20, 20, ""},
    {"hud_heart.png", F, 20, 20, ""},
    {"hud_progress_bar.png", F, 300, 8, ""},
    {"hud_progress_bar_green.png", F, 296, 6, ""},
    {"hud_life_ball.png", F, 30, 30, ""},
    {"hud_mana_ball.png", F, 30, 30, ""},
    {"hud_glass.png", F, 30, 30, ""},
    {"hud_gold_ornaments.png", F, 320, 44, ""},
    {"hud_pause_button.png", F, 32, 32, ""},
    {"hud_single_bottom_bricks.png", F, 360, 94, ""},
    {"hud_single_bottom.png", F, 360, 100, ""},
    // Spell buttons and spell pictures.
    {"fire.png", F, 52, 52, ""},
    {"ice.png", F, 52, 52, ""},
    {"lightning.png", F, 52, 52, ""},
    {"poison.png", F, 52, 52, ""},
    {"spell_active_fire.png", F, 64, 64, ""},
    {"spell_active_ice.png", F, 64, 64, ""},
    {"spell_active_lightning.png", F, 64, 64, ""},
    {"spell_active_poison.png", F, 64, 64, ""},
    {"powerspell_indicator.png", F, 72, 72, ""},
    {"aoe_indicator.png", F, 165, 165, ""},
    {"dark_boss_ray.png", F, 320, 12, ""},
    {"dark_boss_ray_bg.png", F, 320, 40, ""},
    {"hero_shadow.png", F, 50, 50, ""},
    // Arrows drawn as still images at high speed levels.
    {"regular_arrow.png", F, 6, 25, ""},
    {"fire_arrow.png", F, 8, 25, ""},
    {"ice_arrow.png", F, 12, 53, ""},
    {"lightning_arrow.png", F, 12, 53, ""},
    {"poison_arrow.png", F, 26, 54, ""},
    // Shop icons, normal and resistant.
    {"fire_shop.png", F, 64, 64, ""},
    {"ice_shop.png", F, 64, 64, ""},
    {"lightning_shop.png", F, 64, 64, ""},
    {"poison_shop.png", F, 64, 64, ""},
    {"damage_shop.png", F, 64, 64, ""},
    {"fire_shop_resist.png", F, 64, 64, ""},
    {"ice_shop_resist.png", F, 64, 64, ""},
    {"lightning_shop_resist.png", F, 64, 64, ""},
    {"poison_shop_resist.png", F, 64, 64, ""},
    {"damage_shop_resist.png", F, 64, 64, ""},
    {"strength_shop.png", F, 64, 64, ""},
    {"defence_shop.png", F, 64, 64, ""},
    {"speed_shop.png", F, 64, 64, ""},
    {"speed_shop2.png", F, 64, 64, ""},
    {"add_archer_shop.png", F, 64, 64, ""},
    {"autofire_shop.png", F, 64, 64, ""},
    {"arcane_shop.png", F, 64, 64, ""},
    {"mana_shop.png", F, 64, 64, ""},
    {"icon_life.png", F, 32, 32, ""},
    {"icon_damage.png", F, 32, 32, ""},
    {"resistance_stars_down.png", F, 52, 12, ""},
    {"resistance_stars_up.png", F, 52, 12, ""},
    // Magic description pictures.
    {"fire_arrow_icon.jpg", F, 40, 40, ""},
    {"ice_arrow_icon.jpg", F, 40, 40, ""},
    {"lightning_arrow_icon.jpg", F, 40, 40, ""},
    {"poison_arrow_icon.jpg", F, 40, 40, ""},
    {"fire_aoe.jpg", F, 40, 40, ""},
    {"ice_aoe.jpg", F, 40, 40, ""},
    {"lightning_aoe.jpg", F, 40, 40, ""},
    {"poison_aoe.jpg", F, 40, 40, ""},
    {"fire_special.jpg", F, 40, 40, ""},
    {"ice_special.jpg", F, 40, 40, ""},
    {"lightning_special.jpg", F, 40, 40, ""},
    {"poison_special.jpg", F, 40, 40, ""},
    {"fire_critical.jpg", F, 40, 40, ""},
    {"ice_critical.jpg", F, 40, 40, ""},
    {"lightning_critical.jpg", F, 40, 40, ""},
    {"poison_critical.jpg", F, 40, 40, ""},
    {"fire_power.jpg", F, 40, 40, ""},
    {"ice_power.jpg", F, 40, 40, ""},
    {"lightning_power.jpg", F, 40, 40, ""},
    {"poison_power.jpg", F, 40, 40, ""},
    // The help page's magic pictures (the same drawings as the shop's, under the help's names).
    {"help_fire_arrow.jpg", F, 40, 40, ""},
    {"help_fire_special.jpg", F, 40, 40, ""},
    {"help_fire_critical.jpg", F, 40, 40, ""},
    {"help_fire_aoe.jpg", F, 40, 40, ""},
    {"help_fire_power.jpg", F, 40, 40, ""},
    {"help_ice_arrow.jpg", F, 40, 40, ""},
    {"help_ice_special.jpg", F, 40, 40, ""},
    {"help_ice_critical.jpg", F, 40, 40, ""},
    {"help_ice_aoe.jpg", F, 40, 40, ""},
    {"help_ice_power.jpg", F, 40, 40, ""},
    {"help_lightning_arrow.jpg", F, 40, 40, ""},
    {"help_lightning_special.jpg", F, 40, 40, ""},
    {"help_lightning_critical.jpg", F, 40, 40, ""},
    {"help_lightning_aoe.jpg", F, 40, 40, ""},
    {"help_lightning_power.jpg", F, 40, 40, ""},
    {"help_poison_arrow.jpg", F, 40, 40, ""},
    {"help_poison_special.jpg", F, 40, 40, ""},
    {"help_poison_critical.jpg", F, 40, 40, ""},
    {"help_poison_aoe.jpg", F, 40, 40, ""},
    {"help_poison_power.jpg", F, 40, 40, ""},
    // Speakers' and enemy kinds' portraits.
    {"avatar_hero.jpg", F, 60, 60, ""},
    {"avatar_armory.jpg", F, 60, 60, ""},
    {"avatar_magic_shop.jpg", F, 60, 60, ""},
    {"avatar_skeleton.jpg", F, 60, 60, ""},
    {"avatar_knight.jpg", F, 60, 60, ""},
    {"avatar_worm.jpg", F, 60, 60, ""},
    {"avatar_devil.jpg", F, 60, 60, ""},
    {"avatar_ice_monster.jpg", F, 60, 60, ""},
    {"avatar_runner.jpg", F, 60, 60, ""},
    {"avatar_creature.jpg", F, 60, 60, ""},
    {"avatar_dragon.jpg", F, 60, 60, ""},
    {"avatar_dark_boss.jpg", F, 60, 60, ""},
    // Achievement card frames.
    {"achievements_card_bronze.png", F, 67, 89, ""},
    {"achievements_card_silver.png", F, 67, 89, ""},
    {"achievements_card_gold.png", F, 67, 89, ""},
    // Particle pictures.
    {"fireball.png", F, 24, 24, ""},
    {"flame.png", F, 32, 32, ""},
    {"swamp.png", F, 40, 40, ""},
    {"ice_tail.png", F, 24, 24, ""},
    {"snow.png", F, 16, 16, ""},
    {"smoke.png", F, 48, 48, ""},
};
// clang-format on

const std::vector<AnimationSheet> ANIMATION_SHEETS = {
    {"chain_lightning", 936, 336}, {"entanglement", 672, 88},    {"fence", 696, 90},
    {"wall", 744, 224},            {"wall_with_damage", 744, 224}, {"fire", 432, 128},
    {"ice", 712, 128},             {"lightning", 676, 256},      {"missile", 194, 64},
    {"fireball", 52, 460},         {"money", 230, 120},          {"hammer", 64, 256},
    {"fire_drawing", 242, 64},     {"up_arrow", 438, 64},        {"left_arrow", 448, 64},
    {"gold_arrow", 448, 64},       {"spawn_button", 248, 108},   {"pbar_circle", 64, 512},
    {"portal", 714, 128},          {"pointing_effect", 92, 64},  {"hero", 742, 64},
    {"regular_arrow", 22, 56},     {"fire_arrow", 26, 128},      {"ice_arrow", 28, 256},
    {"lightning_arrow", 60, 64},   {"poison_arrow", 30, 354},    {"skeleton", 672, 512},
    {"knight", 664, 1024},         {"worm", 658, 512},           {"devil", 670, 1024},
    {"ice_monster", 734, 256},     {"runner", 900, 128},         {"dragon", 662, 1024},
    {"creature", 908, 1024},       {"creature_fire", 904, 1024}, {"creature_ice", 900, 1024},
    {"creature_poison", 904, 1024}, {"dark_boss", 910, 1024},
};

// One row for each kind of enemy, read by findEnemyKind and animationFrames; a new row gets a
// frame list with no further branch. The last flag is set for the creature alone: its variants lie
// on separate sheets (creature, creature_fire, creature_ice and creature_poison), while each other
// kind keeps its variants on one sheet. The dark boss has no row, as its frames follow
// DARK_BOSS_BLOCKS.
const std::vector<EnemyKind> ENEMY_KINDS = {
    {"skeleton", 8, 7, 14, 7, 65, 65, 10, false},     {"knight", 10, 14, 12, 7, 103, 100, 11, false},
    {"worm", 5, 9, 10, 4, 46, 58, 4, false},          {"devil", 11, 9, 12, 10, 75, 85, 15, false},
    {"ice_monster", 5, 8, 8, 4, 50, 50, 11, false},   {"runner", 12, 11, 4, 7, 50, 50, 16, false},
    {"creature", 15, 21, 19, 10, 121, 140, 19, true}, {"dragon", 3, 13, 12, 1, 75, 80, 31, false},
};

// Compares whole names, so creature is found but creature_fire is not, and dark_boss gives null
// too. The pointer leads into ENEMY_KINDS, so the caller must not free it.
const EnemyKind* findEnemyKind(std::string_view name) {
    for (const auto& k : ENEMY_KINDS)
        if (k.name == name) return &k;
    return nullptr;
}

// Frame blocks of the dark boss in list order, 75 frames in all. The count also decides the form
// of the name: a block of 1 has no number, so raising freeze to 2 would turn dark_boss_freeze into
// dark_boss_freeze_01 and dark_boss_freeze_02.
const std::vector<DarkBossBlock> DARK_BOSS_BLOCKS = {
    {"attack", 6},  {"attackFinish", 20}, {"attackRelease", 4}, {"charge1", 3},    {"charge2", 3},
    {"charge3", 2}, {"charge4", 3},       {"charge5", 6},       {"death", 15},     {"movement", 4},
    {"movementEnd", 4}, {"portal", 4},    {"freeze", 1},
};

namespace {

// Joins the prefix, the zero-padded number and the suffix: hero_ with 7 and two digits gives
// hero_07. digits is a least width, so a longer number is written in full and not cut.
std::string numbered(const std::string& prefix, int n, int digits, const std::string& suffix = "") {
    // Sixteen characters hold any 32-bit int with its sign and the closing zero, as long as digits
    // stays below 16.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, n);
    return prefix + buf + suffix;
}

// Both ends of the range are included, and a last below first gives an empty list. All frames get
// the same size; callers correct the odd ones afterwards by index, where index 0 is the frame
// numbered first.
std::vector<AnimationFrame> run(const std::string& prefix, int first, int last, int digits, int w, int h,
                                const std::string& suffix = "") {
    std::vector<AnimationFrame> frames;
    for (int i = first; i <= last; ++i) frames.push_back({numbered(prefix, i, digits, suffix), w, h});
    return frames;
}

// Lists the frames of one enemy sheet. For a multisprite kind, sheet decides which single variant
// is listed. For the others sheet plays no part: the variants follow one another, and the freeze
// frame they share comes last.
std::vector<AnimationFrame> enemyFrames(const EnemyKind& kind, std::string_view sheet) {
    const std::string k(kind.name);
    std::vector<AnimationFrame> frames;
    // Adds the attack, death and movement frames of one variant, in that order. The prefix passed
    // in must already end with an underscore, because the animation name is joined straight to it.
    auto variantBlock = [&](const std::string& variantPrefix) {
        // Matched by index with ENEMY_ANIMATIONS, so the two must keep the same order; a swap
        // would give one animation the frame count of another.
        const int counts[] = {kind.attackFrames, kind.deathFrames, kind.movementFrames};
        for (int a = 0; a < 3; ++a) {
            const std::string prefix = variantPrefix + ENEMY_ANIMATIONS[a] + "_";
            // The ice monster's attack frames alone count from 0 with one digit.
            if (kind.name == "ice_monster" && a == 0) {
                // Three attack frames end in _0, _1 and _2 here, where the other branch gives _01,
                // _02 and _03. The number of frames is the same; only the names differ.
                for (int i = 0; i < counts[a]; ++i)
                    frames.push_back({prefix + std::to_string(i), kind.frameWidth, kind.frameHeight});
            } else {
                // Runs from 1 up to and including the count, so a count of 0 adds nothing.
                for (int i = 1; i <= counts[a]; ++i)
                    frames.push_back({numbered(prefix, i, 2), kind.frameWidth, kind.frameHeight});
            }
        }
    };
    if (kind.multisprite) {
        // The sheet named after the kind holds the bare variant and the freeze frame. Its frames
        // carry the variant although the sheet name does not: creature gives names that start with
        // creature_bare_.
        if (sheet == k) {
            variantBlock(k + "_bare_");
            frames.push_back({k + "_zz_freeze", kind.frameWidth, kind.frameHeight});
        } else {
            // The other sheets have the variant in their own name already: creature_fire gives
            // names that start with creature_fire_. They get no freeze frame, since the kind has
            // just one, on its main sheet.
            variantBlock(std::string(sheet) + "_");
        }
        return frames;
    }
    // The full set is repeated for each variant: 8 attack, 7 death and 14 movement frames make 29
    // a variant, and the freeze frame then adds one for the whole sheet.
    for (const char* variant : ENEMY_VARIANTS) variantBlock(k + "_" + variant + "_");
    frames.push_back({k + "_zz_freeze", kind.frameWidth, kind.frameHeight});
    return frames;
}

}  // namespace

// Gives the frames of a sheet in order, or an empty list for an unknown name. The name comes
// without the animation_ prefix that rows of IMAGE_NAMES use. The fixed sheets are compared by
// whole name, so fire does not catch fire_arrow or fire_drawing.
std::vector<AnimationFrame> animationFrames(std::string_view sheet) {
    const std::string s(sheet);
    // The arguments are the prefix, first and last number, digits, width and height: this is
    // chain_lightning_01 to chain_lightning_06, each 229 x 259.
    if (s == "chain_lightning") return run("chain_lightning_", 1, 6, 2, 229, 259);
    if (s == "entanglement") {
        // The run gives all four frames one size, then f[3], which is entanglement_04, is set to
        // 320 x 52.
        auto f = run("entanglement_", 1, 4, 2, 360, 18);
        f[3].width = 320;
        f[3].height = 52;
        return f;
    }
    // Spelt out because the numbers start at 00 and skip 02, and the four frames have three
    // different sizes.
    if (s == "fence") return {{"fence_00", 360, 18}, {"fence_01", 360, 20}, {"fence_03", 360, 20}, {"fence_04", 320, 48}};
    if (s == "wall") {
        // Frames 01 to 03 stay 360 x 100; wall_04 becomes 320 x 58.
        auto f = run("wall_", 1, 4, 2, 360, 100);
        f[3].width = 320;
        f[3].height = 58;
        return f;
    }
    if (s == "wall_with_damage") {
        // Unlike in the wall sheet, the last frame keeps the width of 360. The heights run 100,
        // 99, 99, 58.
        auto f = run("wall_with_damage_", 1, 4, 2, 360, 100);
        f[1].height = 99;
        f[2].height = 99;
        f[3].height = 58;
        return f;
    }
    if (s == "fire") {
        // Two runs are joined because there is no 05: 01 to 04, then 06 to 11, ten frames in all.
        // From index 4 on, the frame number is therefore the index plus two.
        auto f = run("", 1, 4, 2, 92, 99);
        auto g = run("", 6, 11, 2, 92, 99);
        f.insert(f.end(), g.begin(), g.end());
        return f;
    }
    // Names are bare numbers, as in the fire sheet, so a frame name such as 01 is unique only
    // within its sheet.
    if (s == "ice") return run("", 1, 20, 2, 92, 99);
    // The suffix follows the number here: 01_piorun to 08_piorun.
    if (s == "lightning") return run("", 1, 8, 2, 115, 110, "_piorun");
    // One digit gives missile_1 to missile_9. A tenth frame would be missile_10, with the others
    // left unpadded.
    if (s == "missile") return run("missile_", 1, 9, 1, 20, 42);
    if (s == "fireball") return run("fireball_", 1, 5, 2, 40, 80);
    // The prefix has no underscore, which gives money01 to money10.
    if (s == "money") return run("money", 1, 10, 2, 53, 30);
    if (s == "hammer") return run("hammer_", 1, 6, 2, 49, 44);
    if (s == "fire_drawing") return run("fire", 1, 7, 2, 30, 41);
    // The prefix need not match the sheet name: up_arrow holds upgrade01 to upgrade09, and
    // left_arrow holds arrow01 to arrow09.
    if (s == "up_arrow") return run("upgrade", 1, 9, 2, 36, 40);
    if (s == "left_arrow") return run("arrow", 1, 9, 2, 40, 36);
    // Counts from 0, so 0 to 8 makes nine frames, as many as the two arrow sheets above have from
    // 1 to 9.
    if (s == "gold_arrow") return run("arrow_gold_", 0, 8, 2, 40, 36);
    // Gives monster_button_1-hd to monster_button_3-hd.
    if (s == "spawn_button") return run("monster_button_", 1, 3, 1, 73, 73, "-hd");
    if (s == "pbar_circle") return run("2_", 1, 16, 2, 37, 37);
    if (s == "portal") return run("portal_", 1, 4, 2, 155, 100);
    if (s == "pointing_effect") return run("animation_pointing_effect_", 1, 6, 2, 25, 25);
    if (s == "hero") return run("hero_", 1, 18, 2, 50, 50);
    // A single frame named 1, with neither prefix nor padding.
    if (s == "regular_arrow") return {{"1", 6, 25}};
    if (s == "fire_arrow") return run("strz_ogien", 1, 3, 1, 8, 25, "-hd");
    if (s == "ice_arrow") return run("strz_lod_", 1, 5, 1, 12, 53);
    if (s == "lightning_arrow") return run("strz_elek_", 1, 3, 1, 12, 53);
    if (s == "poison_arrow") return run("poison_arrow_", 1, 7, 1, 26, 54);
    if (s == "dark_boss") {
        std::vector<AnimationFrame> frames;
        // Names join dark_boss_, the block's sequence and a two-digit number, so the first block
        // gives dark_boss_attack_01 to dark_boss_attack_06. The order of the blocks is the order
        // of the frames.
        for (const auto& block : DARK_BOSS_BLOCKS) {
            const std::string prefix = "dark_boss_" + std::string(block.sequence);
            if (block.frames == 1)
                frames.push_back({prefix, 100, 100});
            else
                for (int i = 1; i <= block.frames; ++i) frames.push_back({numbered(prefix + "_", i, 2), 100, 100});
        }
        return frames;
    }
    // Enemy sheets are looked up in the table. A whole-name match is tried first; beyond that,
    // only a multisprite kind accepts a longer name.
    for (const auto& kind : ENEMY_KINDS) {
        if (s == kind.name) return enemyFrames(kind, s);
        // Searching backwards from position 0 tests just the start of the name. The underscore is
        // part of the test, and what follows it goes into the frame names as it stands.
        if (kind.multisprite && s.rfind(std::string(kind.name) + "_", 0) == 0) return enemyFrames(kind, s);
    }
    // An unknown sheet prints no message here; the empty list is the only sign, so callers have to
    // look for it.
    return {};
}

// Pairs each key with its character, 71 in all: the exclamation mark, 26 capitals, 26 small
// letters and 18 Polish letters. The order is the same on each call.
std::vector<GlyphKey> fontGlyphKeys() {
    std::vector<GlyphKey> keys;
    keys.push_back({"!.png", "!"});
    // Capitals end in .psd and small letters in _.psd, so A.psd and a_.psd differ by more than
    // case. The exclamation mark alone ends in .png.
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back({std::string(1, c) + ".psd", std::string(1, c)});
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back({std::string(1, c) + "_.psd", std::string(1, c)});
    // Held as strings because each of these letters takes more than one byte in UTF-8. Capital and
    // small letter must alternate, as the parity test below relies on it.
    const char* polish[] = {"Ó", "ó", "Ą", "ą", "Ć", "ć", "Ę", "ę", "Ł", "ł", "Ń", "ń", "Ś", "ś", "Ź", "ź", "Ż", "ż"};
    // 18 is the length of the list above, so a new pair of letters needs both changed.
    for (int i = 0; i < 18; ++i) {
        const std::string ch = polish[i];
        // An even index is a capital: 0 gives Ó.psd and 1 gives ó_.psd.
        keys.push_back({ch + (i % 2 == 0 ? ".psd" : "_.psd"), ch});
    }
    return keys;
}

// Names carry no extension. Spelling counts: fireball-hit and fireball_hit are two separate
// entries. The views point at string literals, which last as long as the program.
const std::vector<std::string_view> SOUND_EFFECTS = {
    "bow_release", "thunder", "fireball_flyover", "gold_drop", "gold_pickup", "poison_sound", "ice_sound",
    "achievement_earned", "fanfare", "enter_shop", "menu_click", "fireball-hit", "missile_hit", "fireball_hit",
    "toggle", "ice_rock_drop", "creature_death", "creature_attack", "creature_walk", "skeleton_death",
    "skeleton_attack", "devil_death", "devil_attack", "dragon_death", "dark_boss_death", "dark_boss_attack",
    "dark_boss_charge", "worm_death", "worm_attack", "knight_death", "knight_attack", "tap", "chime",
    "runner_death", "ice_monster_death", "ice_monster_attack", "fence_stage_1", "fence_stage_2",
    "entanglement_stage_1", "entanglement_stage_2", "wall_stage_1", "wall_stage_2", "wall_with_damage_stage_1",
    "wall_with_damage_stage_2", "chain_lightning", "dark_boss_walk", "blaze", "freeze", "superspell_ice_flyby",
    "superspell_ice_poison_hit", "superspell_fire", "wall_repair", "hammer_fall", "speed_up",
};

// Listed apart from the sound effects because music is encoded as MP3 and the effects as Ogg
// Vorbis.
const std::vector<std::string_view> MUSIC_STREAMS = {"shop", "main_menu", "win", "single_game_over", "war_1", "war_2"};

}  // namespace assetgen
