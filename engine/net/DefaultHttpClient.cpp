/*
 * Stores one client pointer without owning it, so the setter manages its lifetime.
 */
#include "engine/net/DefaultHttpClient.h"

namespace engine {

namespace {
HttpClient* current = nullptr;
}

HttpClient* DefaultHttpClient::Get() {
    return current;
}

void DefaultHttpClient::Set(HttpClient* client) {
    current = client;
}

}  // namespace engine
