/*
 * Sets binary mode on all three streams, so Ctrl+Z in a redirected file is data.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "app/common/standardstreams.h"

void PassStandardStreamsUnchanged() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
