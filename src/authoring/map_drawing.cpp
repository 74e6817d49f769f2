// Draws a course map through Graphviz's library (libgvc): dot lays the graph
// out, its SVG renderer writes it. A target of its own, as the build may leave
// Graphviz out (SALESCOURSE_COURSE_MAP).
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <memory>
#include <stdexcept>

#include "authoring/course_map.hpp"

namespace sc {

bool canDrawCourseMap() { return true; }

std::string drawCourseMapSvg(const std::string& dot) {
    agseterr(AGMAX);  // Graphviz's own messages stay off stderr; a failure is told below
    std::unique_ptr<GVC_t, decltype(&gvFreeContext)> context(gvContext(), gvFreeContext);
    if (!context) throw std::runtime_error("Graphviz could not start");
    std::unique_ptr<Agraph_t, decltype(&agclose)> graph(agmemread(dot.c_str()), agclose);
    if (!graph) throw std::runtime_error("Graphviz could not read the course's graph");
    if (gvLayout(context.get(), graph.get(), "dot") != 0)
        throw std::runtime_error("Graphviz's dot could not lay the course's graph out");
    char* data = nullptr;
    unsigned int length = 0;
    const int rendered = gvRenderData(context.get(), graph.get(), "svg", &data, &length);
    std::string svg = rendered == 0 && data ? std::string(data, length) : std::string();
    gvFreeRenderData(data);
    gvFreeLayout(context.get(), graph.get());
    if (svg.empty()) throw std::runtime_error("Graphviz could not render the course's graph as SVG");
    return svg;
}

}  // namespace sc
