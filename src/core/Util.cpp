/*
 * Gathers static helpers over shared process-wide state: prefixed preferences, Base64 and MD5,
 * number parsing, platform paths, the Lua search list, logging and the choice of download line.
 * The state sits in two function-local structs, each with its own mutex. Methods copy what they
 * need under the lock and call stores, hooks and services after releasing it. The download line
 * methods work on a full set of services, taken from the ones set and filled up from the running
 * shell.
 */
#include "core/Util.h"

#include "engine/OpenSslLib.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <stdexcept>

#include "assets/AssetConst.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/MemoryPreferenceStore.h"
#include "core/StringUtil.h"
#include "engine/GC.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/web/WebRequest.h"
#include "luabridge/LuaClientTovi.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "update/StandardCertificateHandler.h"
#include "update/VersionMgr.h"

namespace fs = std::filesystem;

namespace {

// The mutex guards the other fields. prefs starts as a memory store and is never set to null,
// which lets the preference methods use it unchecked.
struct UtilState {
    std::mutex mutex;
    std::shared_ptr<Core::IPreferenceStore> prefs = std::make_shared<Core::MemoryPreferenceStore>();
    Util::Hooks hooks;
    std::vector<std::string> luaPaths;
    std::string generatedCodeDir;
};

UtilState& State() {
    static UtilState s;
    return s;
}

std::string Hex(const unsigned char* md, unsigned len, bool upper) {
    static const char* lower = "0123456789abcdef";
    static const char* upperDigits = "0123456789ABCDEF";
    const char* digits = upper ? upperDigits : lower;
    std::string out;
    out.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        out += digits[md[i] >> 4];
        out += digits[md[i] & 0xF];
    }
    return out;
}

// The digest call reports its length in len: 16 bytes for MD5, so 32 digits. A failed digest
// throws instead of returning a partial text.
std::string Md5Hex(std::string_view bytes, bool upper) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (kiln::engine::OpenSslLib::Get().EVP_Digest(bytes.data(), bytes.size(), md, &len,
                                                   kiln::engine::OpenSslLib::Get().EVP_md5(),
                                                   nullptr) != 1)
        throw std::runtime_error("MD5 digest failed");
    return Hex(md, len, upper);
}

// Decodes one UTF-8 code point at s[i]; invalid bytes give -1 and advance by one.
int32_t NextCodePoint(const std::string& s, size_t& i) {
    // The high bits of the first byte give the sequence length, and its low bits start the value.
    // E5 A4 A9 becomes 5, then 0x164, then 0x5929.
    auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    int32_t cp = 0;
    if (b < 0x80) {
        ++i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        ++i;
        return -1;
    }
    // The last continuation byte sits at i + extra and must lie inside the text. A cut-off
    // sequence is consumed one byte at a time.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            // Only the first byte is given up, so the byte that broke the sequence is read again
            // as a possible start.
            ++i;
            return -1;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Unicode number characters (general categories Nd, Nl, No) of the common scripts and
// symbol blocks.
bool IsUnicodeNumber(int32_t cp) {
    if (cp >= '0' && cp <= '9') return true;
    // Each entry is the zero of ten consecutive digits: 0x0660 stands for 0x0660 to 0x0669.
    static const int32_t kDigitZeros[] = {
        0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6,  0x0B66,  0x0BE6, 0x0C66,
        0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040,  0x1090,  0x17E0, 0x1810,
        0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40,  0x1C50,  0xA620, 0xA8D0,
        0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10, 0x104A0, 0x11066, 0x1D7CE};
    for (int32_t zero : kDigitZeros)
        if (cp >= zero && cp < zero + 10) return true;
    static const int32_t kRanges[][2] = {
        {0x00B2, 0x00B3},  {0x00B9, 0x00B9}, {0x00BC, 0x00BE}, {0x09F4, 0x09F9}, {0x0BF0, 0x0BF2},
        {0x0F2A, 0x0F33},  {0x1369, 0x137C}, {0x16EE, 0x16F0}, {0x17F0, 0x17F9}, {0x2070, 0x2070},
        {0x2074, 0x2079},  {0x2080, 0x2089}, {0x2150, 0x2182}, {0x2185, 0x2189}, {0x2460, 0x249B},
        {0x24EA, 0x24FF},  {0x2776, 0x2793}, {0x2CFD, 0x2CFD}, {0x3007, 0x3007}, {0x3021, 0x3029},
        {0x3038, 0x303A},  {0x3192, 0x3195}, {0x3220, 0x3229}, {0x3248, 0x324F}, {0x3251, 0x325F},
        {0x3280, 0x3289},  {0x32B1, 0x32BF}, {0xA6E6, 0xA6EF}, {0xA830, 0xA835}, {0x10107, 0x10133},
        {0x1F100, 0x1F10C}};
    for (const auto& r : kRanges)
        if (cp >= r[0] && cp <= r[1]) return true;
    return false;
}

// isspace needs the cast to unsigned char, since a negative char is undefined there. Text of
// blanks only gives the empty text.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Ties go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double v) {
    return std::nearbyint(v);
}

}  // namespace

