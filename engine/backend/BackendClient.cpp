/*
 * Sends the backend's operations as JSON POST requests and turns the answers into typed results.
 * The asynchronous operations build a body and pass it to Call, which adds the session ticket
 * where needed, counts the request and checks the answer before handing on its data object as
 * text. Login also goes through Call, then remembers its own call and body. When a ticket is
 * refused, RenewAndResend repeats that login and sends the first call again. Answers may arrive
 * after the client is gone, so the callbacks share alive_ and inFlight_ with it.
 */
#include "engine/backend/BackendClient.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/diag/Debug.h"
#include "engine/net/HttpClient.h"

namespace engine::backend {

using nlohmann::json;

namespace {

// Not owned; the destructor clears it when it points at the dying client.
BackendClient* current = nullptr;

// Tells three cases apart: no answer at all, an answer that is not a JSON object, and the
// service's own error, whose fields are taken only when they have the expected type.
BackendError ErrorOf(const HttpResponse& r) {
    BackendError e;
    if (!r.answered()) {
        e.error = static_cast<int>(BackendErrorCode::ConnectionError);
        e.errorMessage = r.timedOut ? "The server did not answer in time: " + r.error
                                    : "The server cannot be reached: " + r.error;
        return e;
    }
    e.httpCode = r.status;
    json j = json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        e.error = static_cast<int>(BackendErrorCode::JsonParseError);
        e.errorMessage = "The answer is not the service's JSON";
        return e;
    }
    if (auto s = j.find("status"); s != j.end() && s->is_string()) e.httpStatus = s->get<std::string>();
    if (auto c = j.find("errorCode"); c != j.end() && c->is_number_integer())
        e.error = c->get<int>();
    else
        e.error = static_cast<int>(BackendErrorCode::Unknown);
    if (auto m = j.find("errorMessage"); m != j.end() && m->is_string())
        e.errorMessage = m->get<std::string>();
    return e;
}

}  // namespace

BackendClient::BackendClient(HttpClient& http, Settings settings)
    : http_(http), settings_(std::move(settings)) {}

// Answers still on their way hold alive_ too and see false from here on, so they leave the members
// alone.
BackendClient::~BackendClient() {
    *alive_ = false;
    if (current == this) current = nullptr;
}

BackendClient* BackendClient::Current() {
    return current;
}
void BackendClient::SetCurrent(BackendClient* client) {
    current = client;
}

// Reads up to the seconds and ignores what follows, such as a fraction and Z. timegm takes the
// fields as UTC whatever the local time zone: 1970-01-02T00:00:00Z gives 86400. On failure seconds
// is left as it was.
bool BackendClient::ParseIsoTime(const std::string& text, std::int64_t& seconds) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    if (!end) return false;
    seconds = static_cast<std::int64_t>(timegm(&tm));
    return true;
}

