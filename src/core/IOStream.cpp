#include "core/IOStream.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/FileTool.h"
#include "core/Logger.h"
#include "engine/Application.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {
void LittleEndian(std::uint8_t* bytes, std::size_t n) {
    if constexpr (std::endian::native == std::endian::big)
        for (std::size_t i = 0; i < n / 2; ++i) std::swap(bytes[i], bytes[n - 1 - i]);
}
}  // namespace

std::string IOStream::BaseFolder() {
    return kiln::engine::Application::PersistentDataPath();
}

std::unique_ptr<IOStream> IOStream::OpenStream(const std::string& relativePath, FileMode mode) {
    const std::string path = BaseFolder() + relativePath;
    try {
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty() && !fs::exists(folder)) {
            fs::create_directories(folder);
            Logger::Log("CreateDirectory:" + folder.string());
        }
        const auto io = std::ios::in | std::ios::out | std::ios::binary;
        std::fstream stream;
        if (mode == FileMode::Create) {
            stream.open(path, io | std::ios::trunc);
        } else {
            stream.open(path, io);
            if (!stream.is_open() && mode == FileMode::OpenOrCreate) {
                // Create it empty, then open it for reading and writing.
                std::ofstream(path, std::ios::binary | std::ios::app).close();
                stream.open(path, io);
            }
        }
        if (!stream.is_open()) throw std::runtime_error(std::strerror(errno));
        return std::unique_ptr<IOStream>(new IOStream(path, std::move(stream)));
    } catch (const std::exception& e) {
        Logger::Log("openStream:" + relativePath + " failed! for " + e.what());
        return nullptr;
    }
}

bool IOStream::WriteStringFile(const std::string& relativePath, const std::string& text) {
    std::vector<std::uint8_t> bytes(4 + text.size());
    std::int32_t n = static_cast<std::int32_t>(text.size());
    std::memcpy(bytes.data(), &n, 4);
    LittleEndian(bytes.data(), 4);
    std::memcpy(bytes.data() + 4, text.data(), text.size());
    const std::string path = BaseFolder() + relativePath;
    Core::FileTool::CreateDirectory(path);
    if (!Core::FileTool::WriteBytesToFile(path, bytes, false)) {
        Logger::LogError("IOStream: could not write " + path);
        return false;
    }
    return true;
}

std::int64_t IOStream::Length() {
    std::error_code ec;
    const auto size = fs::file_size(_path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

bool IOStream::ReadBytes(void* out, std::size_t n) {
    _stream.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(_stream.gcount()) != n) {
        _stream.clear();
        return false;
    }
    return true;
}

void IOStream::WriteBytes(const void* data, std::size_t n) {
    _stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
}

bool IOStream::ReadBool() {
    if (Length() <= 1) return false;
    std::uint8_t b = 0;
    return ReadBytes(&b, 1) && b != 0;
}

std::int32_t IOStream::ReadInt() {
    if (Length() <= 4) return 0;
    std::uint8_t b[4];
    if (!ReadBytes(b, 4)) return 0;
    LittleEndian(b, 4);
    std::int32_t n;
    std::memcpy(&n, b, 4);
    return n;
}

float IOStream::ReadFloat() {
    if (Length() <= 4) return 0;
    std::uint8_t b[4];
    if (!ReadBytes(b, 4)) return 0;
    LittleEndian(b, 4);
    float f;
    std::memcpy(&f, b, 4);
    return f;
}

std::string IOStream::ReadString() {
    const std::int32_t n = ReadInt();
    if (n <= 0) {
        if (n < 0) _damaged = true;
        return {};
    }
    const std::int64_t at = static_cast<std::int64_t>(_stream.tellg());
    if (at < 0 || at + n > Length()) {
        _damaged = true;
        return {};
    }
    std::string text(static_cast<std::size_t>(n), '\0');
    if (!ReadBytes(text.data(), text.size())) {
        _damaged = true;
        return {};
    }
    return text;
}

std::vector<std::uint8_t> IOStream::ReadAll() {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(Length()));
    _stream.read(reinterpret_cast<char*>(buffer.data()),
                 static_cast<std::streamsize>(buffer.size()));
    buffer.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, _stream.gcount())));
    _stream.clear();
    return buffer;
}

void IOStream::WriteBool(bool b) {
    const std::uint8_t v = b ? 1 : 0;
    WriteBytes(&v, 1);
}

void IOStream::WriteInt(std::int32_t n) {
    std::uint8_t b[4];
    std::memcpy(b, &n, 4);
    LittleEndian(b, 4);
    WriteBytes(b, 4);
}

void IOStream::WriteFloat(float f) {
    std::uint8_t b[4];
    std::memcpy(b, &f, 4);
    LittleEndian(b, 4);
    WriteBytes(b, 4);
}

void IOStream::WriteString(const std::string& text, bool withLen) {
    if (withLen) WriteInt(static_cast<std::int32_t>(text.size()));
    WriteBytes(text.data(), text.size());
}

void IOStream::Flush() {
    _stream.flush();
}

void IOStream::Close() {
    if (_stream.is_open()) _stream.close();
}
