/*
 * Names a parameter's type from its variant index, so the cases must keep the order of the
 * alternatives in Value.
 */
#include "engine/analytics/DTDCustomEventParameters.h"

namespace engine {

const char* DTDCustomEventParameters::KindName(const Value& value) {
    switch (value.index()) {
        case 0:
            return "string";
        case 1:
            return "long";
        case 2:
            return "double";
        default:
            return "bool";
    }
}

}  // namespace engine
