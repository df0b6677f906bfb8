#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetConst.h"

// The build step that disguises the content bundles of a re-skinned edition before they are
// installed: as the switches AssetConst::IOS_Assets_ChangeName, IOS_Assets_ChangeSize and
// IOS_Assets_UseXXtea say, it gives each file a random flat name, puts a header of random
// length in front of its bytes and masks them with the repeating key (XXTea), and it writes
// the side files through which BundleCreater finds them again. The disguise is obfuscation,
// not protection: the key ships with the package.
//
// Output, in the bundle folder: the disguised files; "streamingFiles.txt" (always: with
// renaming the name head, ',' and the installed list under the stored names, else the list
// alone); with renaming "fileMapping.txt" (stored name -> logical path) and "fileDeMapping.txt"
// (logical path without ".kiln3d" -> stored name). With renaming the run's record
// "bundleInfos.txt" (JSON, it holds the key) goes into `recordFolder`, never into the bundle
// folder: it is a build record and does not go into a package.
//
// Every output is written into `tempBuildPatch` first (renamed files side by side, the others
// at their relative paths); the bundle folder is swapped for it only once every file is done,
// so a failure leaves the bundle folder as it was. Side files of an earlier run lying in the
// folder are not disguised. Build-time only: the running shell never calls it.
class IOSBundleToXXTea {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct BundleKeyInfo {
        std::string oldKey;  // path relative to the bundle folder, '/' separators, extension
        std::string newKey;  // stored name with extension
        std::string newName;
        std::int32_t changeSizeHeadNum = 0;  // header length N
        std::string randStr;                 // the N header characters
    };
    struct BundleKeyInfos {
        std::string key;
        std::vector<BundleKeyInfo> infos;
    };

    static constexpr std::int32_t nameCount = 5;
    static constexpr std::int32_t keyCount = 7;
    static constexpr std::int32_t headSizeNum = 4;
    static constexpr const char* markStr = "###";

    static inline std::int32_t randLow = 100;
    static inline std::int32_t randHigh = 999;
    static inline std::string randNameStr;
    static inline std::string bundlePath;
    static inline std::string tempBuildPatch;
    // The installed list (file path -> size), re-keyed as files are renamed.
    static inline AssetConst::Dictionary IOSStreamingFileSizes;
    // Stored name -> logical path with extension, of every renamed file.
    static inline AssetConst::Dictionary changeFileDic;
    static inline Bytes keyByte;
    static inline bool isBuildWithOldKey = false;
    static inline std::optional<BundleKeyInfos> bundleInfos;
    static inline BundleKeyInfos oldBundleInfos;
    static inline std::vector<std::string> usedNames;

    // Inputs of a run besides the folder: the installed list text (a pair list of file path ->
    // size; the package's "streamingFiles") and the folder that receives "bundleInfos.txt".
    static inline std::string streamingFilesText;
    static inline std::string recordFolder;

    // Disguises the bundle folder `path`; `iosBundleKey` is the text of an earlier run's
    // "bundleInfos.txt" (its names, headers and key are kept), or empty. Throws
    // std::runtime_error (or a JSON or file-system error) before the folder is swapped: an
    // earlier record that is not valid JSON, an unreadable file, an unwritable output, a
    // path that the pair lists cannot hold, a renaming run without a record folder.
    static void EncryptWithPath(const std::string& path, const std::string& iosBundleKey);
    // Disguises the given files and folders (recursively) into `tempBuildPatch`.
    static void EncryptWithFileInfo(const std::vector<std::string>& fileInfos);
    static void SetEncryptParam();
    // A random text of `count` characters (empty for 0 or less).
    static std::string SaveRandomXXTeaKey(std::int32_t count);
    // A random text of 6 to 11 characters (the argument is not used).
    static std::string GetEncryptName(const std::string& name);
    // Draws a new key of `keyCount` characters into AssetConst::XXTeaKeyStr.
    static void SetXXTeaKeyStr();

    // Every static back to its value at start.
    static void Reset();

    static std::string ToJson(const BundleKeyInfos& infos);
    static BundleKeyInfos FromJson(const std::string& text);

private:
    static void EncryptFile(const std::string& file);
    static const BundleKeyInfo* Earlier(const std::string& oldKey);
};
