#pragma once
#include <string>

namespace Palvorn {

class ICoreServiceBase;

// The registered full name of a service's class (the compiler's name when it is not registered).
std::string ServiceTypeName(const ICoreServiceBase& service);

}  // namespace Palvorn
