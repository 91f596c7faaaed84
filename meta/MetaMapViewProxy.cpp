/*
 * Forwards each call to the meta map view that is live at that moment. The view is looked up
 * through MetaMapViewController::instance() every time, so no pointer is kept that could outlast
 * it. Map and building calls go to the view itself, while the screen switches go one step further,
 * to the UI controller the view refers to. Registering a completion listener is the exception: it
 * is a static call and needs no live view.
 */
#include "meta/MetaMapViewProxy.h"

#include "meta/MetaMapUIController.h"
#include "meta/MetaMapViewController.h"

namespace tolvanne {

void MetaMapViewProxy::AddOnQuestCompletionSequenceFinishedListener(
    engine::Event<>::Function listener) const {
    MetaMapViewController::AddOnQuestCompletionSequenceFinishedListener(std::move(listener));
}

std::int32_t MetaMapViewProxy::CurrentFurthestMap() const {
    const MetaMapViewController* view = MetaMapViewController::instance();
    return view ? view->currentFurthestMap : 0;
}

void MetaMapViewProxy::CenterOnMap(std::int32_t id) const {
    if (MetaMapViewController* view = MetaMapViewController::instance()) view->CenterOnMap(id);
}

void MetaMapViewProxy::ZoomOutOfBuilding(bool questCompleted, std::int32_t experienceReward) const {
    if (MetaMapViewController* view = MetaMapViewController::instance())
        view->ZoomOutOfBuilding(questCompleted, experienceReward);
}

void MetaMapViewProxy::SetBuildingStyle(std::int32_t map, std::int32_t buildingId,
                                        std::int32_t buildingStyle) const {
    if (MetaMapViewController* view = MetaMapViewController::instance())
        view->SetBuildingStyle(map, buildingId, buildingStyle);
}

void MetaMapViewProxy::SetDefaultCurrentProgressBuildingSprite(std::int32_t mapId,
                                                               std::int32_t buildingId) const {
    if (MetaMapViewController* view = MetaMapViewController::instance())
        view->SetDefaultCurrentBuildingSprite(mapId, buildingId);
}

namespace {

// Two links can be missing, the view and its UIcontroller reference, and either one gives null, so
// the callers below need a single test.
MetaMapUIController* LiveUI() {
    const MetaMapViewController* view = MetaMapViewController::instance();
    return view ? view->UIcontroller.get() : nullptr;
}

}  // namespace

void MetaMapViewProxy::ToggleMetaScreen() const {
    if (MetaMapUIController* ui = LiveUI()) ui->ToggleMetaScreen();
}

void MetaMapViewProxy::ShowQuests(bool isShowedForced) const {
    if (MetaMapUIController* ui = LiveUI()) ui->ShowQuests(isShowedForced);
}

void MetaMapViewProxy::ShowHome(bool isShowedForced) const {
    if (MetaMapUIController* ui = LiveUI()) ui->ShowHome(isShowedForced);
}

}  // namespace tolvanne
