/*
 * Provides a fixture that records log entries while a case runs and lets it ask for the messages
 * of one severity, in the order they were logged.
 */
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/diag/Debug.h"

namespace servicestest {

// Captures the console for each case and keeps the test output quiet.
class QuietLogTest : public ::testing::Test {
protected:
    QuietLogTest() { engine::Debug::SetEchoToStderr(false); }
    // Turns the echo on regardless of its earlier state, so fixtures of this kind should not be
    // nested.
    ~QuietLogTest() override { engine::Debug::SetEchoToStderr(true); }

    std::vector<std::string> Lines(engine::LogType type) const {
        std::vector<std::string> out;
        for (const auto& e : log_.entries())
            if (e.type == type) out.push_back(e.message);
        return out;
    }
    std::vector<std::string> Errors() const { return Lines(engine::LogType::Error); }
    std::vector<std::string> Warnings() const { return Lines(engine::LogType::Warning); }

    engine::LogCapture log_;
};

}  // namespace servicestest