// The one path for the asynchronous calls. onLogin marks a login and runs before onData, so the
// session is in place when the caller's callback runs; mayRenew is false for a resend, which
// limits it to one.
void BackendClient::Call(const std::string& name, std::string body, bool needsTicket,
                         std::function<void(const std::string&)> onData, ErrorCallback onError,
                         std::function<void(const std::string&)> onLogin, bool mayRenew) {
    auto fail = [onError](const BackendError& e) {
        if (onError) onError(e);
    };
    if (needsTicket && ticket_.empty()) {
        // Said on the next frame like any answer, so callers see one order of events.
        BackendError e;
        e.error = static_cast<int>(BackendErrorCode::NotAuthenticated);
        e.errorMessage = "Must be logged in to call this method";
        // Counted like a sent request. The callback shares the counter, so it can lower it even
        // after the client is gone.
        ++*inFlight_;
        http_.Reply({}, [e, fail, count = inFlight_](const HttpResponse&) {
            --*count;
            fail(e);
        });
        return;
    }
    // Kept for one resend should the session turn out to have ended.
    std::shared_ptr<std::string> resend =
        needsTicket && mayRenew && !loginCall_.empty() ? std::make_shared<std::string>(body) : nullptr;
    HttpRequest request =
        MakeRequest(settings_, name, std::move(body), needsTicket ? ticket_ : std::string());
    ++*inFlight_;
    http_.Send(std::move(request), [this, alive = alive_, count = inFlight_, name, resend, onData, onError,
                                    fail, onLogin](const HttpResponse& r) {
        // Lowered first, so a callback that asks for requestsInFlight no longer counts this call.
        --*count;
        if (!r.answered() || r.status != 200) {
            const BackendError e = ErrorOf(r);
            // The alive test comes before loginCall_, a member that may be gone. loginCall_ is
            // tested again because DeletePlayer may have cleared it while this call was under way.
            // No callback runs yet on this path; the new login or the resend reports.
            if (resend && *alive && e.code() == BackendErrorCode::NotAuthenticated && !loginCall_.empty())
                return RenewAndResend(name, std::move(*resend), onData, onError);
            return fail(e);
        }
        json j = json::parse(r.body, nullptr, false);
        // A 200 answer still fails unless it is an object with an object under data, so the text
        // given to onData is known to parse.
        if (j.is_discarded() || !j.is_object() || !j.contains("data") || !j["data"].is_object()) {
            BackendError e;
            e.error = static_cast<int>(BackendErrorCode::JsonParseError);
            e.httpCode = r.status;
            e.errorMessage = "The answer is not the service's JSON";
            return fail(e);
        }
        const json& data = j["data"];
        if (onLogin && *alive) {
            const auto ticket = data.find("SessionTicket");
            const auto player = data.find("PlayFabId");
            // Both fields are checked before either is stored, so a bad answer cannot leave a
            // ticket with another player's id.
            if (ticket == data.end() || !ticket->is_string() || player == data.end() ||
                !player->is_string()) {
                BackendError e;
                e.error = static_cast<int>(BackendErrorCode::JsonParseError);
                e.httpCode = r.status;
                e.errorMessage = "The login answer holds no session";
                return fail(e);
            }
            ticket_ = ticket->get<std::string>();
            playerId_ = player->get<std::string>();
            onLogin(data.dump());
        }
        if (onData) onData(data.dump());
    });
}

// Clearing the ticket first means calls made during the new login get NotAuthenticated from Call
// instead of being sent with the ended session. If the login fails, the caller of the first call
// gets that error.
void BackendClient::RenewAndResend(const std::string& name, std::string body,
                                   std::function<void(const std::string&)> onData, ErrorCallback onError) {
    Debug::Log("[Backend] The session has ended; logging in again for " + name);
    ticket_.clear();
    // The empty onLogin is needed: Call stores the new ticket only when one is given. It has
    // nothing to remember, as loginCall_ and loginBody_ already hold this login.
    Call(
        loginCall_, loginBody_, false,
        [this, alive = alive_, name, body = std::move(body), onData, onError](const std::string&) {
            // The last false forbids another renewal, so a second refusal goes to onError instead
            // of looping.
            if (*alive) Call(name, body, true, onData, onError, {}, false);
        },
        onError, [](const std::string&) {});
}

// Static, so the blocking fetch can build the same request without a client. GetTime, for example,
// goes to settings.url followed by /Client/GetTime.
HttpRequest BackendClient::MakeRequest(const Settings& settings, const std::string& name, std::string body,
                                       const std::string& ticket) {
    HttpRequest request;
    request.method = "POST";
    request.url = settings.url + "/Client/" + name;
    request.body = std::move(body);
    request.timeout = settings.timeout;
    request.headers.push_back({"Content-Type", "application/json"});
    request.headers.push_back({"X-TitleId", settings.titleId});
    if (!ticket.empty()) request.headers.push_back({"X-Authorization", ticket});
    return request;
}

void BackendClient::Login(const std::string& call, std::string body, ResultCallback<LoginResult> onResult,
                          ErrorCallback onError) {
    // A copy is needed because the arguments of Call are evaluated in no fixed order, and one of
    // them moves body into the last lambda.
    std::string sent = body;
    Call(
        call, std::move(sent), false,
        [onResult](const std::string& data) {
            const json d = json::parse(data);
            LoginResult r;
            r.playFabId = d.value("PlayFabId", "");
            r.newlyCreated = d.value("NewlyCreated", false);
            if (onResult) onResult(r);
        },
        std::move(onError),
        [this, call, body = std::move(body)](const std::string&) {
            // Reached only after the session was accepted, so a failed login does not replace the
            // one used for renewal.
            loginCall_ = call;
            loginBody_ = body;
        });
}

