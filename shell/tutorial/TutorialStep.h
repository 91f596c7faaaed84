#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"
#include "shell/tutorial/TutorialUIElementSettings.h"

namespace tolvanne {

// A procedure of a registered client: its id and the name it offered the procedure under.
struct ClientData {
    std::int32_t clientID = 0;
    std::string procedureName;
    TOLVANNE_RECORD(ClientData, clientID, procedureName)
};

// An event of a registered trigger, by its id and the name of the subscription.
struct TriggerData {
    std::int32_t clientID = 0;
    std::string procedureName;
    TOLVANNE_RECORD(TriggerData, clientID, procedureName)
};

// One tutorial step, a content file under Tutorial/ named after the asset. The follow-up step is
// named in the file and resolved to its asset when the step is loaded.
class TutorialStep : public engine::DataAsset {
public:
    static constexpr const char* kFolder = "Tutorial/";
    // Starting the step of this id sends the attribution event "tutorial_complete".
    static constexpr std::int32_t kCompletionStepID = 999;

    // A linear step's id equals its index in the linear list: the saved position is that index.
    std::int32_t id = 0;
    TutorialPointerSettings pointerSettings;
    TutorialVignetteSettings vignetteSettings;
    TutorialTextCloudSettings textCloudSettings;
    float autoEndAfterSeconds = 0;
    bool endOnScreenTap = false;
    float endOnScreenTapDelayInSeconds = 0;
    bool skipOnLoading = false;
    engine::Ref<TutorialStep> stepToTrigger;
    std::vector<ClientData> onStartClients;
    std::vector<ClientData> onEndClients;
    // Non-linear steps only; a client id of 0 or less means none.
    TriggerData stepStartTrigger;
    TriggerData stepEndTrigger;
    bool nonLinear = false;
    bool ignoreSaving = false;
    bool showTapToContinueText = false;

    // The step of that name: the one already loaded, or read from its content file together with
    // the steps its follow-ups name. Null, with an error line, when the file is missing or
    // unreadable; a follow-up that fails to load is left empty (with its own error line).
    static TutorialStep* Load(std::string_view name);

    // Fills the fields from a step's JSON text (follow-up through Load); false with an error
    // line when the text is not a step record, and the fields stay as they were.
    bool Read(std::string_view json);
};

}  // namespace tolvanne
