// tolvanne-backend: the game's cloud backend (and, with --content, its content server) on its own,
// on 127.0.0.1, until interrupted.
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <thread>

#include "engine/backend/BackendServer.h"

namespace {
// A signal handler may do very little; writing a volatile sig_atomic_t is allowed, so the handler
// only sets this flag and the loop in main notices it.
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
    stopRequested = 1;
}
}  // namespace

// Returns 0 after a requested stop, 1 when the server cannot start and 2 when the remote
// configuration cannot be loaded. Options are read first, then the server is set up, and only then
// started, so the first client already meets the chosen faults, delay and clock.
int main(int argc, char** argv) {
    engine::backend::BackendServer::Options options;
    options.dbPath = "backend.db";
    bool offline = false;
    double failRate = 0;
    int failCode = 1123;
    int latency = 0;
    long long timeOffset = 0;
    std::string remoteConfig;
    CLI::App app{"Tolvanne cloud backend"};
    app.add_option("--port", options.port, "Port on 127.0.0.1 (0: a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--db", options.dbPath, "SQLite file of accounts, user data and balances");
    app.add_option("--title", options.titleId, "Title id the clients must log in with");
    app.add_flag("--offline", offline, "Start with the port closed, as an unreachable server");
    // The option is kept in a variable because --fail-code names it as a requirement: an error
    // code given without a rate is refused on the command line.
    auto* rate = app.add_option("--fail-rate", failRate, "Share of calls that fail (0 to 1)")
                     ->check(CLI::Range(0.0, 1.0));
    app.add_option("--fail-code", failCode, "Error code of the failing calls (1123: service unavailable)")
        ->needs(rate);
    app.add_option("--latency", latency, "Milliseconds before each answer")->check(CLI::Range(0, 60000));
    // No range is set, so negative values are accepted: -3600 puts the server clock one hour back.
    app.add_option("--time-offset", timeOffset, "Seconds added to the server clock");
    app.add_option("--content", options.contentDir,
                   "Folder of built content bundles, served as /android/NAME and /ios/NAME")
        ->check(CLI::ExistingDirectory);
    app.add_option("--remote-config", remoteConfig, "JSON object of remote-configuration values")
        ->check(CLI::ExistingFile);
    // A reference, so the options below write straight into the server's options, and one that is
    // not given keeps the default set there.
    auto& limits = options.limits;
    app.add_option("--max-body-bytes", limits.maxBodyBytes, "Largest request body")
        ->check(CLI::Range(1024, 1 << 30));
    app.add_option("--max-account-bytes", limits.maxAccountDataBytes, "User data one account may hold")
        ->check(CLI::Range(1024, 1 << 30));
    app.add_option("--max-account-keys", limits.maxAccountKeys, "User data keys one account may hold")
        ->check(CLI::Range(1, 1 << 20));
    // Zero is accepted here, whereas the ranges of the other limits start at 1 or 1024.
    app.add_option("--accounts-per-minute", limits.accountsPerAddressPerMinute,
                   "New accounts one address may create in a minute")
        ->check(CLI::Range(0, 1 << 20));
    app.add_option("--session-seconds", limits.sessionSeconds, "Lifetime of a session ticket")
        ->check(CLI::Range(1, 1 << 30));
    auto& connections = options.connections;
    app.add_option("--workers", connections.workers, "Requests served at once")->check(CLI::Range(1, 1024));
    app.add_option("--queue", connections.queue, "Requests waiting for a worker; more are refused")
        ->check(CLI::Range(1, 1 << 16));
    // The timeouts are duration values, so they pass through plain millisecond counts for the
    // parser. Each count starts from the current default, which therefore survives when its option
    // is left out.
    int readMs = static_cast<int>(connections.readTimeout.count());
    int writeMs = static_cast<int>(connections.writeTimeout.count());
    int idleMs = static_cast<int>(connections.idleTimeout.count());
    app.add_option("--read-timeout", readMs, "Milliseconds a request may take to arrive")
        ->check(CLI::Range(10, 600000));
    app.add_option("--write-timeout", writeMs, "Milliseconds an answer may take to leave")
        ->check(CLI::Range(10, 600000));
    app.add_option("--idle-timeout", idleMs, "Milliseconds a connection may wait for its next request")
        ->check(CLI::Range(10, 600000));
    // The macro returns from main by itself on a bad option or on --help, so nothing below runs in
    // those cases.
    CLI11_PARSE(app, argc, argv);
    // Must happen before the server is constructed from options just below; a later change to this
    // struct is not passed on here.
    connections.readTimeout = std::chrono::milliseconds(readMs);
    connections.writeTimeout = std::chrono::milliseconds(writeMs);
    connections.idleTimeout = std::chrono::milliseconds(idleMs);

    engine::backend::BackendServer server(options);
    server.SetOffline(offline);
    server.SetFailRate(failRate, failCode);
    server.SetLatencyMillis(latency);
    server.SetTimeOffsetSeconds(timeOffset);
    std::string error;
    // With no file given the test stops at the empty path and nothing is loaded.
    if (!remoteConfig.empty() && !server.LoadRemoteConfig(remoteConfig, &error)) {
        std::cerr << "tolvanne-backend: " << error << "\n";
        return 2;
    }
    if (!server.Start(&error)) {
        std::cerr << "tolvanne-backend: " << error << "\n";
        return 1;
    }
    // Installed once the server has started; an interrupt before that ends the process in the
    // default way. Afterwards the loop looks at the flag every 100 milliseconds, so a stop can
    // take about that long to be noticed.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (offline)
        std::cout << "offline" << std::endl;
    else
        std::cout << "listening on " << server.url() << std::endl;
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached only through the flag, so the server is stopped here in normal code and not inside
    // the signal handler.
    server.Stop();
    return 0;
}