void Util::SetHooks(Hooks hooks) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().hooks = std::move(hooks);
}

void Util::SetPreferenceStore(std::shared_ptr<Core::IPreferenceStore> store) {
    // Null selects a fresh, empty memory store rather than leaving no store.
    if (!store) store = std::make_shared<Core::MemoryPreferenceStore>();
    std::lock_guard<std::mutex> lock(State().mutex);
    State().prefs = std::move(store);
}

std::shared_ptr<Core::IPreferenceStore> Util::GetPreferenceStore() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().prefs;
}

// The preference methods add the prefix themselves, so callers pass the bare key; one that is
// already prefixed would get the prefix twice.
std::string Util::GetKey(const std::string& key) {
    return KEY_PREFIX + key;
}

bool Util::HasKey(const std::string& key) {
    return GetPreferenceStore()->HasKey(GetKey(key));
}

int Util::GetInt(const std::string& key) {
    return GetInt(key, 0);
}

int Util::GetInt(const std::string& key, int defalt) {
    return GetPreferenceStore()->GetInt(GetKey(key), defalt);
}

void Util::SetInt(const std::string& key, int value) {
    // One store is held through delete, set and save, so a replacement in between cannot split the
    // steps over two stores.
    auto store = GetPreferenceStore();
    std::string k = GetKey(key);
    store->DeleteKey(k);
    store->SetInt(k, value);
    store->Save();
}

std::string Util::GetString(const std::string& key) {
    return GetPreferenceStore()->GetString(GetKey(key), "");
}

void Util::SetString(const std::string& key, const std::string& value) {
    auto store = GetPreferenceStore();
    std::string k = GetKey(key);
    store->DeleteKey(k);
    store->SetString(k, value);
    store->Save();
}

float Util::GetFloat(const std::string& key) {
    return GetFloat(key, 0.0f);
}

float Util::GetFloat(const std::string& key, float defaultValue) {
    return GetPreferenceStore()->GetFloat(GetKey(key), defaultValue);
}

void Util::SetFloat(const std::string& key, float value) {
    auto store = GetPreferenceStore();
    std::string k = GetKey(key);
    store->DeleteKey(k);
    store->SetFloat(k, value);
    store->Save();
}

// An absent key reads as the empty text, which decodes to the empty text. A value that was not
// written by SetStringByBase64 can make the decoding throw.
std::string Util::GetStringByBase64(const std::string& key) {
    return Base64Decode(GetString(key));
}

void Util::SetStringByBase64(const std::string& key, const std::string& value) {
    SetString(key, Base64Encode(value));
}

void Util::RemoveData(const std::string& key) {
    GetPreferenceStore()->DeleteKey(GetKey(key));
}

