#include "update/PackFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>

#include "core/Threader.h"
#include "update/ByteFile.h"
#include "update/LZ4Helper.h"
#include "update/RarCompress.h"
#include "update/StagingFolder.h"
#include "update/UpdateLog.h"

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string Normalise(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string JoinExcludes(const std::vector<std::string>* excludes) {
    if (!excludes || excludes->empty()) return "null";
    std::string joined;
    for (std::size_t i = 0; i < excludes->size(); ++i) {
        if (i > 0) joined += ',';
        joined += (*excludes)[i];
    }
    return joined;
}

std::string ReplaceAll(std::string text, const std::string& what) {
    if (what.empty()) return text;
    std::size_t at;
    while ((at = text.find(what)) != std::string::npos) text.erase(at, what.size());
    return text;
}

// Every regular file below `folder`, minus those whose extension is excluded.
std::vector<std::string> ListFiles(const std::string& folder,
                                   const std::vector<std::string>* excludes) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string path = Normalise(entry.path().string());
        if (excludes && !excludes->empty()) {
            std::string name = entry.path().filename().string();
            std::size_t dot = name.rfind('.');
            std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
            if (std::find(excludes->begin(), excludes->end(), ext) != excludes->end()) continue;
        }
        files.push_back(path);
    }
    return files;
}

std::int32_t CheckedSize(std::uint64_t size, const std::string& what) {
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::runtime_error("PackFolder: " + what + " exceeds 2 GiB");
    }
    return static_cast<std::int32_t>(size);
}

// Writes the pack's fields and counts its length.
class PackWriter {
public:
    explicit PackWriter(const std::string& path) : m_path(path) {
        m_file.reset(std::fopen(path.c_str(), "wb"));
        if (!m_file) {
            throw std::runtime_error("PackFolder: cannot create pack '" + path +
                                     "': " + std::strerror(errno));
        }
    }
    void Bytes(const std::uint8_t* data, std::size_t size) {
        if (size > 0 && std::fwrite(data, 1, size, m_file.get()) != size) {
            throw std::runtime_error("PackFolder: cannot write pack '" + m_path + "'");
        }
        m_length += size;
    }
    void Byte(std::uint8_t value) { Bytes(&value, 1); }
    void Int32(std::int32_t value) {
        std::uint32_t v = static_cast<std::uint32_t>(value);
        std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v >> 16),
                                 static_cast<std::uint8_t>(v >> 24)};
        Bytes(bytes, 4);
    }
    void Text(const std::string& text) {
        std::uint32_t size = static_cast<std::uint32_t>(CheckedSize(text.size(), "entry path"));
        do {
            std::uint8_t byte = size & 0x7F;
            size >>= 7;
            if (size != 0) byte |= 0x80;
            Byte(byte);
        } while (size != 0);
        Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    void Flush() {
        if (std::fflush(m_file.get()) != 0) {
            throw std::runtime_error("PackFolder: cannot write pack '" + m_path + "'");
        }
    }
    void Close() {
        std::FILE* raw = m_file.release();
        if (raw && std::fclose(raw) != 0) {
            throw std::runtime_error("PackFolder: cannot close pack '" + m_path + "'");
        }
    }
    std::uint64_t Length() const { return m_length; }

private:
    std::string m_path;
    FilePtr m_file;
    std::uint64_t m_length = 0;
};

// Reads the pack's fields front to back; running past the end is an error naming the field.
class PackReader {
public:
    explicit PackReader(const std::string& path) : m_path(path) {
        m_file.reset(std::fopen(path.c_str(), "rb"));
        if (!m_file) {
            throw std::runtime_error("PackFolder: cannot open pack '" + path +
                                     "': " + std::strerror(errno));
        }
        std::error_code ec;
        std::uintmax_t size = fs::file_size(path, ec);
        if (ec) throw std::runtime_error("PackFolder: cannot size pack '" + path + "'");
        m_total = CheckedSize(size, "pack '" + path + "'");
    }
    std::int32_t Total() const { return m_total; }
    std::int64_t Remaining() const { return m_total - m_position; }

