#pragma once
// Every file the game loads by name, spelled once: the game loads them from here, the asset
// generator writes them under these names and its tests check that each is there. (The frames
// inside the sprite sheets are named where they are drawn and used.) Header only, so the
// generator can share it without linking the game.

namespace AssetNames {

/// A sprite sheet: the property list and its texture, both named from `stem`.
struct Sheet {
    const char* stem;
    const char* plist;
    const char* texture;
};

/// The board cells' sheet.
inline constexpr Sheet kBlockSheet{"rectange", "rectange.plist", "rectange.pvr.ccz"};
/// The sheet of the menus and the play screen, loaded by the loading screen.
inline constexpr Sheet kMenuSheet{"home_page", "home_page.plist", "home_page.pvr.ccz"};
/// The shop's sheet, loaded when the shop first opens.
inline constexpr Sheet kShopSheet{"shop_image", "shop_image.plist", "shop_image.pvr.ccz"};
inline constexpr Sheet kSheets[] = {kBlockSheet, kMenuSheet, kShopSheet};

/// Picture files outside the sheets.
inline constexpr const char* kLoadingBackground = "loading_1.png";
inline constexpr const char* kLoadingSpinner = "loading_2.png";
inline constexpr const char* kCoinButton = "coins_blue.png";
/// The lattice over the play screen and under the pause and game-over screens, a picture file
/// of its own (no sheet), which the loading screen registers as the sprite frame
/// kPlayBackgroundFrame.
inline constexpr const char* kPlayBackground = "bg_image.pvr.ccz";
inline constexpr const char* kPlayBackgroundFrame = "bg_image.png";
inline constexpr const char* kPictureFiles[] = {kLoadingBackground, kLoadingSpinner, kCoinButton,
                                                kPlayBackground};

/// The window's icon, the program's own drawn at 128 px.
inline constexpr const char* kWindowIcon = "window_icon.png";

/// Particle files.
inline constexpr const char* kBackgroundParticles = "background_particle.plist";
inline constexpr const char* kBlockParticles = "block_particle2.plist";
inline constexpr const char* kAllClearParticles = "allClear_particle.plist";
inline constexpr const char* kItemParticles = "item_particle.plist";
inline constexpr const char* kParticleFiles[] = {kBackgroundParticles, kBlockParticles,
                                                 kAllClearParticles, kItemParticles};

/// The music track and the sound effects.
inline constexpr const char* kMusic = "audio/game_bgm.mp3";
inline constexpr const char* kClick = "audio/click.mp3";
inline constexpr const char* kClick2 = "audio/click2.mp3";
inline constexpr const char* kClick3 = "audio/click3.mp3";
inline constexpr const char* kCoinSound = "audio/coin.mp3";
inline constexpr const char* kBlockSound = "audio/block.mp3";
inline constexpr const char* kGameOverSound = "audio/game_over.mp3";
inline constexpr const char* kAllClearSound = "audio/all_clear.mp3";
inline constexpr const char* kThreeClearSound = "audio/three_clear.mp3";
inline constexpr const char* kSelectSound = "audio/select.mp3";
inline constexpr const char* kEffects[] = {kClick,         kClick2,          kClick3,
                                           kCoinSound,     kBlockSound,      kGameOverSound,
                                           kAllClearSound, kThreeClearSound, kSelectSound};

/// The two typefaces.
inline constexpr const char* kBoldFont = "fonts/MontserratAlternates-Bold.ttf";
inline constexpr const char* kRegularFont = "fonts/MontserratAlternates-Regular.ttf";
inline constexpr const char* kFonts[] = {kBoldFont, kRegularFont};

}  // namespace AssetNames
