// Lesson texts as sources: the readable escapes, the text compiler's records,
// pins, blocks and wide lines, its errors by file and line, and the dump back.
#include <gtest/gtest.h>

#include "authoring/authoring_error.hpp"
#include "authoring/readable_bytes.hpp"
#include "authoring/text_source.hpp"

namespace sc {
namespace {

// Checks the two directions of the lesson text format against each other: compileText turns
// readable source into 40-byte records plus a map of named blocks, and dumpText turns such bytes
// back into source. The escape functions are tested first, since both directions show their
// results through them. Expected records are built by padding with blanks to 40 characters, which
// would also cut a longer text without notice, so the literals passed in have to fit. The
// round-trip tests compare whole byte strings, so a lost blank or a shifted record fails them.
std::string record(std::string text) {
    text.resize(40, ' ');
    return text;
}

// Covers all 256 values, including zero, the brace and bytes above 127, so no byte may lack a
// readable form or share one with another.
TEST(ReadableBytes, EveryByteSurvivesItsReadableForm) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(bytesFromReadable(readableFromBytes(all)), all);
}

// Colour n becomes byte 0xE4 + n, so {c27} gives 0xFF and {c28} has no byte left and must throw.
// Only the opening brace is doubled; a lone closing brace stands for itself.
TEST(ReadableBytes, ColourCodesTheMarkerAndBracesHaveEscapes) {
    EXPECT_EQ(bytesFromReadable("{c1}word"), "\xE5word");
    EXPECT_EQ(bytesFromReadable("{c0}{c27}"), "\xE4\xFF");
    EXPECT_EQ(bytesFromReadable("{marker} {x1A}{X0d}"), "\x10 \x1A\x0D");
    EXPECT_EQ(bytesFromReadable("{{a} ╔═╗"), std::string("{a} \xC9\xCD\xBB"));
    // The explicit length 6 keeps the zero byte and the y after it; a plain literal would end at
    // the zero.
    EXPECT_EQ(readableFromBytes(std::string("\xE6x\x10{\0y", 6)), "{c2}x{marker}{{{x00}y");
    for (const char* bad : {"{c28}", "{bogus}", "{x1}", "{c1", "\xE2\x82\xAC" /* the euro sign */}) {
        EXPECT_THROW(bytesFromReadable(bad), AuthoringError) << bad;
    }
}

TEST(TextCompiler, LinesBecomeRecordsWithPinsBlocksWideLinesAndATail) {
    const std::string source =
        "HEADER ONE\n"
        "@ a comment, not a record\n"
        "header two\r\n"
        "@block intro\n"
        "{c1}Hello, &1.\n"
        "\n"
        "@end\n"
        "@record 8\n"
        "@@ begins with an at sign\n"
        "@block wide\n"
        "@wide\n"
        "An 80-column line that is longer than a single forty-character record.\n"
        "@narrow\n"
        "last\n"
        "@tail {x1A}\n";
    // Traced: the two headers are records 1 and 2, intro takes 3 and 4, the pin fills up to 8, the
    // wide line takes 9 and 10, "last" is 11, and the tail adds one byte outside the records.
    const CompiledText t = compileText(source, "LESN.text");
    ASSERT_EQ(t.bytes.size(), 11 * 40 + 1);
    EXPECT_EQ(t.bytes.substr(0, 40), record("HEADER ONE"));
    EXPECT_EQ(t.bytes.substr(40, 40), record("header two"));
    EXPECT_EQ(t.bytes.substr(80, 40), record("\xE5Hello, &1."));
    // Record 4 is the empty line written inside the block; 5 to 7 are the blanks that "@record 8"
    // fills in.
    for (int r = 4; r <= 7; ++r) EXPECT_EQ(t.bytes.substr(static_cast<std::size_t>(r - 1) * 40, 40), record("")) << r;
    EXPECT_EQ(t.bytes.substr(7 * 40, 40), record("@ begins with an at sign"));
    EXPECT_EQ(t.bytes.substr(8 * 40, 80),
              "An 80-column line that is longer than a single forty-character record." + std::string(10, ' '));
    EXPECT_EQ(t.bytes.substr(10 * 40, 40), record("last"));
    EXPECT_EQ(t.bytes.back(), '\x1A');
    ASSERT_EQ(t.blocks.size(), 2u);
    EXPECT_EQ(t.blocks.at("intro").first, 3);
    EXPECT_EQ(t.blocks.at("intro").last, 4);
    EXPECT_EQ(t.blocks.at("wide").first, 9);
    // The block opened before @wide has no @end of its own; it still closes at record 11, and the
    // tail is not counted in it.
    EXPECT_EQ(t.blocks.at("wide").last, 11);
}

// A fault found late is reported where it can be corrected: an empty block names its @block line,
// not the @end. A pin may not go backwards, so "@record 2" after three records fails because the
// next one is already 4.
TEST(TextCompiler, FaultsNameTheFileAndLine) {
    const struct {
        std::string source;
        std::string where;
        std::string what;
    } cases[] = {
        {"one\n" + std::string(41, 'x') + "\n", "LESN.text:2:", "41 characters"},
        {"@wide\n" + std::string(81, 'x') + "\n", "LESN.text:2:", "81 characters"},
        {"a\nb\nc\n@record 2\n", "LESN.text:4:", "before record 4"},
        {"@record x\n", "LESN.text:1:", "record number"},
        {"@block a\nx\n@block a\ny\n", "LESN.text:3:", "named twice"},
        {"@block a\n@end\n", "LESN.text:1:", "holds no lines"},
        {"@end\n", "LESN.text:1:", "without a @block"},
        {"@include other\n", "LESN.text:1:", "unknown directive @include"},
        {"@blok intro\n", "LESN.text:1:", "unknown directive @blok (did you mean @block?)"},
        {"ok\nbad {escape}\n", "LESN.text:2:", "unknown escape {escape}"},
        {"\xE2\x82\xAC\n", "LESN.text:1:", "U+20AC"},
        {"@tail x\nmore\n", "LESN.text:2:", "may follow @tail"},
        {"@tail " + std::string(40, 'x') + "\n", "LESN.text:1:", "shorter than a record"},
    };
    for (const auto& c : cases) {
        try {
            compileText(c.source, "LESN.text");
            ADD_FAILURE() << "no error for " << c.source;
        } catch (const AuthoringError& e) {
            const std::string what = e.what();
            // rfind with position 0 matches only at the start, so the message has to begin with
            // the file and line.
            EXPECT_EQ(what.rfind(c.where, 0), 0u) << what;
            EXPECT_NE(what.find(c.what), std::string::npos) << what;
        }
    }
}

TEST(TextDumper, GivesASourceThatCompilesToTheSameBytes) {
    std::string bytes = record("HEADER") + record("  indented  ") + record("\xE5word \xE7other ~\"quote\"");
    bytes += record("@at the start") + record("{braces} and \x10 marker and \x01 face");
    for (int i = 0; i < 6; ++i) bytes += record("");
    // Six blanks fill records 6 to 11, so this text is record 12 and the dump can pin it instead
    // of writing the empty lines. The full 40-character record after it has no blanks to trim.
    bytes += record("14Improve delivery times") + std::string(40, 'x') + record("") + record("");
    bytes += "tail  ";  // a short last record, its blanks included
    const std::string source = dumpText(bytes);
    EXPECT_NE(source.find("{c1}word {c3}other"), std::string::npos) << source;
    EXPECT_NE(source.find("@@at the start"), std::string::npos) << source;
    EXPECT_NE(source.find("@record 12\n14Improve"), std::string::npos) << source;
    // Blanks at the end of the tail are written as escapes, so that they stay visible and survive
    // compiling.
    EXPECT_NE(source.find("@tail tail{x20}{x20}"), std::string::npos) << source;
    EXPECT_EQ(compileText(source, "x.text").bytes, bytes);
    EXPECT_EQ(compileText(dumpText(""), "x.text").bytes, "");
}

// Each range gives a name, its first and last record, and whether its records pair up into
// 80-column lines. Records 3 and 4 join in the middle of a word, 5 and 6 become one line, and 7
// has no partner, so it needs @narrow. A following @block closes the one before it, which is why a
// single @end comes last.
TEST(TextDumper, WritesTheScriptsRangesAsBlocksAndEightyColumnPagesAsWideLines) {
    std::string bytes = record("HEADER") + record("two");
    bytes += record("A line of an 80-column page, cut mid-fea") + record("tures, as the page joins it.");  // 3, 4
    bytes += record("@ a second line") + record("") + record("an odd last record");                 // 5-7
    for (int i = 0; i < 6; ++i) bytes += record("");                                                      // 8-13
    bytes += record("after the blanks") + record("a narrow block");                                       // 14, 15
    const std::vector<TextUse> blocks = {{"page3", 3, 7, true}, {"page8", 8, 14, false}, {"items15", 15, 15, false}};
    const std::string source = dumpText(bytes, blocks);
    EXPECT_EQ(source,
              "HEADER\ntwo\n"
              "@block page3\n@wide\nA line of an 80-column page, cut mid-features, as the page joins it.\n"
              "@@ a second line\n@narrow\nan odd last record\n"
              "@block page8\n\n\n\n\n\n\nafter the blanks\n"  // no pin inside a block: it would end it
              "@block items15\na narrow block\n@end\n");
    // Compiling the dump again shows that the ranges survive as well as the bytes, although the
    // source carries no record numbers.
    const CompiledText back = compileText(source, "x.text");
    EXPECT_EQ(back.bytes, bytes);
    EXPECT_EQ(back.blocks.at("page3").first, 3);
    EXPECT_EQ(back.blocks.at("page3").last, 7);
    EXPECT_EQ(back.blocks.at("page8").last, 14);
}

}  // namespace
}  // namespace sc
