#pragma once

#include <cstdint>
#include <string>
#include <utility>

// One loading-screen background of the app configuration: a texture (type 1) or an effect
// template (type 2) for one game id.
class LoadBgInfo {
public:
    LoadBgInfo() = default;
    LoadBgInfo(std::int32_t id, std::int32_t type, std::string res)
        : Id(id), type(type), res(std::move(res)) {}

    std::int32_t ID() const { return Id; }
    void ID(std::int32_t id) { Id = id; }
    const std::string& Path() const { return res; }
    std::int32_t Type() const { return type; }
    // "id = {0},type = {1},path = {2}".
    std::string ToString() const;
    // Logs "LoadBgInfo:print() tag:" + tag.
    void print(const std::string& tag) const;

    std::int32_t Id = 0;
    std::int32_t type = 0;
    std::string res;
};
