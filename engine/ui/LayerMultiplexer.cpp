/*
 * Keeps a list of retained layers and has at most one of them, the one at enabled_, as a child.
 * Construction only fills the list; init() attaches the first layer, and the switch methods then
 * detach the current layer before attaching the next. Indices are positions in that list and stay
 * stable, because a released layer leaves an empty slot behind.
 */
#include "engine/ui/LayerMultiplexer.h"

#include "engine/platform/Log.h"

namespace eng {

LayerMultiplexer* LayerMultiplexer::createWithArray(const std::vector<Layer*>& layers) {
    return createNode<LayerMultiplexer>(layers);
}

LayerMultiplexer::LayerMultiplexer(std::vector<Layer*> layers) {
    for (Layer* layer : layers) {
        // Skipping nulls shifts later indices: {a, null, b} gives a index 0 and b index 1.
        if (layer)
            layers_.emplace_back(layer);
    }
}

LayerMultiplexer::~LayerMultiplexer() = default;

bool LayerMultiplexer::init() {
    if (!Layer::init())
        return false;
    if (!layers_.empty()) {
        enabled_ = 0;
        addChild(layers_[0].get());
    }
    return true;
}

bool LayerMultiplexer::valid(int n) const {
    // The last test rejects slots emptied by switchToAndReleaseMe.
    return n >= 0 && n < static_cast<int>(layers_.size()) && layers_[n];
}

Layer* LayerMultiplexer::getLayer(int n) const {
    return valid(n) ? layers_[n].get() : nullptr;
}

void LayerMultiplexer::addLayer(Layer* layer) {
    if (!layer)
        return;
    layers_.emplace_back(layer);
    if (enabled_ < 0) {
        enabled_ = static_cast<int>(layers_.size()) - 1;
        addChild(layer);
    }
}

void LayerMultiplexer::switchTo(int n) {
    if (!valid(n)) {
        Log::print(Log::Level::Warn, "ui", "layer multiplexer: no layer %d to show", n);
        return;
    }
    if (n == enabled_)
        return;
    // Without clean-up: the hidden layer keeps its actions and timers, paused until it is
    // shown again (the array keeps it alive meanwhile).
    if (valid(enabled_))
        removeChild(layers_[enabled_].get(), false);
    enabled_ = n;
    addChild(layers_[n].get());
}

void LayerMultiplexer::switchToAndReleaseMe(int n) {
    if (!valid(n)) {
        Log::print(Log::Level::Warn, "ui", "layer multiplexer: no layer %d to show", n);
        return;
    }
    if (n == enabled_)
        return;
    if (valid(enabled_)) {
        removeChild(layers_[enabled_].get(), true);
        // Emptied only after removeChild, which takes its pointer from this slot.
        layers_[enabled_] = nullptr;
    }
    enabled_ = n;
    addChild(layers_[n].get());
}

}  // namespace eng
