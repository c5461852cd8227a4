#include "render/renderfile.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <utility>

#include "render/drawingbounds.h"
#include "render/filereplace.h"
#include "render/pcbreader.h"
#include "render/svgwriter.h"

namespace padloom {

namespace {

// The board's bytes from a file of the platform layer; the first failed read
// is kept as its code, and ends the input.
class BoardBuffer : public std::streambuf {
public:
    explicit BoardBuffer(PictureHandle file) : file_(file) {}
    int Failure() const { return failure_; }

protected:
    int_type underflow() override {
        std::size_t got = 0;
        if (failure_ == 0) {
            failure_ = ReadBoardBytes(file_, buffer_, sizeof buffer_, got);
        }
        if (got == 0) {
            return traits_type::eof();
        }
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    PictureHandle file_;
    int failure_ = 0;
    char buffer_[65536];
};

// The picture's bytes into a file of the platform layer. The first failed
// write is kept as its code; from then on nothing more is written and the
// stream is bad, so the drawing writes nothing more either.
class PictureBuffer : public std::streambuf {
public:
    explicit PictureBuffer(PictureHandle file) : file_(file) {
        setp(buffer_, buffer_ + sizeof buffer_);
    }
    // Passes on what is buffered; gives the first failure's code, or 0.
    int Flush() {
        PassOn();
        return failure_;
    }

protected:
    int_type overflow(int_type c) override {
        PassOn();
        if (failure_ != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Flush() == 0 ? 0 : -1; }

private:
    void PassOn() {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        if (size != 0 && failure_ == 0) {
            failure_ = WritePictureBytes(file_, pbase(), size);
        }
        setp(buffer_, buffer_ + sizeof buffer_);
    }

    PictureHandle file_;
    int failure_ = 0;
    char buffer_[65536];
};

// A file opened by the platform layer, closed unless it was.
class OpenedBoard {
public:
    explicit OpenedBoard(const std::string& path) : file_(OpenBoard(path)) {}
    OpenedBoard(const OpenedBoard&) = delete;
    OpenedBoard& operator=(const OpenedBoard&) = delete;
    ~OpenedBoard() { ClosePicture(file_); }
    PictureHandle Handle() const { return file_; }

private:
    PictureHandle file_;
};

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

    // One pass over the source, read to "ENDPCB".
    void Read(RecordVisitor& visitor) const {
        if (path_.empty()) {
            std::istringstream in(text_);
            Records(in, visitor, nullptr);
            return;
        }
        const OpenedBoard file(path_);
        BoardBuffer buffer(file.Handle());
        std::istream in(&buffer);
        Records(in, visitor, &buffer);
    }

private:
    void ReadStandardInput() {
        BoardBuffer buffer(StandardInputBoard());
        std::ostringstream text;
        std::istream in(&buffer);
        text << in.rdbuf();
        if (buffer.Failure() != 0) {
            throw RenderError(name_ + ": cannot read: " + SystemWords(buffer.Failure()));
        }
        text_ = std::move(text).str();
    }

    // A failed read ends the records early: it is told, not what that looks
    // like. buffer is null for the text kept from standard input.
    void Records(std::istream& in, RecordVisitor& visitor, const BoardBuffer* buffer) const {
        const auto throwIfFailed = [&] {
            if (buffer != nullptr && buffer->Failure() != 0) {
                throw RenderError(name_ + ": cannot read: " + SystemWords(buffer->Failure()));
            }
        };
        try {
            ReadPcbRecords(in, visitor);
        } catch (const PcbFormatError& error) {
            throwIfFailed();
            throw RenderError(name_ + ":" + std::to_string(error.Line()) + ": " + error.what());
        }
        throwIfFailed();
    }

    std::string path_;
    std::string name_;
    std::string text_;
};

// Both passes over the source; a drawing whose box has no finite size is the
// source's failure.
void Draw(const Source& source, std::ostream& out) {
    try {
        WriteSvg([&source](RecordVisitor& visitor) { source.Read(visitor); }, out);
    } catch (const std::range_error& error) {
        throw RenderError(source.Name() + ": " + error.what());
    }
}

// The destination while the picture is written: closed, and its temporary
// file removed, unless the picture was completed.
class Destination {
public:
    explicit Destination(PictureFile file) : file_(std::move(file)) {}
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;
    ~Destination() {
        if (file_.owned) {
            ClosePicture(file_.handle);
        }
        if (!completed_) {
            RemoveTemporary(file_);
        }
    }

    // Draws the picture into the file, then closes it and puts it in the
    // destination's place: "NAME: cannot write: REASON" when a write or the
    // close failed.
    void DrawPicture(const Source& source, const std::string& name,
                     const std::string& destinationPath) {
        PictureBuffer buffer(file_.handle);
        std::ostream out(&buffer);
        Draw(source, out);
        int failure = buffer.Flush();
        if (failure == 0) {
            NamePicture(file_, destinationPath);
        }
        if (file_.owned) {
            file_.owned = false;
            if (const int closed = ClosePicture(file_.handle); failure == 0) {
                failure = closed;
            }
        }
        if (failure != 0) {
            throw RenderError(name + ": cannot write: " + SystemWords(failure));
        }
        if (!file_.temporaryPath.empty()) {
            ReplaceWithPicture(file_, destinationPath);
        }
        completed_ = true;
    }

private:
    PictureFile file_;
    bool completed_ = false;
};

}  // namespace

void RenderPcbFile(const std::string& sourcePath, const std::string& destinationPath) {
    const Source source(sourcePath);
    // The first pass fails before anything is created.
    DrawingBounds bounds;
    source.Read(bounds);
    if (destinationPath.empty()) {
        Destination(StandardOutputPicture()).DrawPicture(source, "(standard output)", "");
    } else {
        Destination(OpenPicture(destinationPath))
            .DrawPicture(source, destinationPath, destinationPath);
    }
}

}  // namespace padloom
