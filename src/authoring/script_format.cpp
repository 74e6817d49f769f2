/*
 * Builds the table that says which columns of each command hold which field, and answers lookups
 * by keyword or code. Some columns are fixed here; the rest are cut from the layout strings in the
 * course settings, so a field whose operand a layout lacks is simply absent. Each command also
 * carries its fixed length and the kind of tail that follows its fields. The number helpers define
 * the one accepted spelling of a numeric column, and recordCount gives the number of records a
 * command takes, which is what lets a reader step from one command to the next.
 */
#include "authoring/script_format.hpp"

#include "state/record_text.hpp"

namespace sc {
namespace {

struct Operand {
    long column = 0;
    long width = 0;
};

// The columns of the operands that a layout cuts out: a start column, then a width each.
std::vector<Operand> operandsOf(std::string_view layout) {
    // The layout "03010206" starts at column 3 with widths 1, 2 and 6, so its operands stand at
    // columns 3, 4 and 6. A zero width still yields an entry, which keeps the numbers of the
    // operands after it unchanged.
    std::vector<Operand> out;
    long column = numberAt(layout, 1, 2);
    for (std::size_t i = 2; i + 2 <= layout.size(); i += 2) {
        const long width = numberAt(layout, static_cast<long>(i) + 1, 2);
        out.push_back({column, width});
        column += width;
    }
    return out;
}

// Width and kind of one part when an operand is cut up; the column follows from the widths before
// it.
struct Piece {
    bool numeric;
    long width;
};

// Builds the fields of a command's operands. `shift` moves every column (the
// define-layout command holds its layout's operands 14 columns from where the
// recalled text has them, less its own three); operands before `firstColumn` are left out.
class OperandFields {
public:
    OperandFields(std::string_view layout, long shift = 0, long firstColumn = 1)
        : operands_(operandsOf(layout)), shift_(shift), firstColumn_(firstColumn) {}

    // Operand k as one part.
    void single(std::vector<FieldFormat>& into, const std::string& name, std::size_t k, bool numeric) const {
        // An operand the layout does not have adds no field, so callers need not check for it.
        if (const Operand* op = get(k))
            into.push_back({name, {{op->column + shift_, op->width, numeric}}, ',', FieldRole::Plain});
    }
    // Operand k cut into pieces (two digits each, ...) when its width is theirs; one part of letters otherwise.
    void split(std::vector<FieldFormat>& into, const std::string& name, std::size_t k,
               std::vector<Piece> pieces) const {
        const Operand* op = get(k);
        if (!op) return;
        long total = 0;
        for (const auto& p : pieces) total += p.width;
        FieldFormat f{name, {}, ',', FieldRole::Plain};
        // The pieces fit only if their widths add up to the operand's. Colours need six columns
        // for three two-digit parts; an operand of five becomes one part of five letters instead.
        if (total != op->width) {
            f.parts.push_back({op->column + shift_, op->width, false});
        } else {
            long column = op->column + shift_;
            for (const auto& p : pieces) {
                f.parts.push_back({column, p.width, p.numeric});
                column += p.width;
            }
        }
        into.push_back(f);
    }
    // Operands k1.. as the parts of one field (a box's four numbers).
    void group(std::vector<FieldFormat>& into, const std::string& name, std::vector<std::size_t> ks) const {
        FieldFormat f{name, {}, ',', FieldRole::Plain};
        for (std::size_t k : ks) {
            const Operand* op = get(k);
            // All or nothing: the parts are told apart by position, so a box with one operand
            // missing is left out entirely.
            if (!op) return;
            f.parts.push_back({op->column + shift_, op->width, true});
        }
        into.push_back(f);
    }

private:
    const Operand* get(std::size_t k) const {
        // Operand numbers count from 1. A zero width means the layout skips this operand. The
        // limit on the first column applies to the layout's own column, before the shift.
        if (k < 1 || k > operands_.size()) return nullptr;
        const Operand& op = operands_[k - 1];
        if (op.width <= 0 || op.column < firstColumn_) return nullptr;
        return &op;
    }

