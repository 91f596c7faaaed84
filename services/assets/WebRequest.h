/*
 * Carries one HTTP request from setup to answer. A caller obtains an instance from Create, sets
 * its properties and handlers, then calls Send. The response accessors lock and return copies, so
 * they can be called while the worker stores the result.
 */
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/assets/IWebRequestPayload.h"
#include "services/assets/WebResponse.h"
#include "services/base/AtomicEvent.h"

namespace Palvorn::Assets {

// A general HTTP request with headers, a payload and a text response, answered on a worker
// thread; its events fire there or, with DispatchEventsInMainThread, through the main-thread queue.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::atomic<bool> DispatchEventsToMainThreadByDefault;
    // Headers the platform sets through request properties rather than the header collection.
    static const std::vector<std::string>& RestrictedHeaders();
    static bool IsRestrictedHeader(std::string_view name);

    static std::shared_ptr<WebRequest> Create(std::string url);
    static std::shared_ptr<WebRequest> Create(std::string url, std::shared_ptr<IWebRequestPayload> payload);

    std::string FullUrl() const;
    // Set before Send.
    void SetRequestHeader(const std::string& name, const std::string& value);
    void Send();
    void Send(std::function<void(WebRequest&)> callback);
    // Marks a sent request as cancelled; the outcome is then reported through Failed.
    void Abort();
    std::optional<std::string> GetResponseHeader(std::string_view name) const;

    // Exactly one of Succeeded and Failed is raised per answer, then Executed, then the Send
    // callback. Add handlers before Send, as one added after the raise is not called for that
    // answer.
    AtomicEvent<> Succeeded;
    AtomicEvent<> Failed;
    AtomicEvent<> Executed;

    const std::string& Url() const { return url_; }
    std::string ContentType;
    std::string Method;
    int Timeout = 10000;
    std::string Authorization;
    std::atomic<bool> DispatchEventsInMainThread = false;
    bool AutomaticDecompression = false;
    const std::shared_ptr<IWebRequestPayload>& Payload() const { return payload_; }
    bool Sent() const { return sent_; }
    // True for failures too, once the worker has stored the outcome.
    bool HasResponse() const;
    std::optional<WebResponse> Response() const;

private:
    WebRequest(std::string url, std::shared_ptr<IWebRequestPayload> payload);
    void Finish(WebResponse response, std::vector<std::pair<std::string, std::string>> headers);
    void Execute(const AtomicEvent<>& event);

    std::string url_;
    std::shared_ptr<IWebRequestPayload> payload_;
    std::vector<std::pair<std::string, std::string>> customHeaders_;
    // Emptied when the answer is delivered.
    std::function<void(WebRequest&)> sendCallback_;
    bool sent_ = false;
    // Atomic because Abort writes it while the worker may read it.
    std::shared_ptr<std::atomic<bool>> aborted_ = std::make_shared<std::atomic<bool>>(false);
    // Guards response_ and responseHeaders_ only; the other members are set up before Send.
    mutable std::mutex mutex_;
    std::optional<WebResponse> response_;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
};

}  // namespace Palvorn::Assets
