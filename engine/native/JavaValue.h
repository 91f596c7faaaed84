#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class JavaProxy;
class NativeObject;

// A scalar of a key-value bundle.
using JavaBundleValue = std::variant<std::string, bool, std::int32_t, std::int64_t, float, double>;
// A key-value bundle argument.
struct JavaBundle {
    std::map<std::string, JavaBundleValue> values;
    std::vector<std::string> nulls;  // keys put with a null text
    bool operator==(const JavaBundle&) const = default;
};

// One argument or answer of a call across the bridge; monostate is null.
using JavaValue = std::variant<std::monostate, std::string, bool, std::int32_t, std::int64_t, float, double,
                               JavaBundle, std::shared_ptr<JavaProxy>, std::shared_ptr<NativeObject>>;
using JavaArgs = std::vector<JavaValue>;

// The value as the call log shows it: texts quoted, listeners by their interface.
std::string DescribeJavaValue(const JavaValue& value);

}  // namespace engine
