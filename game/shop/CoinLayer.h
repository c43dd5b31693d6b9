#pragma once
// The shop's coin tab: one "+5" button that asks the app for a rewarded ad; the coins arrive
// later through the shop layer's reward listener.

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Ref;
}  // namespace eng

class CoinLayer : public eng::Layer {
  public:
    /// An autoreleased, initialised layer, or null.
    static CoinLayer* create();

    CoinLayer() = default;
    ~CoinLayer() override;

    /// Builds the "+5" button; false only when the base layer cannot be initialised.
    bool init() override;

    /// Touch handler of the "+5" button: clicks on the press, asks for the ad when the finger is
    /// lifted on the button, and shows "Ad is not ready" when none can be shown; ignored while
    /// the shop is not on top.
    void watchRewardAd(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    /// Visible size in design points, taken when the layer was built.
    eng::Size visibleSize;
};
