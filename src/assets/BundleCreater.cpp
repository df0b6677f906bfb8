#include "assets/BundleCreater.h"

#include <stdexcept>

#include "assets/AssetConst.h"
#include "assets/IOSBundleToXXTea.h"
#include "assets/UpdateQueries.h"
#include "assets/XXTea.h"
#include "core/FileTool.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "engine/web/WebRequest.h"

namespace {

namespace eng = kiln::engine;

std::string CacheFile(const std::string& path) {
    return AssetConst::localCacheURI + path + AssetConst::BUNDLE_EXTENSION;
}

bool StartsWith(const std::string& text, const std::string& head) {
    return !head.empty() && text.compare(0, head.size(), head) == 0;
}

}  // namespace

void BundleCreater::SetHeadStr(const std::string& head) {
    headNameStr = head;
    headNameCharArray.assign(head.begin(), head.end());
    const std::string file = AssetConst::localStreamURI + "fileDeMapping.txt";
    const auto text = Core::FileTool::ReadAllText(file);
    if (!text) throw std::runtime_error("BundleCreater: can't read " + file);
    std::unordered_map<std::string, std::string> map;
    for (auto& [logical, stored] : AssetConst::VerToDic(*text)) map[logical] = stored;
    _fileDeMappingDic = std::move(map);
}

void BundleCreater::SetXXTeaKeyBytes() {
    keyBytes.assign(AssetConst::XXTeaKeyStr.begin(), AssetConst::XXTeaKeyStr.end());
}

bool BundleCreater::IsEncryptPath(const std::string& path) {
    return _fileDeMappingDic.count(path) != 0;
}

std::string BundleCreater::DecryptPath(const std::string& path, const std::string& root) {
    const auto it = _fileDeMappingDic.find(path);
    if (it != _fileDeMappingDic.end()) return root + it->second;
    return root + path + AssetConst::BUNDLE_EXTENSION;
}

std::string BundleCreater::DecryptPath(const std::string& path) {
    return DecryptPath(path, rootPath.empty() ? AssetConst::localStreamURI : rootPath);
}

std::optional<BundleCreater::Bytes> BundleCreater::Decryption(const Bytes& bs) {
    std::size_t start = 0;
    if (AssetConst::IOS_Assets_ChangeSize) {
        const std::size_t digits = static_cast<std::size_t>(IOSBundleToXXTea::headSizeNum);
        if (bs.size() < digits)
            throw std::runtime_error("the disguise header is cut short (" +
                                     std::to_string(bs.size()) + " bytes)");
        std::size_t n = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const char c = static_cast<char>(bs[i]);
            if (c < '0' || c > '9')
                throw std::runtime_error("the disguise header length \"" +
                                         std::string(bs.begin(), bs.begin() + digits) +
                                         "\" is not a decimal number");
            n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        if (n > bs.size() - digits)
            throw std::runtime_error("the disguise header of " + std::to_string(n) +
                                     " bytes is longer than the " +
                                     std::to_string(bs.size() - digits) + " bytes after it");
        start = digits + n;
    }
    Bytes payload(bs.begin() + static_cast<std::ptrdiff_t>(start), bs.end());
    if (AssetConst::IOS_Assets_UseXXtea) return XXTea::DecryptXor(std::move(payload), keyBytes);
    return payload;
}

eng::AssetBundle* BundleCreater::LoadStored(const std::string& file, const Bytes& bytes) {
    std::optional<Bytes> payload;
    try {
        payload = Decryption(bytes);
    } catch (const std::exception& e) {
        eng::Log::Error("BundleCreater: " + file + ": " + e.what());
        return nullptr;
    }
    if (!payload) {
        eng::Log::Error("BundleCreater: " + file + " holds no bundle bytes");
        return nullptr;
    }
    eng::AssetBundle* ab = eng::AssetBundle::LoadFromMemory(std::move(*payload));
    if (!ab)
        eng::Log::Error("BundleCreater: " + file +
                        " is no bundle once undisguised (a wrong key or a damaged file)");
    return ab;
}

eng::AssetBundle* BundleCreater::GetBundleByPath(const std::string& path) {
    const std::string cached = CacheFile(path);
    if (Core::FileTool::IsExistFile(cached)) return eng::AssetBundle::LoadFromFile(cached);
    const std::string stored = DecryptPath(path);
    const auto bytes = Core::FileTool::ReadBytesFromFile(stored);
    if (!bytes) {
        eng::Log::Error("can't read file " + stored + "  in GetBundleByPath");
        return nullptr;
    }
    return LoadStored(stored, *bytes);
}

std::string BundleCreater::GetBundleFilePath(const std::string& path) {
    if (!Core::UpdateQueries::ReadStreaming() || Core::FileTool::IsExistFile(CacheFile(path)))
        return AssetConst::www_localCacheURI + path + AssetConst::BUNDLE_EXTENSION;
    return DecryptPath(path, AssetConst::www_localStreamURI);
}

eng::AssetBundle* BundleCreater::GetBundleByWWW(eng::WebRequest& request) {
    const std::string& url = request.GetUrl();
    eng::Log::Info("BundleCreater:GetBundleByWWW()  www.url  " + url);
    // The cache copy is a plain bundle, whatever the edition disguises.
    const bool fromCache = StartsWith(url, AssetConst::www_localCacheURI) ||
                           StartsWith(url, "file://" + AssetConst::localCacheURI);
    // Only a local file is read again; what a web address answered is taken as received.
    const bool localFile = StartsWith(url, "file://") || url.find("://") == std::string::npos;
    if (Core::UpdateQueries::ReadStreaming() && !fromCache && localFile) {
        std::string file = url;
        for (auto at = file.find("file://"); at != std::string::npos; at = file.find("file://"))
            file.erase(at, 7);
        const auto bytes = Core::FileTool::ReadBytesFromFile(file);
        if (!bytes) {
            eng::Log::Error("BundleCreater:GetBundleByWWW() can't read file " + file + " ");
            return nullptr;
        }
        return LoadStored(file, *bytes);
    }
    const auto span = request.GetBytes();
    return eng::AssetBundle::LoadFromMemory(Bytes(span.begin(), span.end()));
}

void BundleCreater::Install() {
    using Core::UpdateQueries;
    UpdateQueries::GetBundleByPath = [](const std::string& path) { return GetBundleByPath(path); };
    UpdateQueries::GetBundleFilePath = [](const std::string& path) {
        return GetBundleFilePath(path);
    };
    // Renamed files are listed in the map; with a header or the mask every installed file is
    // disguised, renamed or not.
    UpdateQueries::IsEncryptPath = [](const std::string& path) {
        return IsEncryptPath(path) || AssetConst::IOS_Assets_ChangeSize ||
               AssetConst::IOS_Assets_UseXXtea;
    };
    UpdateQueries::GetBundleByWWW = [](eng::WebRequest& request) {
        return GetBundleByWWW(request);
    };
}

void BundleCreater::Reset() {
    rootPath.clear();
    headNameStr.clear();
    headNameCharArray.clear();
    keyBytes.clear();
    _fileDeMappingDic.clear();
}
