/*
 * Keeps one shared implementation for each Firebase interface, created on the first request and
 * returned on later ones until Reset.
 */
#include "services/bridges/native/FirebaseWrapper.h"

namespace Palvorn::Firebase {
namespace {

template <class T>
std::shared_ptr<T>& Kept() {
    // A separate static exists for each T, so resetting one interface leaves the other in place.
    static std::shared_ptr<T> kept;
    return kept;
}

template <class T>
std::shared_ptr<T> FindOrCreate(const char* missing) {
    auto& kept = Kept<T>();
    // A failed creation leaves the slot null, so the next request searches again.
    if (!kept) kept = CreateFirstImplementation<T>(missing);
    return kept;
}

}  // namespace

std::shared_ptr<IFirebase> FirebaseWrapper::Firebase() {
    return FindOrCreate<IFirebase>("No Firebase implementation found.");
}
void FirebaseWrapper::Reset() {
    Kept<IFirebase>().reset();
}

std::shared_ptr<IFirebaseRemoteConfig> FirebaseRemoteConfigWrapper::FirebaseRemoteConfig() {
    return FindOrCreate<IFirebaseRemoteConfig>("No Firebase Remote Config implementation found.");
}
void FirebaseRemoteConfigWrapper::Reset() {
    Kept<IFirebaseRemoteConfig>().reset();
}

}  // namespace Palvorn::Firebase