    void Bytes(std::uint8_t* data, std::size_t size, const std::string& field) {
        if (static_cast<std::int64_t>(size) > Remaining()) throw EndOfData(field);
        if (size > 0 && std::fread(data, 1, size, m_file.get()) != size) {
            if (std::ferror(m_file.get())) {
                throw std::runtime_error("PackFolder: cannot read pack '" + m_path + "'");
            }
            throw EndOfData(field);
        }
        m_position += static_cast<std::int64_t>(size);
    }
    std::uint8_t Byte(const std::string& field) {
        std::uint8_t value;
        Bytes(&value, 1, field);
        return value;
    }
    std::int32_t Int32(const std::string& field) {
        std::uint8_t b[4];
        Bytes(b, 4, field);
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
            static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::string Text(const std::string& field) {
        std::uint32_t size = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) throw Corrupt(field + " has a bad length prefix");
            std::uint8_t byte = Byte(field);
            size |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            throw Corrupt(field + " has a bad length prefix");
        }
        // The length comes from the pack: check it against what is left before allocating.
        if (static_cast<std::int64_t>(size) > Remaining()) throw EndOfData(field);
        std::string text(size, '\0');
        Bytes(reinterpret_cast<std::uint8_t*>(text.data()), size, field);
        return text;
    }
    std::runtime_error EndOfData(const std::string& field) const {
        return std::runtime_error("PackFolder: pack '" + m_path + "' ends inside " + field +
                                  " (end of data)");
    }
    std::runtime_error Corrupt(const std::string& what) const {
        return std::runtime_error("PackFolder: corrupt pack '" + m_path + "': " + what);
    }

private:
    std::string m_path;
    FilePtr m_file;
    std::int32_t m_total = 0;
    std::int64_t m_position = 0;
};

struct EntryHead {
    std::string path;
    std::string relative;
    // The stored bytes live in a buffer reused from entry to entry (fresh large allocations
    // would fault in new pages for every entry); `data` views the current entry's part.
    std::vector<std::uint8_t> storage;
    std::span<const std::uint8_t> data;
    std::int32_t decompressedSize = 0;
};

// Reads one entry into `entry`; `index` names it in errors.
void ReadEntry(PackReader& reader, bool compressed, std::int32_t index, EntryHead& entry) {
    std::string name = "entry " + std::to_string(index);
    entry.decompressedSize = 0;
    entry.path = reader.Text("the path of " + name);
    try {
        entry.relative = StagingFolder::CheckEntryPath(entry.path, true);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("PackFolder: ") + e.what());
    }
    std::int32_t length = reader.Int32("the length of " + name);
    if (length < 0) throw reader.Corrupt(name + " has a negative length");
    if (length > reader.Remaining()) throw reader.EndOfData("the data of " + name);
    if (entry.storage.size() < static_cast<std::size_t>(length)) {
        entry.storage = std::vector<std::uint8_t>(static_cast<std::size_t>(length));
    }
    reader.Bytes(entry.storage.data(), static_cast<std::size_t>(length), "the data of " + name);
    entry.data =
        std::span<const std::uint8_t>(entry.storage.data(), static_cast<std::size_t>(length));
    if (compressed) {
        entry.decompressedSize = reader.Int32("the decompressed size of " + name);
        if (entry.decompressedSize < 0) {
            throw reader.Corrupt(name + " has a negative decompressed size");
        }
    }
}

// One entry as it goes into a pack: the source file's size and the bytes stored for it.
struct StoredEntry {
    std::int32_t size = 0;
    std::vector<std::uint8_t> bytes;
};
using EntryStore = std::function<StoredEntry(const std::string& file)>;

// Writes the pack of `files` (paths below `folder`) to `upk`; `store` gives each entry's bytes.
// `method` names the caller in the closing log line. Returns the pack's length.
std::int32_t WritePack(const std::string& method, const std::string& folder, const std::string& upk,
                       const std::vector<std::string>& files, bool compressed,
                       const EntryStore& store) {
    PackWriter writer(upk);
    writer.Byte(compressed ? 1 : 0);
    writer.Int32(CheckedSize(files.size(), "entry count"));
    std::uint64_t sources = 0, stored = 0;
    for (const std::string& file : files) {
        writer.Text(ReplaceAll(file, folder));
        StoredEntry entry = store(file);
        writer.Int32(CheckedSize(entry.bytes.size(), "stored entry '" + file + "'"));
        writer.Bytes(entry.bytes.data(), entry.bytes.size());
        if (compressed) writer.Int32(entry.size);
        writer.Flush();
        sources += static_cast<std::uint64_t>(entry.size);
        stored += entry.bytes.size();
    }
    std::int32_t length = CheckedSize(writer.Length(), "pack '" + upk + "'");
    PackFolder::Print(
        "PackFolder:" + method + "() sources size={0},files size={1},upk size={2},count={3}",
        {std::to_string(sources), std::to_string(stored), std::to_string(length),
         std::to_string(files.size())});
    UpdateLog::ForceCollect();
    writer.Close();
    return length;
}