std::string Util::ToBase64(std::string_view bytes) {
    if (bytes.empty()) return "";
    // Four characters for every started group of three bytes, plus one for the terminating NUL
    // that EVP_EncodeBlock writes. Four bytes need 8 + 1; the resize below drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = kiln::engine::OpenSslLib::Get().EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Strict decoder: blanks and line breaks are skipped, and any other character outside the alphabet
// and its padding throws std::invalid_argument, as does a remaining length that is not a multiple
// of 4. Empty text gives empty bytes.
std::string Util::FromBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        clean += c;
    }
    if (clean.size() % 4 != 0)
        throw std::invalid_argument("Base64: the length is not a multiple of 4");
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        // Padding is looked for in the last group only. An "=" in an earlier group reaches the
        // alphabet lookup and is rejected there.
        bool last = i + 4 == clean.size();
        int pad = 0;
        if (last) {
            if (clean[i + 3] == '=') ++pad;
            if (clean[i + 2] == '=') {
                if (pad == 0) throw std::invalid_argument("Base64: misplaced padding");
                ++pad;
            }
        }
        uint32_t acc = 0;
        for (int k = 0; k < 4; ++k) {
            char c = clean[i + static_cast<size_t>(k)];
            int v = 0;
            // Padded places add zero bits, so the four characters make up 24 bits. "TWE=" gives
            // 0x4D6100, of which the two bytes "Ma" are kept.
            if (k >= 4 - pad) {
                v = 0;
            } else {
                v = value(c);
                if (v < 0) throw std::invalid_argument("Base64: invalid character");
            }
            acc = (acc << 6) | static_cast<uint32_t>(v);
        }
        out += static_cast<char>((acc >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((acc >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(acc & 0xFF);
    }
    return out;
}

std::string Util::Encode(const std::string& message) {
    return ToBase64(message);
}

std::string Util::Decode(const std::string& message) {
    return FromBase64(message);
}

// Encodes twice: "a" becomes "YQ==" and then "WVE9PQ==". Base64Decode undoes both rounds, so text
// from Encode has to go to Decode instead.
std::string Util::Base64Encode(const std::string& str) {
    return ToBase64(ToBase64(str));
}

std::string Util::Base64Decode(const std::string& str) {
    return FromBase64(FromBase64(str));
}

std::string Util::HashToMD5Hex(const std::string& sourceStr) {
    return Md5Hex(sourceStr, false);
}

std::string Util::md5(const std::string& source) {
    return Md5Hex(source, false);
}

// Works on code points, not bytes: each one outside ASCII, and each invalid byte, becomes a single
// '?' before hashing. The result is in upper case and, for such text, differs from md5 in more
// than case.
std::string Util::Md5Sum(const std::string& input) {
    std::string ascii;
    ascii.reserve(input.size());
    for (size_t i = 0; i < input.size();) {
        int32_t cp = NextCodePoint(input, i);
        ascii += (cp >= 0 && cp < 0x80) ? static_cast<char>(cp) : '?';
    }
    return Md5Hex(ascii, true);
}

// Hashes the file in pieces of 64 KiB, so its size does not matter for memory. Failure to open,
// set up or read throws std::runtime_error.
std::string Util::md5file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(std::string("md5file() fail, error:") + "cannot open " + file +
                                 ": " + std::strerror(errno));
    }
    const auto& ssl = kiln::engine::OpenSslLib::Get();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(ssl.EVP_MD_CTX_new(),
                                                                ssl.EVP_MD_CTX_free);
    if (!ctx || kiln::engine::OpenSslLib::Get().EVP_DigestInit_ex(
                    ctx.get(), kiln::engine::OpenSslLib::Get().EVP_md5(), nullptr) != 1)
        throw std::runtime_error("md5file() fail, error:digest init failed");
    std::vector<char> buf(64 * 1024);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        std::streamsize n = in.gcount();
        // The last read usually comes up short and sets the stream's fail state, yet gcount still
        // reports the bytes it delivered. They are hashed before the loop tests the stream.
        if (n > 0)
            kiln::engine::OpenSslLib::Get().EVP_DigestUpdate(ctx.get(), buf.data(),
                                                             static_cast<size_t>(n));
    }
    // Reaching the end sets eof and fail but not bad, so this singles out real read errors.
    if (in.bad()) throw std::runtime_error("md5file() fail, error:read failed: " + file);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    kiln::engine::OpenSslLib::Get().EVP_DigestFinal_ex(ctx.get(), md, &len);
    return Hex(md, len, false);
}

