/*
 * Builds bundles and images in memory for tests and runs the bundle tool as a child process. The
 * chained calls hand their content to one writer, which Build turns into bytes and WriteTo into a
 * file. A step the writer refuses throws at once with the name of that step, so a broken fixture
 * fails where it is made. The image makers produce the encoded bytes that Texture takes. The tool
 * runner does not throw when the start fails but reports it in its result.
 */
#include "support/BundleBuilder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

#include "support/TempDir.h"

// POSIX leaves this declaration to the program. It passes the test's own environment on to the
// tool.
extern char** environ;

namespace kiln::test {

namespace {

void Check(const kiln::engine::BundleStatus& status, const std::string& step) {
    if (!status) throw std::runtime_error("BundleBuilder: " + step + ": " + status.Error());
}

}  // namespace

BundleBuilder::BundleBuilder(std::string identity, bool sceneBundle) {
    m_writer.SetIdentity(std::move(identity));
    m_writer.SetSceneBundle(sceneBundle);
}

BundleBuilder& BundleBuilder::Dependency(std::string identity) {
    Check(m_writer.AddDependency(identity), "dependency " + identity);
    return *this;
}

BundleBuilder& BundleBuilder::Text(std::string name, std::string_view text) {
    Check(m_writer.AddText(name, text), "text " + name);
    return *this;
}

BundleBuilder& BundleBuilder::Texture(std::string name, Bytes imageBytes, std::string format) {
    // The name is copied, not moved, because the message beside it reads it too and the order in
    // which arguments are evaluated is not fixed.
    Check(m_writer.AddTexture(name, std::move(imageBytes), std::move(format)), "texture " + name);
    return *this;
}

BundleBuilder& BundleBuilder::Template(std::string name, const nlohmann::json& object) {
    Check(m_writer.AddTemplate(name, object), "template " + name);
    return *this;
}

BundleBuilder& BundleBuilder::Scene(const nlohmann::json& description) {
    Check(m_writer.AddScene(description), "scene");
    return *this;
}

BundleBuilder::Bytes BundleBuilder::Build() const {
    auto bytes = m_writer.WriteToMemory();
    if (!bytes) throw std::runtime_error("BundleBuilder: build: " + bytes.Error());
    return *bytes;
}

void BundleBuilder::WriteTo(const std::filesystem::path& path) const {
    Check(m_writer.WriteToFile(path.string()), "write " + path.string());
}

BundleBuilder::Bytes BundleBuilder::MakePng(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cast wraps at 256, so the gradient repeats every 16 pixels: x = 15 gives 240 and
            // x = 16 gives 0 again.
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 16),
                                     static_cast<std::uint8_t>(y * 16), 128, 255});
        }
    }
    png_image image;
    // libpng's simplified API expects a zeroed struct with the version set before its first use.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the size needed; the second one writes. The row
    // stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("MakePng: ") + image.message);
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("MakePng: ") + image.message);
    }
    // The second call sets size to the bytes really written, so the buffer is cut to that.
    out.resize(size);
    return out;
}

BundleBuilder::Bytes BundleBuilder::MakeJpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);  // fixture sizes are valid: the default handler suffices
    jpeg_create_compress(&info);
    // Starting from null and 0 makes the library allocate the buffer and grow it as needed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One grey row, three bytes per pixel, serves for every line; writing it advances
    // next_scanline, which ends the loop.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only after the finish call. The buffer belongs to the caller, so
    // it is copied and then freed by hand.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

ToolRun RunKilnBundle(const std::vector<std::string>& args) {
    const std::string tool = KILN_BINARY_DIR "/apps/kiln-bundle/kiln-bundle";
    // Must stay in scope until both output files have been read.
    const TempDir folder("kiln-tool-run-");
    const std::string outPath = folder.File("out.txt").string();
    const std::string errPath = folder.File("err.txt").string();

    std::vector<std::string> all{tool};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in all, so that vector must not change until the spawn is
    // done.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files, not pipes, so the tool cannot block on a full pipe while this process
    // waits for it.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    ToolRun run;
    int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not report through errno.
    if (spawned != 0) {
        run.err = "cannot start " + tool + ": " + std::strerror(spawned);
    } else {
        int status = 0;
        // A signal can interrupt the wait, which is then simply repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A tool ended by a signal has no exit code and is reported as -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = TempDir::ReadFile(outPath);
        run.err = TempDir::ReadFile(errPath);
    }
    return run;
}

}  // namespace kiln::test
