#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/consent/ConsentState.h"

namespace Palvorn::Consent {

// What a consent view or an ask answers: the new states, or an error (then no states).
class ConsentViewResult {
public:
    explicit ConsentViewResult(std::vector<ConsentState> states) : states_(std::move(states)) {}
    static ConsentViewResult Failed(std::string error) { return ConsentViewResult(std::move(error)); }

    const std::string& Error() const { return error_; }
    // Absent when failed.
    const std::optional<std::vector<ConsentState>>& ConsentsStates() const { return states_; }
    bool IsFailed() const { return !error_.empty(); }

private:
    explicit ConsentViewResult(std::string error) : error_(std::move(error)) {}
    std::string error_;
    std::optional<std::vector<ConsentState>> states_;
};

}  // namespace Palvorn::Consent
