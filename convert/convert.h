#pragma once

#include <functional>
#include <string>

#include "convert/conversionreport.h"

namespace padloom {

// Shows a text to the user and returns when the user has closed it.
using TellUser = std::function<void(const std::string& text)>;

// The two texts Convert shows the user at its end.
inline constexpr const char* ConvertedMessage = "File has been converted.";
// "Unkown" is spelt as users have always seen it, on purpose.
inline constexpr const char* UnknownFormatMessage = "Unkown format of file";

// Converts the board listing at sourcePath into a PCB ASCII file at
// destinationPath in one streaming pass. Ends with informUser("File has been
// converted.") or, for a listing whose second line lacks "BEGIN",
// informUser("Unkown format of file") with an empty destination. Any failure
// (EInOutError, EConvertError, EOverflow, EInvalidOp) closes both files, the
// destination keeping what was written, and goes on to the caller.
void Convert(const std::string& sourcePath, const std::string& destinationPath,
             const TellUser& informUser);

// The same, filling report as it goes (see ConversionReport): what was read,
// converted and passed over, and where a failure arose before it goes on.
void Convert(const std::string& sourcePath, const std::string& destinationPath,
             const TellUser& informUser, ConversionReport& report);

}  // namespace padloom
