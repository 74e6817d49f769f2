#pragma once
// `salescourse map`: a picture of a course's flow. The lesson's ways as `check`
// follows them (courseFlow) become a Graphviz graph: the lessons as clusters by
// bookmark, pages and questions as boxes with their first line, the ways between
// them as arrows labelled by their keys or answers, launches of programs as
// shapes of their own, `exit`; what nothing leads to is grey.

#include <filesystem>
#include <string>

#include "authoring/course_checker.hpp"

namespace sc {

// The graph in Graphviz's DOT language (drawing it needs no library).
std::string courseMapDot(const CourseFlow& flow);

// Whether this build draws maps (it links Graphviz's libgvc).
bool canDrawCourseMap();

// The graph laid out by Graphviz's dot and rendered as SVG; a std::runtime_error
// when Graphviz refuses it or the build has no Graphviz.
std::string drawCourseMapSvg(const std::string& dot);

}  // namespace sc
