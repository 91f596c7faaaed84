#pragma once
#include "services/consent/ConsentStatus.h"
#include "services/consent/ConsentType.h"

namespace Palvorn::Consent {

// One single type with its status; read-only once made.
class ConsentState {
public:
    ConsentState(ConsentType type, ConsentStatus status) : type_(type), status_(status) {}
    ConsentType Type() const { return type_; }
    ConsentStatus Status() const { return status_; }
    bool operator==(const ConsentState&) const = default;

private:
    ConsentType type_;
    ConsentStatus status_;
};

}  // namespace Palvorn::Consent
