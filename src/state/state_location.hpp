#pragma once
// Where a learner's state folder is when the command line names none: one
// folder a course, under the user's state folder.

#include <filesystem>
#include <string>

namespace sc {

// $XDG_STATE_HOME/salescourse, else ~/.local/state/salescourse, else the user's
// own salescourse-UID in the temporary folder (StateFolderError when that is not
// a folder of the user's alone).
std::filesystem::path stateFoldersBase();

// The state folder of the course in `courseDir` under `base`: the course's
// declared `id`, or the course folder's name, a "-" and a short digest of its
// real path, so that two courses whose folders have the same name never share one.
std::filesystem::path courseStateFolder(const std::filesystem::path& base, const std::filesystem::path& courseDir,
                                        const std::string& id);

// State folders were once named by the course folder's name alone. When the
// course's own folder `folder` does not exist yet and the old one holds a copy
// of this course's lesson script (`scriptName`, the same but for the bookmark),
// the old folder is renamed to `folder`: the learner finds the bookmark and the
// results again. A folder of another course of the same name is left alone.
void adoptOldStateFolder(const std::filesystem::path& base, const std::filesystem::path& courseDir,
                         const std::filesystem::path& folder, const std::filesystem::path& courseScript,
                         const std::string& scriptName);

}  // namespace sc
