#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A binary file stream under the persistent data folder with a few primitives in a fixed
// little-endian layout: bool (1 byte, any non-zero byte reads true), int32, float (IEEE 754
// single), and strings as UTF-8 bytes, with or without an int32 byte count in front.
class IOStream {
public:
    enum class FileMode {
        Open,          // the file must exist
        OpenOrCreate,  // created when missing, never truncated
        Create,        // created, or truncated when it exists
    };

    // A stream on persistent data folder + `relativePath` (which starts with "/"), creating the
    // folder; none on failure (logged).
    static std::unique_ptr<IOStream> OpenStream(const std::string& relativePath, FileMode mode);
    // The folder relative paths start from (the engine's persistent data folder).
    static std::string BaseFolder();
    // Replaces the file at `relativePath` with `text` as a string with length, whole: a
    // temporary file beside it is renamed over the old one, so an interrupted write leaves the
    // previous file and no stale tail follows the new text. False on failure (logged).
    static bool WriteStringFile(const std::string& relativePath, const std::string& text);

    const std::string& GetPath() const { return _path; }
    std::int64_t Length();

    // The next primitive; when the whole file is no longer than the primitive, its default
    // (false, 0) without reading.
    bool ReadBool();
    std::int32_t ReadInt();
    float ReadFloat();
    // An int32 byte count, then that many bytes. A negative count or one past the end of the
    // file gives the empty text and marks the stream damaged.
    std::string ReadString();
    // From the current position to the end (a buffer of the file's length, filled by one read).
    std::vector<std::uint8_t> ReadAll();
    bool Damaged() const { return _damaged; }

    void WriteBool(bool b);
    void WriteInt(std::int32_t n);
    void WriteFloat(float f);
    void WriteString(const std::string& text, bool withLen);
    void Flush();
    void Close();
    void Dispose() { Close(); }

private:
    IOStream(std::string path, std::fstream stream)
        : _path(std::move(path)), _stream(std::move(stream)) {}
    bool ReadBytes(void* out, std::size_t n);
    void WriteBytes(const void* data, std::size_t n);

    std::string _path;
    std::fstream _stream;
    bool _damaged = false;
};
