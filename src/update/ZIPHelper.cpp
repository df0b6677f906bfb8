#include "update/ZIPHelper.h"

#include "update/CodecStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include "update/ArchiveLib.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "update/StagingFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCodec = "ZIPHelper";
constexpr const char* kSingleEntryName = "___";

std::runtime_error ArchiveError(archive* a, const std::string& what) {
    const char* detail = a ? Core::ArchiveLib::Get().error_string(a) : nullptr;
    return std::runtime_error("ZIPHelper: " + what + ": " + (detail ? detail : "unknown error"));
}

struct WriterFree {
    void operator()(archive* a) const { Core::ArchiveLib::Get().write_free(a); }
};
struct ReaderFree {
    void operator()(archive* a) const { Core::ArchiveLib::Get().read_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { Core::ArchiveLib::Get().entry_free(e); }
};
using Writer = std::unique_ptr<archive, WriterFree>;
using Reader = std::unique_ptr<archive, ReaderFree>;
using Entry = std::unique_ptr<archive_entry, EntryFree>;

// --- writing ---------------------------------------------------------------------------------

la_ssize_t WriteToStream(archive* a, void* client, const void* data, size_t size) {
    auto* out = static_cast<std::ostream*>(client);
    out->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!*out) {
        Core::ArchiveLib::Get().set_error(a, EIO, "cannot write the output");
        return -1;
    }
    return static_cast<la_ssize_t>(size);
}

// A zip writer at `level` (deflate) on `out`; nothing is padded after the archive's end.
Writer OpenWriter(std::ostream& out, int level) {
    if (level < 0 || level > 9) {
        throw std::runtime_error("ZIPHelper: compression level " + std::to_string(level) +
                                 " is not between 0 and 9");
    }
    Writer w(Core::ArchiveLib::Get().write_new());
    if (!w) throw std::runtime_error("ZIPHelper: out of memory");
    if (Core::ArchiveLib::Get().write_set_format_zip(w.get()) != ARCHIVE_OK ||
        Core::ArchiveLib::Get().write_zip_set_compression_deflate(w.get()) != ARCHIVE_OK ||
        Core::ArchiveLib::Get().write_set_format_option(
            w.get(), "zip", "compression-level", std::to_string(level).c_str()) != ARCHIVE_OK ||
        Core::ArchiveLib::Get().write_set_bytes_per_block(w.get(), 0) != ARCHIVE_OK) {
        throw ArchiveError(w.get(), "cannot set up the zip writer");
    }
    if (Core::ArchiveLib::Get().write_open2(w.get(), &out, nullptr, &WriteToStream, nullptr,
                                            nullptr) != ARCHIVE_OK) {
        throw ArchiveError(w.get(), "cannot open the zip writer");
    }
    return w;
}

void WriteHeader(archive* w, const std::string& name, std::time_t time, std::int64_t size) {
    Entry e(Core::ArchiveLib::Get().entry_new());
    Core::ArchiveLib::Get().entry_set_pathname(e.get(), name.c_str());
    Core::ArchiveLib::Get().entry_set_filetype(e.get(), AE_IFREG);
    Core::ArchiveLib::Get().entry_set_perm(e.get(), 0644);
    Core::ArchiveLib::Get().entry_set_mtime(e.get(), time, 0);
    if (size >= 0) Core::ArchiveLib::Get().entry_set_size(e.get(), size);
    if (Core::ArchiveLib::Get().write_header(w, e.get()) < ARCHIVE_WARN) {
        throw ArchiveError(w, "cannot write the entry '" + name + "'");
    }
}

// Copies `in` into the open entry in reads of BufferSize bytes; returns the bytes copied.
std::int64_t CopyIntoEntry(archive* w, std::istream& in) {
    char buffer[ZIPHelper::BufferSize];
    std::int64_t total = 0;
    while (true) {
        in.read(buffer, sizeof buffer);
        if (in.bad()) throw std::runtime_error("ZIPHelper: cannot read the input");
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        if (Core::ArchiveLib::Get().write_data(w, buffer, static_cast<size_t>(got)) < 0) {
            throw ArchiveError(w, "cannot write the entry data");
        }
        total += got;
    }
    return total;
}

void FinishWriter(archive* w) {
    if (Core::ArchiveLib::Get().write_close(w) != ARCHIVE_OK)
        throw ArchiveError(w, "cannot finish the archive");
}

// --- reading ---------------------------------------------------------------------------------

struct StreamSource {
    std::istream* in;
    char buffer[ZIPHelper::BufferSize];
};

la_ssize_t ReadFromStream(archive* a, void* client, const void** block) {
    auto* source = static_cast<StreamSource*>(client);
    source->in->read(source->buffer, sizeof source->buffer);
    if (source->in->bad()) {
        Core::ArchiveLib::Get().set_error(a, EIO, "cannot read the input");
        return -1;
    }
    *block = source->buffer;
    return static_cast<la_ssize_t>(source->in->gcount());
}

