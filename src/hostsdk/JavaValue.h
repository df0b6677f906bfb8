#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace kiln::hostsdk {

class JavaObject;
struct JavaArray;

// One value crossing the bridge to the Android side: nothing, a 32-bit int, a float, a double,
// a boolean, a text, an object handle, a text array or an object array.
using JavaValue =
    std::variant<std::monostate, int32_t, float, double, bool, std::string,
                 std::shared_ptr<JavaObject>, std::vector<std::string>, std::shared_ptr<JavaArray>>;

// An array of objects (the generic gateways pass their values as one).
struct JavaArray {
    std::vector<JavaValue> items;
};

// The result a caller asks of a method; the Android side answers only for the result type the
// method declares (a call that asks for no result may call any method and drops its result).
enum class ResultType { None, Int, Float, Double, Bool, Text, Object };

const char* ResultTypeName(ResultType type);

// An error raised on the Android side: a missing class, method or field, a result type the
// method does not declare, wrong arguments, or an error inside the method. It reaches the shell
// operation that made the call.
class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Argument readers for the Android side's methods: the argument at `index` of the kind asked,
// or a JavaError naming the method.
const std::string& TextArg(const std::string& method, const std::vector<JavaValue>& args,
                           std::size_t index);
int32_t IntArg(const std::string& method, const std::vector<JavaValue>& args, std::size_t index);
bool BoolArg(const std::string& method, const std::vector<JavaValue>& args, std::size_t index);

// The value as a text (what reading a field "as a text" gives): texts as they are, numbers in
// decimal, booleans as "true"/"false", nothing as the empty text.
std::string ToText(const JavaValue& value);

// An object of the Android side, reached through a handle.
class JavaObject {
public:
    virtual ~JavaObject() = default;
    // Calls the method `method` with `args` and returns its result as `result`; throws JavaError.
    virtual JavaValue Call(const std::string& method, const std::vector<JavaValue>& args,
                           ResultType result) = 0;
    // The object's Java class name.
    virtual std::string ClassName() const = 0;
};

}  // namespace kiln::hostsdk
