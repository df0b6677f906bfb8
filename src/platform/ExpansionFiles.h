#pragma once

#include <string>

// The platform's expansion-file downloader, as the first-run unpacker asks it. On this build the
// expansion files lie in the folder "obb" of the installed package; the main file is "main.obb"
// (a RAR archive of the content files). No download service exists here, so a fetch request is
// refused and the caller reports the missing file.
class ExpansionFiles {
public:
    // Whether the downloader works on this device (an Android device).
    static bool IsAvailable();
    // The folder of expansion files; empty when there is none (no external storage).
    static std::string ExpansionFolder();
    // The main expansion file's path; empty when the file is not on the device.
    static std::string MainFilePath();
    // Asks for the expansion files to be fetched; false when no download service can take the
    // request.
    static bool RequestFetch();
};
