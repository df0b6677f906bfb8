/*
 * Turns asset records into payloads and back. A payload is a 4-byte little-endian length, that
 * many bytes of JSON metadata, then raw bytes up to the end. Each Encode overload builds its
 * metadata and calls Pack; each decoder passes a small body to Decode, which unpacks, checks
 * fields through the helpers and turns a failure into a result with a message. The asset's name is
 * not written by the encoders as a field of its own: the caller hands it to the decoder.
 */
#include "engine/bundle/BundleCodec.h"

#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/BundleNames.h"
#include "engine/bundle/ObjectSchema.h"
#include "engine/bundle/TextureCodec.h"

namespace kiln::engine {

namespace {

using nlohmann::json;
using Bytes = BundleCodec::Bytes;

// An empty object with no blob packs to 6 bytes: 2, 0, 0, 0 and the two braces. Strings in the
// metadata must be valid UTF-8, as dump() throws on others.
Bytes Pack(const json& metadata, const Bytes& blob = {}) {
    const std::string text = metadata.dump();
    Bytes out;
    out.reserve(4 + text.size() + blob.size());
    const auto size = static_cast<std::uint32_t>(text.size());
    // Writes the lowest byte first by shifting, so the layout does not depend on the machine: a
    // length of 300 becomes 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), blob.begin(), blob.end());
    return out;
}

// A payload split into its metadata and its raw bytes.
struct Unpacked {
    json metadata;
    Bytes blob;
};

// Failures inside a decoder carry their text out through this, caught in Decode().
struct DecodeError {
    // Holds just the reason; Decode puts the asset's kind and name in front.
    std::string text;
};

// Throws DecodeError, as the helpers below do, so it has to run inside Decode, which catches it.
Unpacked Unpack(const Bytes& payload) {
    // Also keeps the subtraction payload.size() - 4 below from wrapping round.
    if (payload.size() < 4)
        throw DecodeError{"payload of " + std::to_string(payload.size()) +
                          " bytes is shorter than its 4-byte metadata length"};
    std::uint32_t size = 0;
    // The cast to 32 bits before the shift keeps a high top byte from being shifted into the sign
    // bit of an int.
    for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(payload[i]) << (8 * i);
    // Must come before the parse, which builds its end iterator from this length.
    if (size > BundleFormat::kMaxMetadataSize || size > payload.size() - 4) {
        throw DecodeError{"metadata length " + std::to_string(size) + " runs past the payload of " +
                          std::to_string(payload.size()) + " bytes"};
    }
    Unpacked out;
    // With exceptions switched off, bad JSON comes back as a discarded value and gets a plain
    // message below.
    out.metadata = json::parse(payload.begin() + 4, payload.begin() + 4 + size, nullptr, false);
    if (out.metadata.is_discarded()) throw DecodeError{"metadata is not valid JSON"};
    if (!out.metadata.is_object()) throw DecodeError{"metadata is not a JSON object"};
    // May be empty: a payload that ends with its metadata is valid here, and each decoder decides
    // whether it uses the blob.
    out.blob.assign(payload.begin() + 4 + size, payload.end());
    return out;
}

// Returns a reference into the metadata, valid while the Unpacked value lives. A key that is
// present with null passes here and is left to the type check of the caller.
const json& Required(const json& metadata, const char* key) {
    auto it = metadata.find(key);
    if (it == metadata.end()) throw DecodeError{std::string("metadata lacks \"") + key + "\""};
    return *it;
}

std::string Text(const json& metadata, const char* key, bool allowEmpty = true) {
    const json& value = Required(metadata, key);
    if (!value.is_string()) throw DecodeError{std::string("\"") + key + "\" is not a text"};
    std::string text = value.get<std::string>();
    // Fields that name something needed, such as a shader or a base controller, pass allowEmpty as
    // false.
    if (!allowEmpty && text.empty()) throw DecodeError{std::string("\"") + key + "\" is empty"};
    return text;
}

// Takes the value and a ready-made label instead of a key, because map entries and array elements
// are checked here too.
double Number(const json& value, const std::string& what) {
    if (!value.is_number()) throw DecodeError{what + " is not a number"};
    double number = value.get<double>();
    if (!std::isfinite(number)) throw DecodeError{what + " is not a finite number"};
    return number;
}

double Length(const json& metadata) {
    double length = Number(Required(metadata, "length"), "\"length\"");
    // Zero is a valid length.
    if (length < 0) throw DecodeError{"\"length\" is negative"};
    return length;
}

int Integer(const json& metadata, const char* key, long long low, long long high) {
    const json& value = Required(metadata, key);
    // A number written as 2.0 is a float in the JSON library and is refused.
    if (!value.is_number_integer())
        throw DecodeError{std::string("\"") + key + "\" is not an integer"};
    // Large unsigned values must be caught before the signed read: 18446744073709551615 would turn
    // into -1, which the render queue range allows. This needs a high bound that is not negative.
    if (value.is_number_unsigned() &&
        value.get<unsigned long long>() > static_cast<unsigned long long>(high)) {
        throw DecodeError{std::string("\"") + key + "\" is out of range"};
    }
    long long number = value.get<long long>();
    if (number < low || number > high) {
        throw DecodeError{std::string("\"") + key + "\" = " + std::to_string(number) +
                          " is outside " + std::to_string(low) + ".." + std::to_string(high)};
    }
    // The cast keeps the value because the bounds the callers pass are meant to fit an int.
    return static_cast<int>(number);
}

// Reads what Slots writes. One entry that is not a text fails the whole asset, and the message
// names it, as in "slots.run".
std::map<std::string, std::string> TextMap(const json& metadata, const char* key) {
    const json& value = Required(metadata, key);
    if (!value.is_object()) throw DecodeError{std::string("\"") + key + "\" is not an object"};
    std::map<std::string, std::string> out;
    for (const auto& [name, item] : value.items()) {
        if (!item.is_string()) {
            throw DecodeError{std::string("\"") + key + "." + name + "\" is not a text"};
        }
        out[name] = item.get<std::string>();
    }
    return out;
}

std::map<std::string, std::array<float, 4>> QuadMap(const json& metadata, const char* key) {
    const json& value = Required(metadata, key);
    if (!value.is_object()) throw DecodeError{std::string("\"") + key + "\" is not an object"};
    std::map<std::string, std::array<float, 4>> out;
    for (const auto& [name, item] : value.items()) {
        const std::string what = std::string("\"") + key + "." + name + "\"";
        // Exactly four numbers are needed, so a colour without alpha is refused here, unlike in
        // the Color reader for scene fields.
        if (!item.is_array() || item.size() != 4) throw DecodeError{what + " is not 4 numbers"};
        std::array<float, 4> quad{};
        for (std::size_t i = 0; i < 4; ++i) quad[i] = static_cast<float>(Number(item[i], what));
        out[name] = quad;
    }
    return out;
}

json Slots(const std::map<std::string, std::string>& slots) {
    // Starting from an object makes an empty map come out as {} and not null, which TextMap would
    // refuse.
    json out = json::object();
    for (const auto& [slot, clip] : slots) out[slot] = clip;
    return out;
}

json Quads(const std::map<std::string, std::array<float, 4>>& quads) {
    // As in Slots, an empty map has to be written as an object for QuadMap to accept it.
    json out = json::object();
    for (const auto& [key, quad] : quads)
        out[key] = json::array({quad[0], quad[1], quad[2], quad[3]});
    return out;
}

// Runs a decoder, turning its failure into a result that names the asset.
template <typename Record, typename Body>
BundleResult<Record> Decode(const char* kind, const std::string& name, const Bytes& payload,
                            Body body) {
    // The body runs inside the try, so it can throw from any depth; a half-filled record is then
    // dropped and the caller gets just the failure.
    try {
        Unpacked unpacked = Unpack(payload);
        Record record;
        // The name comes from the caller, not from the payload.
        record.name = name;
        body(unpacked, record);
        return record;
    } catch (const DecodeError& error) {
        // Zero channels in a clip named hit reads: audio clip 'hit': "channels" = 0 is outside
        // 1..64.
        return BundleResult<Record>::Failure(std::string(kind) + " '" + name + "': " + error.text);
    } catch (const json::exception& error) {
        // Covers errors the JSON library itself raises while the body reads values.
        return BundleResult<Record>::Failure(std::string(kind) + " '" + name +
                                             "': bad metadata: " + error.what());
    }
}

}  // namespace

Bytes BundleCodec::Encode(const TextAssetRecord& record) {
    // Text assets have no metadata fields, but the empty object is still written because Unpack
    // expects one.
    return Pack(json::object(), record.bytes);
}

Bytes BundleCodec::Encode(const TextureRecord& record) {
    // These keys and the two encoding names must match what DecodeTexture reads.
    json metadata = {{"width", record.width},
                     {"height", record.height},
                     {"format", record.format},
                     {"encoding", record.encoding == ImageEncoding::Jpeg ? "jpeg" : "png"}};
    return Pack(metadata, record.bytes);
}

Bytes BundleCodec::Encode(const MaterialRecord& record) {
    // Created as an object so that a material without floats still passes the object test in
    // DecodeMaterial. A NaN or infinite value is dumped as null, which Number refuses on decoding.
    json floats = json::object();
    for (const auto& [key, value] : record.floats) floats[key] = value;
    json metadata = {{"shader", record.shader},
                     {"floats", floats},
                     {"colors", Quads(record.colors)},
                     {"vectors", Quads(record.vectors)},
                     {"textures", Slots(record.textures)},
                     {"renderQueue", record.renderQueue},
                     {"keywords", record.keywords}};
    return Pack(metadata);
}

Bytes BundleCodec::Encode(const ShaderRecord&) {
    // The record's content is not used, so the payload is the same for every shader; its name
    // travels outside.
    return Pack(json::object());
}

Bytes BundleCodec::Encode(const TemplateRecord& record) {
    return Pack(json{{"object", record.object}});
}

Bytes BundleCodec::Encode(const AudioClipRecord& record) {
    json metadata = {
        {"length", record.length}, {"channels", record.channels}, {"frequency", record.frequency}};
    // The samples are copied as they are, with no conversion to match channels or frequency.
    return Pack(metadata, record.samples);
}

Bytes BundleCodec::Encode(const AnimationClipRecord& record) {
    return Pack(json{{"length", record.length}});
}

Bytes BundleCodec::Encode(const AnimatorControllerRecord& record) {
    return Pack(json{{"slots", Slots(record.slots)}});
}

Bytes BundleCodec::Encode(const OverrideControllerRecord& record) {
    // The key is "base" although the field is baseController; DecodeOverrideController reads the
    // same key.
    return Pack(json{{"base", record.baseController}, {"slots", Slots(record.slots)}});
}

Bytes BundleCodec::Encode(const FontRecord& record) {
    return Pack(json::object(), record.bytes);
}

Bytes BundleCodec::Encode(const VideoClipRecord& record) {
    return Pack(json{{"length", record.length}}, record.bytes);
}

Bytes BundleCodec::Encode(const SceneRecord& record) {
    // The description holds its own name, which DecodeScene compares with the name it is given.
    return Pack(json{{"scene", record.description}});
}

BundleResult<TextAssetRecord> BundleCodec::DecodeText(const std::string& name,
                                                      const Bytes& payload) {
    return Decode<TextAssetRecord>(
        "text asset", name, payload,
        [](Unpacked& in, TextAssetRecord& out) { out.bytes = std::move(in.blob); });
}

BundleResult<TextureRecord> BundleCodec::DecodeTexture(const std::string& name,
                                                       const Bytes& payload) {
    return Decode<TextureRecord>("texture", name, payload, [](Unpacked& in, TextureRecord& out) {
        // Both sides must lie in 1..kMaxSide. They are taken from the metadata and not compared
        // with the image bytes here.
        out.width = Integer(in.metadata, "width", 1, TextureCodec::kMaxSide);
        out.height = Integer(in.metadata, "height", 1, TextureCodec::kMaxSide);
        out.format = Text(in.metadata, "format", false);
        // An empty text is let through here, since it ends in the unknown encoding error below.
        const std::string encoding = Text(in.metadata, "encoding");
        if (encoding == "png") {
            out.encoding = ImageEncoding::Png;
        } else if (encoding == "jpeg") {
            out.encoding = ImageEncoding::Jpeg;
        } else {
            throw DecodeError{"unknown image encoding \"" + encoding + "\" (png or jpeg)"};
        }
        out.bytes = std::move(in.blob);
    });
}

BundleResult<MaterialRecord> BundleCodec::DecodeMaterial(const std::string& name,
                                                         const Bytes& payload) {
    // Each key that Encode writes is required, so a material with no textures still needs an empty
    // "textures" object.
    return Decode<MaterialRecord>("material", name, payload, [](Unpacked& in, MaterialRecord& out) {
        out.shader = Text(in.metadata, "shader", false);
        const json& floats = Required(in.metadata, "floats");
        if (!floats.is_object()) throw DecodeError{"\"floats\" is not an object"};
        for (const auto& [key, value] : floats.items()) {
            // Checked as a double, then narrowed to float; the key goes into the label so that the
            // message points at the entry.
            out.floats[key] = static_cast<float>(Number(value, "\"floats." + key + "\""));
        }
        out.colors = QuadMap(in.metadata, "colors");
        out.vectors = QuadMap(in.metadata, "vectors");
        out.textures = TextMap(in.metadata, "textures");
        // -1 is the lowest value accepted and 5000 the highest.
        out.renderQueue = Integer(in.metadata, "renderQueue", -1, 5000);
        const json& keywords = Required(in.metadata, "keywords");
        if (!keywords.is_array()) throw DecodeError{"\"keywords\" is not an array"};
        // Order and duplicates are kept as they stand in the array.
        for (const json& keyword : keywords) {
            if (!keyword.is_string()) throw DecodeError{"a keyword is not a text"};
            out.keywords.push_back(keyword.get<std::string>());
        }
    });
}

BundleResult<ShaderRecord> BundleCodec::DecodeShader(const std::string& name,
                                                     const Bytes& payload) {
    // The body has nothing to read, yet Decode still unpacks, so a payload with broken metadata
    // fails.
    return Decode<ShaderRecord>("shader", name, payload, [](Unpacked&, ShaderRecord&) {});
}

BundleResult<TemplateRecord> BundleCodec::DecodeTemplate(const std::string& name,
                                                         const Bytes& payload) {
    return Decode<TemplateRecord>("template", name, payload, [](Unpacked& in, TemplateRecord& out) {
        // The normalised object is what the record keeps, not the JSON as stored.
        auto object = ObjectSchema::NormaliseObject(Required(in.metadata, "object"));
        // Rethrowing the schema's message lets Decode add the kind and name to it.
        if (!object) throw DecodeError{object.Error()};
        out.object = std::move(*object);
    });
}

BundleResult<AudioClipRecord> BundleCodec::DecodeAudioClip(const std::string& name,
                                                           const Bytes& payload) {
    return Decode<AudioClipRecord>(
        "audio clip", name, payload, [](Unpacked& in, AudioClipRecord& out) {
            out.length = Length(in.metadata);
            // Channels must be 1 to 64 and the frequency 1 to 1,000,000; zero fails for either.
            out.channels = Integer(in.metadata, "channels", 1, 64);
            out.frequency = Integer(in.metadata, "frequency", 1, 1'000'000);
            // Moving is fine because the unpacked payload is dropped when Decode returns.
            out.samples = std::move(in.blob);
        });
}

BundleResult<AnimationClipRecord> BundleCodec::DecodeAnimationClip(const std::string& name,
                                                                   const Bytes& payload) {
    return Decode<AnimationClipRecord>(
        "animation clip", name, payload,
        [](Unpacked& in, AnimationClipRecord& out) { out.length = Length(in.metadata); });
}

BundleResult<AnimatorControllerRecord> BundleCodec::DecodeAnimatorController(
    const std::string& name, const Bytes& payload) {
    return Decode<AnimatorControllerRecord>("animator controller", name, payload,
                                            [](Unpacked& in, AnimatorControllerRecord& out) {
                                                // An empty object is accepted and gives a controller
                                                // without slots; a missing "slots" fails.
                                                out.slots = TextMap(in.metadata, "slots");
                                            });
}

BundleResult<OverrideControllerRecord> BundleCodec::DecodeOverrideController(
    const std::string& name, const Bytes& payload) {
    return Decode<OverrideControllerRecord>(
        "override controller", name, payload, [](Unpacked& in, OverrideControllerRecord& out) {
            // An override needs a base, so an empty name fails; whether that controller exists is
            // not checked here.
            out.baseController = Text(in.metadata, "base", false);
            out.slots = TextMap(in.metadata, "slots");
        });
}

BundleResult<FontRecord> BundleCodec::DecodeFont(const std::string& name, const Bytes& payload) {
    // Fonts have no required fields: the metadata must be a JSON object, and the blob is taken
    // without being examined, even when empty.
    return Decode<FontRecord>("font", name, payload, [](Unpacked& in, FontRecord& out) {
        out.bytes = std::move(in.blob);
    });
}

BundleResult<VideoClipRecord> BundleCodec::DecodeVideoClip(const std::string& name,
                                                           const Bytes& payload) {
    return Decode<VideoClipRecord>("video clip", name, payload,
                                   [](Unpacked& in, VideoClipRecord& out) {
                                       // The length is required, but the bytes may be empty, which
                                       // gives a clip with a length and no video data.
                                       out.length = Length(in.metadata);
                                       out.bytes = std::move(in.blob);
                                   });
}

BundleResult<SceneRecord> BundleCodec::DecodeScene(const std::string& name, const Bytes& payload) {
    // Capturing the name by reference works because Decode runs the body before it returns.
    return Decode<SceneRecord>("scene", name, payload, [&name](Unpacked& in, SceneRecord& out) {
        auto scene = ObjectSchema::NormaliseScene(Required(in.metadata, "scene"));
        if (!scene) throw DecodeError{scene.Error()};
        // Done after normalising, on the name the record will keep, so a scene cannot be stored
        // under one name and describe itself by another.
        if (!BundleNames::Equal((*scene)["name"].get<std::string>(), name)) {
            throw DecodeError{"the description is named '" + (*scene)["name"].get<std::string>() +
                              "', not the name in the table"};
        }
        // Moved out last, because the name check and its message still read from it.
        out.description = std::move(*scene);
    });
}

}  // namespace kiln::engine
