#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/haptics/HapticsVibration.h"
#include "engine/io/JsonRecord.h"
#include "framework/presentation/haptics/TapticsVibrationType.h"
#include "framework/save/ISaveLoadingClientLocal.h"
#include "framework/save/SaveLoadProxy.h"

namespace tolvanne {

// Plays haptic patterns and plain vibrations unless the player switched haptics off. The switch
// is a local save module; a new player starts with haptics off.
class VibrationsController : public engine::MonoSingleton<VibrationsController>,
                             public ISaveLoadingClientLocal {
public:
    enum class VibrationType { Small = 0, Big = 1 };

    struct PersistentData {
        bool isMuted = true;
        TOLVANNE_RECORD(PersistentData, isMuted)
    };

    // Editor fields.
    engine::Ref<engine::HapticsVibration> vibration;
    engine::Ref<SaveLoadProxy> saveLoadProxy;

    // True when haptics are on.
    static engine::Event<bool>& onSettingsLoaded();

    static void TapticVibrate(TapticsVibrationType vibrationType);
    static void Vibrate(VibrationType type);
    // True without a controller: nothing plays then.
    static bool IsMuted();
    // The change is saved with a local save request of its own.
    static void SetIsMuted(bool muted);

    // ISaveLoadingClientLocal
    void CaptureLocalState(std::string& buffer) override;
    void RecreateLocalState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateLocal() override;
    // Refused for a field of the wrong type.
    std::optional<std::string> RefuseLocalRecord(std::string_view data) override;

    std::string typeName() const override { return "VibrationsController"; }

private:
    PersistentData persistentData;
};

}  // namespace tolvanne
