/*
 * Cuts one path out of the raw argument string through views, copying only the result; null counts
 * as empty.
 */
#include "app/win32/commandlinepath.h"

#include <string_view>

std::string PathFromCommandLine(const char* arguments) {
    std::string_view rest = arguments != nullptr ? arguments : "";
    constexpr std::string_view blanks = " \t";
    const auto first = rest.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return "";
    }
    rest.remove_prefix(first);
    if (rest.front() == '"') {
        rest.remove_prefix(1);
        // Without a closing quote, find gives npos and substr keeps everything.
        return std::string(rest.substr(0, rest.find('"')));
    }
    return std::string(rest.substr(0, rest.find_last_not_of(blanks) + 1));
}