int32_t Util::Int(double o) {
    // NaN compares false with both limits and would slip past the range check below.
    if (std::isnan(o)) throw std::out_of_range("Int: not a number");
    double r = RoundHalfEven(o);
    // Checked after rounding: 2147483647.4 is accepted as 2147483647, 2147483647.6 is refused.
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        throw std::out_of_range("Int: value was either too large or too small for an Int32");
    return static_cast<int32_t>(r);
}

int32_t Util::Int(const std::string& o) {
    std::string t = Trim(o);
    if (t.empty()) throw std::invalid_argument("Int: input string was not in a correct format");
    size_t pos = 0;
    long long v = 0;
    try {
        v = std::stoll(t, &pos, 10);
    } catch (const std::out_of_range&) {
        throw std::out_of_range("Int: value was either too large or too small for an Int32");
    } catch (const std::exception&) {
        throw std::invalid_argument("Int: input string was not in a correct format");
    }
    // stoll stops at the first character it cannot use, so "12a" and "1.5" are caught by the
    // unread rest.
    if (pos != t.size())
        throw std::invalid_argument("Int: input string was not in a correct format");
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw std::out_of_range("Int: value was either too large or too small for an Int32");
    return static_cast<int32_t>(v);
}

// Narrows to float first, then rounds to two decimals with ties to even: 0.125 gives 12.5, then
// 12, then 0.12. Infinity and NaN are returned as they are.
float Util::Float(double o) {
    double asFloat = static_cast<double>(static_cast<float>(o));
    if (std::isinf(asFloat) || std::isnan(asFloat)) return static_cast<float>(asFloat);
    return static_cast<float>(RoundHalfEven(asFloat * 100.0) / 100.0);
}

float Util::Float(const std::string& o) {
    std::string t = Trim(o);
    size_t pos = 0;
    double v = 0;
    try {
        v = std::stod(t, &pos);
    } catch (const std::out_of_range&) {
        throw std::out_of_range("Float: value was either too large or too small for a Single");
    } catch (const std::exception&) {
        throw std::invalid_argument("Float: input string was not in a correct format");
    }
    if (pos != t.size() || t.empty())
        throw std::invalid_argument("Float: input string was not in a correct format");
    // Tested before narrowing, so "1e39" throws instead of turning into infinity.
    if (std::fabs(v) > std::numeric_limits<float>::max())
        throw std::out_of_range("Float: value was either too large or too small for a Single");
    return Float(v);
}

// Reads up to 16 hexadecimal digits without sign or "0x" prefix: "1F" gives 31. With all 16 digits
// the top bit is the sign, so sixteen F give -1.
int64_t Util::Long(const std::string& o) {
    std::string t = Trim(o);
    if (t.empty() || t.size() > 16)
        throw std::invalid_argument("Long: the text is not a 64-bit hexadecimal number: " + o);
    uint64_t v = 0;
    for (char c : t) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            throw std::invalid_argument("Long: the text is not a hexadecimal number: " + o);
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    return static_cast<int64_t>(v);
}

int32_t Util::Int(bool o) {
    return o ? 1 : 0;
}

int64_t Util::Long(int64_t o) {
    return Long(std::to_string(o));
}

int Util::Random(int min, int max) {
    return kiln::engine::Random::Range(min, max);
}

float Util::Random(float min, float max) {
    return kiln::engine::Random::Range(min, max);
}

// Keeps what follows the last underscore: "a_b_7" gives "7". Text without one is returned whole,
// and text ending in one gives the empty text.
std::string Util::Uid(const std::string& uid) {
    size_t p = uid.rfind('_');
    return p == std::string::npos ? uid : uid.substr(p + 1);
}

// Accepts digits of many scripts and signs such as fractions, but no minus sign or decimal point.
// Empty or invalid UTF-8 text is not numeric.
bool Util::IsNumeric(const std::string& str) {
    if (str.empty()) return false;
    for (size_t i = 0; i < str.size();) {
        int32_t cp = NextCodePoint(str, i);
        if (cp < 0 || !IsUnicodeNumber(cp)) return false;
    }
    return true;
}

