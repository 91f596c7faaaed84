#pragma once

namespace Palvorn::Utilities {
class TypeRegistrar;
}

namespace Palvorn {

// The service core's types, its services and their declarations, and the logger configuration's.
void RegisterCoreTypes(Utilities::TypeRegistrar& registrar);
// Adds them to the type registry once, after the logger's and the configuration's types they
// derive from, and names the sections the core's services read to the configuration loader.
void EnsureCoreTypesRegistered();

}  // namespace Palvorn