// Puts one entry's bytes at its staged path; `compressed` is the pack's flag, `index` names
// the entry in errors.
using EntryWrite = std::function<void(PackReader& reader, bool compressed, std::int32_t index,
                                      const EntryHead& entry, const std::string& staged)>;
// Runs after each entry is read (staged or skipped), before its progress report.
using EntryDone = std::function<void(const EntryHead& entry)>;

// Unpacks every entry of a pack into `outputpath` through a staging folder, so that a fault
// part way leaves the target as it was. Entries already there are kept unless `isOver`.
// `method` names the caller in the closing log line.
void UnpackEntries(const std::string& method, const std::string& upkfilepath,
                   const std::string& outputpath, const PackFolder::Progress& progress,
                   std::vector<std::string>* filepaths, bool isOver, bool sleep,
                   const EntryWrite& write, const EntryDone& done) {
    PackReader reader(Normalise(upkfilepath));
    StagingFolder staging(Normalise(outputpath));
    const std::int32_t total = reader.Total();

    const bool compressed = reader.Byte("the header") != 0;
    const std::int32_t count = reader.Int32("the header");
    if (count < 0) throw reader.Corrupt("negative entry count " + std::to_string(count));

    std::vector<std::string> listed;
    std::int64_t stored = 0, extra = 0;
    EntryHead entry;
    for (std::int32_t i = 0; i < count; ++i) {
        // A stop request of the worker (a restart, the quit) ends the job between entries;
        // nothing staged reaches the target.
        if (Core::Threader::IsStopRequested())
            throw std::runtime_error("PackFolder: " + method + "() stopped before entry " +
                                     std::to_string(i));
        ReadEntry(reader, compressed, i, entry);
        listed.push_back(entry.path);
        bool skip =
            !isOver && (staging.TargetExists(entry.relative) || staging.IsStaged(entry.relative));
        if (!skip) write(reader, compressed, i, entry, staging.Stage(entry.relative).string());
        done(entry);
        if (progress) progress(static_cast<std::int32_t>(stored), total);
        if (sleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stored += static_cast<std::int64_t>(entry.data.size());
        extra += entry.decompressedSize;
    }
    staging.Commit();
    if (filepaths) filepaths->insert(filepaths->end(), listed.begin(), listed.end());
    if (progress) progress(total, total);
    PackFolder::Print("PackFolder:" + method + "() upk size={0},extra size={1}",
                      {std::to_string(stored), std::to_string(extra)});
    UpdateLog::ForceCollect();
}

}  // namespace

std::int32_t PackFolder::Pack(const std::string& folderpath, const std::string& upkfilepath,
                              const std::vector<std::string>* excludes,
                              const CompressFunc& compressFunc) {
    Print("PackFolder:Pack() folderpath={0},upkfilepath={1},excludes={2}",
          {folderpath, upkfilepath, JoinExcludes(excludes)});
    std::string folder = Normalise(folderpath);
    std::string upk = Normalise(upkfilepath);
    fs::path parent = fs::path(upk).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    std::vector<std::string> files = ListFiles(folder, excludes);
    if (files.empty()) return 0;
    return WritePack("Pack", folder, upk, files, static_cast<bool>(compressFunc),
                     [&](const std::string& file) {
                         std::vector<std::uint8_t> bytes = ByteFile::Read(file);
                         std::int32_t size = CheckedSize(bytes.size(), "file '" + file + "'");
                         if (compressFunc) bytes = compressFunc(bytes);
                         return StoredEntry{size, std::move(bytes)};
                     });
}

std::int32_t PackFolder::Pack2(const std::string& folderpath, const std::string& upkfilepath,
                               const std::vector<std::string>* excludes,
                               const CompressFileFunc& compressFunc) {
    Print("PackFolder:Pack2() folderpath={0},upkfilepath={1},excludes={2}",
          {folderpath, upkfilepath, JoinExcludes(excludes)});
    std::string folder = Normalise(folderpath);
    std::string upk = Normalise(upkfilepath);
    std::vector<std::string> files = ListFiles(folder, excludes);
    if (files.empty()) return 0;
    return WritePack(
        "Pack2", folder, upk, files, static_cast<bool>(compressFunc), [&](const std::string& file) {
            std::error_code ec;
            std::uintmax_t fileSize = fs::file_size(file, ec);
            if (ec) {
                throw std::runtime_error("PackFolder: cannot read '" + file + "': " + ec.message());
            }
            std::int32_t size = CheckedSize(fileSize, "file '" + file + "'");
            return StoredEntry{size, compressFunc ? compressFunc(file) : ByteFile::Read(file)};
        });
}