// Unlike IsNumeric, takes the ASCII digits only and returns true for the empty text.
bool Util::IsNumber(const std::string& strNumber) {
    return std::all_of(strNumber.begin(), strNumber.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Milliseconds since 1970 in UTC, whereas TimeUtil::GetTime counts whole seconds of the local
// clock.
int64_t Util::GetTime() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Util::GetCurrTime() {
    return StringUtil::ClockText('.');
}

// The order of the tests matters: a phone platform wins over the editor flag, and the Linux
// player's folder is reached only outside the editor.
std::string Util::DataPath() {
    Core::AppPaths p = Core::AppPaths::Get();
    if (p.IsPhone()) return p.persistentDataPath + "/" + "mune" + "/";
    if (p.platform == Core::RuntimePlatform::WindowsPlayer) return p.streamingAssetsPath + "/";
    if (p.isEditor) return p.dataPath + "/StreamingAssets/";
    // The Linux player keeps its data in the persistent data folder, like the phones.
    if (p.platform == Core::RuntimePlatform::LinuxPlayer)
        return p.persistentDataPath + "/" + "mune" + "/";
    return std::string("c:/") + "mune" + "/";
}

std::string Util::AppContentPath() {
    Core::AppPaths p = Core::AppPaths::Get();
    // Android keeps packaged assets inside the application archive, so this is a jar address and
    // not a path that file functions can open.
    if (p.platform == Core::RuntimePlatform::Android)
        return "jar:file://" + p.dataPath + "!/assets/";
    if (p.platform == Core::RuntimePlatform::IPhonePlayer) return p.dataPath + "/Raw/";
    return p.dataPath + "/StreamingAssets/";
}

std::string Util::GetFileText(const std::string& path) {
    if (!Core::FileTool::IsExistFile(path))
        throw std::runtime_error("Could not find file '" + path + "'.");
    auto text = Core::FileTool::ReadAllText(path);
    if (!text) throw std::runtime_error("Could not read file '" + path + "'.");
    return *text;
}

std::string Util::LuaPath(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string n = name;
    // lower serves only this test, so the name keeps its case. The suffix has to go before dots
    // become slashes: "ui.Main.lua" gives "ui/Main" plus ".lua", not "ui/Main/lua".
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".lua") == 0)
        n = name.substr(0, name.rfind('.'));
    std::replace(n.begin(), n.end(), '.', '/');
    return Core::AppPaths::Get().dataPath + "/Resources/" + n + ".lua";
}

// The folder added first wins. If no folder holds the file, the last path tried is returned, or
// fileName itself when the list is empty, so a result does not prove that the file exists.
std::string Util::SearchLuaPath(const std::string& fileName) {
    std::vector<std::string> paths = luaPaths();
    std::string candidate = fileName;
    for (const std::string& dir : paths) {
        candidate = dir + fileName;
        if (Core::FileTool::IsExistFile(candidate)) return candidate;
    }
    return candidate;
}

void Util::AddLuaPath(const std::string& path) {
    std::string p = path;
    // The closing slash lets SearchLuaPath join by plain appending and makes "a" and "a/" the same
    // entry.
    if (p.empty() || p.back() != '/') p += '/';
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& list = State().luaPaths;
    if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

void Util::RemoveLuaPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& list = State().luaPaths;
    auto it = std::find(list.begin(), list.end(), path);
    if (it != list.end()) list.erase(it);
}

std::vector<std::string> Util::luaPaths() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().luaPaths;
}

void Util::PrintDataToTxt(const std::string& data, const std::string& path) {
    if (!Core::AppPaths::Get().isEditor) return;
    Core::FileTool::WriteAllText(path, data);
}

void Util::SetGeneratedCodeDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().generatedCodeDir = dir;
}

