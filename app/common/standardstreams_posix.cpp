#include "app/common/standardstreams.h"

// The standard streams of POSIX never change the bytes.
void PassStandardStreamsUnchanged() {}
