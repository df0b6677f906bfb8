/*
 * Opens a bundle from a file or from memory, checks its header and table, and then hands out
 * single assets on request. Both ways of opening wrap the bytes in a Source and meet in Open,
 * which validates the fixed header, loads the table and has ParseTable fill the entries. Payloads
 * are not touched at that point: a read finds the entry, loads its bytes through the Source,
 * compares the checksum and passes them to the matching BundleCodec decoder. Nothing decoded is
 * kept, so reading the same asset twice does the whole work twice.
 */
#include "engine/bundle/BundleReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/BundleNames.h"

namespace kiln::engine {

// Where the bundle's bytes come from. Reads are positioned and keep no state.
class BundleReader::Source {
public:
    // Sources are destroyed through a pointer to this base, and FileSource relies on its
    // destructor running to close the file.
    virtual ~Source() = default;
    // Bytes of the bundle from its first byte to the end of the source.
    virtual std::uint64_t Size() const = 0;
    // Fills `out` with `size` bytes from `offset` (from the bundle's start); false with an
    // error text when the source ends early or fails.
    virtual bool Read(std::uint64_t offset, std::size_t size, std::uint8_t* out,
                      std::string& error) const = 0;
};

namespace {

using Bytes = BundleReader::Bytes;

class MemorySource : public BundleReader::Source {
public:
    explicit MemorySource(Bytes bytes) : m_bytes(std::move(bytes)) {}
    std::uint64_t Size() const override { return m_bytes.size(); }
    bool Read(std::uint64_t offset, std::size_t size, std::uint8_t* out,
              std::string& error) const override {
        // The offset is tested first so that the subtraction cannot wrap, and no sum is formed
        // that could overflow. With 100 bytes, offset 90 and size 20, the test is 20 > 10 and the
        // read is refused.
        if (offset > m_bytes.size() || size > m_bytes.size() - offset) {
            error = "read past the end of the bundle";
            return false;
        }
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (size > 0) std::memcpy(out, m_bytes.data() + offset, size);
        return true;
    }

private:
    Bytes m_bytes;
};

// Owns the descriptor from construction on and closes it when destroyed. Offsets passed to Read
// count from the bundle's start, which may lie inside a larger file.
class FileSource : public BundleReader::Source {
public:
    FileSource(int fd, std::uint64_t offset, std::uint64_t size)
        : m_fd(fd), m_offset(offset), m_size(size) {}
    ~FileSource() override { ::close(m_fd); }
    // A copy would close the same descriptor a second time.
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t Size() const override { return m_size; }
    bool Read(std::uint64_t offset, std::size_t size, std::uint8_t* out,
              std::string& error) const override {
        if (offset > m_size || size > m_size - offset) {
            error = "read past the end of the bundle";
            return false;
        }
        std::size_t done = 0;
        // pread may deliver less than asked for, so the loop goes on until the request is filled.
        // If 100 bytes are wanted and 60 arrive, the next round asks for 40 at a position 60
        // further on.
        while (done < size) {
            const std::uint64_t at = m_offset + offset + done;
            // off_t is signed and can be narrower than 64 bits, so a larger position would turn
            // into a wrong one in the cast below.
            if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
                error = "offset too large";
                return false;
            }
            // pread takes its position as an argument and leaves the descriptor's own file
            // position alone, which is what keeps reads independent of each other.
            ssize_t got = ::pread(m_fd, out + done, size - done, static_cast<off_t>(at));
            if (got < 0) {
                // A signal interrupted the call before any data came; the same range is asked for
                // again.
                if (errno == EINTR) continue;
                error = std::string("read failed: ") + std::strerror(errno);
                return false;
            }
            // The range was checked against the size taken at opening, so an end of file here
            // means the file has shrunk since. Without this exit the loop would never finish.
            if (got == 0) {
                error = "the file ended early (was it changed while open?)";
                return false;
            }
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int m_fd;
    std::uint64_t m_offset;
    // Reaches from m_offset to the end of the file, so it can be larger than the bundle itself.
    std::uint64_t m_size;
};

// Builds the number byte by byte, so neither the machine's byte order nor the alignment of `data`
// matters. The bytes 0x34 0x12 give 0x1234. `bytes` may be at most 8, since a larger shift would
// leave the 64-bit value.
std::uint64_t LoadLE(const std::uint8_t* data, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    return value;
}

// Reads the table section with bounds checks; every failure names what was being read.
class TableCursor {
public:
    explicit TableCursor(const Bytes& table) : m_table(table) {}

