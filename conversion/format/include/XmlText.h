// The five characters XML markup gives a meaning to, written as the
// entities that stand for them in text and attribute values, for every part
// of a workbook and for the chart's SVG.
#pragma once

#include <string>

namespace conversion {

inline void AppendXmlEscaped(std::string& out, char c) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&apos;"; break;
    default: out += c;
    }
}

}  // namespace conversion
