#include "game/services/SaveStatusNotice.h"

#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/KeyValueStore.h"
#include "game/services/NoticeLabel.h"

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
    if (!store || !director || !director->getRunningScene())
        return;
    const bool failing = store->saveFailing();
    if (failing == failing_)
        return;
    failing_ = failing;
    NoticeLabel::show(director->getRunningScene(), failing ? kFailingText : kSavedAgainText);
}
