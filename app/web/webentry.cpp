// The browser edition's entry: the same conversion as padloom-convert and the
// same picture as padloom-render, for a page (or Node) that reaches the files
// through Module.padloomFiles (see textio/web/fileaccess.cpp). Each call gives
// its outcome as JSON; texts from a listing are 8-bit and travel as Latin-1.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert.h"
#include "render/drawinglist.h"
#include "render/numbertext.h"
#include "render/pcbreader.h"
#include "render/svgwriter.h"
#include "report/reportdocument.h"
#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"
#include "textio/failures.h"
#include "textio/fileaccess.h"
#include "textio/web/regionalmark.h"

namespace {

constexpr int StatusConverted = 0;
constexpr int StatusFailed = 1;
constexpr int StatusUnknownFormat = 2;

// clang-format off
EM_JS(void, JsProgress, (double bytesRead), {
    const progress = Module["padloomProgress"];
    if (progress) progress(bytesRead);
});
// clang-format on

// A JSON object written field by field.
class Json {
public:
    Json() : text_("{") {}

    Json& Number(std::string_view name, std::uint64_t value) {
        Name(name);
        text_ += std::to_string(value);
        return *this;
    }
    Json& Bool(std::string_view name, bool value) {
        Name(name);
        text_ += value ? "true" : "false";
        return *this;
    }
    // Bytes as Latin-1 characters: each byte one character of that code.
    Json& Latin1(std::string_view name, std::string_view bytes) {
        Name(name);
        String(bytes, false);
        return *this;
    }
    // A UTF-8 text as it is (a file name from the page).
    Json& Utf8(std::string_view name, std::string_view text) {
        Name(name);
        String(text, true);
        return *this;
    }
    // A real as the SVG writes it (finite values only).
    Json& Real(std::string_view name, double value) {
        Name(name);
        char buffer[padloom::ShortestTextMax];
        text_.append(buffer, padloom::ShortestText(buffer, value + 0.0));
        return *this;
    }
    Json& Raw(std::string_view name, std::string_view json) {
        Name(name);
        text_ += json;
        return *this;
    }
    std::string Text() const { return text_ + "}"; }

    void String(std::string_view bytes, bool utf8) {
        static constexpr char Hex[] = "0123456789abcdef";
        text_ += '"';
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text_ += '\\';
                text_ += c;
            } else if (byte < 0x20 || (byte >= 0x7F && !utf8)) {
                text_ += "\\u00";
                text_ += Hex[byte >> 4];
                text_ += Hex[byte & 0xF];
            } else {
                text_ += c;
            }
        }
        text_ += '"';
    }

private:
    void Name(std::string_view name) {
        if (text_.size() > 1) {
            text_ += ',';
        }
        text_ += '"';
        text_ += name;
        text_ += "\":";
    }

    std::string text_;
};

std::string SummaryJson(const padloom::ConversionReport& report) {
    std::string lines = "[";
    const std::uint64_t kept =
        std::min<std::uint64_t>(report.PassedOver, report.PassedOverLines.size());
    for (std::uint64_t i = 0; i < kept; ++i) {
        Json line;
        line.Number("line", report.PassedOverLines[i]).Latin1("text", report.PassedOverTexts[i]);
        lines += (i == 0 ? "" : ",") + line.Text();
    }
    lines += "]";
    Json summary;
    summary.Number("lines", report.Lines)
        .Number("rectangles", report.Rectangles)
        .Number("lineRecords", report.LineRecords)
        .Number("arcs", report.Arcs)
        .Number("texts", report.Texts)
        .Number("pads", report.Pads)
        .Number("packages", report.Packages)
        .Number("components", report.Components)
        .Number("offMap", report.OffMap)
        .Number("passedOver", report.PassedOver)
        .Raw("passedOverLines", lines);
    return summary.Text();
}

// The JSON of one outcome; the result string lives until the next call.
const char* Outcome(const std::string& json) {
    static std::string result;
    result = json;
    return result.c_str();
}

