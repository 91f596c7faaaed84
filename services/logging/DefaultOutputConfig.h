/*
 * A fixed configuration without category entries that accepts every severity; only its output
 * class can be replaced after construction.
 */
#pragma once
#include "services/logging/ILoggerOutputConfig.h"

namespace Palvorn::FilteredLogger {

// The built-in configuration: everything to the engine console.
class DefaultOutputConfig : public ILoggerOutputConfig {
public:
    DefaultOutputConfig();

    const std::vector<CategoryConfig>* Categories() const override { return nullptr; }
    Severity TypeFilter() const override { return typeFilter_; }
    const Utilities::Type* OutputProviderType() const override { return outputProviderType_; }
    void SetOutputProviderType(const Utilities::Type* type) { outputProviderType_ = type; }
    // True would make the built-in configuration ask for its own removal.
    bool DisableBuiltInOutput() const override { return false; }

private:
    // Not owned; the setter stores the pointer unchecked.
    const Utilities::Type* outputProviderType_;
    const Severity typeFilter_ = EverySeverity;
};

}  // namespace Palvorn::FilteredLogger
