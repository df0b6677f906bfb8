#include "assets/IOSBundleToXXTea.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "assets/XXTea.h"
#include "core/FileTool.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

namespace fs = std::filesystem;
namespace eng = kiln::engine;

constexpr const char* kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The side files the tool writes into the bundle folder: never disguised by a later run.
bool IsSideFile(const std::string& relative) {
    return relative == "streamingFiles.txt" || relative == "fileMapping.txt" ||
           relative == "fileDeMapping.txt" || relative == AssetConst::RandomBundelMapFileName;
}

std::string True(bool on) {
    return on ? "True" : "False";
}

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

IOSBundleToXXTea::Bytes ReadFile(const std::string& file) {
    auto bytes = Core::FileTool::ReadBytesFromFile(file);
    if (!bytes) throw std::runtime_error("IOSBundleToXXTea: can't read " + file);
    return std::move(*bytes);
}

void WriteFile(const fs::path& file, const std::string& head,
               const IOSBundleToXXTea::Bytes& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("IOSBundleToXXTea: can't write " + file.string());
}

void WriteText(const fs::path& file, const std::string& text) {
    WriteFile(file, text, {});
}

// The pair lists hold no ',' or ':' inside a key or a value.
void CheckListable(const std::string& relative) {
    if (relative.find_first_of(",:") != std::string::npos)
        throw std::runtime_error("IOSBundleToXXTea: the file name " + relative +
                                 " holds ',' or ':', which the side files cannot list");
}

}  // namespace

std::string IOSBundleToXXTea::SaveRandomXXTeaKey(std::int32_t count) {
    std::string text;
    for (std::int32_t i = 0; i < count; ++i) text.push_back(kAlphabet[eng::Random::Range(0, 61)]);
    return text;
}

std::string IOSBundleToXXTea::GetEncryptName(const std::string&) {
    return SaveRandomXXTeaKey(eng::Random::Range(6, 12));
}

void IOSBundleToXXTea::SetXXTeaKeyStr() {
    AssetConst::XXTeaKeyStr = SaveRandomXXTeaKey(keyCount);
}

void IOSBundleToXXTea::SetEncryptParam() {
    randNameStr = SaveRandomXXTeaKey(nameCount);
    randLow = 1;
    for (std::int32_t i = 1; i < headSizeNum; ++i) randLow *= 10;
    randHigh = randLow * 10 - 1;
}

void IOSBundleToXXTea::Reset() {
    randLow = 100;
    randHigh = 999;
    randNameStr.clear();
    bundlePath.clear();
    tempBuildPatch.clear();
    IOSStreamingFileSizes.clear();
    changeFileDic.clear();
    keyByte.clear();
    isBuildWithOldKey = false;
    bundleInfos.reset();
    oldBundleInfos = {};
    usedNames.clear();
    streamingFilesText.clear();
    recordFolder.clear();
}

std::string IOSBundleToXXTea::ToJson(const BundleKeyInfos& record) {
    nlohmann::ordered_json infos = nlohmann::ordered_json::array();
    for (const BundleKeyInfo& i : record.infos)
        infos.push_back({{"oldKey", i.oldKey},
                         {"newKey", i.newKey},
                         {"newName", i.newName},
                         {"changeSizeHeadNum", i.changeSizeHeadNum},
                         {"randStr", i.randStr}});
    nlohmann::ordered_json j = {{"key", record.key}, {"infos", infos}};
    return j.dump();
}

IOSBundleToXXTea::BundleKeyInfos IOSBundleToXXTea::FromJson(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text);
    BundleKeyInfos record;
    record.key = j.at("key").get<std::string>();
    for (const auto& i : j.at("infos")) {
        BundleKeyInfo info;
        info.oldKey = i.at("oldKey").get<std::string>();
        info.newKey = i.at("newKey").get<std::string>();
        info.newName = i.at("newName").get<std::string>();
        info.changeSizeHeadNum = i.at("changeSizeHeadNum").get<std::int32_t>();
        info.randStr = i.at("randStr").get<std::string>();
        if (info.changeSizeHeadNum < 0 || info.changeSizeHeadNum > 9999 ||
            info.randStr.size() != static_cast<std::size_t>(info.changeSizeHeadNum))
            throw std::runtime_error("IOSBundleToXXTea: the record's header of " + info.oldKey +
                                     " does not match its length");
        record.infos.push_back(std::move(info));
    }
    return record;
}

