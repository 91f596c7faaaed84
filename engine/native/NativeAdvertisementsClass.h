#pragma once
#include "engine/native/NativeObject.h"

namespace engine {

// "com.palvorn.advertisements.NativeAdvertisements": "getInstance" answers the component, which
// takes a listener ("setListener") and, on "determineAdvertisingInfo", answers it once on a
// worker thread by "onAdvertisingIdentifierStatusReceived" (identifier, error text, limit flag).
class NativeAdvertisementsClass : public NativeClass {
public:
    static constexpr const char* ClassName = "com.palvorn.advertisements.NativeAdvertisements";
    NativeAdvertisementsClass();
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;

private:
    std::shared_ptr<NativeObject> instance_;
};

}  // namespace engine
