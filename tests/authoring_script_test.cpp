// The lesson script as a source: commands by name compile to the columns the
// driver reads (checked against the tests' own column layouts), labels and text
// blocks become record numbers, and a dump of any script file - also one full of
// bytes no command explains - compiles back to the same bytes.
#include <gtest/gtest.h>

#include <random>

#include "authoring/authoring_error.hpp"
#include "authoring/script_compiler.hpp"
#include "authoring/script_dumper.hpp"
#include "course_fixture.hpp"
#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;

// One format with the default course settings is built on first use and shared by the tests. A
// test that needs other column layouts makes its own and passes it on.
const ScriptFormat& defaultFormat() {
    static const ScriptFormat format{CourseSettings{}};
    return format;
}

// With no blocks given, text ranges in the source have to be numbers; a block name would be an
// error.
std::string compile(const std::string& source, const TextBlockIndex& blocks = {}) {
    return compileScript(source, "LESSON.script", defaultFormat(), blocks).bytes;
}

// Dumps the bytes and compiles the dump; the bytes must come back.
void expectRoundTrip(const std::string& bytes, const ScriptFormat& format = defaultFormat()) {
    // The same format must serve both directions, because it says in which columns the operands
    // stand. The dumped source is printed on failure, as the bytes alone would say little.
    const std::string source = dumpScript(bytes, format, "LESSON.SCR");
    EXPECT_EQ(compileScript(source, "LESSON.script", format).bytes, bytes) << source;
}

// 19 is the record width of a script file, which the offsets in the tests below multiply.
std::string script(const std::vector<std::string>& lines) { return records(lines, 19); }

// The lesson is written twice, once through the tests' builder and once as source text, so the
// compiler is checked against columns it did not produce itself.
TEST(ScriptCompiler, CommandsByNameFillTheColumnsTheDriverReads) {
    LessonBuilder l;
    l.label("@top").add(openText("LESN"));
    l.add(setScreen("B", "G", "070301", "01", "02"));
    l.add(defineLayout(1, "21D02023238" + std::string(20, '0') + "H000000"));
    l.add(textPage(Page{.records = "00030004"}));
    // The builder's labels are four characters long, like the record numbers that stand in their
    // columns; that is why the source's label no appears here as @no_.
    l.add(question(Question{.records = "00050006", .keys = "YN", .targets = {"@yes", "@no_"}}));
    l.label("@yes").add(setPrompt(1, "2439Q", 3));
    l.label("@no_").add(branch(1, {"@yes", "0000", "@top"}));
    l.add(launch("NAME", " ", "(a, b)"));
    l.add(gotoRecord("@top"));
    // Lists are written without padding and the compiler fills the columns: colours=7,3,1 has to
    // become 070301, and text=3-4 becomes 00030004. A label may share the line of its command or
    // stand alone above it, as yes and no show.
    const std::string source = R"src(# the same lesson, by name
header1 text="TEST SCRIPT"
entry name=ENTRY to=top
top:
open-text file=LESN
set-screen kind=B palette=G colours=7,3,1 background=1 border=2
define-layout slot=1 backdrop=2 boxes=1 style=D box1=2,2,32,38 box2=0,0,0,0 hdivider=0,0,0 vdivider=0,0,0 picture=H picture-at=0,0
page text=3-4 kind=B palette=G colours=7,3,1 background=1 border=2 clear=1,1,1,1 area=1,1,25,40 format=0,0 heading=H heading-at=1,1 prompt=0 prompt-at=25,39,Q prompt-colour=3 pause=0 layout=0
question text=5-6 kind=B palette=G colours=7,3,1 background=0 border=0 clear=1,1,1,1 area=1,1,25,40 format=0,0 heading=H heading-at=1,1 layout=0 prompt-at=24,39,Q prompt-colour=3 keys=YN to=yes,no
yes: set-prompt prompt=1 at=24,39,Q colour=3
no:
branch answer=1 to=yes,0,top
launch text=0-0 program=NAME args="(a, b)"   # the extra length comes from the arguments
goto to=top
)src";
    EXPECT_EQ(compile(source), script(l.build()));
}

