#include "BundleManifest.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetKind.h"

namespace {

using kiln::engine::AssetKind;
using kiln::engine::BundleResult;
using kiln::engine::BundleStatus;
using kiln::engine::BundleWriter;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// A problem in the manifest; the text says where.
struct ManifestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ManifestReader {
public:
    explicit ManifestReader(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    Bytes ReadFile(const std::string& name, const std::string& where) const {
        const std::filesystem::path path = m_folder / name;
        std::ifstream in(path, std::ios::binary);
        if (!in) throw ManifestError(where + ": cannot read the file '" + path.string() + "'");
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw ManifestError(where + ": error reading '" + path.string() + "'");
        return bytes;
    }

    json ReadJsonFile(const std::string& name, const std::string& where) const {
        Bytes bytes = ReadFile(name, where);
        json value = json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (value.is_discarded()) {
            throw ManifestError(where + ": the file '" + name + "' is not valid JSON");
        }
        return value;
    }

    void Add(BundleWriter& writer, const json& asset, const std::string& where) const {
        if (!asset.is_object()) throw ManifestError(where + ": expected an object");
        const std::string kindName = Text(asset, "kind", where);
        auto kind = kiln::engine::ParseAssetKind(kindName);
        if (!kind) {
            throw ManifestError(where + ": unknown kind \"" + kindName +
                                "\" (text, texture, material, shader, template, audioclip, "
                                "animationclip, animatorcontroller, overridecontroller, font, "
                                "videoclip, scene)");
        }
        if (*kind == AssetKind::Scene) {
            json description = asset.contains("file")
                                   ? ReadJsonFile(Text(asset, "file", where), where)
                                   : Field(asset, "description", where);
            if (asset.contains("name") && description.is_object() &&
                description.value("name", json()) != asset["name"]) {
                throw ManifestError(where + ": \"name\" differs from the scene description's name");
            }
            Check(writer.AddScene(description), where);
            return;
        }
        const std::string name = Text(asset, "name", where);
        const std::string at = where + " (\"" + name + "\")";
        switch (*kind) {
            case AssetKind::Text:
                if (asset.contains("file")) {
                    Check(writer.AddText(name, ReadFile(Text(asset, "file", at), at)), at);
                } else {
                    Check(writer.AddText(name, std::string_view(Text(asset, "text", at))), at);
                }
                break;
            case AssetKind::Texture2D:
                Check(writer.AddTexture(
                          name, ReadFile(Text(asset, "file", at), at),
                          asset.contains("format") ? Text(asset, "format", at) : "RGBA32"),
                      at);
                break;
            case AssetKind::Material: {
                kiln::engine::MaterialRecord material;
                material.name = name;
                material.shader = Text(asset, "shader", at);
                for (const auto& [key, value] : Object(asset, "floats", at).items()) {
                    material.floats[key] =
                        static_cast<float>(Number(value, at + ": floats." + key));
                }
                material.colors = Quads(asset, "colors", at);
                material.vectors = Quads(asset, "vectors", at);
                material.textures = Texts(asset, "textures", at);
                if (asset.contains("renderQueue")) {
                    material.renderQueue =
                        static_cast<int>(Number(asset["renderQueue"], at + ": renderQueue"));
                }
                if (asset.contains("keywords")) {
                    const json& keywords = asset["keywords"];
                    if (!keywords.is_array())
                        throw ManifestError(at + ": keywords: expected an array");
                    for (const json& keyword : keywords) {
                        if (!keyword.is_string())
                            throw ManifestError(at + ": keywords: expected texts");
                        material.keywords.push_back(keyword.get<std::string>());
                    }
                }
                Check(writer.AddMaterial(material), at);
                break;
            }
            case AssetKind::Shader:
                Check(writer.AddShader(name), at);
                break;
            case AssetKind::Template: {
                json object = asset.contains("file") ? ReadJsonFile(Text(asset, "file", at), at)
                                                     : Field(asset, "object", at);
                Check(writer.AddTemplate(name, object), at);
                break;
            }
            case AssetKind::AudioClip: {
                kiln::engine::AudioClipRecord clip;
                clip.name = name;
                clip.length = Number(Field(asset, "length", at), at + ": length");
                clip.channels =
                    static_cast<int>(Number(Field(asset, "channels", at), at + ": channels"));
                clip.frequency =
                    static_cast<int>(Number(Field(asset, "frequency", at), at + ": frequency"));
                if (asset.contains("file")) clip.samples = ReadFile(Text(asset, "file", at), at);
                Check(writer.AddAudioClip(clip), at);
                break;
            }
            case AssetKind::AnimationClip:
                Check(writer.AddAnimationClip(
                          {name, Number(Field(asset, "length", at), at + ": length")}),
                      at);
                break;
            case AssetKind::AnimatorController:
                Check(writer.AddAnimatorController({name, Texts(asset, "slots", at)}), at);
                break;
            case AssetKind::OverrideController:
                Check(writer.AddOverrideController(
                          {name, Text(asset, "base", at), Texts(asset, "slots", at)}),
                      at);
                break;
            case AssetKind::Font: {
                kiln::engine::FontRecord font{name, {}};
                if (asset.contains("file")) font.bytes = ReadFile(Text(asset, "file", at), at);
                Check(writer.AddFont(font), at);
                break;
            }
            case AssetKind::VideoClip: {
                kiln::engine::VideoClipRecord clip{
                    name, Number(Field(asset, "length", at), at + ": length"), {}};
                if (asset.contains("file")) clip.bytes = ReadFile(Text(asset, "file", at), at);
                Check(writer.AddVideoClip(clip), at);
                break;
            }
            case AssetKind::Scene:
                break;  // handled above
        }
    }

    static const json& Field(const json& object, const char* key, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end()) throw ManifestError(where + ": \"" + key + "\" is missing");
        return *it;
    }