void BackendClient::LoginWithAndroidDeviceID(const std::string& deviceModel, const std::string& deviceId,
                                             bool createAccount, const std::string& os,
                                             ResultCallback<LoginResult> onResult, ErrorCallback onError) {
    json body = {{"TitleId", settings_.titleId},
                 {"AndroidDevice", deviceModel},
                 {"AndroidDeviceId", deviceId},
                 {"CreateAccount", createAccount},
                 {"OS", os}};
    Login("LoginWithAndroidDeviceID", body.dump(), std::move(onResult), std::move(onError));
}

void BackendClient::LoginWithIOSDeviceID(const std::string& deviceModel, const std::string& deviceId,
                                         bool createAccount, const std::string& os,
                                         ResultCallback<LoginResult> onResult, ErrorCallback onError) {
    json body = {{"TitleId", settings_.titleId},
                 {"DeviceModel", deviceModel},
                 {"DeviceId", deviceId},
                 {"CreateAccount", createAccount},
                 {"OS", os}};
    Login("LoginWithIOSDeviceID", body.dump(), std::move(onResult), std::move(onError));
}

void BackendClient::LoginWithCustomID(const std::string& customId, bool createAccount,
                                      ResultCallback<LoginResult> onResult, ErrorCallback onError) {
    json body = {{"TitleId", settings_.titleId}, {"CustomId", customId}, {"CreateAccount", createAccount}};
    Login("LoginWithCustomID", body.dump(), std::move(onResult), std::move(onError));
}

// Success is the answer itself; its data is not read. The remembered login stays as it is, so a
// renewal does not switch to the linked id.
void BackendClient::LinkCustomID(const std::string& customId, bool forceLink, DoneCallback onDone,
                                 ErrorCallback onError) {
    json body = {{"CustomId", customId}, {"ForceLink", forceLink}};
    Call(
        "LinkCustomID", body.dump(), true,
        [onDone](const std::string&) {
            if (onDone) onDone();
        },
        std::move(onError));
}

void BackendClient::UnlinkCustomID(const std::string& customId, DoneCallback onDone, ErrorCallback onError) {
    json body = {{"CustomId", customId}};
    Call(
        "UnlinkCustomID", body.dump(), true,
        [onDone](const std::string&) {
            if (onDone) onDone();
        },
        std::move(onError));
}

// A time that cannot be parsed becomes an error here, so onError is copied into the handler as
// well as passed to Call; just one of the two uses runs.
void BackendClient::GetTime(ResultCallback<ServerTimeResult> onResult, ErrorCallback onError) {
    Call(
        "GetTime", "{}", true,
        [onResult, onError](const std::string& data) {
            const json d = json::parse(data);
            ServerTimeResult r;
            r.time = d.value("Time", "");
            if (!ParseIsoTime(r.time, r.unixSeconds)) {
                BackendError e;
                e.error = static_cast<int>(BackendErrorCode::JsonParseError);
                e.httpCode = 200;
                e.errorMessage = "The server time is not a date and time";
                if (onError) onError(e);
                return;
            }
            if (onResult) onResult(r);
        },
        onError);
}

void BackendClient::GetUserData(const std::vector<std::string>& keys,
                                ResultCallback<std::map<std::string, UserDataRecord>> onResult,
                                ErrorCallback onError) {
    json body = {{"Keys", keys}};
    Call(
        "GetUserData", body.dump(), true,
        [onResult](const std::string& data) {
            const json d = json::parse(data);
            std::map<std::string, UserDataRecord> out;
            // Without a Data object the result is an empty map, not an error.
            if (auto it = d.find("Data"); it != d.end() && it->is_object())
                for (const auto& [k, v] : it->items()) {
                    if (!v.is_object()) continue;
                    UserDataRecord r;
                    r.value = v.value("Value", "");
                    // Any other text, or a missing field, reads as Private.
                    r.permission = v.value("Permission", "Private") == "Public" ? UserDataPermission::Public
                                                                                : UserDataPermission::Private;
                    out[k] = std::move(r);
                }
            if (onResult) onResult(out);
        },
        std::move(onError));
}

