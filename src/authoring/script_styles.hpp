#pragma once
// Styles and defaults of a script source: fields written once and taken by many
// commands, so forty pages need not spell out sixteen fields forty times.
//
//   style narrow                     a named set of fields
//       kind=B palette=F colours=14,3,15 background=1 border=1
//       area=6,4,21,37 format=2,34 layout=1
//   end
//   style narrow-page use=narrow prompt=3 prompt-at=24,39,Q   a style may take another's fields
//   defaults page use=narrow-page    fields every later page takes, up to the next "defaults page"
//   page text=welcome                takes the defaults
//   page text=wide use=wide-page heading=H    a style and its own fields over the defaults
//
// A command's own fields come before its style's, and its style's before its
// keyword's defaults; a field of the same name given nearer the command wins.

#include <string>

#include "authoring/script_format.hpp"
#include "authoring/script_syntax.hpp"

namespace sc {

// The statements with the fields of their styles and defaults, the style and
// defaults statements taken out. A fault is an AuthoringError naming the file and line.
ScriptSyntax applyStyles(ScriptSyntax syntax, const std::string& sourceName, const ScriptFormat& format);

}  // namespace sc