// A stream is read front to back (the entries' own headers and checksums); a file is read
// through its central directory, so a file cut short anywhere is refused as a whole.
Reader NewReader(bool seekable) {
    Reader r(Core::ArchiveLib::Get().read_new());
    if (!r) throw std::runtime_error("ZIPHelper: out of memory");
    const int status = seekable
                           ? Core::ArchiveLib::Get().read_support_format_zip_seekable(r.get())
                           : Core::ArchiveLib::Get().read_support_format_zip_streamable(r.get());
    if (status != ARCHIVE_OK) {
        throw ArchiveError(r.get(), "cannot set up the zip reader");
    }
    return r;
}

Reader OpenReader(StreamSource& source) {
    Reader r = NewReader(false);
    if (Core::ArchiveLib::Get().read_open(r.get(), &source, nullptr, &ReadFromStream, nullptr) !=
        ARCHIVE_OK) {
        throw ArchiveError(r.get(), "cannot open the zip archive");
    }
    return r;
}

Reader OpenReader(const std::string& path) {
    Reader r = NewReader(true);
    if (Core::ArchiveLib::Get().read_open_filename(r.get(), path.c_str(), ZIPHelper::BufferSize) !=
        ARCHIVE_OK) {
        throw ArchiveError(r.get(), "cannot open the zip archive '" + path + "'");
    }
    return r;
}

// Moves to the first entry; an empty or unreadable archive is an error.
void FirstEntry(archive* r) {
    archive_entry* entry = nullptr;
    const int status = Core::ArchiveLib::Get().read_next_header(r, &entry);
    if (status == ARCHIVE_EOF) throw std::runtime_error("ZIPHelper: the archive holds no entry");
    if (status < ARCHIVE_WARN) throw ArchiveError(r, "cannot read the first entry");
}

// Copies the current entry's data to `sink` in chunks of up to BufferSize bytes.
template <class Sink>
void ReadEntry(archive* r, Sink&& sink) {
    char buffer[ZIPHelper::BufferSize];
    while (true) {
        const la_ssize_t got = Core::ArchiveLib::Get().read_data(r, buffer, sizeof buffer);
        if (got == 0) return;
        if (got < 0) throw ArchiveError(r, "cannot read the entry data");
        sink(buffer, static_cast<std::size_t>(got));
    }
}

void WriteAll(std::ostream& out, const char* data, std::size_t size) {
    CodecStreams::WriteAll(kCodec, out, data, size);
}

// --- files -----------------------------------------------------------------------------------

std::ifstream OpenIn(const std::string& path) {
    return CodecStreams::OpenIn(kCodec, path);
}

std::ofstream OpenOut(const std::string& path) {
    return CodecStreams::OpenOut(kCodec, path);
}

void CloseOut(std::ofstream& out, const std::string& path) {
    CodecStreams::CloseOut(kCodec, out, path);
}

std::string FromBytes(std::span<const std::uint8_t> bytes) {
    return CodecStreams::FromBytes(bytes);
}

// The earlier of the file's creation time (when the file system keeps one) and its last-write
// time.
std::time_t EntryTime(const std::string& path) {
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &sx) != 0) {
        throw std::runtime_error("ZIPHelper: cannot read the times of '" + path + "'");
    }
    std::time_t time = static_cast<std::time_t>(sx.stx_mtime.tv_sec);
    if (sx.stx_mask & STATX_BTIME)
        time = std::min(time, static_cast<std::time_t>(sx.stx_btime.tv_sec));
    return time;
}

