#pragma once
// Text put into XML or HTML (the SCORM manifest, the trainer's report): the five
// characters markup gives a meaning of its own, written as references that both read.

#include <string>

namespace sc {

inline std::string markupText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace sc
