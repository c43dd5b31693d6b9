#include "engine/runtime/Application.h"

namespace eng {

namespace {
// The platform glue's handle on the game's application object; set by its constructor.
Application* gInstance = nullptr;
}  // namespace

Application::Application() {
    gInstance = this;
}

Application::~Application() {
    if (gInstance == this)
        gInstance = nullptr;
}

Application* Application::getInstance() {
    return gInstance;
}

}  // namespace eng