    std::vector<Operand> operands_;
    long shift_;
    long firstColumn_;
};

// These apply only to operands of exactly their total width: 6, 8, 4, 5 and 6 columns in this
// order. The last part of kPromptPlace is a letter, not a number.
const std::vector<Piece> kColours = {{true, 2}, {true, 2}, {true, 2}};
const std::vector<Piece> kWindow = {{true, 2}, {true, 2}, {true, 2}, {true, 2}};
const std::vector<Piece> kPair = {{true, 2}, {true, 2}};
const std::vector<Piece> kPromptPlace = {{true, 2}, {true, 2}, {false, 1}};
const std::vector<Piece> kPicturePlace = {{true, 3}, {true, 3}};

FieldFormat fixed(const std::string& name, long column, long width, bool numeric, FieldRole role = FieldRole::Plain) {
    return {name, {{column, width, numeric}}, ',', role};
}

// Two record numbers side by side in columns 3 to 10: "00120040" reads as 12-40.
FieldFormat textRange() { return {"text", {{3, 4, true}, {7, 4, true}}, '-', FieldRole::TextRange}; }

// The screen operands 1 to 5 that pages, questions, set-screen and menus begin with.
void screenFields(std::vector<FieldFormat>& f, const OperandFields& ops) {
    ops.single(f, "kind", 1, false);
    ops.single(f, "palette", 2, false);
    ops.split(f, "colours", 3, kColours);
    ops.single(f, "background", 4, true);
    ops.single(f, "border", 5, true);
}

// Layout operands 6 to 24: the backdrop, the boxes or dividers and the picture.
void layoutFields(std::vector<FieldFormat>& f, const OperandFields& ops) {
    ops.single(f, "backdrop", 6, true);
    ops.single(f, "boxes", 7, true);
    ops.single(f, "style", 8, false);
    // Here each number is an operand of its own, unlike the windows, where one operand holds all
    // four.
    ops.group(f, "box1", {9, 10, 11, 12});
    ops.group(f, "box2", {13, 14, 15, 16});
    ops.group(f, "hdivider", {17, 18, 19});
    ops.group(f, "vdivider", {20, 21, 22});
    ops.single(f, "picture", 23, false);
    ops.split(f, "picture-at", 24, kPicturePlace);
}

}  // namespace

// The result has exactly `width` characters, and a minus sign uses up one of them. In four columns
// 7 gives "0007" and -7 gives "-007", while 12345 does not fit and gives nullopt.
std::optional<std::string> formatFieldNumber(long value, long width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const long room = value < 0 ? width - 1 : width;
    if (room < 1 || static_cast<long>(digits.size()) > room) return std::nullopt;
    digits.insert(0, static_cast<std::size_t>(room) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::optional<long> parseFieldNumber(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    // Needs at least one digit, so a lone "-" fails. At most nine digits keep the value within a
    // long of 32 bits. Spaces are refused as well, so a blank column is not read as 0.
    if (i >= text.size() || text.size() - i > 9) return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Gives nullptr for an unknown name. The dumper uses "file" of command 8 and "extra" of each
// command with a tail without checking, so those fields must stay defined under these names.
const FieldFormat* CommandFormat::field(std::string_view name) const {
    for (const auto& f : fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

ScriptFormat::ScriptFormat(const CourseSettings& settings) : settings_(settings) {
    const auto& layouts = settings.commandLayouts;
    // Commands must be added in the order of their codes, from 0 and without gaps, because forCode
    // uses the code as an index. Each returned reference is used up before the next command is
    // added, so growth of the table cannot invalidate one still in use.
    auto command = [&](int code, const std::string& keyword) -> CommandFormat& {
        commands_.push_back({code, keyword, {}, TailKind::None, 0, fixedLength(code)});
        return commands_.back();
    };

    command(0, "restart");

    auto& launch = command(1, "launch");
    // The extra length at columns 18 and 19 is read again by recordCount, so the two places must
    // agree. The same holds for the extra columns of question and branch.
    launch.fields = {textRange(), fixed("extra", 18, 2, true, FieldRole::Extra), fixed("program", 20, 4, false),
                     fixed("location", 24, 1, false)};
    // Index 2 is "program"; the flag has to follow if the order of the fields changes.
    launch.fields[2].namesFile = true;
    launch.tail = TailKind::Arguments;
    launch.tailColumn = 25;

    auto& question = command(2, "question");
    question.fields = {textRange(), fixed("extra", 14, 2, true, FieldRole::Extra)};
    {
        // Layouts are indexed by command code, and the operand numbers below count within that
        // layout.
        const OperandFields ops(layouts[2]);
        auto& f = question.fields;
        screenFields(f, ops);
        ops.split(f, "clear", 6, kWindow);
        ops.split(f, "area", 7, kWindow);
        ops.split(f, "format", 8, kPair);
        ops.single(f, "heading", 9, false);
        ops.split(f, "heading-at", 10, kPair);
        ops.single(f, "layout", 11, true);
        ops.split(f, "prompt-at", 12, kPromptPlace);
        ops.single(f, "prompt-colour", 13, true);
        ops.single(f, "plain", 14, false);
    }
    // The tail holds k one-letter keys, then k four-column record numbers.
    question.tail = TailKind::KeysAndTargets;
    question.tailColumn = 61;

    command(3, "goto").fields = {fixed("to", 5, 4, true, FieldRole::Target)};

    auto& menuLoad = command(4, "menu-load");
    // Column 14 lies between the two parts of "choices" and belongs to neither.
    menuLoad.fields = {
        textRange(), fixed("slot", 11, 2, true), {"choices", {{13, 1, true}, {15, 1, true}}, '-', FieldRole::Plain}};
    OperandFields(layouts[4]).single(menuLoad.fields, "kind", 1, false);

    command(5, "no-op");

    auto& page = command(6, "page");
    page.fields = {textRange()};
    {
        const OperandFields ops(layouts[6]);
        auto& f = page.fields;
        screenFields(f, ops);
        ops.split(f, "clear", 6, kWindow);
        ops.split(f, "area", 7, kWindow);
        ops.split(f, "format", 8, kPair);
        ops.single(f, "heading", 9, false);
        ops.split(f, "heading-at", 10, kPair);
        ops.single(f, "prompt", 11, true);
        ops.split(f, "prompt-at", 12, kPromptPlace);
        ops.single(f, "prompt-colour", 13, true);
        ops.single(f, "pause", 14, true);
        ops.single(f, "layout", 15, true);
        ops.single(f, "plain", 16, false);
    }

    auto& branch = command(7, "branch");
    branch.fields = {fixed("extra", 3, 2, true, FieldRole::Extra), fixed("answer", 5, 2, true)};
    // Four-column record numbers from column 7 on; the extra length in columns 3 and 4 decides how
    // many there are.
    branch.tail = TailKind::TargetTable;
    branch.tailColumn = 7;

    command(8, "open-text").fields = {textRange(), fixed("file", 11, 4, false)};
    commands_.back().fields.back().namesFile = true;

    auto& loadImage = command(9, "load-image");
    {
        const OperandFields ops(layouts[9]);
        ops.single(loadImage.fields, "file", 1, false);
        // The layout may lack operand 1, leaving no field to mark. This has to happen before
        // "buffer" is added, as back() would then mean that field.
        if (!loadImage.fields.empty()) loadImage.fields.back().namesFile = true;
        ops.single(loadImage.fields, "buffer", 2, true);
    }

    auto& putImage = command(10, "put-image");
    {
        const OperandFields ops(layouts[10]);
        ops.single(putImage.fields, "x", 1, true);
        ops.single(putImage.fields, "y", 2, true);
        ops.single(putImage.fields, "buffer", 3, true);
        ops.single(putImage.fields, "action", 4, false);
    }

    auto& draw = command(11, "draw");
    {
        const OperandFields ops(layouts[11]);
        // Operands 1 to 4 become x1, y1, x2, y2.
        for (std::size_t k = 1; k <= 4; ++k)
            ops.single(draw.fields, (k % 2 ? "x" : "y") + std::to_string((k + 1) / 2), k, true);
        ops.single(draw.fields, "colour", 5, true);
        ops.single(draw.fields, "shape", 6, false);
    }

    auto& setScreen = command(12, "set-screen");
    screenFields(setScreen.fields, OperandFields(layouts[12]));

    auto& setPrompt = command(13, "set-prompt");
    setPrompt.fields = {fixed("prompt", 3, 1, true),
                        {"at", {{4, 2, true}, {6, 2, true}, {8, 1, false}}, ',', FieldRole::Plain},
                        fixed("colour", 9, 1, true)};

    // A page recalls a layout as "14", its own columns 18 to 29 and the slot's
    // definition, so the definition's first character stands at column 15 of
    // the recalled text and at column 4 of this command.
    auto& defineLayout = command(14, "define-layout");
    defineLayout.fields = {fixed("slot", 3, 1, true)};
    // Operands before column 15 belong to the recalling page, not to the definition, and are left
    // out.
    layoutFields(defineLayout.fields, OperandFields(layouts[14], -11, 15));

    auto& menu = command(15, "menu");
    menu.fields = {textRange()};
    {
        const OperandFields ops(layouts[15]);
        screenFields(menu.fields, ops);
        layoutFields(menu.fields, ops);
        ops.single(menu.fields, "plain", 25, false);
    }

    command(16, "bookmark");

    // Stands in for codes without a command of their own. Only the code has a field, so whatever
    // else the record holds is dumped as raw fields.
    generic_ = {-1, "command", {fixed("code", 1, 2, true)}, TailKind::None, 0, 0};
    header1_ = {-1, "header1", {fixed("text", 1, 19, false)}, TailKind::None, 0, 0};
    header2_ = {-1, "header2", {fixed("text", 1, 19, false)}, TailKind::None, 0, 0};
    // The name and the target end at column 18, so a byte in the record's last column has no
    // field.
    entry_ = {-1, "entry", {fixed("name", 1, 14, false), fixed("to", 15, 4, true, FieldRole::Target)}, TailKind::None,
              0,  0};
}

// The generic command lies outside commands_ and is checked separately.
const CommandFormat* ScriptFormat::find(std::string_view keyword) const {
    for (const auto& c : commands_) {
        if (c.keyword == keyword) return &c;
    }
    if (keyword == generic_.keyword) return &generic_;
    return nullptr;
}

const CommandFormat& ScriptFormat::forCode(long code) const {
    if (code >= 0 && code < static_cast<long>(commands_.size())) return commands_[static_cast<std::size_t>(code)];
    return generic_;
}

long ScriptFormat::fixedLength(long code) const {
    // A code outside the table has length 0, which makes it a command of one record.
    if (code < 0 || code >= kCommandCodes) return 0;
    return settings_.commandLengths[static_cast<std::size_t>(code)];
}

long ScriptFormat::recordCount(std::string_view first) const {
    // Each extra length lies within the first 19 columns, so a single record is enough to work
    // this out.
    const long code = numberAt(first, 1, 2);
    long length = fixedLength(code);
    if (code == 1) length += numberAt(first, 18, 2);
    if (code == 2) length += numberAt(first, 14, 2);
    if (code == 7) length += numberAt(first, 3, 2);
    // A negative extra length could push the sum below zero; the floor keeps the result at one
    // record or more.
    if (length < 0) length = 0;
    // Lengths 0 to 18 take one record and 19 already takes two: a command that fills its records
    // exactly still occupies one more.
    return length / kScriptRecord + 1;
}

std::string ScriptFormat::keywords() const {
    std::string out;
    for (const auto& c : commands_) out += (out.empty() ? "" : ", ") + c.keyword;
    return out + ", " + generic_.keyword;
}

}  // namespace sc