    // m_at never passes the end of the table, because it moves forward only after a bounds check;
    // the subtraction therefore cannot wrap.
    std::size_t Remaining() const { return m_table.size() - m_at; }

    bool Number(int bytes, std::uint64_t& out, const char* what) {
        if (Remaining() < static_cast<std::size_t>(bytes)) return Fail(what);
        out = LoadLE(m_table.data() + m_at, bytes);
        m_at += static_cast<std::size_t>(bytes);
        return true;
    }

    // Reads a u16 length and then that many bytes. Empty names are refused, which also makes the
    // smallest row sizes in BundleFormat true lower bounds for the count checks in ParseTable.
    bool Name(std::string& out, const char* what) {
        std::uint64_t size = 0;
        if (!Number(2, size, what)) return false;
        if (size == 0) {
            m_error = std::string(what) + " is empty";
            return false;
        }
        if (Remaining() < size) return Fail(what);
        out.assign(reinterpret_cast<const char*>(m_table.data() + m_at), size);
        m_at += size;
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    // Returns false so that callers can record the error and leave in one statement.
    bool Fail(const char* what) {
        m_error = std::string("the table ends inside ") + what;
        return false;
    }

    // Held by reference: the table has to outlive the cursor.
    const Bytes& m_table;
    std::size_t m_at = 0;
    std::string m_error;
};

}  // namespace

// These are defaulted here, after Source is defined, because destroying the held source needs its
// complete type.
BundleReader::BundleReader() = default;
BundleReader::BundleReader(BundleReader&&) noexcept = default;
BundleReader& BundleReader::operator=(BundleReader&&) noexcept = default;
BundleReader::~BundleReader() = default;

// `offset` is where the bundle begins in the file, so a bundle can sit behind other data. The
// source covers everything from there to the end of the file.
BundleResult<BundleReader> BundleReader::OpenFile(const std::string& path, std::uint64_t offset) {
    const std::string where =
        "bundle file '" + path + "'" + (offset ? " at offset " + std::to_string(offset) : "");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return BundleResult<BundleReader>::Failure(where +
                                                   ": cannot open: " + std::strerror(errno));
    }
    struct stat info {};
    // Only for a regular file does st_size give the number of bytes that can be read at any
    // position, which the bounds checks depend on.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return BundleResult<BundleReader>::Failure(where + ": not a regular file");
    }
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    if (offset > fileSize) {
        ::close(fd);
        return BundleResult<BundleReader>::Failure(
            where + ": the offset lies past the end of the file of " + std::to_string(fileSize) +
            " bytes");
    }
    // From here the FileSource owns the descriptor, so the failures inside Open need no close of
    // their own.
    return Open(std::make_unique<FileSource>(fd, offset, fileSize - offset), where);
}

BundleResult<BundleReader> BundleReader::OpenMemory(Bytes bytes) {
    return Open(std::make_unique<MemorySource>(std::move(bytes)), "bundle in memory");
}

// Copies the bytes, so the caller's buffer may go away once this returns.
BundleResult<BundleReader> BundleReader::OpenMemory(const std::uint8_t* data, std::size_t size) {
    return OpenMemory(Bytes(data, data + size));
}

// Checks run from the outside in: a size from the header is compared with a limit or with the
// bytes at hand before it is used to allocate or read. On failure the source is released with the
// parameter. `where` starts the error texts here and, kept in the reader, those of later reads.
BundleResult<BundleReader> BundleReader::Open(std::unique_ptr<Source> source,
                                              const std::string& where) {
    auto fail = [&where](const std::string& text) {
        return BundleResult<BundleReader>::Failure(where + ": " + text);
    };
    const std::uint64_t available = source->Size();
    if (available < BundleFormat::kFixedHeaderSize) {
        return fail("truncated: " + std::to_string(available) + " bytes, the header alone needs " +
                    std::to_string(BundleFormat::kFixedHeaderSize));
    }
    std::uint8_t header[BundleFormat::kFixedHeaderSize];
    std::string error;
    if (!source->Read(0, sizeof(header), header, error)) return fail(error);
    if (std::memcmp(header, BundleFormat::kMagic, sizeof(BundleFormat::kMagic)) != 0) {
        return fail("not a bundle (bad magic)");
    }
    const auto version = static_cast<std::uint16_t>(LoadLE(header + 8, 2));
    if (version != BundleFormat::kVersion) {
        return fail("unsupported format version " + std::to_string(version) +
                    " (this reader knows version " + std::to_string(BundleFormat::kVersion) + ")");
    }
    const auto flags = static_cast<std::uint16_t>(LoadLE(header + 10, 2));
    // Flags 0x0003 leave 0x0002 after the known bit is masked out, and the bundle is refused
    // rather than read with a meaning this code does not know.
    if ((flags & ~BundleFormat::kKnownFlags) != 0) {
        return fail("unknown flag bits " + std::to_string(flags & ~BundleFormat::kKnownFlags) +
                    " in the header (a newer writer?)");
    }
    const std::uint64_t tableSize = LoadLE(header + 12, 4);
    const std::uint64_t payloadSize = LoadLE(header + 16, 8);
    const auto tableCrc = static_cast<std::uint32_t>(LoadLE(header + 24, 4));
    // This field lies behind the 24 bytes covered by the checksum, so it needs a test of its own.
    if (LoadLE(header + 28, 4) != 0) return fail("reserved header field is not 0");
    if (tableSize > BundleFormat::kMaxTableSize) {
        return fail("table size " + std::to_string(tableSize) + " is above the limit of " +
                    std::to_string(BundleFormat::kMaxTableSize));
    }
    // Cannot overflow: with the table limit just checked it is at most 32 + 67108864 = 67108896.
    const std::uint64_t payloadStart = BundleFormat::kFixedHeaderSize + tableSize;
    if (payloadStart > available) {
        return fail("truncated: the table needs " + std::to_string(payloadStart) +
                    " bytes, the bundle has " + std::to_string(available));
    }
    // Compared by subtraction because payloadSize is a full 64-bit value and adding to it could
    // wrap. With 1000 bytes available and a table of 100, payloadStart is 132 and up to 868
    // payload bytes fit. Bytes left over behind the payload area are accepted.
    if (payloadSize > available - payloadStart) {
        return fail("truncated: the payload area needs " + std::to_string(payloadSize) +
                    " bytes after the table, " + std::to_string(available - payloadStart) +
                    " are there");
    }
    Bytes table(static_cast<std::size_t>(tableSize));
    if (!source->Read(BundleFormat::kFixedHeaderSize, table.size(), table.data(), error)) {
        return fail(error);
    }
    // One CRC runs over the first 24 header bytes and on through the table. The stored checksum
    // begins at byte 24 and so is not part of its own input.
    std::uint32_t crc = BundleFormat::Checksum(0, header, BundleFormat::kChecksummedHeaderBytes);
    crc = BundleFormat::Checksum(crc, table.data(), table.size());
    // Tested before parsing, so that a damaged table is reported as damage and not as some odd
    // name or count.
    if (crc != tableCrc) return fail("header checksum mismatch (the file is damaged)");

    BundleReader reader;
    reader.m_version = version;
    reader.m_sceneBundle = (flags & BundleFormat::kFlagScene) != 0;
    reader.m_payloadStart = payloadStart;
    reader.m_where = where;
    if (BundleStatus parsed = reader.ParseTable(table); !parsed) return fail(parsed.Error());
    for (const BundleEntry& entry : reader.m_entries) {
        // Offsets count from the payload area, not from the file. Once this holds, m_payloadStart
        // + entry.offset in ReadPayload stays within the source and cannot overflow.
        if (entry.offset > payloadSize || entry.size > payloadSize - entry.offset) {
            return fail("asset '" + entry.name + "' lies past the end of the payload area");
        }
        // A scene bundle may hold nothing but scenes, and an asset bundle no scene. An empty asset
        // table passes either way.
        if (reader.m_sceneBundle != (entry.kind == AssetKind::Scene)) {
            return fail(reader.m_sceneBundle ? "scene bundle holds the asset '" + entry.name + "'"
                                             : "asset bundle holds the scene '" + entry.name + "'");
        }
    }
    reader.m_source = std::move(source);
    return reader;
}

// Fills m_identity, m_dependencies and m_entries in the order the table stores them. It may leave
// them half filled on failure, which is harmless since Open then drops the reader.
BundleStatus BundleReader::ParseTable(const Bytes& table) {
    TableCursor cursor(table);
    auto fail = [&cursor] { return BundleStatus::Failure(cursor.Error()); };
    if (!cursor.Name(m_identity, "the identity")) return fail();
    std::uint64_t count = 0;
    if (!cursor.Number(4, count, "the dependency count")) return fail();
    // Bounds the count by the bytes that are left before resize allocates for it. With 30 bytes
    // remaining and at least 3 per row, a count of 11 is refused.
    if (count > cursor.Remaining() / BundleFormat::kMinDependencySize) {
        return BundleStatus::Failure(std::to_string(count) +
                                     " dependencies cannot fit in the table");
    }
    m_dependencies.resize(static_cast<std::size_t>(count));
    for (std::string& dependency : m_dependencies) {
        if (!cursor.Name(dependency, "a dependency name")) return fail();
    }
    if (!cursor.Number(4, count, "the asset count")) return fail();
    // The same bound with 24 bytes as the smallest row: 100 remaining bytes allow at most 4
    // assets.
    if (count > cursor.Remaining() / BundleFormat::kMinEntrySize) {
        return BundleStatus::Failure(std::to_string(count) + " assets cannot fit in the table");
    }
    m_entries.resize(static_cast<std::size_t>(count));
    for (BundleEntry& entry : m_entries) {
        std::uint64_t kind = 0;
        std::uint64_t crc = 0;
        // The || chain reads the fields in their stored order and stops at the first failure, so
        // the cursor's error names the field that was cut off.
        if (!cursor.Name(entry.name, "an asset name") || !cursor.Number(1, kind, "an asset kind") ||
            !cursor.Number(8, entry.offset, "an asset offset") ||
            !cursor.Number(8, entry.size, "an asset size") ||
            !cursor.Number(4, crc, "an asset checksum")) {
            return fail();
        }
        // The kind was read from a single byte, so the cast loses nothing.
        auto parsedKind = AssetKindFromCode(static_cast<std::uint8_t>(kind));
        if (!parsedKind) {
            return BundleStatus::Failure("asset '" + entry.name + "' has the unknown kind " +
                                         std::to_string(kind));
        }
        entry.kind = *parsedKind;
        entry.crc32 = static_cast<std::uint32_t>(crc);
    }
    // Leftover bytes mean that the counts and the table size disagree, so the table is not
    // accepted as understood.
    if (cursor.Remaining() != 0) {
        return BundleStatus::Failure(std::to_string(cursor.Remaining()) +
                                     " unexpected bytes at the end of the table");
    }
    return {};
}

std::vector<std::string> BundleReader::AssetNames() const {
    std::vector<std::string> names;
    for (const BundleEntry& entry : m_entries) names.push_back(entry.name);
    return names;
}

std::vector<std::string> BundleReader::AssetNames(AssetKind kind) const {
    std::vector<std::string> names;
    for (const BundleEntry& entry : m_entries) {
        if (entry.kind == kind) names.push_back(entry.name);
    }
    return names;
}

// Returns the first match in table order, whatever its kind, or null. The pointer leads into
// m_entries and must not be used after the reader is destroyed.
const BundleEntry* BundleReader::FindAsset(std::string_view name) const {
    for (const BundleEntry& entry : m_entries) {
        if (BundleNames::Equal(entry.name, name)) return &entry;
    }
    return nullptr;
}

// Matching the kind as well lets assets of different kinds share a name: with a texture "Fire"
// stored before a material "Fire", asking for the material "fire" skips the texture.
const BundleEntry* BundleReader::FindAsset(std::string_view name, AssetKind kind) const {
    for (const BundleEntry& entry : m_entries) {
        if (entry.kind == kind && BundleNames::Equal(entry.name, name)) return &entry;
    }
    return nullptr;
}

// Returns the bytes only after their checksum matches. An empty payload reads nothing and has the
// checksum 0, so its row must store 0.
BundleResult<Bytes> BundleReader::ReadPayload(const BundleEntry& entry) const {
    auto fail = [this, &entry](const std::string& text) {
        return BundleResult<Bytes>::Failure(m_where + ": asset '" + entry.name + "': " + text);
    };
    // Matters where size_t is narrower than 64 bits; there the cast below would cut the size down
    // silently.
    if (entry.size > std::numeric_limits<std::size_t>::max()) return fail("payload too large");
    Bytes payload(static_cast<std::size_t>(entry.size));
    std::string error;
    if (!m_source->Read(m_payloadStart + entry.offset, payload.size(), payload.data(), error)) {
        return fail(error);
    }
    if (BundleFormat::Checksum(0, payload.data(), payload.size()) != entry.crc32) {
        return fail("payload checksum mismatch (the file is damaged)");
    }
    return payload;
}

// Looks the asset up by name and kind. Record has to be given explicitly, as it cannot be deduced
// from the arguments.
template <typename Record, typename Decoder>
BundleResult<Record> BundleReader::ReadRecord(std::string_view name, AssetKind kind,
                                              Decoder decoder) const {
    const BundleEntry* entry = FindAsset(name, kind);
    if (entry == nullptr) {
        return BundleResult<Record>::Failure(m_where + " ('" + m_identity + "') has no " +
                                             std::string(AssetKindName(kind)) + " named '" +
                                             std::string(name) + "'");
    }
    return DecodeEntry<Record>(*entry, decoder);
}

template <typename Record, typename Decoder>
BundleResult<Record> BundleReader::DecodeEntry(const BundleEntry& entry, Decoder decoder) const {
    auto payload = ReadPayload(entry);
    // ReadPayload has already put the bundle and asset into its text, so it is passed on
    // unchanged.
    if (!payload) return BundleResult<Record>::Failure(payload.Error());
    // The decoder gets the name as the table stores it, not in the spelling the caller asked with.
    auto record = decoder(entry.name, *payload);
    if (!record) return BundleResult<Record>::Failure(m_where + ": " + record.Error());
    return record;
}

// The readers from here to ReadScene differ in three things that must belong together: the record
// type, the kind and the decoder. A wrong kind would still compile and search the wrong rows.
BundleResult<TextAssetRecord> BundleReader::ReadText(std::string_view name) const {
    return ReadRecord<TextAssetRecord>(name, AssetKind::Text, BundleCodec::DecodeText);
}
BundleResult<TextureRecord> BundleReader::ReadTexture(std::string_view name) const {
    return ReadRecord<TextureRecord>(name, AssetKind::Texture2D, BundleCodec::DecodeTexture);
}
BundleResult<MaterialRecord> BundleReader::ReadMaterial(std::string_view name) const {
    return ReadRecord<MaterialRecord>(name, AssetKind::Material, BundleCodec::DecodeMaterial);
}
BundleResult<ShaderRecord> BundleReader::ReadShader(std::string_view name) const {
    return ReadRecord<ShaderRecord>(name, AssetKind::Shader, BundleCodec::DecodeShader);
}
BundleResult<TemplateRecord> BundleReader::ReadTemplate(std::string_view name) const {
    return ReadRecord<TemplateRecord>(name, AssetKind::Template, BundleCodec::DecodeTemplate);
}
BundleResult<AudioClipRecord> BundleReader::ReadAudioClip(std::string_view name) const {
    return ReadRecord<AudioClipRecord>(name, AssetKind::AudioClip, BundleCodec::DecodeAudioClip);
}
BundleResult<AnimationClipRecord> BundleReader::ReadAnimationClip(std::string_view name) const {
    return ReadRecord<AnimationClipRecord>(name, AssetKind::AnimationClip,
                                           BundleCodec::DecodeAnimationClip);
}
BundleResult<AnimatorControllerRecord> BundleReader::ReadAnimatorController(
    std::string_view name) const {
    return ReadRecord<AnimatorControllerRecord>(name, AssetKind::AnimatorController,
                                                BundleCodec::DecodeAnimatorController);
}
BundleResult<OverrideControllerRecord> BundleReader::ReadOverrideController(
    std::string_view name) const {
    return ReadRecord<OverrideControllerRecord>(name, AssetKind::OverrideController,
                                                BundleCodec::DecodeOverrideController);
}
BundleResult<FontRecord> BundleReader::ReadFont(std::string_view name) const {
    return ReadRecord<FontRecord>(name, AssetKind::Font, BundleCodec::DecodeFont);
}
BundleResult<VideoClipRecord> BundleReader::ReadVideoClip(std::string_view name) const {
    return ReadRecord<VideoClipRecord>(name, AssetKind::VideoClip, BundleCodec::DecodeVideoClip);
}
BundleResult<SceneRecord> BundleReader::ReadScene(std::string_view name) const {
    return ReadRecord<SceneRecord>(name, AssetKind::Scene, BundleCodec::DecodeScene);
}

// Reads, checksums and decodes the assets one after another and returns the first failure. The
// header and table were already checked in Open. A bundle without assets passes.
BundleStatus BundleReader::Verify() const {
    for (const BundleEntry& entry : m_entries) {
        BundleStatus status;
        // Takes the record type from the decoder's return type; the call inside decltype is never
        // executed. The decoded record is dropped and just the outcome is kept in `status`.
        auto check = [&](auto decoder) {
            using Record = typename decltype(decoder(entry.name, Bytes{}))::ValueType;
            status = BundleStatus::From(DecodeEntry<Record>(entry, decoder));
        };
        // A new kind needs its own case here, because an entry that matches none leaves `status`
        // at its initial success.
        switch (entry.kind) {
            case AssetKind::Text:
                check(BundleCodec::DecodeText);
                break;
            case AssetKind::Texture2D:
                check(BundleCodec::DecodeTexture);
                break;
            case AssetKind::Material:
                check(BundleCodec::DecodeMaterial);
                break;
            case AssetKind::Shader:
                check(BundleCodec::DecodeShader);
                break;
            case AssetKind::Template:
                check(BundleCodec::DecodeTemplate);
                break;
            case AssetKind::AudioClip:
                check(BundleCodec::DecodeAudioClip);
                break;
            case AssetKind::AnimationClip:
                check(BundleCodec::DecodeAnimationClip);
                break;
            case AssetKind::AnimatorController:
                check(BundleCodec::DecodeAnimatorController);
                break;
            case AssetKind::OverrideController:
                check(BundleCodec::DecodeOverrideController);
                break;
            case AssetKind::Font:
                check(BundleCodec::DecodeFont);
                break;
            case AssetKind::VideoClip:
                check(BundleCodec::DecodeVideoClip);
                break;
            case AssetKind::Scene:
                check(BundleCodec::DecodeScene);
                break;
        }
        if (!status) return status;
    }
    return {};
}

}  // namespace kiln::engine