// Outside the editor the answer is 0. In it, -1 means that StreamingAssets has no files or lacks
// files.txt, and -2 that the generated code folder is unset or has no files.
int Util::CheckRuntimeFile() {
    Core::AppPaths p = Core::AppPaths::Get();
    if (!p.isEditor) return 0;
    auto hasFiles = [](const std::string& dir) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return false;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_regular_file()) return true;
        return false;
    };
    std::string streaming = p.dataPath + "/StreamingAssets";
    if (!hasFiles(streaming) || !Core::FileTool::IsExistFile(streaming + "/files.txt")) return -1;
    std::string generated;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        generated = State().generatedCodeDir;
    }
    if (generated.empty() || !hasFiles(generated)) return -2;
    return 0;
}

bool Util::isApplePlatform() {
    return Core::AppPaths::Get().IsApple();
}

int Util::GetPlatForm() {
    return static_cast<int>(Core::AppPaths::Get().platform);
}

namespace {

// The hook is copied and called after unlocking, because the mutex is not recursive and a hook
// that used these helpers would deadlock. Without a hook the network counts as a local connection,
// so NetAvailable and IsWifi are true.
Util::Reachability CurrentReachability() {
    std::function<Util::Reachability()> hook;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        hook = State().hooks.reachability;
    }
    return hook ? hook() : Util::Reachability::LocalArea;
}

}  // namespace

bool Util::NetAvailable() {
    return CurrentReachability() != Reachability::NotReachable;
}

bool Util::IsWifi() {
    return CurrentReachability() == Reachability::LocalArea;
}

void Util::Log(const std::string& msg) {
    Logger::WriteEngineLog(Logger::LogType::Log, msg);
}

void Util::LogWarning(const std::string& msg) {
    Logger::WriteEngineLog(Logger::LogType::Warning, msg);
}

void Util::LogError(const std::string& msg) {
    Logger::WriteEngineLog(Logger::LogType::Error, msg);
}

void Util::SetCSDebug(bool useLog) {
    std::function<void(bool)> hook;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        hook = State().hooks.setEngineLogEnabled;
    }
    if (hook) hook(useLog);
}

// ------------------------------------------------------------------------------------------
// Scenes, memory, Lua, download line and web requests
// ------------------------------------------------------------------------------------------

bool Util::isLogin() {
    return kiln::engine::Scenes::ActiveSceneName() == "login";
}

bool Util::isMain() {
    return kiln::engine::Scenes::ActiveSceneName() == "main";
}

bool Util::isFight() {
    return kiln::engine::Scenes::ActiveSceneName() == "fight";
}

void Util::ClearMemory() {
    kiln::engine::Resources::UnloadUnusedAssets();
    kiln::engine::GC::Collect();
}

void Util::CallMethod(const std::string& module_, const std::string& func,
                      const kiln::lua::Value& args) {
    std::string name = module_ + "." + func;
    static const std::string clone = "(Clone)";
    // The search resumes at the same position because erasing moves the rest of the name there.
    // "Shop(Clone)" and "OnOpen" call "Shop.OnOpen".
    for (size_t at = name.find(clone); at != std::string::npos; at = name.find(clone, at))
        name.erase(at, clone.size());
    LuaClientTovi::CallLuaFunction(name, {args});
}

