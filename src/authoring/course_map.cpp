#include "authoring/course_map.hpp"

#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace sc {
namespace {

// Command codes the map draws as nodes of their own; the others (open-text,
// layouts, pictures, set-prompt, gotos, bookmarks ...) are passed through.
constexpr long kLaunch = 1, kQuestion = 2, kPage = 6, kBranch = 7, kMenu = 15, kBookmark = 16;
constexpr std::size_t kMostLabel = 40;

bool drawn(const FlowStep& s) {
    return s.code == kLaunch || s.code == kQuestion || s.code == kPage || s.code == kBranch || s.code == kMenu;
}

// A DOT string: quotes and backslashes escaped (a backslash would start one of dot's own escapes).
std::string dotString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string shortened(const std::string& text) {
    if (text.size() <= kMostLabel) return text;
    std::size_t cut = kMostLabel;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 letter
    return text.substr(0, cut) + "...";
}

std::string nodeId(long record) { return "r" + std::to_string(record); }

std::string lessonTitle(const CourseFlow& flow, std::size_t lesson) {
    if (lesson == 0) return "The opening";
    std::string title = "Lesson " + std::to_string(lesson);
    if (lesson <= flow.lessons.size() && !flow.lessons[lesson - 1].empty()) title += ": " + flow.lessons[lesson - 1];
    return title;
}

// The attributes of a drawn step: its shape and its label.
std::string nodeAttributes(const FlowStep& s) {
    std::string shape, label;
    switch (s.code) {
        case kLaunch:
            if (s.program == "exit") {
                shape = "doublecircle";
                label = "exit";
            } else {
                shape = "component";
                label = s.program.empty() ? "unknown program" : s.program;
            }
            break;
        case kQuestion:
            shape = "box, style=\"rounded,bold\"";
            label = s.firstLine.empty() ? "question" : shortened(s.firstLine);
            break;
        case kPage:
            shape = "box";
            label = s.firstLine.empty() ? "page" : shortened(s.firstLine);
            break;
        case kMenu:
            shape = "tab";
            label = "questionnaire";
            break;
        default:
            shape = "diamond";
            label = "branch";
            break;
    }
    std::string tooltip = s.where;
    if (!s.firstLine.empty()) tooltip += "\n" + s.firstLine;
    if (!s.reached) tooltip += "\nnothing leads here";
    std::string out = "shape=" + shape + ", label=" + dotString(label) + ", tooltip=" + dotString(tooltip);
    if (!s.reached) {
        out += (s.code == kQuestion ? ", style=\"rounded,filled\"" : ", style=filled");
        out += ", fillcolor=\"#dddddd\", color=\"#999999\", fontcolor=\"#777777\"";
    }
    return out;
}

}  // namespace

std::string courseMapDot(const CourseFlow& flow) {
    std::map<long, std::size_t> at;  // record to step
    for (std::size_t i = 0; i < flow.steps.size(); ++i) at[flow.steps[i].record] = i;

    // Where a way goes to, past the steps that are not drawn: the drawn steps it reaches.
    std::function<void(long, std::set<long>&, std::set<long>&)> targets = [&](long record, std::set<long>& seen,
                                                                               std::set<long>& out) {
        auto it = at.find(record);
        if (it == at.end() || !seen.insert(record).second) return;
        const FlowStep& s = flow.steps[it->second];
        if (drawn(s)) {
            out.insert(record);
            return;
        }
        for (const auto& [next, label] : s.next) targets(next, seen, out);
    };

    std::ostringstream dot;
    dot << "digraph course {\n"
        << "  graph [label=" << dotString(flow.title) << ", labelloc=t, fontname=\"DejaVu Sans\", rankdir=TB, "
        << "tooltip=" << dotString(flow.title) << "];\n"
        << "  node [fontname=\"DejaVu Sans\", fontsize=10];\n"
        << "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n";

    // The lessons by bookmark, in script order.
    std::size_t lesson = 0;
    bool open = false;
    for (const FlowStep& s : flow.steps) {
        if (s.code == kBookmark) {
            if (open) dot << "  }\n";
            open = false;
            ++lesson;
            continue;
        }
        if (!drawn(s)) continue;
        if (!open) {
            dot << "  subgraph cluster_" << lesson << " {\n    label=" << dotString(lessonTitle(flow, lesson))
                << "; style=rounded; color=\"#7799bb\";\n";
            open = true;
        }
        dot << "    " << nodeId(s.record) << " [" << nodeAttributes(s) << "];\n";
    }
    if (open) dot << "  }\n";

    // The start, into the entry section.
    dot << "  start [shape=circle, label=\"start\", tooltip=\"where the course starts\"];\n";
    if (flow.entry != 0) {
        std::set<long> seen, out;
        targets(flow.entry, seen, out);
        for (long t : out) dot << "  start -> " << nodeId(t) << ";\n";
    }
    // The ways between drawn steps, each labelled by the key, the answer or "restart" of its first step.
    for (const FlowStep& s : flow.steps) {
        if (!drawn(s)) continue;
        std::map<long, std::set<std::string>> edges;
        for (const auto& [next, label] : s.next) {
            std::set<long> seen, out;
            targets(next, seen, out);
            std::string shown = label;
            if (shown.empty()) {  // a restart on the way passes its word on
                auto it = at.find(next);
                if (it != at.end() && flow.steps[it->second].code == 0) shown = "restart";
            }
            for (long t : out) edges[t].insert(shown);
        }
        for (const auto& [target, labels] : edges) {
            std::string label;
            for (const std::string& l : labels) {
                if (l.empty()) continue;
                label += (label.empty() ? "" : ", ") + l;
            }
            dot << "  " << nodeId(s.record) << " -> " << nodeId(target);
            if (!label.empty()) dot << " [label=" << dotString(label) << "]";
            dot << ";\n";
        }
    }
    dot << "}\n";
    return dot.str();
}

}  // namespace sc
