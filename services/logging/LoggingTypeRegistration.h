#pragma once

namespace Palvorn::Utilities {
class TypeRegistrar;
}

namespace Palvorn::FilteredLogger {

// The logger's types: severities, category filters, output configurations and outputs.
void RegisterLoggingTypes(Utilities::TypeRegistrar& registrar);

// Adds them to the registry once. The logger calls it when it is made; the layers above call it
// before queuing their own types, so that these come first.
void EnsureLoggingTypesRegistered();

}  // namespace Palvorn::FilteredLogger