    static std::string Text(const json& object, const char* key, const std::string& where) {
        const json& value = Field(object, key, where);
        if (!value.is_string()) throw ManifestError(where + ": \"" + key + "\" must be a text");
        return value.get<std::string>();
    }

    static double Number(const json& value, const std::string& where) {
        if (!value.is_number()) throw ManifestError(where + ": expected a number");
        return value.get<double>();
    }

    // An optional object; absent gives an empty one.
    static const json& Object(const json& object, const char* key, const std::string& where) {
        static const json kEmpty = json::object();
        if (!object.contains(key)) return kEmpty;
        const json& value = object[key];
        if (!value.is_object()) throw ManifestError(where + ": \"" + key + "\" must be an object");
        return value;
    }

    static std::map<std::string, std::string> Texts(const json& object, const char* key,
                                                    const std::string& where) {
        std::map<std::string, std::string> out;
        for (const auto& [name, value] : Object(object, key, where).items()) {
            if (!value.is_string()) {
                throw ManifestError(where + ": " + key + "." + name + ": expected a text");
            }
            out[name] = value.get<std::string>();
        }
        return out;
    }

    static std::map<std::string, std::array<float, 4>> Quads(const json& object, const char* key,
                                                             const std::string& where) {
        std::map<std::string, std::array<float, 4>> out;
        for (const auto& [name, value] : Object(object, key, where).items()) {
            const std::string at = where + ": " + key + "." + name;
            if (!value.is_array() || value.size() != 4)
                throw ManifestError(at + ": expected 4 numbers");
            std::array<float, 4> quad{};
            for (std::size_t i = 0; i < 4; ++i) quad[i] = static_cast<float>(Number(value[i], at));
            out[name] = quad;
        }
        return out;
    }

    static void Check(const BundleStatus& status, const std::string& where) {
        if (!status) throw ManifestError(where + ": " + status.Error());
    }

private:
    std::filesystem::path m_folder;
};

}  // namespace

BundleResult<BundleWriter> BundleManifest::Load(const std::filesystem::path& manifestPath) {
    const std::string where = manifestPath.string();
    try {
        ManifestReader reader(manifestPath.parent_path());
        std::ifstream in(manifestPath, std::ios::binary);
        if (!in) throw ManifestError(where + ": cannot read the manifest file");
        json manifest = json::parse(in, nullptr, false);
        if (manifest.is_discarded())
            throw ManifestError(where + ": the manifest is not valid JSON");
        if (!manifest.is_object())
            throw ManifestError(where + ": the manifest must be a JSON object");

        BundleWriter writer;
        writer.SetIdentity(ManifestReader::Text(manifest, "identity", where));
        const std::string type =
            manifest.contains("type") ? ManifestReader::Text(manifest, "type", where) : "asset";
        if (type != "asset" && type != "scene") {
            throw ManifestError(where + ": \"type\" must be \"asset\" or \"scene\", not \"" + type +
                                "\"");
        }
        writer.SetSceneBundle(type == "scene");
        if (manifest.contains("dependencies")) {
            const json& dependencies = manifest["dependencies"];
            if (!dependencies.is_array())
                throw ManifestError(where + ": \"dependencies\" must be an array");
            for (const json& dependency : dependencies) {
                if (!dependency.is_string()) {
                    throw ManifestError(where + ": \"dependencies\" must hold texts");
                }
                ManifestReader::Check(writer.AddDependency(dependency.get<std::string>()), where);
            }
        }
        for (const char* list : {"assets", "scenes"}) {
            if (!manifest.contains(list)) continue;
            const json& entries = manifest[list];
            if (!entries.is_array())
                throw ManifestError(where + ": \"" + list + "\" must be an array");
            for (std::size_t i = 0; i < entries.size(); ++i) {
                json entry = entries[i];
                // Entries of "scenes" need no kind.
                if (std::string(list) == "scenes" && entry.is_object() && !entry.contains("kind")) {
                    entry["kind"] = "scene";
                }
                reader.Add(writer, entry, where + ": " + list + "[" + std::to_string(i) + "]");
            }
        }
        if (auto check = writer.WriteToMemory(); !check)
            throw ManifestError(where + ": " + check.Error());
        return writer;
    } catch (const ManifestError& error) {
        return BundleResult<BundleWriter>::Failure(error.what());
    } catch (const nlohmann::json::exception& error) {
        return BundleResult<BundleWriter>::Failure(where + ": " + error.what());
    }
}
