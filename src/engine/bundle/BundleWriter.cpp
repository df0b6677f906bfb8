/*
 * Collects assets as encoded payloads in memory and lays them out as one bundle: a fixed header,
 * the asset table, then the payloads back to back. The public Add methods build a record, encode
 * it and pass it, with the decoder for its kind, to the private Add, which admits or refuses it.
 * Rules that span the whole bundle are checked only in WriteToMemory, so identity, kind,
 * dependencies and assets may be set in any order before writing. WriteToFile takes the bytes from
 * WriteToMemory and puts them on disk through a temporary file.
 */
#include "engine/bundle/BundleWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/BundleNames.h"
#include "engine/bundle/ObjectSchema.h"
#include "engine/bundle/TextureCodec.h"

namespace kiln::engine {

namespace {

using Bytes = BundleWriter::Bytes;

// Appends the low `bytes` bytes of the value, lowest first: 0x0102 in 2 bytes becomes 02 01.
// Higher bytes are dropped without an error, so the field must be wide enough for the value; 8 is
// the widest that keeps the shift below 64.
void PutLE(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A name is stored as a 2-byte length and its raw bytes, with no terminator. A length above 65535
// would be cut, so every name goes through CheckName before it gets here.
void PutName(Bytes& out, const std::string& name) {
    PutLE(out, name.size(), 2);
    out.insert(out.end(), name.begin(), name.end());
}

// Returns an empty text for a usable name, else the problem, opening with `what`. The limit counts
// bytes, not characters.
std::string CheckName(const std::string& name, const char* what) {
    if (name.empty()) return std::string(what) + " is empty";
    if (name.size() > BundleFormat::kMaxNameSize) {
        return std::string(what) + " is longer than " + std::to_string(BundleFormat::kMaxNameSize) +
               " bytes";
    }
    if (name.find('\0') != std::string::npos) return std::string(what) + " holds a NUL byte";
    return {};
}

// Loops because write may take only part of the data; each pass moves on by what was accepted. A
// call interrupted by a signal is repeated. On false, errno still holds the reason and part of the
// data may already be written.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

}  // namespace

// Refuses a name that differs from an earlier one only in ASCII case. A dependency on the bundle
// itself is caught in WriteToMemory, as the identity may not be set yet.
BundleStatus BundleWriter::AddDependency(std::string identity) {
    if (std::string problem = CheckName(identity, "dependency name"); !problem.empty()) {
        return BundleStatus::Failure(problem);
    }
    for (const std::string& existing : m_dependencies) {
        if (BundleNames::Equal(existing, identity)) {
            return BundleStatus::Failure("dependency '" + identity + "' is listed twice");
        }
    }
    m_dependencies.push_back(std::move(identity));
    return {};
}

// The one way into m_assets. The asset is appended only after all checks pass, so a failed call
// leaves the writer as it was and the caller can go on with other assets.
template <typename Decoder>
BundleStatus BundleWriter::Add(std::string name, AssetKind kind, Bytes payload, Decoder decoder) {
    const std::string what = std::string(AssetKindName(kind)) + " '" + name + "'";
    if (std::string problem = CheckName(name, "asset name"); !problem.empty()) {
        return BundleStatus::Failure(std::string(AssetKindName(kind)) + ": " + problem);
    }
    for (const PendingAsset& asset : m_assets) {
        if (asset.kind == kind && BundleNames::Equal(asset.name, name)) {
            return BundleStatus::Failure(what + " is already in the bundle (as '" + asset.name +
                                         "'; names are compared without case)");
        }
    }
    // The decoded record is thrown away; only whether decoding succeeds matters. This is also
    // where contents that encode but do not decode are refused.
    if (auto decoded = decoder(name, payload); !decoded) {
        return BundleStatus::Failure(decoded.Error());
    }
    m_assets.push_back({std::move(name), kind, std::move(payload)});
    return {};
}

// The record takes a copy of the name because the parameter itself is moved into Add. Encode uses
// only the record, so the order in which the arguments are evaluated does not matter.
BundleStatus BundleWriter::AddText(std::string name, Bytes bytes) {
    TextAssetRecord record{name, std::move(bytes)};
    return Add(std::move(name), AssetKind::Text, BundleCodec::Encode(record),
               BundleCodec::DecodeText);
}

BundleStatus BundleWriter::AddText(std::string name, std::string_view text) {
    return AddText(std::move(name), Bytes(text.begin(), text.end()));
}

BundleStatus BundleWriter::AddTexture(std::string name, Bytes imageBytes, std::string format) {
    // The header has to be read before the image bytes are moved into the record below.
    auto header = TextureCodec::ReadHeader(imageBytes);
    if (!header) return BundleStatus::Failure("texture '" + name + "': " + header.Error());
    TextureRecord record;
    record.name = name;
    record.width = header->width;
    record.height = header->height;
    record.encoding = header->encoding;
    record.format = std::move(format);
    record.bytes = std::move(imageBytes);
    return Add(std::move(name), AssetKind::Texture2D, BundleCodec::Encode(record),
               BundleCodec::DecodeTexture);
}

BundleStatus BundleWriter::AddMaterial(const MaterialRecord& material) {
    return Add(material.name, AssetKind::Material, BundleCodec::Encode(material),
               BundleCodec::DecodeMaterial);
}

BundleStatus BundleWriter::AddShader(std::string name) {
    ShaderRecord record{name};
    return Add(std::move(name), AssetKind::Shader, BundleCodec::Encode(record),
               BundleCodec::DecodeShader);
}

// The payload holds the normalised tree, not the caller's JSON, so defaults are fixed at the time
// of writing.
BundleStatus BundleWriter::AddTemplate(std::string name, const nlohmann::json& object) {
    auto normal = ObjectSchema::NormaliseObject(object);
    if (!normal) return BundleStatus::Failure("template '" + name + "': " + normal.Error());
    TemplateRecord record{name, std::move(*normal)};
    return Add(std::move(name), AssetKind::Template, BundleCodec::Encode(record),
               BundleCodec::DecodeTemplate);
}

BundleStatus BundleWriter::AddAudioClip(const AudioClipRecord& clip) {
    return Add(clip.name, AssetKind::AudioClip, BundleCodec::Encode(clip),
               BundleCodec::DecodeAudioClip);
}

BundleStatus BundleWriter::AddAnimationClip(const AnimationClipRecord& clip) {
    return Add(clip.name, AssetKind::AnimationClip, BundleCodec::Encode(clip),
               BundleCodec::DecodeAnimationClip);
}

BundleStatus BundleWriter::AddAnimatorController(const AnimatorControllerRecord& controller) {
    return Add(controller.name, AssetKind::AnimatorController, BundleCodec::Encode(controller),
               BundleCodec::DecodeAnimatorController);
}

BundleStatus BundleWriter::AddOverrideController(const OverrideControllerRecord& controller) {
    return Add(controller.name, AssetKind::OverrideController, BundleCodec::Encode(controller),
               BundleCodec::DecodeOverrideController);
}

BundleStatus BundleWriter::AddFont(const FontRecord& font) {
    return Add(font.name, AssetKind::Font, BundleCodec::Encode(font), BundleCodec::DecodeFont);
}

BundleStatus BundleWriter::AddVideoClip(const VideoClipRecord& clip) {
    return Add(clip.name, AssetKind::VideoClip, BundleCodec::Encode(clip),
               BundleCodec::DecodeVideoClip);
}

BundleStatus BundleWriter::AddScene(const nlohmann::json& description) {
    auto normal = ObjectSchema::NormaliseScene(description);
    if (!normal) return BundleStatus::Failure(normal.Error());
    // Braced initialisers are evaluated left to right, so the name is copied out before the tree
    // is moved. NormaliseScene has made sure that it is a non-empty text, so the conversion cannot
    // throw.
    SceneRecord record{(*normal)["name"].get<std::string>(), std::move(*normal)};
    std::string name = record.name;
    return Add(std::move(name), AssetKind::Scene, BundleCodec::Encode(record),
               BundleCodec::DecodeScene);
}

BundleResult<Bytes> BundleWriter::WriteToMemory() const {
    if (std::string problem = CheckName(m_identity, "bundle identity"); !problem.empty()) {
        return BundleResult<Bytes>::Failure(problem + " (set it with SetIdentity)");
    }
    for (const std::string& dependency : m_dependencies) {
        if (BundleNames::Equal(dependency, m_identity)) {
            return BundleResult<Bytes>::Failure("bundle '" + m_identity + "' depends on itself");
        }
    }
    for (const PendingAsset& asset : m_assets) {
        // True when exactly one of the two holds: a scene in an asset bundle, or another kind in a
        // scene bundle. A bundle with no assets passes either way.
        if (m_sceneBundle != (asset.kind == AssetKind::Scene)) {
            return BundleResult<Bytes>::Failure(
                m_sceneBundle ? "scene bundle '" + m_identity + "' cannot hold the " +
                                    std::string(AssetKindName(asset.kind)) + " '" + asset.name +
                                    "' (scene bundles hold scenes only)"
                              : "asset bundle '" + m_identity + "' cannot hold the scene '" +
                                    asset.name + "' (mark it as a scene bundle)");
        }
    }

    Bytes table;
    PutName(table, m_identity);
    PutLE(table, m_dependencies.size(), 4);
    for (const std::string& dependency : m_dependencies) PutName(table, dependency);
    PutLE(table, m_assets.size(), 4);
    // Offsets count from the first payload, not from the start of the bundle, so they do not
    // depend on the table's size. Payloads of 10 and 5 bytes get offsets 0 and 10, and the final
    // 15 is the total payload size written to the header.
    std::uint64_t offset = 0;
    for (const PendingAsset& asset : m_assets) {
        PutName(table, asset.name);
        PutLE(table, static_cast<std::uint8_t>(asset.kind), 1);
        PutLE(table, offset, 8);
        PutLE(table, asset.payload.size(), 8);
        PutLE(table, BundleFormat::Checksum(0, asset.payload.data(), asset.payload.size()), 4);
        offset += asset.payload.size();
    }
    if (table.size() > BundleFormat::kMaxTableSize) {
        return BundleResult<Bytes>::Failure("the asset table of " + std::to_string(table.size()) +
                                            " bytes is above the limit of " +
                                            std::to_string(BundleFormat::kMaxTableSize));
    }

    Bytes out;
    out.reserve(BundleFormat::kFixedHeaderSize + table.size() + offset);
    out.insert(out.end(), std::begin(BundleFormat::kMagic), std::end(BundleFormat::kMagic));
    PutLE(out, BundleFormat::kVersion, 2);
    PutLE(out, m_sceneBundle ? BundleFormat::kFlagScene : 0, 2);
    PutLE(out, table.size(), 4);
    PutLE(out, offset, 8);
    // The checksum runs over the leading header bytes and carries on through the table, so the
    // fields above must already be in `out`. Payloads are not included; each has its own checksum
    // in the table. The checksum field and the four zero bytes after it are not covered either.
    std::uint32_t crc =
        BundleFormat::Checksum(0, out.data(), BundleFormat::kChecksummedHeaderBytes);
    crc = BundleFormat::Checksum(crc, table.data(), table.size());
    PutLE(out, crc, 4);
    PutLE(out, 0, 4);
    out.insert(out.end(), table.begin(), table.end());
    // Must follow the same order as the table loop, or the stored offsets would point at the wrong
    // payloads.
    for (const PendingAsset& asset : m_assets) {
        out.insert(out.end(), asset.payload.begin(), asset.payload.end());
    }
    return out;
}

BundleStatus BundleWriter::WriteToFile(const std::string& path) const {
    auto bytes = WriteToMemory();
    if (!bytes) return BundleStatus::Failure(bytes.Error());

    // The process id keeps apart writers in different processes, the counter those in different
    // threads of this one.
    static std::atomic<unsigned> counter{0};
    const std::string temp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    // For failures after the temporary file exists. The error text is taken before unlink, which
    // may change errno.
    auto fail = [&](const std::string& step) {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        return BundleStatus::Failure("cannot write bundle file '" + path + "': " + step + ": " +
                                     reason);
    };
    // O_EXCL makes the call fail if the name is already taken, so another file is never
    // overwritten. That is why a failure here returns directly and does not unlink: the file would
    // not be ours.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return BundleStatus::Failure(
            "cannot write bundle file '" + path +
            "': cannot create a temporary file beside it: " + std::strerror(errno));
    }
    if (!WriteAll(fd, bytes->data(), bytes->size())) {
        ::close(fd);
        return fail("write");
    }
    // The data is flushed before the rename, so that `path` does not come to name a file whose
    // contents have not reached the disk.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("fsync");
    }
    // Close can still report a write error, so its result counts and the rename is skipped on
    // failure.
    if (::close(fd) != 0) return fail("close");
    // Rename replaces an existing file in one step, but only within one file system, hence the
    // temporary name beside the target.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
    return {};
}

}  // namespace kiln::engine
