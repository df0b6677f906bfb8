#include "Disguise.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "assets/AssetConst.h"
#include "assets/IOSBundleToXXTea.h"
#include "assets/RandomBundlePathAndNameX.h"

namespace fs = std::filesystem;

const char* const kDisguiseHelp =
    "usage: kiln-bundle disguise FOLDER --config SCENE.json --record DIR [--forms LIST]\n"
    "                            [--previous FILE] [--list FILE]\n"
    "\n"
    "Disguises the bundle folder of a re-skinned edition in place. The package's scene names the\n"
    "switches and the key: its GameConfig's isMaJiaBao turns every form on, xxTeaKeyStr is the\n"
    "mask key. --forms picks forms instead: a comma list of name, size and xor (\"\" for none).\n"
    "The folder receives the disguised files and streamingFiles.txt, and with renaming\n"
    "fileMapping.txt and fileDeMapping.txt; the run's record bundleInfos.txt (it holds the key)\n"
    "goes into --record DIR, which must lie outside the package. --previous reuses an earlier\n"
    "record's names, headers and key; --list is the installed list (path:size pairs; by default\n"
    "the folder's files with their sizes). The mask is obfuscation, not protection. The folder\n"
    "is left as it was when the run fails.\n";

const char* const kRandomizeHelp =
    "usage: kiln-bundle randomize FOLDER --words FILE --work DIR\n"
    "\n"
    "Moves every bundle file of FOLDER to a random path made of words of the word list (one or\n"
    "more words a line) and writes the map rbmf_data into FOLDER. DIR receives the map while it\n"
    "is made.\n";

namespace {

int Fail(const std::string& message) {
    std::cerr << "kiln-bundle: " << message << "\n";
    return 1;
}

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("can't read " + file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Options after the folder: every one takes a value.
bool Options(const std::vector<std::string>& args, std::map<std::string, std::string>& out,
             std::string& error) {
    for (size_t i = 2; i < args.size(); i += 2) {
        if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) {
            error = "option " + args[i] + " needs a value";
            return false;
        }
        out[args[i]] = args[i + 1];
    }
    return true;
}

// The GameConfig component's fields of a package scene.
nlohmann::json GameConfigFields(const std::string& sceneFile) {
    const nlohmann::json scene = nlohmann::json::parse(ReadText(sceneFile));
    for (const auto& object : scene.value("objects", nlohmann::json::array()))
        for (const auto& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "GameConfig")
                return component.value("fields", nlohmann::json::object());
    throw std::runtime_error(sceneFile + " has no GameConfig");
}

// The installed list of a bundle folder as it lies: every file but the side files, with its
// size, in path order.
std::string InstalledList(const std::string& folder) {
    AssetConst::Dictionary list;
    if (!fs::is_directory(folder)) return std::string();
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = entry.path().lexically_relative(folder).generic_string();
        if (relative == "streamingFiles.txt" || relative == "fileMapping.txt" ||
            relative == "fileDeMapping.txt" || relative == AssetConst::RandomBundelMapFileName)
            continue;
        list.emplace_back(relative, std::to_string(entry.file_size()));
    }
    std::sort(list.begin(), list.end());
    return AssetConst::DicToVer(list);
}

// Puts the asset switches and the key back as they were after a run.
struct SavedSwitches {
    bool name = AssetConst::IOS_Assets_ChangeName, size = AssetConst::IOS_Assets_ChangeSize,
         mask = AssetConst::IOS_Assets_UseXXtea;
    std::string key = AssetConst::XXTeaKeyStr;
    ~SavedSwitches() {
        AssetConst::IOS_Assets_ChangeName = name;
        AssetConst::IOS_Assets_ChangeSize = size;
        AssetConst::IOS_Assets_UseXXtea = mask;
        AssetConst::XXTeaKeyStr = key;
    }
};

}  // namespace

