#pragma once

#include <stdexcept>
#include <string>

namespace padloom {

// The rendering failed; the message is ready for the user, e.g.
// "board.pcb:7: expected 11 values on a track line, found 9".
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the PCB ASCII file twice, first for the drawing's box, then to write
// the picture into a new file beside the destination, which is renamed onto
// the destination once it is complete. On failure the temporary file is
// removed and an existing destination is left as it was. Raises RenderError,
// whose message starts with the place: "board.pcb:7: ...", "out.svg: ...".
// An empty sourcePath reads standard input (held in memory for the second
// pass), named "(standard input)"; an empty destinationPath writes standard
// output as the picture is drawn, named "(standard output)".
void RenderPcbFile(const std::string& sourcePath, const std::string& destinationPath);

}  // namespace padloom
