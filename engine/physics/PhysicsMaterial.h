#pragma once
// Surface properties of a shape. Density is mass per square metre (one metre is 32 points);
// restitution 1 is a perfectly elastic bounce, friction 0 a frictionless surface.

namespace eng {

struct PhysicsMaterial {
    float density = 1.f;
    float restitution = 0.f;
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
};

}  // namespace eng
