/*
 * Builds an engine request from the properties set by the caller, performs it on the download pool
 * and turns the answer into a WebResponse. Send copies what the transfer needs on the calling
 * thread, so later changes to headers or method do not reach a request already queued. The worker
 * hands its result to Finish, which stores it under the lock, then raises the events and runs the
 * callback.
 */
#include "services/assets/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/net/HttpClient.h"
#include "engine/platform/WorkerPool.h"
#include "services/assets/FileDownloadProcessor.h"
#include "services/assets/UrlEncodedPayload.h"
#include "services/core/host/ThreadUtility.h"
#include "services/logging/Log.h"

namespace Palvorn::Assets {
namespace {

// The size test comes first because std::equal with three iterators reads as many characters of b
// as a holds.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char may hold for bytes
               // above 127.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::atomic<bool> WebRequest::DispatchEventsToMainThreadByDefault = false;

const std::vector<std::string>& WebRequest::RestrictedHeaders() {
    static const std::vector<std::string> names{
        "Accept", "Connection", "Content-Length",    "Content-Type", "Date",
        "Expect", "Host",       "If-Modified-Since", "Keep-Alive",   "Proxy-Connection",
        "Range",  "Referer",    "Transfer-Encoding", "User-Agent"};
    return names;
}

// Send does not consult this list; it gives special treatment only to Content-Type, Content-Length
// and Transfer-Encoding.
bool WebRequest::IsRestrictedHeader(std::string_view name) {
    const auto& names = RestrictedHeaders();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return EqualsIgnoringCase(n, name); });
}

WebRequest::WebRequest(std::string url, std::shared_ptr<IWebRequestPayload> payload)
    : url_(std::move(url)), payload_(std::move(payload)) {
    // With a null payload both stay empty, and Send then uses GET and adds no Content-Type of its
    // own.
    if (payload_) {
        ContentType = payload_->ContentType();
        Method = payload_->DefaultMethod();
    }
    // Copied once here, so changing the default later leaves existing requests as they are.
    DispatchEventsInMainThread = DispatchEventsToMainThreadByDefault.load();
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string url) {
    // An empty query payload leaves the URL unchanged but still supplies GET and the form content
    // type.
    return Create(std::move(url), UrlEncodedPayload::CreateFromDictionary({}));
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::shared_ptr<IWebRequestPayload> payload) {
    // make_shared cannot reach the private constructor. Ownership by a shared_ptr is required,
    // since Send calls shared_from_this.
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(payload)));
}

std::string WebRequest::FullUrl() const {
    if (payload_ && payload_->AttachToUri()) return url_ + payload_->Payload();
    return url_;
}

// Replaces an earlier value for the same name. The match is case-sensitive, unlike the response
// lookup, so "X-Id" and "x-id" are two entries.
void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    for (auto& [n, v] : customHeaders_)
        if (n == name) {
            v = value;
            return;
        }
    customHeaders_.emplace_back(name, value);
}

bool WebRequest::HasResponse() const {
    std::lock_guard lock(mutex_);
    return response_.has_value();
}

std::optional<WebResponse> WebRequest::Response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

// Returns the first match when a header occurs more than once, and nothing before an answer is
// stored.
std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (const auto& [n, v] : responseHeaders_)
        if (EqualsIgnoringCase(n, name)) return v;
    return std::nullopt;
}

void WebRequest::Send() {
    Send({});
}

void WebRequest::Send(std::function<void(WebRequest&)> callback) {
    sendCallback_ = std::move(callback);
    sent_ = true;
    engine::HttpRequest request;
    request.url = FullUrl();
    request.method = Method.empty() ? "GET" : Method;
    // In milliseconds; zero or a negative value falls back to 10000.
    request.timeout = std::chrono::milliseconds(Timeout > 0 ? Timeout : 10000);
    request.acceptCompressed = AutomaticDecompression;
    std::string contentType = ContentType;
    for (const auto& [name, value] : customHeaders_) {
        // The request's own properties: the body sets its length and framing itself.
        if (EqualsIgnoringCase(name, "Content-Type")) {
            // A custom Content-Type replaces the property instead of being sent beside it.
            contentType = value;
        } else if (EqualsIgnoringCase(name, "Content-Length") ||
                   EqualsIgnoringCase(name, "Transfer-Encoding")) {
            continue;
        } else {
            request.headers.emplace_back(name, value);
        }
    }
    if (!contentType.empty()) request.headers.emplace_back("Content-Type", contentType);
    if (!Authorization.empty()) request.headers.emplace_back("Authorization", Authorization);
    if (payload_) {
        // A payload without bytes, such as a query, leaves the body empty.
        if (auto bytes = payload_->BinaryData()) request.body.assign(bytes->begin(), bytes->end());
    }
    // Only http and https are spoken (the client refuses other schemes).
    FileDownloadProcessor::Pool().Enqueue([self = shared_from_this(), request = std::move(request)] {
        engine::HttpResponse answer = engine::HttpClient::Perform(request);
        WebResponse response;
        // Without an answer the code stays 0 and the message is the client's error.
        if (!answer.answered()) {
            response.message = answer.error;
            response.success = false;
        } else {
            response.code = answer.status;
            response.cachedText = std::move(answer.body);
            // 204 succeeds, while 404 fails with "(404)" in its message and keeps its body text.
            response.success = answer.status >= 200 && answer.status < 300;
            if (!response.success)
                response.message =
                    "The remote server returned an error: (" + std::to_string(answer.status) + ").";
        }
        // Read once, after Perform returns: an abort turns even a 200 into a failure but does not
        // cut the transfer short. Code and text are kept.
        if (self->aborted_->load()) {
            response.success = false;
            response.message = "The request was aborted: The request was canceled.";
        }
        self->Finish(std::move(response), std::move(answer.headers));
    });
}

void WebRequest::Abort() {
    // Ignored before Send, so an early Abort does not cancel a later one.
    if (sent_) *aborted_ = true;
}

void WebRequest::Finish(WebResponse response, std::vector<std::pair<std::string, std::string>> headers) {
    // Taken before response is moved from.
    const bool success = response.success;
    {
        // Stored before the events so that handlers can read the result, and unlocked before they
        // run because Response and GetResponseHeader take this same non-recursive mutex.
        std::lock_guard lock(mutex_);
        response_ = std::move(response);
        responseHeaders_ = std::move(headers);
    }
    Execute(success ? Succeeded : Failed);
    Execute(Executed);
    // Moved out so that a callback capturing the request does not keep it alive through its own
    // member.
    auto callback = std::move(sendCallback_);
    sendCallback_ = nullptr;
    if (!callback) return;
    if (DispatchEventsInMainThread)
        Utilities::ThreadUtility::ExecuteOnMainThread(
            [self = shared_from_this(), callback = std::move(callback)] { callback(*self); });
    else
        callback(*this);
}

void WebRequest::Execute(const AtomicEvent<>& event) {
    if (event.empty()) return;
    if (DispatchEventsInMainThread)
        Utilities::ThreadUtility::ExecuteOnMainThread(
            [self = shared_from_this(), &event] { event.Invoke(); });
    else
        event.Invoke();
}

}  // namespace Palvorn::Assets