TEST(ScriptCompiler, TextBlocksGiveTextRangesAndLabelsAtTheEndNameTheNextRecord) {
    // The index goes from file to block to the first and last record. Both files have a block
    // intro, so the plain name must follow the last open-text, while MORE.intro picks the other
    // file.
    const TextBlockIndex blocks = {{"LESN", {{"intro", {3, 5}}}}, {"MORE", {{"intro", {10, 12}}}}};
    const std::string bytes = compile(
        "entry name=E to=a\na:\nopen-text file=LESN\npage text=intro\npage text=MORE.intro\npage text=7\ngoto "
        "to=end\nend:\n",
        blocks);
    // Records 1 to 3 are the headers and the entry and record 4 is open-text, so the first page
    // starts at offset 4 * 19. A page takes four records, which puts the next ones at 8 and 12.
    EXPECT_EQ(bytes.substr(4 * 19, 10), "0600030005");
    EXPECT_EQ(bytes.substr(8 * 19, 10), "0600100012");
    // A single number stands for a range of one record, so 7 is written as both the first and the
    // last.
    EXPECT_EQ(bytes.substr(12 * 19, 10), "0600070007");
    // The goto is record 17, and the label after it names record 18, one past the end of the file.
    // That is allowed, and no record is added for it.
    EXPECT_EQ(bytes.substr(16 * 19, 8), "03  0018");
    EXPECT_EQ(bytes.size(), 17u * 19);
}

TEST(ScriptCompiler, OperandColumnsFollowTheCourseLayouts) {
    CourseSettings settings;
    // The string gives the first operand column, 13, and then the widths 1, 1, 6, 2 and 2 for
    // kind, palette, colours, background and border.
    settings.commandLayouts[12] = "130101060202";  // set-screen's operands from column 13
    const ScriptFormat format(settings);
    const std::string bytes =
        compileScript("set-screen kind=B palette=G colours=7,3,1 background=1 border=2\n", "s", format).bytes;
    // The command is the fourth record although the source names no headers or entry, so the
    // compiler leaves room for those three. Code 12 and ten blanks fill columns 1 to 12, and the
    // operands follow.
    EXPECT_EQ(bytes.substr(3 * 19, 24), "12          BG0703010102");
    expectRoundTrip(bytes, format);
}

TEST(ScriptCompiler, FaultsNameTheSourceFileAndLine) {
    const TextBlockIndex blocks = {{"LESN", {{"intro", {3, 5}}}}};
    const struct {
        std::string source;
        std::string where;
        std::string what;
    } cases[] = {
        {"entry to=a\na:\npgae text=1-2\n", ":3:", "unknown command \"pgae\" (did you mean page?)"},
        {"page colors=1,2,3\n", ":1:", "page has no field colors (did you mean colours?)"},
        {"goto too=x\n", ":1:", "goto has no field too (did you mean to?)"},
        {"goto to=nowhere\n", ":1:", "no label nowhere"},
        {"a:\nno-op\na:\nno-op\n", ":3:", "the label a is defined twice"},
        {"page background=123\n", ":1:", "123 does not fit in 2 columns"},
        {"page background=ab\n", ":1:", "\"ab\" is not a number"},
        {"page area=1,2,3,4,5\n", ":1:", "has 4 parts"},
        {"open-text file=TOOLONG\n", ":1:", "7 characters; the field has 4 columns"},
        {"no-op\nopen-text file=QZ\n", ":2:", "file=QZ: a course file is named by four characters, not 2 (the course would look for \"QZ  \")"},
        {"load-image file=AB buffer=1\n", ":1:", "file=AB: a course file is named by four characters"},
        {"launch program=TI\n", ":1:", "program=TI: a course file is named by four characters"},
        {"x:\nquestion keys=YN to=x\n", ":2:", "2 keys but 1 targets"},
        {"question keys=YN\n", ":1:", "need their targets"},
        {"open-text file=LESN\npage text=nothing\n", ":2:", "LESN has no block nothing"},
        {"page text=intro\n", ":1:", "no open-text command above"},
        {"header1 text=\"abc\n", ":1:", "no closing quote"},
        {"goto to=1 to=2\n", ":1:", "given twice"},
        {"no-op\nheader1 text=x\n", ":2:", "must come before the first command"},
        {"a:\nheader1 text=x\n", ":2:", "must stand before a command"},
        {"data bytes=x\nno-op\n", ":2:", "nothing may follow data"},
        {"no-op raw.20=x\n", ":1:", "past the command's 1 records"},
        {"command raw.3=x\n", ":1:", "needs code=NN"},
        {"launch extra=0 args=\"(a very long argument list)\"\n", ":1:", "tail ends at column"},
        {"page plain={oops}\n", ":1:", "unknown escape {oops}"},
    };
    // The checks are EXPECTs and the exception is caught inside the loop, so one wrong message
    // does not keep the remaining cases from running.
    for (const auto& c : cases) {
        try {
            compileScript(c.source, "LESSON.script", defaultFormat(), blocks);
            ADD_FAILURE() << "no error for " << c.source;
        } catch (const AuthoringError& e) {
            const std::string what = e.what();
            // rfind with position 0 matches only at the start of the message, so the file name and
            // line must come first.
            EXPECT_EQ(what.rfind("LESSON.script" + c.where, 0), 0u) << what;
            EXPECT_NE(what.find(c.what), std::string::npos) << what;
        }
    }
}

