#pragma once

namespace Palvorn {

namespace Utilities {
class TypeRegistrar;
}

// The configuration's types: Config, the nodes and their update contracts, the build digest.
void RegisterConfigurationTypes(Utilities::TypeRegistrar& registrar);

// Adds them to the registry once, after the JSON layer's they build on; the configuration's
// entry points call it.
void EnsureConfigurationTypesRegistered();

}  // namespace Palvorn
