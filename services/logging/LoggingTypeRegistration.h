#pragma once

namespace Palvorn::Utilities {

class TypeRegistrar;

// The framework's own types, registered right after the platform's, before any added module.
void RegisterServicesTypes(TypeRegistrar& registrar);

}  // namespace Palvorn::Utilities
