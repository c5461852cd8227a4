// io_floor LISTING OUTPUT OUTPUT_BYTES
//
// The system calls of a conversion and nothing else, for bench/run: opens the
// listing and creates the output the way the file layer does (a shared lock,
// an exclusive lock, then emptying the file), reads the listing to its end in
// 128-byte blocks and writes OUTPUT_BYTES bytes in 128-byte blocks, as the
// conversion does, and closes both files. Like the line reader it reads up to
// ReadAhead blocks in a row (fewer at the end), then writes the output blocks
// that belong to the listing bytes read so far. What a
// conversion takes beyond this program's time is its own work.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t Block = 128;
constexpr std::size_t ReadAhead = 32;  // LineReader::ReadAheadBlocks

bool WriteAll(int descriptor, const char* data, std::size_t size) {
    while (size != 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: io_floor LISTING OUTPUT OUTPUT_BYTES\n");
        return 64;
    }
    const std::uint64_t outputBytes = std::strtoull(argv[3], nullptr, 10);
    const int source = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (source < 0 || ::flock(source, LOCK_SH | LOCK_NB) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    struct stat status {};
    if (::fstat(source, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto listingBytes = static_cast<std::uint64_t>(status.st_size);
    const int destination = ::open(argv[2], O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (destination < 0 || ::flock(destination, LOCK_EX | LOCK_NB) != 0 ||
        ::ftruncate(destination, 0) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    char in[ReadAhead * Block];
    char out[Block];
    std::memset(out, 'x', sizeof out);
    std::uint64_t read = 0;
    std::uint64_t written = 0;
    for (;;) {
        ssize_t got = 0;
        for (std::size_t i = 0; i < ReadAhead; ++i) {
            got = ::read(source, in + i * Block, Block);
            if (got < 0) {
                std::perror(argv[1]);
                return 1;
            }
            read += static_cast<std::uint64_t>(got);
            if (got != static_cast<ssize_t>(Block)) {
                break;
            }
        }
        // The output's full blocks, written in step with the listing read.
        while (written + Block <= outputBytes &&
               (got == 0 || (written + Block) * listingBytes <= read * outputBytes)) {
            if (!WriteAll(destination, out, Block)) {
                std::perror(argv[2]);
                return 1;
            }
            written += Block;
        }
        if (got == 0) {
            break;
        }
    }
    // The rest, as the writer's Close passes it on.
    if (written < outputBytes &&
        !WriteAll(destination, out, static_cast<std::size_t>(outputBytes - written))) {
        std::perror(argv[2]);
        return 1;
    }
    if (::close(source) != 0 || ::close(destination) != 0) {
        std::perror("close");
        return 1;
    }
    return 0;
}
