// General web requests against a loopback echo server: headers (restricted ones too), payloads,
// compressed answers and an error body; the JSON request bodies.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "services/assets/AssetMetadata.h"
#include "services/assets/AssetsTestSupport.h"
#include "services/assets/JsonHttpContent.h"
#include "services/assets/JsonPayload.h"
#include "services/assets/UrlEncodedPayload.h"
#include "services/assets/WebRequest.h"

using Palvorn::Assets::JsonHttpContent;
using Palvorn::Assets::JsonPayload;
using Palvorn::Assets::UrlEncodedPayload;
using Palvorn::Assets::WebRequest;

namespace {

// Compresses in one deflate call, so the output buffer must hold the whole result. The 64 spare
// bytes cover the gzip header and trailer (18 bytes) and the block overhead when a short text does
// not shrink.
std::string Gzip(const std::string& text) {
    z_stream z{};
    // A window of 15 bits plus 16 asks zlib for the gzip wrapper instead of its own, which is what
    // the Content-Encoding header of /packed announces.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(text.size() + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was zero-filled to its full size; cutting it to total_out keeps the padding from
    // following the gzip trailer.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

class WebRequestTest : public ::testing::Test, protected assetstest::AssetsFixture {
protected:
    // Handlers are registered before the server thread starts, so a request cannot arrive at a
    // path that is not there yet.
    WebRequestTest() {
        echo.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        echo.Get("/echo", [](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        echo.Put("/echo", [](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        echo.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("the error page", "text/plain");
        });
        // Compresses whatever the client accepts, and puts the received Accept-Encoding in the
        // text. One readable answer then shows both that gzip was offered and that the body was
        // unpacked.
        echo.Get("/packed", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(Gzip(std::string("accepted: ") + req.get_header_value("Accept-Encoding")),
                            "text/plain");
        });
        // The system picks a free port. Binding here, before the thread starts, means the port is
        // known when a test first calls Url.
        port = echo.bind_to_any_port("127.0.0.1");
        // The wait loop that follows holds the constructor until the server runs, so neither a
        // test's request nor the stop in the destructor can come too early.
        thread = std::thread([this] { echo.listen_after_bind(); });
        while (!echo.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~WebRequestTest() override {
        // Stopping makes listen_after_bind return; without it the join would wait forever, and
        // destroying an unjoined thread would end the process.
        echo.stop();
        thread.join();
    }
    // Returns the request as JSON, so a test checks what really went over the wire. Headers and
    // parameters are multimaps here; a name sent twice keeps just the last value visited.
    static void Answer(const httplib::Request& req, httplib::Response& res) {
        nlohmann::json headers;
        for (const auto& [k, v] : req.headers) headers[k] = v;
        nlohmann::json params;
        for (const auto& [k, v] : req.params) params[k] = v;
        res.set_header("X-Echo", "yes");
        res.set_content(
            nlohmann::json{
                {"method", req.method}, {"headers", headers}, {"params", params}, {"body", req.body}}
                .dump(),
            "application/json");
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // Sends and waits for the one-time callback; the events seen in order.
    std::vector<std::string> SendAndWait(const std::shared_ptr<WebRequest>& r) {
        // The handlers stay on the request after this method returns, so they share ownership of
        // the list instead of referring to a local.
        auto seen = std::make_shared<std::vector<std::string>>();
        r->DispatchEventsInMainThread = true;
        r->Succeeded.Add([seen] { seen->push_back("succeeded"); });
        r->Failed.Add([seen] { seen->push_back("failed"); });
        r->Executed.Add([seen] { seen->push_back("executed"); });
        r->Send([seen](WebRequest&) { seen->push_back("callback"); });
        // The callback comes after the events, so once it is last in the list the others are
        // already there. A timeout is recorded as a failure but the list is still returned, and
        // the caller's comparison shows what did arrive.
        EXPECT_TRUE(Pump([&] { return !seen->empty() && seen->back() == "callback"; }));
        return *seen;
    }
    // Needs a finished request whose answer came from Answer; a body that is not JSON makes parse
    // throw and fails the test.
    nlohmann::json Echo(const std::shared_ptr<WebRequest>& r) {
        return nlohmann::json::parse(r->Response()->Text());
    }

    httplib::Server echo;
    int port = 0;
    std::thread thread;
};

// Only values are escaped: the key "n m" keeps its space while "a/b?&=~" becomes a%2Fb%3F%26%3D~.
// A space turns into %20, not a plus sign, and an empty dictionary gives no question mark.
TEST(UrlEncodedPayloadTest, PairsAreJoinedAndValuesEscaped) {
    EXPECT_EQ(UrlEncodedPayload::CreateFromDictionary({{"a", "1"}, {"b", "x y"}})->Payload(), "?a=1&b=x%20y");
    EXPECT_EQ(UrlEncodedPayload::CreateFromDictionary({})->Payload(), "");
    EXPECT_EQ(UrlEncodedPayload::CreateFromDictionary({{"n m", "a/b?&=~"}})->Payload(),
              "?n m=a%2Fb%3F%26%3D~");
}

TEST_F(WebRequestTest, HeadersIncludingRestrictedOnesAndTheQueryReachTheServer) {
    // No method is given, so the URL-encoded payload leads to a GET with its pairs in the query;
    // the server decodes a%20b back to "a b" below.
    auto r = WebRequest::Create(Url("/echo"), UrlEncodedPayload::CreateFromDictionary({{"q", "a b"}}));
    EXPECT_EQ(r->FullUrl(), Url("/echo") + "?q=a%20b");
    EXPECT_EQ(r->Method, "GET");
    EXPECT_EQ(r->Timeout, 10000);
    r->SetRequestHeader("User-Agent", "tolvanne-test");
    r->SetRequestHeader("Accept", "application/json");
    r->SetRequestHeader("Referer", "http://example.test/");
    r->SetRequestHeader("X-Custom", "1");
    // Were 999 sent as it stands, the server would wait for body bytes that never come.
    r->SetRequestHeader("Content-Length", "999");  // the body decides its own length
    r->Authorization = "Bearer t0ken";
    EXPECT_EQ(SendAndWait(r), (std::vector<std::string>{"succeeded", "executed", "callback"}));
    const auto echo = Echo(r);
    EXPECT_EQ(echo["headers"]["User-Agent"], "tolvanne-test");
    EXPECT_EQ(echo["headers"]["Accept"], "application/json");
    EXPECT_EQ(echo["headers"]["Referer"], "http://example.test/");
    EXPECT_EQ(echo["headers"]["X-Custom"], "1");
    EXPECT_EQ(echo["headers"]["Authorization"], "Bearer t0ken");
    EXPECT_EQ(echo["headers"]["Content-Type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(echo["params"]["q"], "a b");
    // The server set X-Echo; the lower-case lookup shows that header names are matched without
    // regard to case. A header that was not sent gives an empty result, not an empty string.
    EXPECT_EQ(*r->GetResponseHeader("x-echo"), "yes");
    EXPECT_FALSE(r->GetResponseHeader("X-Nothing"));
    EXPECT_TRUE(WebRequest::IsRestrictedHeader("content-type"));
    EXPECT_EQ(WebRequest::RestrictedHeaders().size(), 14u);
}

TEST_F(WebRequestTest, JsonPayloadsPostTheirTextAndErrorsKeepTheirBody) {
    Palvorn::Assets::AssetMetadata record{3, "image/png", ".png"};
    auto payload = JsonPayload::CreatePostFromObject(record);
    // Compared as text, so the order of the fields and the lack of spaces matter too, not just the
    // values.
    EXPECT_EQ(payload->Payload(), R"({"fileVersion":3,"mimeType":"image/png","fileExtension":".png"})");
    EXPECT_EQ(payload->ContentType(), "application/json");
    EXPECT_EQ(payload->DefaultMethod(), "POST");
    EXPECT_FALSE(payload->AttachToUri());
    EXPECT_EQ(payload->BinaryData()->size(), payload->Payload().size());
    auto post = WebRequest::Create(Url("/echo"), payload);
    SendAndWait(post);
    auto echo = Echo(post);
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["body"], payload->Payload());
    EXPECT_EQ(echo["headers"]["Content-Type"], "application/json");
    auto put = WebRequest::Create(Url("/echo"), payload);
    // A method set after creation wins over the payload's default POST, and the same payload
    // object serves both requests.
    put->Method = "PUT";
    SendAndWait(put);
    EXPECT_EQ(Echo(put)["method"], "PUT");

    const JsonHttpContent content(record);
    EXPECT_EQ(content.text, payload->Payload());
    EXPECT_EQ(content.ContentType(), "application/json; charset=utf-8");
    EXPECT_EQ(JsonHttpContent(record, "utf-16").ContentType(), "application/json; charset=utf-16");

    // A 500 raises the failure event, yet executed and the callback still follow, and the body
    // stays readable.
    auto failing = WebRequest::Create(Url("/fail"));
    EXPECT_EQ(SendAndWait(failing), (std::vector<std::string>{"failed", "executed", "callback"}));
    EXPECT_EQ(failing->Response()->code, 500);
    EXPECT_EQ(failing->Response()->Text(), "the error page");
    EXPECT_FALSE(failing->Response()->success);

    auto packed = WebRequest::Create(Url("/packed"));
    packed->AutomaticDecompression = true;
    SendAndWait(packed);
    // A match at position 0 means the text starts with this prefix. A body left compressed would
    // start with the gzip header bytes instead.
    EXPECT_EQ(packed->Response()->Text().rfind("accepted: gzip", 0), 0u) << packed->Response()->Text();
}

}  // namespace
