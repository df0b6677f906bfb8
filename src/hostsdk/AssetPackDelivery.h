#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kiln::engine {
class WebRequest;
}

namespace kiln::hostsdk {

class GameActivity;

// The platform's asset-pack delivery inside the game activity of a headless run. Its catalogue
// (the settings' "packs.source") is a folder with one folder per pack, or a web address (the
// loopback web host) below which each pack has a folder with its files and "files.txt", a
// "<size> <relative path>" line per file; split numbers map to pack names by the settings.
//
// A requested pack downloads over frames (from a folder a chunk per frame, from the web as the
// bytes arrive), reported as "DOWNLOADING" with its byte counts; then it moves into the install
// folder ("TRANSFERRING") and is reported "COMPLETED"; its files are then at
// getAbsoluteAssetPath. A pack the settings mark to fail, or whose download fails, reports
// "FAILED"; a pack missing from the catalogue gives an "assetpack_error" message. Reports are
// the platform messages
//   msg_common::assetpack::{"status_name", "name", "bytesDownloaded", "totalBytesToDownload"}
//   msg_common::assetpack_error::<text>
// The install folder is "assetpacks" in the engine's persistent data folder (its temporary
// folder when there is none); a pack is written beside its final folder and renamed into place,
// so an installed pack is never half-written. Only the pack names of the settings are known;
// relative paths never leave a pack's folder.
class AssetPackDelivery {
public:
    explicit AssetPackDelivery(GameActivity& activity);
    ~AssetPackDelivery();

    void DefineMethods();
    void Reset();
    // Moves every transfer on by one step (the activity's pump calls it once per frame).
    void Advance();
    bool Busy() const { return !m_transfers.empty(); }

    // The pack's status name ("NOT_INSTALLED", "PENDING", "DOWNLOADING", "TRANSFERRING",
    // "COMPLETED", "FAILED", "CANCELED"); "UNKNOWN" for a name the delivery does not know.
    std::string Status(const std::string& pack) const;
    // The installed pack's folder, no trailing slash; empty when not installed.
    std::string InstalledPath(const std::string& pack) const;
    std::filesystem::path InstallRoot() const;
    int32_t Listeners() const { return m_listeners; }

private:
    struct Transfer {
        std::string pack;
        std::vector<std::pair<std::filesystem::path, int64_t>> files;  // relative path, size
        int64_t total = 0;
        int64_t done = 0;
        bool started = false;
        bool transferring = false;
        double startAt = 0;
        // A pack from a web catalogue: its file list, then its files one after the other.
        bool web = false;
        bool listed = false;
        std::shared_ptr<kiln::engine::WebRequest> list;
        std::shared_ptr<kiln::engine::WebRequest> file;
        std::size_t next = 0;
        int64_t received = 0;
    };
    static bool IsWebSource(const std::string& source);
    std::filesystem::path Staging(const std::string& pack) const;
    void FailTransfer(const Transfer& t, const std::string& error);
    // One frame of a web transfer; false when it failed (and was reported).
    bool StepWeb(Transfer& t);

    bool Known(const std::string& pack) const;
    std::string PackOf(int32_t split) const;
    void Request(const std::string& pack);
    std::string Cancel(const std::string& pack);
    void Remove(const std::string& pack);
    bool Exists(const std::string& pack, const std::string& relativePath) const;
    void Report(const std::string& status, const std::string& pack, int64_t done, int64_t total);
    void Install(const Transfer& t);

    GameActivity& m_activity;
    std::map<std::string, std::string> m_status;  // pack → status, for packs not installed
    std::vector<Transfer> m_transfers;
    // The file lists read from a web catalogue, per pack.
    std::map<std::string, std::vector<std::pair<std::filesystem::path, int64_t>>> m_listings;
    int32_t m_listeners = 0;
};

}  // namespace kiln::hostsdk