const IOSBundleToXXTea::BundleKeyInfo* IOSBundleToXXTea::Earlier(const std::string& oldKey) {
    if (!bundleInfos) return nullptr;
    for (const BundleKeyInfo& info : bundleInfos->infos)
        if (info.oldKey == oldKey) return &info;
    return nullptr;
}

void IOSBundleToXXTea::EncryptFile(const std::string& file) {
    Bytes bytes = ReadFile(file);
    const std::string oldKey = Slashes(fs::path(file).lexically_relative(bundlePath).string());
    const BundleKeyInfo* earlier = Earlier(oldKey);
    std::string newKey, newName;
    fs::path output = fs::path(tempBuildPatch) / oldKey;
    if (AssetConst::IOS_Assets_ChangeName) {
        if (earlier) {
            newName = earlier->newName;
        } else {
            std::string name;
            do {
                name = GetEncryptName(oldKey) + AssetConst::BUNDLE_EXTENSION;
            } while (std::find(usedNames.begin(), usedNames.end(), name) != usedNames.end());
            newName = name;
        }
        usedNames.push_back(newName);
        std::string size = "0";
        auto listed = std::find_if(IOSStreamingFileSizes.begin(), IOSStreamingFileSizes.end(),
                                   [&](const auto& pair) { return pair.first == oldKey; });
        if (listed != IOSStreamingFileSizes.end()) {
            size = listed->second;
            IOSStreamingFileSizes.erase(listed);
        }
        const std::string folder = Slashes(fs::path(oldKey).parent_path().string());
        eng::Log::Info("newKey:" + (folder.empty() ? "" : folder + "/") + newName);
        newKey = earlier ? earlier->newKey : newName;
        output = fs::path(Slashes(tempBuildPatch + "/" + newKey));
        eng::Log::Info("newPath" + output.string());
        changeFileDic.emplace_back(newKey, oldKey);
        IOSStreamingFileSizes.emplace_back(newKey, size);
    }
    // An empty file stays an empty payload: masking has nothing to change.
    if (AssetConst::IOS_Assets_UseXXtea && !bytes.empty())
        XXTea::XorInPlace(bytes.data(), bytes.size(), keyByte);
    std::string head;
    if (AssetConst::IOS_Assets_ChangeSize) {
        std::int32_t n = 0;
        std::string header;
        if (earlier) {
            n = earlier->changeSizeHeadNum;
            header = earlier->randStr;
        } else {
            n = eng::Random::Range(randLow, randHigh);
            header = SaveRandomXXTeaKey(n);
        }
        oldBundleInfos.infos.push_back({oldKey, newKey, newName, n, header});
        // N has headSizeNum digits (a drawn one always does; a recorded one is padded).
        head = std::to_string(n);
        if (head.size() < static_cast<std::size_t>(headSizeNum))
            head.insert(0, static_cast<std::size_t>(headSizeNum) - head.size(), '0');
        head += header;
    }
    WriteFile(output, head, bytes);
}

void IOSBundleToXXTea::EncryptWithFileInfo(const std::vector<std::string>& fileInfos) {
    for (const std::string& entry : fileInfos) {
        std::error_code ec;
        if (fs::is_directory(entry, ec)) {
            std::vector<std::string> children;
            for (const auto& child : fs::directory_iterator(entry))
                children.push_back(child.path().string());
            std::sort(children.begin(), children.end());
            EncryptWithFileInfo(children);
            continue;
        }
        const std::string relative =
            Slashes(fs::path(entry).lexically_relative(bundlePath).string());
        CheckListable(relative);
        if (IsSideFile(relative)) {
            // Kept as it lies; this run writes its own side files afterwards.
            fs::create_directories((fs::path(tempBuildPatch) / relative).parent_path());
            fs::copy_file(entry, fs::path(tempBuildPatch) / relative,
                          fs::copy_options::overwrite_existing);
            continue;
        }
        EncryptFile(entry);
    }
}

