#pragma once

namespace Palvorn::Utilities {
class TypeRegistrar;
}

namespace Palvorn::Serialization {

// The types the JSON layer reads and writes besides the built-in ones: the platform value types
// (decimal, date and time, time span), the property tree and its values, and the layer's own
// contracts.
void RegisterJsonTypes(Utilities::TypeRegistrar& registrar);

// Adds them to the registry once, after the logger's; every entry point of the layer calls it.
void EnsureJsonTypesRegistered();

}  // namespace Palvorn::Serialization