// '*' matches any run of characters, '?' any one character.
bool Matches(const std::string& name, const std::string& pattern) {
    std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string RemoveAll(std::string text, const std::string& part) {
    if (part.empty()) return text;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

}  // namespace

void ZIPHelper::Compress(std::istream& inputFS, std::ostream& outputFS) {
    Writer w = OpenWriter(outputFS, CompressionLevel);
    WriteHeader(w.get(), kSingleEntryName, std::time(nullptr), -1);
    CopyIntoEntry(w.get(), inputFS);
    FinishWriter(w.get());
    outputFS.flush();
}

void ZIPHelper::DeCompress(std::istream& inputFS, std::ostream& outputFS) {
    StreamSource source{&inputFS, {}};
    Reader r = OpenReader(source);
    FirstEntry(r.get());
    ReadEntry(r.get(), [&](const char* data, std::size_t size) { WriteAll(outputFS, data, size); });
    outputFS.flush();
}

namespace {

// The stream forms, for the file and byte forms below.
const CodecStreams::StreamCoder kCompress = [](std::istream& in, std::ostream& out) {
    ZIPHelper::Compress(in, out);
};
const CodecStreams::StreamCoder kDeCompress = [](std::istream& in, std::ostream& out) {
    ZIPHelper::DeCompress(in, out);
};

}  // namespace

std::int64_t ZIPHelper::Compress(const std::string& inpath, const std::string& outpath) {
    return CodecStreams::FileToFile(kCodec, inpath, outpath, kCompress);
}

void ZIPHelper::DeCompress(const std::string& inpath, const std::string& outpath) {
    CodecStreams::FileToFile(kCodec, inpath, outpath, kDeCompress);
}

std::vector<std::uint8_t> ZIPHelper::Compress(std::span<const std::uint8_t> inData) {
    return CodecStreams::BytesToBytes(inData, kCompress);
}

std::vector<std::uint8_t> ZIPHelper::Compress(const std::string& inpath) {
    return CodecStreams::FileToBytes(kCodec, inpath, kCompress);
}

std::vector<std::uint8_t> ZIPHelper::DeCompress(std::span<const std::uint8_t> inData,
                                                std::int32_t sourcesSize) {
    if (sourcesSize < 0) throw std::runtime_error("ZIPHelper:DeCompress() negative size");
    std::vector<std::uint8_t> result(static_cast<std::size_t>(sourcesSize));
    std::istringstream in(FromBytes(inData));
    StreamSource source{&in, {}};
    Reader r = OpenReader(source);
    FirstEntry(r.get());
    std::size_t at = 0;
    ReadEntry(r.get(), [&](const char* data, std::size_t size) {
        if (size > result.size() - at) {
            throw std::runtime_error("ZIPHelper:DeCompress() data decompress to more than " +
                                     std::to_string(sourcesSize) + " bytes");
        }
        std::memcpy(result.data() + at, data, size);
        at += size;
    });
    return result;
}

void ZIPHelper::DeCompress(std::span<const std::uint8_t> inData, const std::string& outpath) {
    CodecStreams::BytesToFile(kCodec, inData, outpath, kDeCompress);
}

void ZIPHelper::ZipCompress(const std::string& dir, const std::string& toFileName,
                            const std::string& searchPattern, int compressionLevel) {
    std::vector<std::string> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, ec), end;
    if (ec) throw std::runtime_error("ZIPHelper: cannot list '" + dir + "': " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) throw std::runtime_error("ZIPHelper: cannot list '" + dir + "': " + ec.message());
        if (!it->is_regular_file()) continue;
        const std::string name = it->path().filename().string();
        if (searchPattern.empty() || Matches(name, searchPattern))
            files.push_back(it->path().string());
    }
    if (ec) throw std::runtime_error("ZIPHelper: cannot list '" + dir + "': " + ec.message());
    std::sort(files.begin(), files.end());
    ZipCompress(dir, files, toFileName, compressionLevel);
}

void ZIPHelper::ZipCompress(const std::string& dir, const std::vector<std::string>& files,
                            const std::string& toFileName, int compressionLevel) {
    // The local separator is '/' already; names are cut with the folder as given.
    std::ofstream out = OpenOut(toFileName);
    {
        Writer w = OpenWriter(out, compressionLevel);
        for (const std::string& file : files) {
            std::string name = RemoveAll(file, dir);
            const std::size_t first = name.find_first_not_of("/\\");
            name = first == std::string::npos ? std::string() : name.substr(first);
            // The same check the reader makes, so the writer never makes an archive it refuses.
            name = StagingFolder::CheckEntryPath(name, false);
            std::ifstream in = OpenIn(file);
            const std::int64_t size = static_cast<std::int64_t>(fs::file_size(file));
            WriteHeader(w.get(), name, EntryTime(file), size);
            if (CopyIntoEntry(w.get(), in) != size) {
                throw std::runtime_error("ZIPHelper: '" + file + "' changed while it was zipped");
            }
        }
        FinishWriter(w.get());
    }
    CloseOut(out, toFileName);
}

void ZIPHelper::ZipDecompress(const std::string& zipFile, const std::string& targetPath) {
    Reader r = OpenReader(zipFile);
    StagingFolder staging(targetPath);
    archive_entry* entry = nullptr;
    while (true) {
        const int status = Core::ArchiveLib::Get().read_next_header(r.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) {
            throw ArchiveError(r.get(), "cannot read the archive '" + zipFile + "'");
        }
        const char* raw = Core::ArchiveLib::Get().entry_pathname(entry);
        const std::string name = raw ? raw : "";
        const std::string relative = StagingFolder::CheckEntryPath(name, false);
        const auto type = Core::ArchiveLib::Get().entry_filetype(entry);
        if (type == AE_IFDIR) {
            staging.StageDirectory(relative);
            continue;
        }
        if (type != AE_IFREG || Core::ArchiveLib::Get().entry_hardlink(entry) != nullptr) {
            throw std::runtime_error("ZIPHelper: refused archive entry '" + name +
                                     "': not a plain file");
        }
        const fs::path to = staging.Stage(relative);
        std::ofstream out = OpenOut(to.string());
        ReadEntry(r.get(), [&](const char* data, std::size_t size) { WriteAll(out, data, size); });
        out.flush();
        CloseOut(out, to.string());
    }
    staging.Commit();
}