void IOSBundleToXXTea::EncryptWithPath(const std::string& path, const std::string& iosBundleKey) {
    // 1. The record of this run, and the earlier one when given (parsed before anything is
    // touched).
    oldBundleInfos = {};
    bundleInfos.reset();
    isBuildWithOldKey = false;
    if (!iosBundleKey.empty()) {
        bundleInfos = FromJson(iosBundleKey);
        isBuildWithOldKey = true;
    }
    // 2.
    changeFileDic.clear();
    usedNames.clear();
    IOSStreamingFileSizes = AssetConst::VerToDic(streamingFilesText);
    std::string root = Slashes(path);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (!fs::is_directory(root))
        throw std::runtime_error("IOSBundleToXXTea: no bundle folder " + root);
    bundlePath = root;
    tempBuildPatch = root + "Temp";
    const bool rename = AssetConst::IOS_Assets_ChangeName;
    const bool size = AssetConst::IOS_Assets_ChangeSize;
    const bool mask = AssetConst::IOS_Assets_UseXXtea;
    if (rename && recordFolder.empty())
        throw std::runtime_error(
            "IOSBundleToXXTea: a renaming run needs a record folder for bundleInfos.txt");
    // 3.
    eng::Log::Info("IOS_Assets_ChangeSize=" + True(size) +
                   ";IOS_Assets_ChangeName=" + True(rename) + ";IOS_Assets_UseXXtea" + True(mask));
    // 4.
    if (rename || size || mask) {
        eng::Log::Info("StartEncrypt:BundlePath=" + bundlePath);
        SetEncryptParam();
        oldBundleInfos.key = bundleInfos ? bundleInfos->key : AssetConst::XXTeaKeyStr;
        keyByte.assign(oldBundleInfos.key.begin(), oldBundleInfos.key.end());
        if (mask && keyByte.empty())
            throw std::runtime_error("IOSBundleToXXTea: the bundle key is empty");
        fs::remove_all(tempBuildPatch);  // what a failed earlier run left
        fs::create_directories(tempBuildPatch);
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(bundlePath))
            entries.push_back(entry.path().string());
        std::sort(entries.begin(), entries.end());
        EncryptWithFileInfo(entries);
        // Every output is written: swap the folders.
        const std::string old = bundlePath + "Old";
        fs::remove_all(old);
        fs::rename(bundlePath, old);
        fs::rename(tempBuildPatch, bundlePath);
        fs::remove_all(old);
        eng::Log::Info("EncryptEnd!!!");
    }
    // 5.
    const fs::path folder(bundlePath);
    const std::string list = AssetConst::DicToVer(IOSStreamingFileSizes);
    WriteText(folder / "streamingFiles.txt", rename ? randNameStr + "," + list : list);
    if (rename) {
        WriteText(folder / "fileMapping.txt", AssetConst::DicToVer(changeFileDic));
        AssetConst::Dictionary demap;
        const std::string ext = AssetConst::BUNDLE_EXTENSION;
        for (const auto& [stored, logical] : changeFileDic) {
            std::string key = logical;
            if (key.size() > ext.size() &&
                key.compare(key.size() - ext.size(), ext.size(), ext) == 0)
                key.erase(key.size() - ext.size());
            demap.emplace_back(key, stored);
        }
        WriteText(folder / "fileDeMapping.txt", AssetConst::DicToVer(demap));
        fs::create_directories(recordFolder);
        WriteText(fs::path(recordFolder) / "bundleInfos.txt", ToJson(oldBundleInfos));
    }
    // 6.
    bundleInfos.reset();
    oldBundleInfos = {};
}
