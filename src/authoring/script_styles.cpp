/*
 * Resolves the style and defaults statements of a parsed script into plain fields on its commands.
 * One pass runs over the statements in source order with two maps as its state: sets of fields by
 * style name and by command keyword. A style or defaults statement fills a map and is dropped, and
 * a known command takes its fields from both maps. Order therefore matters, since a set reaches
 * only the statements below it.
 */
#include "authoring/script_styles.hpp"

#include <map>
#include <set>

#include "authoring/authoring_error.hpp"
#include "authoring/nearest_name.hpp"

namespace sc {
namespace {

using Fields = std::vector<SourceField>;

// `over` on top of `under`: a field of `under` whose name `over` gives again is left out.
Fields layered(const Fields& under, const Fields& over) {
    // Only names from `over` knock fields out, so a name that stands twice within `over` comes out
    // twice.
    std::set<std::string> names;
    for (const auto& f : over) names.insert(f.name);
    Fields out;
    for (const auto& f : under) {
        if (!names.count(f.name)) out.push_back(f);
    }
    out.insert(out.end(), over.begin(), over.end());
    return out;
}

class Styles {
public:
    Styles(const std::string& sourceName, const ScriptFormat& format) : name_(sourceName), format_(format) {}

    ScriptSyntax run(ScriptSyntax syntax) {
        ScriptSyntax out;
        out.trailingLabels = std::move(syntax.trailingLabels);
        out.trailingLabelLines = std::move(syntax.trailingLabelLines);
        for (auto& s : syntax.statements) {
            if (s.keyword == "style" || s.keyword == "defaults") {
                // The statement is dropped from the output, so a label on it would have no command
                // left to name.
                if (!s.labels.empty())
                    fail("the label " + s.labels.front() + " must stand before a command, not before " + s.keyword,
                         s.labelLines.front());
                if (s.keyword == "style") {
                    defineStyle(s);
                } else {
                    defineDefaults(s);
                }
                continue;
            }
            // A statement with an unknown keyword passes through with its fields as written, a
            // use= among them.
            if (format_.find(s.keyword)) {
                Fields own;
                const SourceField* use = nullptr;
                for (const auto& f : s.fields) {
                    // Only the first use= is resolved here; a further one stays among the
                    // command's own fields.
                    if (f.name == "use" && !use) {
                        use = &f;
                    } else {
                        own.push_back(f);
                    }
                }
                // Defaults kind=A palette=F under a style kind=B give palette=F kind=B; an own
                // palette=G then gives kind=B palette=G. `use` points into s.fields, so it must be
                // read before the next line replaces them.
                Fields fields = layered(defaults_[s.keyword], use ? style(*use) : Fields());
                s.fields = layered(fields, own);
            }
            out.statements.push_back(std::move(s));
        }
        return out;
    }

private:
    [[noreturn]] void fail(const std::string& message, long line) const { throw AuthoringError(message, name_, line); }

    // The fields of the style a use= names.
    const Fields& style(const SourceField& use) const {
        // The map holds only the styles defined so far, so styles cannot refer to each other in a
        // circle.
        auto it = styles_.find(use.value);
        if (it == styles_.end()) {
            std::string known;
            std::vector<std::string> names;
            for (const auto& [name, fields] : styles_) {
                known += (known.empty() ? "" : ", ") + name;
                names.push_back(name);
            }
            fail("use=" + use.value + ": no style " + use.value + " above this line" + didYouMean(use.value, names) +
                     (known.empty() ? " (a style is defined by style NAME field=value ...)" : " (styles: " + known + ")"),
                 use.line);
        }
        return it->second;
    }

    // A set's own fields over the style its use= names.
    Fields expanded(const Statement& s) const {
        // The result holds no use= itself, because the other style's fields are copied in. Stored
        // sets are thus already flat, and a command needs a single lookup however long the chain
        // of styles is.
        Fields own;
        const SourceField* use = nullptr;
        for (const auto& f : s.fields) {
            if (f.name == "use") {
                if (use) fail("use is given twice", f.line);
                use = &f;
            } else {
                own.push_back(f);
            }
        }
        std::set<std::string> names;
        for (const auto& f : own) {
            if (!names.insert(f.name).second) fail("the field " + f.name + " is given twice", f.line);
        }
        return layered(use ? style(*use) : Fields(), own);
    }

    void defineStyle(const Statement& s) {
        if (!isLabelName(s.name))
            fail("\"" + s.name + "\" is no style name (letters, digits, '_' and '-', a letter first)", s.line);
        if (styles_.count(s.name)) fail("the style " + s.name + " is defined twice", s.line);
        // The right side is evaluated before the map entry is made, so a style that uses its own
        // name fails as unknown.
        styles_[s.name] = expanded(s);
    }

    void defineDefaults(const Statement& s) {
        const CommandFormat* command = format_.find(s.name);
        if (!command || command->keyword == "command") {
            std::vector<std::string> keywords;
            for (long code = 0; code <= kLastCommandCode; ++code) keywords.push_back(format_.forCode(code).keyword);
            fail("defaults are for a command (" + format_.keywords() + "), not \"" + s.name + "\"" +
                     didYouMean(s.name, keywords),
                 s.line);
        }
        // Replaces the keyword's earlier set as a whole, without merging; commands already passed
        // keep the copies they took.
        defaults_[s.name] = expanded(s);
    }

    // Both references must outlive the object; applyStyles uses it within a single expression.
    const std::string& name_;
    const ScriptFormat& format_;
    std::map<std::string, Fields> styles_;
    std::map<std::string, Fields> defaults_;  // by command keyword
};

}  // namespace

ScriptSyntax applyStyles(ScriptSyntax syntax, const std::string& sourceName, const ScriptFormat& format) {
    return Styles(sourceName, format).run(std::move(syntax));
}

}  // namespace sc
