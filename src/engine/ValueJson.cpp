/*
 * Converts the engine's value types to and from JSON arrays through the to_json and from_json
 * functions that nlohmann::json finds by argument type. Each reader fills a local float array
 * through ReadNumbers and assigns the target only afterwards, so a value that throws leaves the
 * target as it was.
 */
#include "engine/ValueJson.h"

#include <stdexcept>
#include <string>

namespace kiln::engine {

namespace {

// Reads an array of `min`..`max` numbers; throws with a clear text otherwise.
void ReadNumbers(const nlohmann::json& j, float* out, size_t min, size_t max, const char* what) {
    // The array test comes first because size() also answers for other JSON types, such as the
    // member count of an object.
    if (!j.is_array() || j.size() < min || j.size() > max) {
        throw std::invalid_argument(std::string(what) + ": expected an array of " +
                                    std::to_string(min) + " numbers, received " + j.dump());
    }
    for (size_t i = 0; i < j.size(); ++i) {
        // Integers count as numbers too, so [1, 2] reads as 1.0 and 2.0; null or a text throws.
        if (!j[i].is_number()) {
            throw std::invalid_argument(std::string(what) + ": element " + std::to_string(i) +
                                        " is not a number in " + j.dump());
        }
        out[i] = j[i].get<float>();
    }
}

}  // namespace

void to_json(nlohmann::json& j, const Vector2& v) {
    j = {v.x, v.y};
}
void from_json(const nlohmann::json& j, Vector2& v) {
    float f[2]{};
    ReadNumbers(j, f, 2, 2, "Vector2");
    v = {f[0], f[1]};
}
void to_json(nlohmann::json& j, const Vector3& v) {
    j = {v.x, v.y, v.z};
}
void from_json(const nlohmann::json& j, Vector3& v) {
    float f[3]{};
    ReadNumbers(j, f, 3, 3, "Vector3");
    v = {f[0], f[1], f[2]};
}
void to_json(nlohmann::json& j, const Vector4& v) {
    j = {v.x, v.y, v.z, v.w};
}
void from_json(const nlohmann::json& j, Vector4& v) {
    float f[4]{};
    ReadNumbers(j, f, 4, 4, "Vector4");
    v = {f[0], f[1], f[2], f[3]};
}
void to_json(nlohmann::json& j, const Quaternion& q) {
    j = {q.x, q.y, q.z, q.w};
}
void from_json(const nlohmann::json& j, Quaternion& q) {
    float f[4]{};
    ReadNumbers(j, f, 4, 4, "Quaternion");
    // The four numbers are passed on in x, y, z, w order, with no normalising here.
    q = {f[0], f[1], f[2], f[3]};
}
void to_json(nlohmann::json& j, const Color& c) {
    j = {c.r, c.g, c.b, c.a};
}
void from_json(const nlohmann::json& j, Color& c) {
    // Alpha starts at 1 and ReadNumbers writes just the elements present, so [1, 0, 0] becomes
    // opaque red (1, 0, 0, 1).
    float f[4]{0, 0, 0, 1};
    ReadNumbers(j, f, 3, 4, "Color");
    c = {f[0], f[1], f[2], f[3]};
}
void to_json(nlohmann::json& j, const Rect& r) {
    j = {r.x, r.y, r.width, r.height};
}
void from_json(const nlohmann::json& j, Rect& r) {
    float f[4]{};
    ReadNumbers(j, f, 4, 4, "Rect");
    r = {f[0], f[1], f[2], f[3]};
}

}  // namespace kiln::engine
