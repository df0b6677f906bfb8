#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln::engine {
class AssetBundle;
class WebRequest;
}  // namespace kiln::engine

// Reads the disguised bundle files of a re-skinned edition (AssetConst::IOS_Assets_MaJiaBao).
// The build's disguise tool (IOSBundleToXXTea) may give each installed bundle a random flat
// name, listed in "fileDeMapping.txt", put a header of random length in front of its bytes
// (AssetConst::IOS_Assets_ChangeSize) and mask its bytes with the repeating key
// (AssetConst::IOS_Assets_UseXXtea, XXTea). This class maps a logical path to its stored file,
// strips the header, undoes the mask and loads the bundle.
//
// The stored file: with the header, 4 ASCII digits N, then N header characters, then the
// payload; without it, the payload alone. The payload is the bundle, masked when the key is on.
//
// The statics are set during the update's app-file initialisation and only read afterwards;
// main thread only.
class BundleCreater {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Folder that stored names are joined to; empty means AssetConst::localStreamURI as it
    // stands when a path is mapped.
    static inline std::string rootPath;
    // The name head of the installed list; kept, not used further.
    static inline std::string headNameStr;
    static inline std::vector<char> headNameCharArray;
    // The key's bytes (AssetConst::XXTeaKeyStr in UTF-8).
    static inline Bytes keyBytes;
    // Logical path without extension ("lua/lua") -> stored file name with extension.
    static inline std::unordered_map<std::string, std::string> _fileDeMappingDic;

    // Keeps the head and reads AssetConst::localStreamURI + "fileDeMapping.txt" into the map.
    // Throws std::runtime_error when the file cannot be read and std::invalid_argument when it
    // is no pair list; the map then keeps what it held.
    static void SetHeadStr(const std::string& head);
    // Takes the key's bytes from AssetConst::XXTeaKeyStr.
    static void SetXXTeaKeyBytes();

    static bool IsEncryptPath(const std::string& path);
    // The stored file of a logical path under `root` (which ends with '/'): the mapped name, or
    // the path itself + ".kiln3d".
    static std::string DecryptPath(const std::string& path, const std::string& root);
    static std::string DecryptPath(const std::string& path);

    // The payload of a stored file's bytes, the header stripped and the mask undone as the
    // switches say; none for an empty masked payload. Throws std::runtime_error for a header
    // length that is not 4 decimal digits or longer than what follows it, and
    // std::invalid_argument for an empty key.
    static std::optional<Bytes> Decryption(const Bytes& bs);

    // The synchronous load: the download cache's copy as it lies, else the stored file
    // undisguised. nullptr (after an error line) when the stored file is unreadable, its
    // disguise is damaged or what it holds is no bundle.
    static kiln::engine::AssetBundle* GetBundleByPath(const std::string& path);
    // The address an asynchronous load requests: the cache copy's while it exists or while the
    // installed files are not read, else the stored file's.
    static std::string GetBundleFilePath(const std::string& path);
    // The bundle of a finished request of such a load: the local file it named, read again and
    // undisguised. A request for the download cache's copy (a plain bundle) or for a web
    // address loads the bytes received as they are.
    static kiln::engine::AssetBundle* GetBundleByWWW(kiln::engine::WebRequest& request);

    // Answers the bundle loader's questions for disguised files (Core::UpdateQueries). Called
    // by the shell's start-up.
    static void Install();
    // Forgets the map, the head, the key and the root folder.
    static void Reset();

private:
    static kiln::engine::AssetBundle* LoadStored(const std::string& file, const Bytes& bytes);
};
