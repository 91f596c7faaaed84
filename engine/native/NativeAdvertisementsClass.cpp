/*
 * Serves one shared component that reports the advertising id to a listener. A caller gets the
 * component, sets a listener on it and then asks for the info; the answer arrives later from a
 * bridge worker. The order matters, since asking without a listener throws.
 */
#include "engine/native/NativeAdvertisementsClass.h"

#include <mutex>

#include "engine/native/JavaProxy.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"

namespace engine {
namespace {

class NativeAdvertisementsObject : public NativeObject {
public:
    NativeAdvertisementsObject() : NativeObject(NativeAdvertisementsClass::ClassName) {}
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "setListener" && args.size() == 1) {
            // Replaces the earlier listener; an argument that is not a listener empties the slot,
            // and the next request throws.
            listener_.Set(args[0]);
            return std::monostate{};
        }
        if (methodName == "determineAdvertisingInfo" && args.empty()) {
            const auto listener = listener_.Get();
            if (!listener) throw JavaException("java.lang.IllegalStateException: no listener set");
            // The listener is captured at the request, so replacing it later doesn't redirect an
            // answer under way. The device values are read when the worker runs, after the
            // latency.
            NativeBridge::RunInBackground(
                [listener] {
                    listener->Invoke("onAdvertisingIdentifierStatusReceived",
                                     {NativeDevice::AdvertisingId(), NativeDevice::AdIdError(),
                                      NativeDevice::AdTrackingLimited()});
                },
                NativeDevice::AnswerLatency());
            return std::monostate{};
        }
        return NativeObject::Call(methodName, args);
    }

private:
    ListenerSlot listener_;
};

}  // namespace

NativeAdvertisementsClass::NativeAdvertisementsClass()
    : NativeClass(ClassName), instance_(std::make_shared<NativeAdvertisementsObject>()) {}

JavaValue NativeAdvertisementsClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    // Every caller shares this object, and with it the listener slot.
    if (methodName == "getInstance" && args.empty()) return instance_;
    return NativeClass::CallStatic(methodName, args);
}

}  // namespace engine
