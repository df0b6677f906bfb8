#pragma once

// JSON forms of the engine's value types, so that component fields of these types can be set
// from scene and template descriptions. Vectors, quaternions, colours and rectangles are JSON
// arrays of numbers: Vector2 [x,y], Vector3 [x,y,z], Vector4 and Quaternion [x,y,z,w],
// Color [r,g,b] or [r,g,b,a], Rect [x,y,width,height].

#include <nlohmann/json.hpp>

#include "engine/Color.h"
#include "engine/Quaternion.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

namespace kiln::engine {

void to_json(nlohmann::json& j, const Vector2& v);
void from_json(const nlohmann::json& j, Vector2& v);
void to_json(nlohmann::json& j, const Vector3& v);
void from_json(const nlohmann::json& j, Vector3& v);
void to_json(nlohmann::json& j, const Vector4& v);
void from_json(const nlohmann::json& j, Vector4& v);
void to_json(nlohmann::json& j, const Quaternion& q);
void from_json(const nlohmann::json& j, Quaternion& q);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);
void to_json(nlohmann::json& j, const Rect& r);
void from_json(const nlohmann::json& j, Rect& r);

}  // namespace kiln::engine
