// A build without Graphviz (SALESCOURSE_COURSE_MAP off): the map is not drawn.
#include <stdexcept>

#include "authoring/course_map.hpp"

namespace sc {

bool canDrawCourseMap() { return false; }

std::string drawCourseMapSvg(const std::string&) {
    throw std::runtime_error("this build of salescourse draws no maps: it was built without Graphviz (libgvc)");
}

}  // namespace sc