namespace {

struct LineState {
    std::mutex mutex;
    Util::LineServices services;
};

LineState& Line() {
    static LineState s;
    return s;
}

// The running shell's own line services: the configuration's selected row, VersionMgr and
// the channel bridge.
Util::LineServices ShellLines() {
    // Singletons are looked up when an entry is called, not here, so the set can be built before
    // they exist.
    Util::LineServices s;
    s.compressMode = []() -> std::string {
        GameConfig* config = GameConfig::instance();
        if (!config) return {};
        try {
            return config->platformData().appSpliteCompressMode;
        } catch (const std::exception&) {
            return {};  // no selected row: not an asset-pack edition
        }
    };
    s.curSplit = [] { return Core::VersionMgr::instance()->curSplit; };
    s.startLoadSplit = [](int32_t split) { Core::VersionMgr::instance()->StartLoadSplit(split); };
    // The update's cache clearing, at most once per run: the update's preference keys and the
    // download cache go; a failed deletion leaves the flag clear so that a later call tries
    // again. A shown resource version stored before falls back to the installed package's.
    s.clearUpdateCache = [] {
        Core::VersionMgr::instance()->ClearCache();
        Util::GetPreferenceStore()->Save();
    };
    s.removePackBySplitNum = [](int32_t split) {
        if (SDKHelper* helper = SDKHelper::instance())
            if (SDKParent* bridge = helper->GetSdkParent()) bridge->removePackBySplitNum(split);
    };
    return s;
}

// The services set, each unset entry the running shell's own.
Util::LineServices LineServicesNow() {
    // The set services are copied under the lock and completed after it. A caller may replace a
    // single entry and can rely on the five used here being callable.
    Util::LineServices s;
    {
        std::lock_guard<std::mutex> lock(Line().mutex);
        s = Line().services;
    }
    Util::LineServices shell = ShellLines();
    if (!s.compressMode) s.compressMode = std::move(shell.compressMode);
    if (!s.curSplit) s.curSplit = std::move(shell.curSplit);
    if (!s.startLoadSplit) s.startLoadSplit = std::move(shell.startLoadSplit);
    if (!s.clearUpdateCache) s.clearUpdateCache = std::move(shell.clearUpdateCache);
    if (!s.removePackBySplitNum) s.removePackBySplitNum = std::move(shell.removePackBySplitNum);
    return s;
}

bool IsAabEdition(const std::string& mode) {
    return mode == AssetConst::compress_mode_aab;
}

}  // namespace

Util::LineServices Util::ShellLineServices() {
    return ShellLines();
}

void Util::SetLineServices(LineServices services) {
    std::lock_guard<std::mutex> lock(Line().mutex);
    Line().services = std::move(services);
}

// The CDN flag counts only in the asset-pack edition; elsewhere the common line is returned
// whatever the flag says.
int Util::GetLineNum() {
    if (!IsAabEdition(LineServicesNow().compressMode())) return AssetConst::key_line_num_common_cdn;
    return AssetConst::is_use_cdn_in_aab ? AssetConst::key_line_num_cdn
                                         : AssetConst::key_line_num_aab;
}

// Switches the asset-pack edition between the CDN and pack lines; elsewhere it only logs. Any
// number other than the CDN one selects the pack line.
void Util::SetLineNum(int line_num) {
    LineServices s = LineServicesNow();
    const std::string mode = s.compressMode();
    Logger::Log("Util.SetLineNum() line_num:" + std::to_string(line_num) +
                ",compress_mode:" + mode);
    if (!IsAabEdition(mode)) return;
    const bool cdn = line_num == AssetConst::key_line_num_cdn;
    // The flag and the stored choice are both updated before startLoadSplit, so loading starts
    // with the new line in place. On a change to the CDN the current pack is removed first.
    AssetConst::is_use_cdn_in_aab = cdn;
    const int32_t split = s.curSplit();
    if (cdn) {
        SetInt(AssetConst::key_line_num, AssetConst::key_line_num_cdn);
        s.removePackBySplitNum(split);
    } else {
        SetInt(AssetConst::key_line_num, AssetConst::key_line_num_aab);
    }
    s.startLoadSplit(split);
}

// The update cache is cleared in every edition. Packs 1 to 3 are removed and the stored line set
// back to the pack line only in the asset-pack edition.
void Util::ClearCache() {
    LineServices s = LineServicesNow();
    s.clearUpdateCache();
    if (!IsAabEdition(s.compressMode())) return;
    for (int32_t split = 1; split <= 3; ++split) s.removePackBySplitNum(split);
    SetInt(AssetConst::key_line_num, AssetConst::key_line_num_aab);
}

// A null request is ignored; otherwise the request gets a handler of its own.
void Util::AddCertificatesSignedWithASpecificPublicKey(kiln::engine::WebRequest* request) {
    if (!request) return;
    request->SetCertificateHandler(
        std::make_shared<Core::Net::AcceptAllCertificatesSignedWithASpecificPublicKey>());
}
