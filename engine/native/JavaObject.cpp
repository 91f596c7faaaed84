/*
 * Forwards calls on a platform object through the bridge's recorder and renders bridge values as
 * text for the call log. Call is the common path: CallString goes through it and then checks the
 * type of the answer.
 */
#include "engine/native/JavaObject.h"

#include "engine/native/JavaException.h"
#include "engine/native/JavaProxy.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeObject.h"

namespace engine {
namespace {}  // namespace

// An answer of another type, such as a text, gives a null handle just as a null answer does; no
// exception is raised here.
JavaObject JavaObject::From(const JavaValue& value) {
    if (const auto* object = std::get_if<std::shared_ptr<NativeObject>>(&value)) return JavaObject(*object);
    return JavaObject();
}

JavaValue JavaObject::Call(const std::string& methodName, const JavaArgs& args) const {
    // A null handle still needs a class name for the record, since the null check runs inside the
    // recorded call and its failure is logged too.
    const std::string className = object_ ? object_->ClassName() : std::string("null");
    return NativeBridge::RecordedCall(className, methodName, false, args, [&]() -> JavaValue {
        if (!object_) throw JavaException("java.lang.NullPointerException: " + methodName);
        return object_->Call(methodName, args);
    });
}

std::string JavaObject::CallString(const std::string& methodName, const JavaArgs& args) const {
    const JavaValue answer = Call(methodName, args);
    if (const auto* text = std::get_if<std::string>(&answer)) return *text;
    // Reached for a null answer as well. The call itself has already been recorded as "ok" by
    // then, because the type is checked afterwards.
    throw JavaException("java.lang.ClassCastException: " + methodName + " did not answer a text");
}

// The suffixes keep types apart in the log: a 32-bit 7 prints as 7, a 64-bit one as 7L, and the
// float 0.5 as 0.500000f.
std::string DescribeJavaValue(const JavaValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i) + "L"; }
        std::string operator()(float f) const { return std::to_string(f) + "f"; }
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(const JavaBundle& b) const {
            std::string out = "{";
            for (const auto& [k, v] : b.values) {
                // A size above 1 means an entry follows the opening brace, so a comma is due. Keys
                // come in map order, for example {count=3, name="a"}.
                if (out.size() > 1) out += ", ";
                out += k + "=" + std::visit([](const auto& x) { return DescribeJavaValue(JavaValue(x)); }, v);
            }
            return out + "}";
        }
        std::string operator()(const std::shared_ptr<JavaProxy>& p) const {
            return p ? "listener " + p->InterfaceName() : "null";
        }
        std::string operator()(const std::shared_ptr<NativeObject>& o) const {
            return o ? "object " + o->ClassName() : "null";
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace engine