int RunDisguise(const std::vector<std::string>& args) {
    std::map<std::string, std::string> opt;
    std::string error;
    if (args.size() < 2 || !Options(args, opt, error))
        return Fail(error.empty() ? "disguise needs a bundle folder" : error);
    for (const auto& [name, value] : opt)
        if (name != "--config" && name != "--record" && name != "--forms" && name != "--previous" &&
            name != "--list")
            return Fail("unknown option " + name);
    if (!opt.count("--config")) return Fail("disguise needs --config SCENE.json");
    SavedSwitches saved;
    try {
        const nlohmann::json fields = GameConfigFields(opt["--config"]);
        const bool reskinned = fields.value("isMaJiaBao", false);
        bool name = reskinned, size = reskinned, mask = reskinned;
        if (opt.count("--forms")) {
            name = size = mask = false;
            std::stringstream list(opt["--forms"]);
            for (std::string form; std::getline(list, form, ',');) {
                if (form == "name")
                    name = true;
                else if (form == "size")
                    size = true;
                else if (form == "xor")
                    mask = true;
                else if (!form.empty())
                    return Fail("--forms knows name, size and xor, not " + form);
            }
        }
        AssetConst::IOS_Assets_ChangeName = name;
        AssetConst::IOS_Assets_ChangeSize = size;
        AssetConst::IOS_Assets_UseXXtea = mask;
        AssetConst::XXTeaKeyStr = fields.value("xxTeaKeyStr", "");
        IOSBundleToXXTea::recordFolder = opt.count("--record") ? opt["--record"] : "";
        IOSBundleToXXTea::streamingFilesText =
            opt.count("--list") ? ReadText(opt["--list"]) : InstalledList(args[1]);
        const std::string previous = opt.count("--previous") ? ReadText(opt["--previous"]) : "";
        IOSBundleToXXTea::EncryptWithPath(args[1], previous);
    } catch (const std::exception& e) {
        return Fail(std::string("disguise: ") + e.what());
    }
    std::cout << "disguised " << args[1] << "\n";
    return 0;
}

int RunRandomize(const std::vector<std::string>& args) {
    std::map<std::string, std::string> opt;
    std::string error;
    if (args.size() < 2 || !Options(args, opt, error))
        return Fail(error.empty() ? "randomize needs a bundle folder" : error);
    if (!opt.count("--words") || !opt.count("--work"))
        return Fail("randomize needs --words FILE and --work DIR");
    const std::string savedCache = AssetConst::localCacheURI;
    const std::string savedStream = AssetConst::localStreamURI;
    const std::string savedWords = AssetConst::RandomBundelPathAndNameStrFile;
    struct Restore {
        std::string cache, stream, words;
        ~Restore() {
            AssetConst::localCacheURI = cache;
            AssetConst::localStreamURI = stream;
            AssetConst::RandomBundelPathAndNameStrFile = words;
        }
    } restore{savedCache, savedStream, savedWords};
    try {
        const fs::path folder(args[1]);
        if (!fs::is_directory(folder)) return Fail("randomize: no bundle folder " + args[1]);
        if (!fs::exists(opt["--words"])) return Fail("randomize: no word list " + opt["--words"]);
        fs::create_directories(opt["--work"]);
        AssetConst::localCacheURI = fs::path(opt["--work"]).string() + "/";
        AssetConst::localStreamURI = folder.string() + "/";
        AssetConst::RandomBundelPathAndNameStrFile = opt["--words"];
        fs::remove(AssetConst::localCacheURI + AssetConst::RandomBundelMapFileName);
        std::vector<fs::path> bundles;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == AssetConst::BUNDLE_EXTENSION)
                bundles.push_back(entry.path().lexically_relative(folder));
        std::sort(bundles.begin(), bundles.end());
        // Every path is drawn before a file moves: a failed drawing leaves the folder as it was.
        RandomBundlePathAndNameX::InitBeforeRandom();
        std::vector<std::pair<fs::path, fs::path>> moves;
        for (const fs::path& bundle : bundles) {
            const std::string random =
                RandomBundlePathAndNameX::RandomPathAndFileName(bundle.generic_string(), true);
            moves.emplace_back(bundle, fs::path(random + AssetConst::BUNDLE_EXTENSION));
        }
        RandomBundlePathAndNameX::InitAfterRandom();
        const fs::path staging = folder.string() + "Random";
        fs::remove_all(staging);
        for (const auto& [from, to] : moves) {
            fs::create_directories((staging / to).parent_path());
            fs::rename(folder / from, staging / to);
        }
        for (const auto& [from, to] : moves) {
            fs::create_directories((folder / to).parent_path());
            fs::rename(staging / to, folder / to);
        }
        fs::remove_all(staging);
        RandomBundlePathAndNameX::CreatMapFileToStreamFiles();
        std::cout << "moved " << moves.size() << " bundles of " << args[1] << " to random paths\n";
    } catch (const std::exception& e) {
        RandomBundlePathAndNameX::Reset();
        return Fail(std::string("randomize: ") + e.what());
    }
    return 0;
}
