/*
 * Turns bridge values into typed arguments and into texts. The three argument readers share one
 * template, which checks the argument count first, then the exact kind held, and throws a
 * JavaError with the 1-based position. ToText chooses the form by the kind held and calls itself
 * for the items of an object array.
 */
#include "hostsdk/JavaValue.h"

#include <sstream>

namespace kiln::hostsdk {

const char* ResultTypeName(ResultType type) {
    switch (type) {
        case ResultType::None:
            return "void";
        case ResultType::Int:
            return "int";
        case ResultType::Float:
            return "float";
        case ResultType::Double:
            return "double";
        case ResultType::Bool:
            return "boolean";
        case ResultType::Text:
            return "String";
        case ResultType::Object:
            return "Object";
    }
    // Reached only for a value that is none of the enumerators, such as a number cast to
    // ResultType.
    return "?";
}

namespace {
template <class T>
const T& Arg(const std::string& method, const std::vector<JavaValue>& args, std::size_t index,
             const char* kind) {
    if (index >= args.size())
        throw JavaError("java.lang.IllegalArgumentException: " + method + " takes argument " +
                        std::to_string(index + 1) + " (" + kind + "), " +
                        std::to_string(args.size()) + " given");
    // No conversion between kinds: IntArg refuses a double 3.0. The reference points into `args`,
    // so what TextArg returns lives only as long as that vector.
    if (const T* v = std::get_if<T>(&args[index])) return *v;
    throw JavaError("java.lang.IllegalArgumentException: argument " + std::to_string(index + 1) +
                    " of " + method + " must be " + kind);
}
}  // namespace

const std::string& TextArg(const std::string& method, const std::vector<JavaValue>& args,
                           std::size_t index) {
    return Arg<std::string>(method, args, index, "a String");
}

int32_t IntArg(const std::string& method, const std::vector<JavaValue>& args, std::size_t index) {
    return Arg<int32_t>(method, args, index, "an int");
}

bool BoolArg(const std::string& method, const std::vector<JavaValue>& args, std::size_t index) {
    return Arg<bool>(method, args, index, "a boolean");
}

std::string ToText(const JavaValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(float v) const {
            std::ostringstream s;
            // The stream's default precision keeps six significant digits: 0.5f gives 0.5,
            // 1234567.0f gives 1.23457e+06.
            s << v;
            return s.str();
        }
        std::string operator()(double v) const {
            std::ostringstream s;
            s << v;
            return s.str();
        }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const std::shared_ptr<JavaObject>& v) const {
            return v ? v->ClassName() : std::string();
        }
        std::string operator()(const std::vector<std::string>& v) const {
            std::string out;
            for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
            return out;
        }
        std::string operator()(const std::shared_ptr<JavaArray>& v) const {
            std::string out;
            // A null array gives the empty text. Nested arrays are flattened, as their items come
            // back already joined: {1, {2, 3}} gives 1,2,3.
            if (v)
                for (const auto& item : v->items) out += (out.empty() ? "" : ",") + ToText(item);
            return out;
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace kiln::hostsdk
