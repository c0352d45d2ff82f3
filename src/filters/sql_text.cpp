#include "filters/sql_text.h"

namespace filters {

std::string SqlQuote(std::string_view text) {
    std::string result = "'";
    for (const char character : text) {
        if (character == '\'')
            result += '\'';
        result += character;
    }
    result += '\'';
    return result;
}

}  // namespace filters
