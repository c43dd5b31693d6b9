#include "game/services/SaveStatusNotice.h"

#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TransitionFade.h"
#include "engine/platform/KeyValueStore.h"
#include "game/services/NoticeLabel.h"

namespace {

// Where the player sees a notice for its whole time: the top of the stack, so a scene change
// asked for this frame is already taken into account, and during a fade the scene it fades
// into; a notice on the fade itself would be neither drawn nor kept once the fade ends. Null
// when there is no such scene yet.
eng::Scene* noticeScene(const eng::Director& director) {
    eng::Scene* top = director.getTopScene();
    if (auto* fade = dynamic_cast<eng::TransitionFade*>(top))
        return fade->getInScene();
    return top;
}

}  // namespace

SaveStatusNotice::SaveStatusNotice() {
    if (eng::Director* director = eng::services().director)
        director->getScheduler()->scheduleUpdate(this, 0, false, [this](float) { check(); });
}

SaveStatusNotice::~SaveStatusNotice() {
    if (eng::Director* director = eng::services().director)
        director->getScheduler()->unscheduleUpdate(this);
}

void SaveStatusNotice::check() {
    eng::KeyValueStore* store = eng::services().store;
    eng::Director* director = eng::services().director;
    eng::Scene* scene = director ? noticeScene(*director) : nullptr;
    if (!store || !scene)
        return;
    const bool failing = store->saveFailing();
    if (failing == failing_)
        return;
    failing_ = failing;
    NoticeLabel::show(scene, failing ? kFailingText : kSavedAgainText);
}
