#pragma once

namespace engine {

class HttpClient;

// The host's HTTP client, for components that make web requests of their own (content bundle
// downloads); null when the host has none (tests set one). Main thread only.
class DefaultHttpClient {
public:
    static HttpClient* Get();
    static void Set(HttpClient* client);
};

}  // namespace engine