TEST(ScriptStyles, AScriptWithStylesAndDefaultsBuildsTheBytesOfItsFieldsSpelledOut) {
    const std::filesystem::path dir = std::filesystem::path(SALESCOURSE_SOURCE_DIR) / "tests" / "fixtures" / "styled_script";
    const std::string styled = test::readFile(dir / "styled.script"), spelled = test::readFile(dir / "spelled.script");
    // Without this check the test could pass emptily: if the fixture lost its defaults, the two
    // scripts would agree without the feature being used.
    ASSERT_NE(styled.find("defaults page"), std::string::npos);
    EXPECT_EQ(compile(styled), compile(spelled));
}

// The first page takes the defaults alone. The second gets kind, area and border from framed,
// which itself builds on wide, and background from the defaults. The third sets its own kind and
// replaces just the third part of the area, so 6,6,20,75 becomes 6,6,9,75. The later defaults line
// replaces the earlier block as a whole and applies from there on, so the last page has kind D and
// no background.
TEST(ScriptStyles, OwnFieldsWinOverTheStyleAndTheStyleOverTheDefaults) {
    const std::string source =
        "style wide kind=C area=6,6,20,75\n"
        "style framed use=wide border=2\n"
        "defaults page\n"
        "    kind=B background=1 border=1   # a block of fields\n"
        "    area=6,4,21,37\n"
        "end\n"
        "page\n"
        "page use=framed\n"
        "page use=framed kind=A area.3=9\n"
        "defaults page kind=D\n"
        "page\n";
    const std::string spelled =
        "page kind=B background=1 border=1 area=6,4,21,37\n"
        "page kind=C background=1 border=2 area=6,6,20,75\n"
        "page kind=A background=1 border=2 area=6,6,9,75\n"
        "page kind=D\n";
    EXPECT_EQ(compile(source), compile(spelled));
}

TEST(ScriptStyles, FaultsNameTheLineOfTheStyleOrTheUse) {
    const struct {
        std::string source;
        std::string where;
        std::string what;
    } cases[] = {
        {"no-op\npage use=narrow\n", ":2:", "use=narrow: no style narrow above this line"},
        {"style a kind=B\npage use=b\n", ":2:", "no style b above this line (styles: a)"},
        {"style narrow kind=B\npage use=narow\n", ":2:", "no style narow above this line (did you mean narrow?)"},
        {"style narrow background=x\nno-op\npage use=narrow\n", ":1:", "\"x\" is not a number"},
        {"style narrow\n  kind=B\n", ":1:", "style narrow has no line \"end\""},
        {"style a kind=B\nstyle a kind=C\n", ":2:", "the style a is defined twice"},
        {"defaults pgae kind=B\n", ":1:", "defaults are for a command"},
        {"defaults qestion kind=B\n", ":1:", "not \"qestion\" (did you mean question?)"},
        {"style kind=B\n", ":1:", "a style needs a name"},
        {"x: style a kind=B\nno-op\n", ":1:", "the label x must stand before a command"},
        {"defaults goto kind=B\ngoto to=1\n", ":1:", "goto has no field kind"},
    };
    // No text blocks are passed, since none of these cases names one.
    for (const auto& c : cases) {
        try {
            compileScript(c.source, "LESSON.script", defaultFormat());
            ADD_FAILURE() << "no error for " << c.source;
        } catch (const AuthoringError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("LESSON.script" + c.where, 0), 0u) << what;
            EXPECT_NE(what.find(c.what), std::string::npos) << what;
        }
    }
}