// A stream over a file of the web file layer, for the renderer's passes.
class FileInBuffer : public std::streambuf {
public:
    explicit FileInBuffer(const std::string& path) : file_(padloom::OpenForReading(path)) {}
    FileInBuffer(const FileInBuffer&) = delete;
    FileInBuffer& operator=(const FileInBuffer&) = delete;
    ~FileInBuffer() override { padloom::CloseFile(file_); }

protected:
    int_type underflow() override {
        std::size_t got = 0;
        if (padloom::ReadBlock(file_, buffer_.data(), buffer_.size(), got) != 0 || got == 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    padloom::FileHandle file_;
    std::array<char, 16384> buffer_{};
};

class FileOutBuffer : public std::streambuf {
public:
    explicit FileOutBuffer(const std::string& path) : file_(padloom::OpenForWriting(path)) {}
    FileOutBuffer(const FileOutBuffer&) = delete;
    FileOutBuffer& operator=(const FileOutBuffer&) = delete;
    ~FileOutBuffer() override {
        if (open_) {
            padloom::CloseFile(file_.handle);
        }
    }
    // Hands the rest over; 0 or the failure's code.
    int Close() {
        open_ = false;
        return padloom::CloseFile(file_.handle);
    }

protected:
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        return padloom::WriteBlock(file_, data, static_cast<std::size_t>(size)) == 0 ? size : 0;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return padloom::WriteBlock(file_, &byte, 1) == 0 ? c : traits_type::eof();
    }

private:
    padloom::WritableFile file_;
    bool open_ = true;
};

// The failure being handled, of reading or drawing a PCB ASCII file, told
// in `outcome` as {"ok": false, "text"}: a format error with its line.
void TellDrawingFailure(Json& outcome) {
    try {
        throw;
    } catch (const padloom::PcbFormatError& error) {
        outcome.Bool("ok", false)
            .Latin1("text", std::to_string(error.Line()) + ": " + error.what());
    } catch (const padloom::Exception& failure) {
        outcome.Bool("ok", false).Latin1("text", padloom::FailureText(failure.Message()));
    } catch (const std::exception& failure) {
        outcome.Bool("ok", false).Latin1("text", failure.what());
    }
}

// The record-to-line table of the last conversion that asked for one, kept
// for the page to copy out of the memory.
std::vector<std::uint32_t> heldRecordLines;

}  // namespace

