#pragma once

namespace Palvorn {

namespace Utilities {
class TypeRegistrar;
}

// The configuration tree's and the JSON layer's types, and the platform value types they read
// and write (decimal, date and time, time span).
void RegisterConfigurationTypes(Utilities::TypeRegistrar& registrar);

// Adds them to the registry once; every entry point of the two layers calls it.
void EnsureConfigurationTypesRegistered();

}  // namespace Palvorn
