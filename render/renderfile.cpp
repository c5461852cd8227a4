#include "render/renderfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "render/drawingbounds.h"
#include "render/filereplace.h"
#include "render/pcbreader.h"
#include "render/svgwriter.h"

namespace padloom {

namespace {

// The system's reason for a failure of the call just made, which set errno;
// the streams do not always say why they failed, and then errno is still 0
// from before the call and the general words stand in.
std::string Reason(int code, const char* general) {
    return code != 0 ? std::strerror(code) : general;
}

// The source, opened anew for each of the two passes. Standard input is read
// once and kept, since it cannot be read again.
class Source {
public:
    explicit Source(const std::string& path)
        : path_(path), name_(path.empty() ? "(standard input)" : path) {
        if (path.empty()) {
            ReadStandardInput();
        }
    }

    const std::string& Name() const { return name_; }

    std::unique_ptr<std::istream> Open() const {
        if (path_.empty()) {
            return std::make_unique<std::istringstream>(text_);
        }
        // A folder opens, and its failing reads look like an empty file to the stream.
        std::error_code ignored;
        if (std::filesystem::is_directory(path_, ignored)) {
            throw RenderError(name_ + ": cannot open: " + std::strerror(EISDIR));
        }
        errno = 0;
        auto in = std::make_unique<std::ifstream>(path_, std::ios::binary);
        if (!*in) {
            throw RenderError(name_ + ": cannot open: " + Reason(errno, "cannot be opened"));
        }
        return in;
    }

private:
    void ReadStandardInput() {
        char block[65536];
        errno = 0;
        std::size_t got;
        while ((got = std::fread(block, 1, sizeof block, stdin)) > 0) {
            text_.append(block, got);
        }
        if (std::ferror(stdin)) {
            throw RenderError(name_ + ": cannot read: " + Reason(errno, "read error"));
        }
    }

    std::string path_;
    std::string name_;
    std::string text_;
};

// One pass over the source, read to "ENDPCB". The reason of a write that
// failed in an earlier pass is kept in errno for the writer's check.
void ReadPass(const Source& source, RecordVisitor& visitor) {
    const std::unique_ptr<std::istream> in = source.Open();
    const int earlier = errno;
    errno = 0;
    try {
        ReadPcbRecords(*in, visitor);
    } catch (const PcbFormatError& error) {
        throw RenderError(source.Name() + ":" + std::to_string(error.Line()) + ": " + error.what());
    }
    if (in->bad()) {
        throw RenderError(source.Name() + ": cannot read: " + Reason(errno, "read error"));
    }
    if (errno == 0) {
        errno = earlier;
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

// Both passes over the source; a drawing whose box has no finite size is the
// source's failure.
void Draw(const Source& source, std::ostream& out) {
    try {
        WriteSvg([&source](RecordVisitor& visitor) { ReadPass(source, visitor); }, out);
    } catch (const std::range_error& error) {
        throw RenderError(source.Name() + ": " + error.what());
    }
}

// Written as it is drawn: a failure may leave part of the picture there.
void DrawOnStandardOutput(const Source& source) {
    errno = 0;
    Draw(source, std::cout);
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        throw RenderError("(standard output): cannot write: " + Reason(errno, "write error"));
    }
}

void DrawIntoFile(const Source& source, const std::string& destinationPath) {
    TemporaryFile temporary(destinationPath);
    errno = 0;
    std::ofstream out(temporary.Path(), std::ios::binary | std::ios::trunc);
    if (!out) {
        throw RenderError(destinationPath +
                          ": cannot create: " + Reason(errno, "cannot be created"));
    }
    Draw(source, out);
    // A write that failed during the passes left its reason in errno.
    out.flush();
    if (!out) {
        throw RenderError(destinationPath + ": cannot write: " + Reason(errno, "write error"));
    }
    errno = 0;
    out.close();
    if (!out) {
        throw RenderError(destinationPath + ": cannot write: " + Reason(errno, "write error"));
    }
    RenameOnto(temporary.Path(), destinationPath);
    temporary.Keep();
}

}  // namespace

void RenderPcbFile(const std::string& sourcePath, const std::string& destinationPath) {
    const Source source(sourcePath);
    // The first pass fails before anything is created.
    DrawingBounds bounds;
    ReadPass(source, bounds);
    if (destinationPath.empty()) {
        DrawOnStandardOutput(source);
    } else {
        DrawIntoFile(source, destinationPath);
    }
}

}  // namespace padloom
