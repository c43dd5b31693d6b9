#pragma once
// The shop, pushed over the menu or the play scene: a banner, two tabs (skin cards and coins),
// a back button, and the listener that credits coins earned by a rewarded ad.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/EventListenerCustom.h"
#include "engine/core/Layer.h"

namespace eng {
class LayerMultiplexer;
class MenuItemSprite;
class Scene;
}  // namespace eng

class ShopMain : public eng::Layer {
  public:
    /// A new scene with the background and a shop layer; the caller pushes it without a
    /// transition. Null only when the engine cannot build the layer. Until the shop's sheet is
    /// loaded, the scene holds the background alone, starts loading the sheet in the background
    /// and gets its layer in the update after the sheet arrives (TextureCache::addImageAsync's
    /// fixed delay).
    static eng::Scene* createScene();
    /// An autoreleased, initialised layer, or null.
    static ShopMain* create();

    ShopMain() = default;
    ~ShopMain() override;

    /// Builds the particles, banner, tabs, buttons and the reward listener; false only when the
    /// base layer cannot be initialised.
    bool init() override;

    /// Press handler of both tab buttons; the sender's tag (0 skins, 1 coins) names the tab.
    void menuCallback(eng::Ref* sender);
    /// Back button: drops every "reward_user_shop" listener and pops the shop; ignored once the
    /// shop is no longer on top of the stack.
    void backCallBack();
    /// Credits 5 coins to the saved balance and shows the coin animation at the centre.
    void rewardAfterWatchAdFromShop();

    /// Visible size in design points, taken when the layer was built.
    eng::Size visibleSize;
    /// The two tabs, index 0 skins and 1 coins; a child named "layers".
    eng::LayerMultiplexer* tabLayers = nullptr;
    /// The skin-tab button, tag 0.
    eng::MenuItemSprite* itemTabButton = nullptr;
    /// The coin-tab button, tag 1.
    eng::MenuItemSprite* coinTabButton = nullptr;

  private:
    // Adds a new shop layer to `scene`; false when none can be made.
    static bool addLayerTo(eng::Scene* scene);

    // Kept so the destructor can drop it should the shop go without its back button (the
    // handler points at this layer).
    eng::RefPtr<eng::EventListenerCustom> rewardListener;
};