extern "C" {

// Lets go of the record-to-line table padloom_convert kept.
EMSCRIPTEN_KEEPALIVE void padloom_record_lines_release() {
    std::vector<std::uint32_t>().swap(heldRecordLines);
}

// Converts the listing at sourcePath (shown as sourceName) into
// destinationPath with the decimal mark given, as padloom-convert does:
// {"status": 0 | 1 | 2, "place": "board.txt:57", "text": "...", "line": 57,
//  "lineText": "...", "summary": {...}, "report": {...}}. place and text make
// the message "place: text" that padloom-convert writes after its own name;
// report is the listing's report as padloom-convert --report writes it, with
// that message and the names as shown, one entry long. With recordLines set,
// also "recordLines" and "records": the address and length of the listing
// line of every record written (32-bit, in file order), held until
// padloom_record_lines_release.
EMSCRIPTEN_KEEPALIVE const char* padloom_convert(const char* sourcePath, const char* sourceName,
                                                 const char* destinationPath,
                                                 const char* destinationName, int decimalMark,
                                                 int recordLines) {
    padloom::EstablishArithmetic();
    padloom::SetRegionalDecimalMark(static_cast<char>(decimalMark));
    padloom::RereadRegionalDecimalMark();

    padloom_record_lines_release();
    padloom::ConversionReport report;
    report.Progress = [](std::uint64_t bytesRead) { JsProgress(static_cast<double>(bytesRead)); };
    if (recordLines != 0) {
        report.RecordLines = &heldRecordLines;
    }
    int status = StatusConverted;
    std::string place;
    std::string text;
    std::uint64_t line = 0;
    try {
        padloom::Convert(
            sourcePath, destinationPath, [&](const std::string& told) { text = told; }, report);
        if (report.HeaderRejected) {
            status = StatusUnknownFormat;
            line = 2;
            place = std::string(sourceName) + ":2";
        }
    } catch (const std::exception& failure) {
        // Every failure of the core is an Exception; anything else (out of
        // memory) is told the same way.
        status = StatusFailed;
        const auto* known = dynamic_cast<const padloom::Exception*>(&failure);
        text = padloom::FailureText(known ? known->Message() : failure.what());
        switch (report.FailedFile) {
            case padloom::ConversionFile::Source:
                place = sourceName;
                line = report.FailedLine;
                if (line != 0) {
                    place += ":" + std::to_string(line);
                }
                break;
            case padloom::ConversionFile::Destination:
                place = destinationName;
                break;
            case padloom::ConversionFile::None:
                break;
        }
    }
    padloom::ReportEntry entry;
    entry.source = sourceName;
    entry.destination = destinationName;
    entry.outcome = status == StatusConverted       ? padloom::ReportOutcome::Converted
                    : status == StatusUnknownFormat ? padloom::ReportOutcome::NotAListing
                                                    : padloom::ReportOutcome::Failed;
    entry.status = status;
    entry.message = place.empty() ? text : place + ": " + text;
    entry.conversion = padloom::CountsOf(report);
    Json outcome;
    outcome.Number("status", static_cast<std::uint64_t>(status))
        .Raw("report", padloom::ReportDocument("padloom-page", PADLOOM_VERSION, status, {entry}))
        .Utf8("place", place)
        .Latin1("text", text)
        .Number("line", line)
        .Latin1("lineText", line == 0 ? std::string() : report.FailedLineText)
        .Raw("summary", SummaryJson(report));
    if (recordLines != 0) {
        outcome.Number("recordLines", reinterpret_cast<std::uintptr_t>(heldRecordLines.data()))
            .Number("records", heldRecordLines.size());
    }
    return Outcome(outcome.Text());
}

// Draws the PCB ASCII file at pcbPath into the file at svgPath as
// padloom-render does: {"ok": true} or {"ok": false, "text": "..."}.
EMSCRIPTEN_KEEPALIVE const char* padloom_render(const char* pcbPath, const char* svgPath) {
    Json outcome;
    try {
        FileOutBuffer svg(svgPath);
        std::ostream out(&svg);
        padloom::WriteSvg(
            [pcbPath](padloom::RecordVisitor& visitor) {
                FileInBuffer source(pcbPath);
                std::istream in(&source);
                padloom::ReadPcbRecords(in, visitor);
            },
            out);
        const int code = svg.Close();
        if (!out || code != 0) {
            throw padloom::EInOutError(code != 0 ? code : padloom::InOutCode::DiskFull);
        }
        outcome.Bool("ok", true);
    } catch (...) {
        TellDrawingFailure(outcome);
    }
    return Outcome(outcome.Text());
}

// The last drawing list made, kept for the page to copy out of the memory.
padloom::DrawingList* heldList = nullptr;

// Lets go of the drawing list padloom_drawing_list made.
EMSCRIPTEN_KEEPALIVE void padloom_drawing_release() {
    delete heldList;
    heldList = nullptr;
}

// Reads the PCB ASCII file at pcbPath once into a DrawingList, for a viewer
// that paints the picture itself: {"ok": true, "left", "top", "width",
// "height", "widthMillimetres", "heightMillimetres", "layers": [{"layer",
// "name", "colour", "elements", "numbers", "count", "texts", "textBytes",
// "records", "components", "names", "nameBytes", "nameEnds"}], "background",
// "elements", "components": [{"designator", "x", "y", "record"}]}, name the
// layer as the SVG's data-layer gives it, numbers, texts, records (32-bit),
// components (32-bit, signed), names and nameEnds (32-bit) the addresses of
// the layer's arrays (see DrawingList), held until padloom_drawing_release;
// or {"ok": false, "text"} as padloom_render tells a failure.
EMSCRIPTEN_KEEPALIVE const char* padloom_drawing_list(const char* pcbPath) {
    padloom_drawing_release();
    Json outcome;
    try {
        auto* list = new padloom::DrawingList();
        heldList = list;
        {
            FileInBuffer source(pcbPath);
            std::istream in(&source);
            padloom::ReadPcbRecords(in, *list);
        }
        const padloom::DrawingFrame frame = padloom::FrameOf(list->Bounds().Bounds());
        std::string layers = "[";
        for (const auto& [layer, kept] : list->Layers()) {
            Json entry;
            char name[padloom::ShortestTextMax];
            const std::size_t length = padloom::ShortestText(name, layer + 0.0);
            entry.Real("layer", layer)
                .Latin1("name", std::string_view(name, length))
                .Latin1("colour", padloom::LayerColour(layer))
                .Number("elements", kept.elements)
                .Number("numbers", reinterpret_cast<std::uintptr_t>(kept.numbers.data()))
                .Number("count", kept.numbers.size())
                .Number("texts", reinterpret_cast<std::uintptr_t>(kept.texts.data()))
                .Number("textBytes", kept.texts.size())
                .Number("records", reinterpret_cast<std::uintptr_t>(kept.records.data()))
                .Number("components", reinterpret_cast<std::uintptr_t>(kept.components.data()))
                .Number("names", reinterpret_cast<std::uintptr_t>(kept.names.data()))
                .Number("nameBytes", kept.names.size())
                .Number("nameEnds", reinterpret_cast<std::uintptr_t>(kept.nameEnds.data()));
            layers += (layers.size() > 1 ? "," : "") + entry.Text();
        }
        layers += "]";
        std::string components = "[";
        for (const padloom::DrawingList::Component& component : list->Components()) {
            Json entry;
            entry.Latin1("designator", component.designator)
                .Real("x", component.x)
                .Real("y", component.y)
                .Number("record", component.record);
            components += (components.size() > 1 ? "," : "") + entry.Text();
        }
        components += "]";
        outcome.Bool("ok", true)
            .Real("left", frame.left)
            .Real("top", frame.top)
            .Real("width", frame.width)
            .Real("height", frame.height)
            .Real("widthMillimetres", frame.widthMillimetres)
            .Real("heightMillimetres", frame.heightMillimetres)
            .Raw("layers", layers)
            .Latin1("background", padloom::BackgroundColour)
            .Number("elements", list->Elements())
            .Raw("components", components);
        return Outcome(outcome.Text());
    } catch (...) {
        TellDrawingFailure(outcome);
    }
    padloom_drawing_release();
    return Outcome(outcome.Text());
}

// The WebAssembly memory's size now, which only ever grows: its peak.
EMSCRIPTEN_KEEPALIVE double padloom_heap_size() {
    return static_cast<double>(__builtin_wasm_memory_size(0)) * 65536;
}

}  // extern "C"
