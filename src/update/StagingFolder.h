#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

// Unpacks all-or-nothing. Entries are written below a fresh staging folder beside the target
// (same parent, so on the same file system) and moved into the target by Commit() once every
// entry succeeded. A StagingFolder destroyed without Commit() removes what it staged and
// leaves the target as it was. Also checks entry paths from archives before they are used.
class StagingFolder {
public:
    explicit StagingFolder(const std::string& target);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // Turns an archive entry path into a safe relative path ('/'-separated, no empty or "."
    // parts), or throws std::runtime_error naming the entry: ".." parts, absolute paths,
    // drive letters, NUL bytes and paths naming no file are refused. Backslashes count as
    // separators. With `leadingSeparator` one leading separator is part of the format (upk
    // paths begin with one) and is dropped; a second one marks an absolute path.
    static std::string CheckEntryPath(const std::string& entryPath, bool leadingSeparator);

    // Staged location for the file `relative` (a CheckEntryPath result); its folders exist.
    std::filesystem::path Stage(const std::string& relative);
    // Records a folder to create in the target.
    void StageDirectory(const std::string& relative);

    bool IsStaged(const std::string& relative) const;
    // True when the target already holds something at `relative`.
    bool TargetExists(const std::string& relative) const;
    // Path of `relative` inside the target.
    std::filesystem::path TargetPath(const std::string& relative) const;

    // Moves every staged file into the target (replacing files there) and removes the staging
    // folder. All or nothing: every destination is checked before the first move (a file where
    // a folder is needed, a folder where a file goes, a symbolic link on the way inside the
    // target are refused), and a move that fails anyway undoes the ones before it, putting
    // replaced files back. Throws std::runtime_error and leaves the target as it was.
    void Commit();

private:
    void EnsureStaging();
    void CheckDestination(const std::string& relative, bool isFile) const;

    std::filesystem::path m_target;
    std::filesystem::path m_staging;
    bool m_created = false;
    std::vector<std::string> m_files;
    std::unordered_set<std::string> m_fileSet;
    std::vector<std::string> m_dirs;
};
