#include "render/renderfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "render/drawingbounds.h"
#include "render/filereplace.h"
#include "render/pcbreader.h"
#include "render/svgwriter.h"

namespace padloom {

namespace {

std::string SystemReason() {
    return std::strerror(errno);
}

// One pass over the source: opened anew, read to "ENDPCB".
void ReadPass(const std::string& sourcePath, RecordVisitor& visitor) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        throw RenderError(sourcePath + ": cannot open: " + SystemReason());
    }
    // A folder opens, and its failing reads look like an empty file to the stream.
    std::error_code ignored;
    if (std::filesystem::is_directory(sourcePath, ignored)) {
        throw RenderError(sourcePath + ": cannot open: " + std::strerror(EISDIR));
    }
    try {
        ReadPcbRecords(in, visitor);
    } catch (const PcbFormatError& error) {
        throw RenderError(sourcePath + ":" + std::to_string(error.Line()) + ": " + error.what());
    }
    if (in.bad()) {
        throw RenderError(sourcePath + ": cannot read: " + SystemReason());
    }
}

// A new file beside the destination, so that the final rename stays within one
// file system; removed again unless Keep() was called.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& destinationPath)
        : path_(CreateFileBeside(destinationPath)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_) {
            std::remove(path_.c_str());
        }
    }

    const std::string& Path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

}  // namespace

void RenderPcbFile(const std::string& sourcePath, const std::string& destinationPath) {
    // The first pass fails before anything is created.
    DrawingBounds bounds;
    ReadPass(sourcePath, bounds);

    TemporaryFile temporary(destinationPath);
    std::ofstream out(temporary.Path(), std::ios::binary | std::ios::trunc);
    if (!out) {
        throw RenderError(destinationPath + ": cannot create: " + SystemReason());
    }
    try {
        WriteSvg([&sourcePath](RecordVisitor& visitor) { ReadPass(sourcePath, visitor); }, out);
    } catch (const std::range_error& error) {
        throw RenderError(sourcePath + ": " + error.what());
    }
    out.close();
    if (!out) {
        throw RenderError(destinationPath + ": cannot write: " + SystemReason());
    }
    RenameOnto(temporary.Path(), destinationPath);
    temporary.Keep();
}

}  // namespace padloom
