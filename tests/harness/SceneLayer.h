#pragma once
// The game's screens are layers on plain scenes: finding one by its type.

#include "engine/core/Scene.h"

/// The first child of `scene` of type T (a screen's layer), or null (also for no scene).
template <class T>
T* layerOf(eng::Scene* scene) {
    if (!scene)
        return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* typed = dynamic_cast<T*>(child))
            return typed;
    }
    return nullptr;
}