TEST(ScriptDumper, KeepsBytesNoCommandExplains) {
    // The records are chosen so that a dumper that reads just the known fields would lose
    // something: stray bytes between operands, blanks where numbers belong, lengths that do not
    // fit, and codes that no command has. The last page is also cut off by the end of the file, so
    // it must not take records that do not exist.
    const std::vector<std::string> lines = {
        "TITLE \x01\xE5",
        "",
        "START         121 Z",    // a bookmark's entry, and a byte in the unused column 19
        "03XY0004   junk here",   // goto: bytes in its unused columns
        "06   3  14   odd   BF",  // page: blanks in its record numbers, letters in unused columns
        "14031501010101010106",
        "04213702343I0205324",
        "39Q3001    trailing!",
        "0200050006   12BF14",  // question: 12 extra bytes, keys "YN", one stray byte after
        "0315010101010101060",
        "421370234I020512439",
        "Q3 YN00040004Z    ",
        "07090100040009  ",  // branch: extra 9 (not a whole number of entries)
        "",
        "0100000000       30NAME",  // launch: an extra length longer than its arguments
        "U(a,b) and more",
        "",
        "17 an unknown code",
        "99",
        "  blanks read as 00",
        "-1 a negative code",
        "6 page with a one-digit code",
        "",
        "",
        "",
        "13325Q 3",
        "0600010002       B",  // a page cut short by the end of the file
    };
    std::string bytes = script(lines);
    expectRoundTrip(bytes);
    // Three bytes after the last record do not fill another one, and the compiler must neither pad
    // nor drop them.
    expectRoundTrip(bytes + "abc");            // a partial record
    expectRoundTrip(bytes.substr(0, 19 * 2));  // no entry record
    // An empty file must stay empty, although a source that has commands is given header and entry
    // records.
    expectRoundTrip("");
    // 30 zero bytes are one record and 11 bytes of a second, with nothing readable in either.
    expectRoundTrip(std::string(30, '\0'));
}

// The bytes hold record numbers and not the builder's label names, so the dumper makes its own
// from the number: the first command, record 4, becomes r4.
TEST(ScriptDumper, NamesCommandsAndLabelsTheirTargets) {
    LessonBuilder l;
    l.label("@top").add(openText("LESN"));
    // One target is the start of a command and the other, 0002, is a header record. Only the first
    // can turn into a label.
    l.add(question(Question{.records = "00050006", .keys = "YN", .targets = {"@yes", "0002"}}));
    l.label("@yes").add(gotoRecord("@top"));
    const std::string source = dumpScript(script(l.build()), defaultFormat(), "LESSON.SCR");
    EXPECT_NE(source.find("entry name=ENTRY to=r4\n"), std::string::npos) << source;
    EXPECT_NE(source.find("\nr4:\nopen-text file=LESN\n"), std::string::npos) << source;
    // Record 2 is no command's first record: it stays a number.
    EXPECT_NE(source.find("keys=YN to=r9,2\n"), std::string::npos) << source;
    // The question takes records 5 to 8, so the goto after it is record 9. Its jump back to record
    // 4 shows that targets above a command get labels as well as those below.
    EXPECT_NE(source.find("\nr9:\ngoto to=r4\n"), std::string::npos) << source;
}

TEST(ScriptDumper, RandomScriptsComeBackByteForByte) {
    // Besides two-digit codes the list has blanks, a negative number, a single digit and a digit
    // with a letter, so the parsing of the code column is tested along with the operands.
    const std::vector<std::string> codes = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
                                            "12", "13", "14", "15", "16", "17", "20", "99", "  ", "-1", "6 ", "1x"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The sequence of mt19937 is fixed by the C++ standard, and the values are reduced with a
        // plain remainder, so a seed that fails gives the same script again on another platform.
        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        // The headers and a valid entry are fixed; its target 0004 is the first of the random
        // records.
        std::string bytes = script({"RANDOM", "", "ENTRY         0004 "});
        const std::size_t count = 20 + pick(80);
        for (std::size_t r = 0; r < count; ++r) {
            // About one record in three starts without a chosen code, so its code columns are
            // random too. Such records also serve as operands when the command before them is
            // longer than one record.
            std::string record = pick(3) == 0 ? std::string() : codes[pick(codes.size())];
            while (record.size() < 19) {
                const std::size_t kind = pick(10);
                // Of ten draws, four give a digit, three a blank, two a capital letter and one any
                // byte value at all. Digits and blanks dominate so that many fields still read as
                // numbers, while the odd bytes test the raw forms.
                record += kind < 4   ? static_cast<char>('0' + pick(10))
                          : kind < 7 ? ' '
                          : kind < 9 ? static_cast<char>('A' + pick(26))
                                     : static_cast<char>(pick(256));
            }
            bytes += record;
        }
        // The trace adds the seed to a failure reported inside the helper, which knows nothing of
        // the loop.
        SCOPED_TRACE("seed " + std::to_string(seed));
        expectRoundTrip(bytes);
    }
}

}  // namespace
}  // namespace sc
