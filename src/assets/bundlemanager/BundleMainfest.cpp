#include "assets/bundlemanager/BundleMainfest.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace BundleManager {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The number of UTF-16 units of a strictly valid UTF-8 text, or -1.
std::int64_t Utf16Units(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    std::int64_t units = 0;
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        size_t len;
        std::uint32_t cp;
        if (b < 0x80) {
            len = 1;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07u;
        } else {
            return -1;
        }
        if (i + len > n) return -1;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return -1;
            cp = (cp << 6) | (p[i + k] & 0x3Fu);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return -1;
        units += cp >= 0x10000 ? 2 : 1;
        i += len;
    }
    return units;
}

class Writer {
public:
    explicit Writer(Bytes& out) : m_out(out) {}
    template <class T>
    void Int(T value) {
        auto u = static_cast<std::make_unsigned_t<T>>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            m_out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    bool Text(const std::string& text, const char* what, std::string* error) {
        const std::int64_t units = Utf16Units(text);
        if (units < 0 || units > INT32_MAX) {
            if (error) *error = std::string("BundleMainfest: ") + what + " is not valid UTF-8";
            return false;
        }
        Int(static_cast<std::int32_t>(units));
        m_out.insert(m_out.end(), text.begin(), text.end());
        return true;
    }

private:
    Bytes& m_out;
};

}  // namespace

void BundleMainfest::AddPathToBundle(const std::string& path, const std::string& bundleName) {
    m_pathToBundle[path] = bundleName;
}

void BundleMainfest::AddBundleDepend(const std::string& bundleName, const std::string& relyBundle) {
    std::vector<std::string>& list = m_bundleDepend[bundleName];
    if (std::find(list.begin(), list.end(), relyBundle) == list.end()) list.push_back(relyBundle);
}

void BundleMainfest::AddBundleState(const std::vector<std::shared_ptr<BundleState>>& bundleStates) {
    for (const auto& state : bundleStates) {
        if (!state || m_bundleStates.Find(state->bundleID)) continue;
        m_bundleStates[state->bundleID] = state;
    }
}

void BundleMainfest::Clear() {
    m_bundleStates.Clear();
    m_pathToBundle.Clear();
    m_bundleDepend.Clear();
}

bool BundleMainfest::ToBytes(Bytes& out, std::string* error) const {
    out.clear();
    Writer w(out);
    w.Int(static_cast<std::int32_t>(m_bundleStates.Size()));
    for (const auto& [key, state] : m_bundleStates.Entries()) {
        if (!w.Text(state->bundleID, "a bundle id", error)) return false;
        w.Int(state->crc);
        w.Int(state->compressCrc);
        w.Int(state->version);
        w.Int(state->size);
        w.Int(static_cast<std::int32_t>(state->loadState));
        w.Int(static_cast<std::int32_t>(state->storePos));
    }
    w.Int(static_cast<std::int32_t>(m_pathToBundle.Size()));
    for (const auto& [path, bundle] : m_pathToBundle.Entries()) {
        if (!w.Text(path, "an asset path", error) || !w.Text(bundle, "a bundle name", error))
            return false;
    }
    w.Int(static_cast<std::int32_t>(m_bundleDepend.Size()));
    for (const auto& [bundle, list] : m_bundleDepend.Entries()) {
        if (!w.Text(bundle, "a bundle name", error)) return false;
        w.Int(static_cast<std::int32_t>(list.size()));
        for (const std::string& rely : list)
            if (!w.Text(rely, "a dependency name", error)) return false;
    }
    return true;
}

bool BundleMainfest::SaveBytes(const std::string& path, std::string* error) const {
    Bytes bytes;
    if (!ToBytes(bytes, error)) return false;
    const std::string temp = path + ".tmp";
    auto fail = [&](const std::string& why) {
        if (error) *error = "BundleMainfest: cannot write '" + path + "': " + why;
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    };
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return fail(std::strerror(errno));
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        file.flush();
        if (!file) return fail("the write failed");
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) return fail(ec.message());
    return true;
}

}  // namespace BundleManager
