#pragma once
// What a call to a static Java method reports back, whichever side answered it.

namespace eng {

/// Whether a class and a method of it (with that exact signature) exist.
enum class JavaLookup { Found, MissingClass, MissingMethod };

/// Outcome of a call: whether the method was found (and so called), and what it returned
/// (always false for a void method, one that was not found, or one that threw).
struct JavaCall {
    JavaLookup lookup = JavaLookup::MissingClass;
    bool value = false;

    bool found() const { return lookup == JavaLookup::Found; }
};

}  // namespace eng
