#include "convert/fields.h"

namespace padloom {

void DropThroughSeparator(std::string_view& line, std::string_view separator) {
    const auto p = line.find(separator);
    if (p != std::string_view::npos) {
        line.remove_prefix(p + separator.size());
    }
}

void TakeField(std::string_view& line, std::string_view separator, std::string_view& field) {
    const auto p = line.find(separator);
    field = p == std::string_view::npos ? std::string_view{} : line.substr(0, p);
    DropThroughSeparator(line, separator);
}

void TakeFields(std::string_view& line, int count, std::string_view& field) {
    for (int i = 0; i < count; ++i) {
        TakeField(line, FieldSeparator, field);
    }
}

bool ContainsKeyword(std::string_view line, std::string_view keyword) {
    return line.find(keyword) != std::string_view::npos;
}

}  // namespace padloom
