#pragma once
#include <vector>

#include "services/consent/ConsentState.h"
#include "services/consent/ConsentViewResult.h"
#include "services/utilities/Task.h"

namespace Palvorn::Consent {

// A view that asks the user about the consent types it supports. Views are named in the
// configuration by their registered full type name and made anew, with no arguments, per use.
class IConsentView {
public:
    virtual ~IConsentView() = default;
    virtual ConsentType SupportedConsentTypes() const = 0;
    virtual Utilities::Task<ConsentViewResult> Show(const std::vector<ConsentState>& consentsStates) = 0;
};

}  // namespace Palvorn::Consent
