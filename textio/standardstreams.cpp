// Whether the process has standard streams, the same on every system; the
// file layers ask it when an empty path stands for one.
#include "textio/fileaccess.h"

namespace padloom {

namespace {

bool standardStreamsAvailable = false;

}  // namespace

void SetStandardStreamsAvailable(bool available) {
    standardStreamsAvailable = available;
}

bool StandardStreamsAvailable() {
    return standardStreamsAvailable;
}

}  // namespace padloom
