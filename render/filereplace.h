#pragma once

#include <string>

namespace padloom {

// The two system steps of writing a picture safely, one implementation per
// platform. Both raise RenderError with a message naming destinationPath.

// Creates a new, empty file beside the destination, under a name nobody else
// picks, with the permissions a new file usually gets; gives its path.
std::string CreateFileBeside(const std::string& destinationPath);

// Renames the file at from onto the destination, replacing a file there.
void RenameOnto(const std::string& from, const std::string& destinationPath);

}  // namespace padloom
