// The file layer in the browser edition: the files are the page's (a File the
// user chose, the output being collected), reached through the functions the
// JavaScript side puts in Module.padloomFiles:
//   openRead(path)             -> handle > 0, or minus a failure code
//   read(handle, pointer, size) -> bytes copied into the heap (0 at the end), or minus a code
//   openWrite(path)            -> handle > 0, or minus a code
//   write(handle, pointer, size) -> 0 or a code (the bytes are copied out)
//   close(handle)              -> 0 or a code
// Each call crosses into JavaScript, and a read there may slice a File, so
// both directions go through a large block here while the line reader and the
// text writer keep their small buffers: the listing is never held whole.
#include <emscripten.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "textio/failures.h"
#include "textio/fileaccess.h"

namespace padloom {

namespace {

// clang-format off
EM_JS(int, JsOpenRead, (const char* path), {
    return Module["padloomFiles"]["openRead"](UTF8ToString(path));
});
EM_JS(int, JsRead, (int handle, char* data, int size), {
    return Module["padloomFiles"]["read"](handle, data, size);
});
EM_JS(int, JsOpenWrite, (const char* path), {
    return Module["padloomFiles"]["openWrite"](UTF8ToString(path));
});
EM_JS(int, JsWrite, (int handle, const char* data, int size), {
    return Module["padloomFiles"]["write"](handle, data, size);
});
EM_JS(int, JsClose, (int handle), {
    return Module["padloomFiles"]["close"](handle);
});
// clang-format on

constexpr std::size_t BlockSize = 1 << 20;

// One open file's block: for reading, the bytes taken from JavaScript and not
// yet handed out; for writing, the bytes not yet handed over.
struct Block {
    bool writing = false;
    std::vector<char> bytes;
    std::size_t position = 0;
    std::size_t count = 0;
};

std::map<FileHandle, std::unique_ptr<Block>>& OpenFiles() {
    static std::map<FileHandle, std::unique_ptr<Block>> files;
    return files;
}

Block* BlockOf(FileHandle file) {
    const auto found = OpenFiles().find(file);
    return found == OpenFiles().end() ? nullptr : found->second.get();
}

bool standardStreamsAvailable = false;

int HandOver(FileHandle file, Block& block) {
    int code = 0;
    if (block.count != 0) {
        code = JsWrite(static_cast<int>(file), block.bytes.data(), static_cast<int>(block.count));
    }
    block.count = 0;
    return code;
}

FileHandle Opened(int result, bool writing) {
    if (result <= 0) {
        throw EInOutError(result < 0 ? -result : InOutCode::FileNotFound);
    }
    auto block = std::make_unique<Block>();
    block->writing = writing;
    block->bytes.resize(BlockSize);
    OpenFiles()[result] = std::move(block);
    return result;
}

}  // namespace

void SetStandardStreamsAvailable(bool available) {
    standardStreamsAvailable = available;
}

bool StandardStreamsAvailable() {
    return standardStreamsAvailable;
}

FileHandle OpenForReading(const std::string& path) {
    return Opened(JsOpenRead(path.c_str()), false);
}

// A page has no standard streams: a handle every read refuses.
FileHandle StandardInput() {
    return -1;
}

WritableFile OpenForWriting(const std::string& path) {
    return WritableFile{Opened(JsOpenWrite(path.c_str()), true), false, true};
}

WritableFile OpenStandardOutput() {
    throw EInOutError(InOutCode::NoUsableOutput);
}

int ReadBlock(FileHandle file, char* data, std::size_t size, std::size_t& got) {
    got = 0;
    Block* block = BlockOf(file);
    if (block == nullptr || block->writing) {
        return InOutCode::InvalidHandle;
    }
    if (block->position == block->count) {
        const int result = JsRead(static_cast<int>(file), block->bytes.data(),
                                  static_cast<int>(block->bytes.size()));
        if (result < 0) {
            return -result;
        }
        block->position = 0;
        block->count = static_cast<std::size_t>(result);
    }
    got = std::min(size, block->count - block->position);
    std::copy_n(block->bytes.data() + block->position, got, data);
    block->position += got;
    return 0;
}

int WriteBlock(const WritableFile& writable, const char* data, std::size_t size) {
    const FileHandle file = writable.handle;
    Block* block = BlockOf(file);
    if (block == nullptr || !block->writing) {
        return InOutCode::InvalidHandle;
    }
    while (size != 0) {
        if (block->count == block->bytes.size()) {
            if (const int code = HandOver(file, *block); code != 0) {
                return code;
            }
        }
        const std::size_t taken = std::min(size, block->bytes.size() - block->count);
        std::copy_n(data, taken, block->bytes.data() + block->count);
        block->count += taken;
        data += taken;
        size -= taken;
    }
    return 0;
}

int CloseFile(FileHandle file) {
    Block* block = BlockOf(file);
    if (block == nullptr) {
        return InOutCode::InvalidHandle;
    }
    // The file is released even when the last bytes could not be handed over.
    int code = block->writing ? HandOver(file, *block) : 0;
    OpenFiles().erase(file);
    if (const int closed = JsClose(static_cast<int>(file)); code == 0) {
        code = closed;
    }
    return code;
}

}  // namespace padloom
