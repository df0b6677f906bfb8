/*
 * Keeps one table of layer names, which starts from the defaults, and turns names into indexes and
 * bit masks. Both mask builders look names up through NameToLayer and skip those it does not find.
 */
#include "engine/Layers.h"

#include <array>

namespace kiln::engine {

namespace {
std::array<std::string, Layers::kCount> MakeDefaults() {
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[5] = "UI";
    return names;
}
std::array<std::string, Layers::kCount> g_names = MakeDefaults();
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    // If two layers share a name, the lower index wins.
    for (int i = 0; i < kCount; ++i)
        if (g_names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return g_names[static_cast<size_t>(layer)];
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    // "Default" and "UI" give bits 0 and 5, so the mask is 1 + 32 = 33. The shift is unsigned so
    // that layer 31 has a bit as well.
    for (auto n : names)
        if (int i = NameToLayer(n); i >= 0) mask |= 1u << i;
    return static_cast<int>(mask);
}

int Layers::GetMask(const std::vector<std::string>& names) {
    unsigned mask = 0;
    for (auto& n : names)
        if (int i = NameToLayer(n); i >= 0) mask |= 1u << i;
    return static_cast<int>(mask);
}

void Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return;
    g_names[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::Reset() {
    g_names = MakeDefaults();
}

}  // namespace kiln::engine
