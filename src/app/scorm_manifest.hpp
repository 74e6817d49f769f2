#pragma once
// imsmanifest.xml of a SCORM package: one organisation with one item, whose one
// resource is the SCO that launches the player's page, and every file of the
// package listed as a file of that resource.

#include <string>
#include <vector>

namespace sc {

enum class ScormEdition { V12, V2004 };

// "1.2" or "2004"; false for anything else.
bool parseScormEdition(const std::string& text, ScormEdition& edition);
// The page's name for the edition's runtime, as files.json gives it: "scorm-1.2", "scorm-2004".
std::string scormRuntimeName(ScormEdition edition);

struct ManifestFields {
    std::string identifier;  // the manifest's identifier (an XML name; see manifestIdentifier)
    std::string title;
    std::string version;     // empty: no version attribute
    std::string launch;      // the SCO's launch file, a path inside the package
    std::vector<std::string> files;  // every file of the package but the manifest, '/' between folders
};

// An XML name made of the course's id or folder name: letters, digits, '.', '-' and
// '_', beginning with a letter or '_' ("course-" goes in front otherwise).
std::string manifestIdentifier(const std::string& name);

std::string scormManifest(ScormEdition edition, const ManifestFields& fields);

}  // namespace sc
