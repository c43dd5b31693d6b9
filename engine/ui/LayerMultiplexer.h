#pragma once
// Shows one of several layers at a time. The shown layer is the multiplexer's only child; the
// others are kept (retained) outside the tree. Switching takes the shown layer out without
// clean-up, so it keeps its children, actions and timers, which are paused while it is hidden
// and go on from where they stopped when it is shown again.

#include <vector>

#include "engine/core/Layer.h"

namespace eng {

class LayerMultiplexer : public Layer {
  public:
    /// An autoreleased multiplexer over `layers` (retained; null entries are skipped) showing
    /// the first one.
    static LayerMultiplexer* createWithArray(const std::vector<Layer*>& layers);
    /// Same with the layers as arguments.
    template <class... Layers>
    static LayerMultiplexer* create(Layer* first, Layers*... rest) {
        return createWithArray(std::vector<Layer*>{first, rest...});
    }
    ~LayerMultiplexer() override;

    /// Appends `layer` (retained) to the choices; shown at once when it is the first one.
    void addLayer(Layer* layer);
    /// Shows layer `n` in place of the current one, which is kept with its state. The layer
    /// already shown, or an index out of range (logged), changes nothing.
    void switchTo(int n);
    /// Like switchTo, but the current layer is removed with clean-up and forgotten.
    void switchToAndReleaseMe(int n);
    /// Index of the layer shown, or -1 when there is none.
    int getEnabledLayerIndex() const { return enabled_; }
    /// Number of layers kept, shown or not (released ones count as gone).
    int getLayerCount() const { return static_cast<int>(layers_.size()); }
    /// Layer `n`, or null when out of range or released.
    Layer* getLayer(int n) const;

    bool init() override;

  protected:
    explicit LayerMultiplexer(std::vector<Layer*> layers);

  private:
    template <class T, class... A>
    friend T* createNode(A&&... args);

    bool valid(int n) const;

    std::vector<RefPtr<Layer>> layers_;
    int enabled_ = -1;
};

}  // namespace eng