void BackendClient::UpdateUserData(const std::map<std::string, std::string>& data,
                                   UserDataPermission permission, DoneCallback onDone,
                                   ErrorCallback onError) {
    json body = {{"Data", data},
                 {"Permission", permission == UserDataPermission::Public ? "Public" : "Private"}};
    // The replace handler swaps invalid UTF-8 in the values for U+FFFD, where the default one
    // would throw. The -1 keeps the text on one line.
    Call(
        "UpdateUserData", body.dump(-1, ' ', false, json::error_handler_t::replace), true,
        [onDone](const std::string&) {
            if (onDone) onDone();
        },
        std::move(onError));
}

void BackendClient::AddUserVirtualCurrency(const std::string& currency, std::int32_t amount,
                                           ResultCallback<ModifyCurrencyResult> onResult,
                                           ErrorCallback onError) {
    json body = {{"VirtualCurrency", currency}, {"Amount", amount}};
    Call(
        "AddUserVirtualCurrency", body.dump(), true,
        [onResult](const std::string& data) {
            const json d = json::parse(data);
            ModifyCurrencyResult r;
            r.virtualCurrency = d.value("VirtualCurrency", "");
            // The type of the default sets the type read: a plain 0 would read the number as int
            // and cut large values.
            r.balanceChange = d.value("BalanceChange", std::int64_t{0});
            r.balance = d.value("Balance", std::int64_t{0});
            if (onResult) onResult(r);
        },
        std::move(onError));
}

void BackendClient::DeletePlayer(DoneCallback onDone, ErrorCallback onError) {
    Call(
        "DeletePlayer", "{}", true,
        [this, alive = alive_, onDone](const std::string&) {
            // Done only on success, so a failed deletion keeps the session, and before onDone,
            // which then sees the player logged out. With loginCall_ empty, calls still under way
            // cannot renew the session either.
            if (*alive) {
                ticket_.clear();
                playerId_.clear();
                loginCall_.clear();  // the account is gone: no login may make it again
                loginBody_.clear();
            }
            if (onDone) onDone();
        },
        std::move(onError));
}

void BackendClient::GetTitleRemoteConfig(ResultCallback<std::map<std::string, std::string>> onResult,
                                         ErrorCallback onError) {
    json body = {{"TitleId", settings_.titleId}};
    Call(
        "GetTitleRemoteConfig", body.dump(), false,
        [onResult](const std::string& data) {
            if (onResult) onResult(RemoteValuesOf(data));
        },
        std::move(onError));
}

// Shared by the queued and the blocking fetch. Data here is a field inside the answer's data
// object; entries that are not strings are skipped, and unreadable text gives an empty map.
std::map<std::string, std::string> BackendClient::RemoteValuesOf(const std::string& data) {
    const json d = json::parse(data, nullptr, false);
    std::map<std::string, std::string> out;
    if (!d.is_object()) return out;
    if (auto it = d.find("Data"); it != d.end() && it->is_object())
        for (const auto& [k, v] : it->items())
            if (v.is_string()) out[k] = v.get<std::string>();
    return out;
}

// Works from its arguments alone, with no client, no in-flight count and no callbacks, so a worker
// thread needs no BackendClient for it.
std::optional<std::map<std::string, std::string>> BackendClient::FetchTitleRemoteConfig(
    const Settings& settings, BackendError* error) {
    const json body = {{"TitleId", settings.titleId}};
    const HttpResponse r =
        HttpClient::Perform(MakeRequest(settings, "GetTitleRemoteConfig", body.dump(), {}));
    if (!r.answered() || r.status != 200) {
        if (error) *error = ErrorOf(r);
        return std::nullopt;
    }
    const json j = json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("data") || !j["data"].is_object()) {
        if (error) {
            error->error = static_cast<int>(BackendErrorCode::JsonParseError);
            error->httpCode = r.status;
            error->errorMessage = "The answer is not the service's JSON";
        }
        return std::nullopt;
    }
    // Turned back into text because RemoteValuesOf parses text, the form in which Call delivers
    // data.
    return RemoteValuesOf(j["data"].dump());
}

}  // namespace engine::backend
