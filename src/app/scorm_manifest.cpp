/*
 * Assembles the manifest as one string without an XML library, so its well-formedness rests on two
 * helpers: xmlText for text and attribute values, hrefOf for paths. The packaging command parses
 * its edition argument, makes the identifier with manifestIdentifier, then hands both to
 * scormManifest with the site's file list. No state is kept between calls.
 */
#include "app/scorm_manifest.hpp"

#include <cctype>

#include "app/markup_text.hpp"
#include "app/printable.hpp"

namespace sc {
namespace {

// Text and attribute values escaped, and well-formed XML whatever bytes they had:
// control bytes, bytes that are no UTF-8 and the non-characters U+FFFE and U+FFFF
// (which XML does not allow either) become '?'.
std::string xmlText(const std::string& raw) {
    std::string text = printable(raw);
    // Done before the escaping. Both non-characters are three bytes beginning EF BF; the third, BE
    // or BF, tells them from neighbours such as U+FFFD (EF BF BD), which stays.
    for (std::size_t at = 0; (at = text.find("\xEF\xBF", at)) != std::string::npos; at += 1) {
        if (at + 2 < text.size() && (text[at + 2] == '\xBE' || text[at + 2] == '\xBF')) text.replace(at, 3, "?");
    }
    return markupText(text);
}

// A file's path as a URI reference: the characters a course file's name may have
// pass as they are, anything else is percent-encoded.
std::string hrefOf(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        // The unsigned value keeps isalnum defined for bytes above 127 and both table indexes
        // within 0 to 15: a space gives "%20", the UTF-8 bytes C3 A9 give "%C3%A9". '&' and quotes
        // are encoded too, so the result goes into an attribute without xmlText.
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '/' || c == '.' || c == '-' || c == '_') {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

}  // namespace

// On false the edition is left as it was, so a caller must check the result before reading it.
bool parseScormEdition(const std::string& text, ScormEdition& edition) {
    if (text == "1.2") edition = ScormEdition::V12;
    else if (text == "2004") edition = ScormEdition::V2004;
    else return false;
    return true;
}

std::string scormRuntimeName(ScormEdition edition) {
    return edition == ScormEdition::V12 ? "scorm-1.2" : "scorm-2004";
}

std::string manifestIdentifier(const std::string& name) {
    std::string id;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        id += std::isalnum(b) || c == '.' || c == '-' || c == '_' ? c : '_';
    }
    // "3 Sales" is "3_Sales" by now and leaves as "course-3_Sales"; an empty name gives "course-".
    // The empty test comes first because id[0] is looked at next.
    if (id.empty() || !(std::isalpha(static_cast<unsigned char>(id[0])) || id[0] == '_')) id = "course-" + id;
    return id;
}

std::string scormManifest(ScormEdition edition, const ManifestFields& f) {
    const bool v12 = edition == ScormEdition::V12;
    // Also the stem of the organization, item and resource identifiers below. The organizations'
    // default must equal the organization's identifier, and the item's identifierref the
    // resource's, so change either pair together.
    const std::string id = xmlText(f.identifier);
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // This tag stays open: the version is optional, and each edition's branch adds its namespaces
    // and the closing '>'.
    x += "<manifest identifier=\"" + id + "\"";
    if (!f.version.empty()) x += " version=\"" + xmlText(f.version) + "\"";
    // Each namespace with its schema file, which the package carries beside the manifest.
    if (v12) {
        x += "\n    xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\""
             "\n    xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\""
             "\n    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
             "\n    xsi:schemaLocation=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd"
             " http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd"
             " http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd\">\n";
    } else {
        x += "\n    xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\""
             "\n    xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_v1p3\""
             "\n    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
             "\n    xsi:schemaLocation=\"http://www.imsglobal.org/xsd/imscp_v1p1 imscp_v1p1.xsd"
             " http://www.adlnet.org/xsd/adlcp_v1p3 adlcp_v1p3.xsd"
             " http://www.adlnet.org/xsd/adlseq_v1p3 adlseq_v1p3.xsd"
             " http://www.adlnet.org/xsd/adlnav_v1p3 adlnav_v1p3.xsd"
             " http://www.imsglobal.org/xsd/imsss imsss_v1p0.xsd\">\n";
    }
    x += "  <metadata>\n    <schema>ADL SCORM</schema>\n";
    x += std::string("    <schemaversion>") + (v12 ? "1.2" : "2004 4th Edition") + "</schemaversion>\n";
    x += "  </metadata>\n";
    x += "  <organizations default=\"" + id + "-organization\">\n";
    x += "    <organization identifier=\"" + id + "-organization\">\n";
    x += "      <title>" + xmlText(f.title) + "</title>\n";
    x += "      <item identifier=\"" + id + "-item\" identifierref=\"" + id + "-sco\">\n";
    x += "        <title>" + xmlText(f.title) + "</title>\n";
    x += "      </item>\n    </organization>\n  </organizations>\n";
    x += "  <resources>\n";
    // XML names are case-sensitive, and the two editions spell this attribute differently:
    // scormtype in 1.2, scormType in 2004.
    x += "    <resource identifier=\"" + id + "-sco\" type=\"webcontent\" " +
         (v12 ? "adlcp:scormtype" : "adlcp:scormType") + "=\"sco\" href=\"" + hrefOf(f.launch) + "\">\n";
    for (const std::string& file : f.files) x += "      <file href=\"" + hrefOf(file) + "\"/>\n";
    x += "    </resource>\n  </resources>\n</manifest>\n";
    return x;
}

}  // namespace sc