std::int32_t PackFolder::PackRAR(const std::string& folderpath, const std::string& upkfilepath,
                                 const std::vector<std::string>* excludes) {
    Print("PackFolder:PackRAR() folderpath:{0},upkfilepath={1}", {folderpath, upkfilepath});
    if (ListFiles(Normalise(folderpath), excludes).empty()) return 0;
    UpdateLog::Warning("PackFolder:PackRAR() Can not compress. RAR archiver not found!");
    return 0;
}

void PackFolder::Unpack(const std::string& upkfilepath, const std::string& outputpath,
                        const Progress& progress, const DeCompressFunc& deCompressFunc,
                        std::vector<std::string>* filepaths, bool isOver, bool sleep) {
    Print("PackFolder:Unpack() upkfilepath={0},outputpath={1},deCompressFunc={2}",
          {upkfilepath, outputpath, deCompressFunc ? "deCompressFunc" : ""});
    std::vector<std::uint8_t> buffer;
    UnpackEntries(
        "Unpack", upkfilepath, outputpath, progress, filepaths, isOver, sleep,
        [&](PackReader& reader, bool compressed, std::int32_t index, const EntryHead& entry,
            const std::string& staged) {
            if (!deCompressFunc || !compressed) {
                ByteFile::Write(staged, entry.data.data(), entry.data.size());
                return;
            }
            const std::int32_t size = entry.decompressedSize;
            if (size > MaxEntrySize) {
                throw reader.Corrupt("entry " + std::to_string(index) + " claims " +
                                     std::to_string(size) + " decompressed bytes, above the " +
                                     std::to_string(MaxEntrySize) + "-byte limit");
            }
            // Byte-form packs hold LZ4 blocks: a claim beyond LZ4's largest ratio is corrupt,
            // and is refused before a buffer is allocated for it.
            if (size > LZ4Helper::MaxDecompressedSize(entry.data.size())) {
                throw reader.Corrupt("entry " + std::to_string(index) + " claims " +
                                     std::to_string(size) + " decompressed bytes from " +
                                     std::to_string(entry.data.size()) + " stored bytes");
            }
            if (buffer.empty()) buffer.resize(ScratchBufferSize);
            if (static_cast<std::size_t>(size) > buffer.size()) {
                buffer =
                    std::vector<std::uint8_t>(static_cast<std::size_t>(size) + ScratchBufferExtra);
            }
            deCompressFunc(entry.data, size, buffer);
            ByteFile::Write(staged, buffer.data(), static_cast<std::size_t>(size));
        },
        [](const EntryHead& entry) {
            if (entry.decompressedSize >= LargeEntrySize) UpdateLog::ForceCollect();
        });
}

void PackFolder::Unpack2(const std::string& upkfilepath, const std::string& outputpath,
                         const Progress& progress, const DeCompressFileFunc& deCompressFunc,
                         std::vector<std::string>* filepaths, bool isOver) {
    Print("PackFolder:Unpack2() upkfilepath={0},outputpath={1},deCompressFunc={2}",
          {upkfilepath, outputpath, deCompressFunc ? "deCompressFunc" : ""});
    UnpackEntries(
        "Unpack2", upkfilepath, outputpath, progress, filepaths, isOver, false,
        [&](PackReader&, bool, std::int32_t, const EntryHead& entry, const std::string& staged) {
            if (deCompressFunc) {
                deCompressFunc(entry.data, staged);
            } else {
                ByteFile::Write(staged, entry.data.data(), entry.data.size());
            }
        },
        [](const EntryHead& entry) {
            if (entry.decompressedSize > LargeEntrySize) {
                Print("PackFolder:Unpack2() max file={0},extra size={1}",
                      {entry.path, std::to_string(entry.decompressedSize)});
                UpdateLog::ForceCollect();
            }
        });
}

void PackFolder::UnpackRAR(const std::string& upkfilepath, const std::string& outputpath,
                           const Progress& progress, std::vector<std::string>* filepaths,
                           bool isOver, bool sleep) {
    Print("PackFolder:UnpackRAR() upkfilepath={0},outputpath={1},isOver={2}",
          {upkfilepath, outputpath, isOver ? "True" : "False"});
    RarCompress rar;
    rar.DeCompress(upkfilepath, outputpath, progress, sleep ? 1 : 0, isOver, filepaths);
}

void PackFolder::Print(const std::string& format, std::initializer_list<std::string> args) {
    UpdateLog::Log(UpdateLog::Format(format, args));
}
