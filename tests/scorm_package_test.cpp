// `salescourse package`: the zip holds the player, the course, imsmanifest.xml and
// the schema files it names, and the manifest keeps the packaging rules of its
// SCORM edition and validates against those schemas (xmllint).
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "settings_text.hpp"
#include "app/scorm_package.hpp"
#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"

namespace sc::test {
namespace {

namespace fs = std::filesystem;

// A schema file the package carries beside its manifest (an XSD, or a DTD one imports).
bool isSchemaFile(const std::string& name) {
    // No slash means the top of the zip. The course's files are under course/, so one of them with
    // such an ending still counts as an ordinary file.
    return name.find('/') == std::string::npos &&
           (name.ends_with(".xsd") || name.ends_with(".dtd"));
}

// Each file holds its own name, so a test can tell from the bytes which one was packed. Calling it
// again for the same root is fine, as the loop over the editions does: an existing folder is no
// error for create_directories.
fs::path fakePlayer(const fs::path& root) {
    const fs::path player = root / "player";
    fs::create_directories(player);
    for (const char* name : {"index.html", "player.js", "salescourse.js", "salescourse.wasm", "salescourse-jspi.js",
                             "salescourse-jspi.wasm", "lms.js"}) {
        writeFile(player / name, std::string("player file ") + name);
    }
    return player;
}

// The demo course with an id that is no XML name as it is, and a title to escape.
fs::path namedDemo(const fs::path& root) {
    // Copies one level only. copy_file takes regular files, so this relies on the demo course
    // having no folders inside it.
    const fs::path course = root / "course";
    fs::create_directories(course);
    for (const auto& entry : fs::directory_iterator(demoCourseDir())) fs::copy_file(entry.path(), course / entry.path().filename());
    // The new keys take the place of the old ones, since TOML does not allow a key twice, and go
    // in front because a key after a table header would belong to that table.
    writeFile(course / "course.toml", "id = \"2024.sales-demo\"\ntitle = \"Selling <OBF> & more \u00e9\"\nversion = \"1.4\"\n" +
                                          withoutSettingsKeys(readFile(demoCourseDir() / "course.toml"),
                                                              {"id", "title", "version"}));
    return course;
}

// Every entry of the zip by name, with its bytes.
std::map<std::string, std::string> zipEntries(const fs::path& file) {
    std::map<std::string, std::string> entries;
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    // A zip that cannot be opened gives an empty map, so callers see it as a missing entry.
    if (archive == nullptr) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        // stat.size is the size after unpacking, so one read asks for the whole entry.
        std::string bytes(stat.size, '\0');
        zip_file_t* entry = zip_fopen_index(archive, i, 0);
        zip_fread(entry, bytes.data(), stat.size);
        zip_fclose(entry);
        entries[stat.name] = bytes;
    }
    zip_close(archive);
    return entries;
}

// Without `ns` only an attribute in no namespace is found; with it, the prefix the manifest uses
// does not matter. "(none)" tells a missing attribute from an empty one. libxml2 returns a copy
// that the caller has to free.
std::string attribute(xmlNode* node, const char* name, const char* ns = nullptr) {
    xmlChar* value = ns ? xmlGetNsProp(node, BAD_CAST name, BAD_CAST ns) : xmlGetNoNsProp(node, BAD_CAST name);
    if (value == nullptr) return "(none)";
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return text;
}

// Looks at direct children only and compares the local name without its namespace. A null node has
// no children, so a chain of lookups can go on after one of them found nothing.
std::vector<xmlNode*> children(xmlNode* node, const char* name) {
    std::vector<xmlNode*> found;
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST name)) found.push_back(c);
    }
    return found;
}

// A wrong count fails the test but does not stop it: the result is then null, or the first of
// several. `children` and `text` accept that null, while `attribute` does not, so the tests assert
// the node before they read its attributes.
xmlNode* only(xmlNode* node, const char* name) {
    const auto found = children(node, name);
    EXPECT_EQ(found.size(), 1u) << "one <" << name << "> in <" << (node ? reinterpret_cast<const char*>(node->name) : "") << ">";
    return found.empty() ? nullptr : found[0];
}

// Gives the content with its entities resolved: a title written as &lt;OBF&gt; comes back as
// <OBF>.
std::string text(xmlNode* node) {
    if (node == nullptr) return "(none)";
    xmlChar* content = xmlNodeGetContent(node);
    std::string t = reinterpret_cast<const char*>(content);
    xmlFree(content);
    return t;
}

// Every identifier attribute in the document.
void collectIdentifiers(xmlNode* node, std::vector<std::string>& ids) {
    // Visits the node, the siblings after it and, by recursion, all that is below them. An
    // identifierref is another attribute and is not collected, so a reference does not count as a
    // duplicate.
    for (xmlNode* c = node; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (xmlHasProp(c, BAD_CAST "identifier")) ids.push_back(attribute(c, "identifier"));
        collectIdentifiers(c->children, ids);
    }
}

// What differs between the two editions, so that one test body can check both. The attribute names
// differ only in the case of one letter, which matters because XML names are case-sensitive.
struct Edition {
    const char* flag;
    const char* contentNamespace;
    const char* adlcpNamespace;
    const char* scormTypeAttribute;
    const char* schemaVersion;
    const char* runtime;  // what files.json tells the page to look for
};

// Packs the same course once for each edition and follows the manifest from its root to the launch
// file. It then compares the listed files with the packed ones and has xmllint validate the
// manifest against the packed schemas alone.
TEST(ScormPackage, HoldsThePlayerTheCourseAndAManifestOfThePackagingRules) {
    const Edition editions[] = {
        {"1.2", "http://www.imsproject.org/xsd/imscp_rootv1p1p2", "http://www.adlnet.org/xsd/adlcp_rootv1p2",
         "scormtype", "1.2", "scorm-1.2"},
        {"2004", "http://www.imsglobal.org/xsd/imscp_v1p1", "http://www.adlnet.org/xsd/adlcp_v1p3", "scormType",
         "2004 4th Edition", "scorm-2004"},
    };
    const TemporaryFolder rootFolder("scorm-package", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path course = namedDemo(root);
    for (const Edition& e : editions) {
        SCOPED_TRACE(e.flag);
        const fs::path zip = root / (std::string("course-") + e.flag + ".zip");
        // The options are, in order, the course folder, the zip, the edition and the player
        // folder.
        ASSERT_EQ(packageCommand({course.string(), zip.string(), e.flag, fakePlayer(root).string()}), 0);
        const auto entries = zipEntries(zip);
        ASSERT_TRUE(entries.count("imsmanifest.xml"));
        EXPECT_EQ(entries.at("salescourse.wasm"), "player file salescourse.wasm");
        EXPECT_EQ(entries.at("course/LESSON.SCR"), readFile(demoCourseDir() / "LESSON.SCR"));
        // A match on the text and not on parsed JSON, so it also depends on the single space after
        // the colon.
        EXPECT_NE(entries.at("course/files.json").find("\"lms\": \"" + std::string(e.runtime) + "\""), std::string::npos);

        const std::string& xml = entries.at("imsmanifest.xml");
        // XML_PARSE_NONET keeps the parser off the network. The length is passed, so the end of
        // the text does not depend on a null byte.
        xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "imsmanifest.xml", "UTF-8", XML_PARSE_NONET);
        ASSERT_NE(doc, nullptr) << xml;
        xmlNode* manifest = xmlDocGetRootElement(doc);
        ASSERT_STREQ(reinterpret_cast<const char*>(manifest->name), "manifest");
        ASSERT_NE(manifest->ns, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(manifest->ns->href), e.contentNamespace);
        // An XML name cannot start with a digit, as the course id 2024.sales-demo does; with
        // course- in front it can serve as the identifier.
        EXPECT_EQ(attribute(manifest, "identifier"), "course-2024.sales-demo");
        EXPECT_EQ(attribute(manifest, "version"), "1.4");

        xmlNode* metadata = only(manifest, "metadata");
        EXPECT_EQ(text(only(metadata, "schema")), "ADL SCORM");
        EXPECT_EQ(text(only(metadata, "schemaversion")), e.schemaVersion);

        // One organisation, the default, with one item that names the one resource.
        xmlNode* organizations = only(manifest, "organizations");
        xmlNode* organization = only(organizations, "organization");
        ASSERT_NE(organization, nullptr);
        EXPECT_EQ(attribute(organizations, "default"), attribute(organization, "identifier"));
        // The parser resolves entities once, so an equal text shows that the title was escaped
        // exactly once. Escaped twice, it would come back as &lt;OBF&gt;.
        EXPECT_EQ(text(only(organization, "title")), "Selling <OBF> & more \u00e9");
        xmlNode* item = only(organization, "item");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(text(only(item, "title")), "Selling <OBF> & more \u00e9");
        xmlNode* resource = only(only(manifest, "resources"), "resource");
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(attribute(item, "identifierref"), attribute(resource, "identifier"));
        EXPECT_EQ(attribute(resource, "type"), "webcontent");
        // Looked up by namespace and exact case: scormtype in 1.2, scormType in 2004.
        EXPECT_EQ(attribute(resource, e.scormTypeAttribute, e.adlcpNamespace), "sco");
        EXPECT_EQ(attribute(resource, "href"), "index.html");

        std::vector<std::string> ids;
        collectIdentifiers(manifest, ids);
        // The set drops duplicates, so the sizes are equal only when no identifier comes twice.
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "identifiers are unique";
        // For an empty identifier id[0] is the null character, which fails the check. The cast is
        // needed because isalpha is undefined for negative values.
        for (const std::string& id : ids) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(id[0])) || id[0] == '_') << id;

        // Every file of the package but the manifest and the schema files is a file of the resource, and no other.
        std::set<std::string> listed, packed;
        for (xmlNode* file : children(resource, "file")) listed.insert(attribute(file, "href"));
        for (const auto& [name, bytes] : entries) {
            if (name != "imsmanifest.xml" && !isSchemaFile(name)) packed.insert(name);
        }
        // Equal sets cover both directions: no packed file is left out of the resource, and no
        // listed file is absent from the zip.
        EXPECT_EQ(listed, packed);
        EXPECT_TRUE(packed.count(attribute(resource, "href"))) << "the launch file is in the package";

        // The schema files the manifest names are in the package, and the manifest is valid by them.
        const std::string locations = attribute(manifest, "schemaLocation", "http://www.w3.org/2001/XMLSchema-instance");
        std::istringstream pairs(locations);
        std::string imports;
        int named = 0;
        for (std::string ns, file; pairs >> ns >> file; ++named) {
            EXPECT_TRUE(entries.count(file)) << file;
            imports += "<xs:import namespace=\"" + ns + "\" schemaLocation=\"" + file + "\"/>\n";
        }
        EXPECT_GE(named, 2) << locations;
        // Each edition gets its own folder, so the schemas of one cannot stand in for those
        // missing from the other. Only the top of the zip is unpacked: the manifest and the
        // schemas are there, and validation does not need the course.
        const fs::path unpacked = root / (std::string("unpacked-") + e.flag);
        fs::create_directories(unpacked);
        for (const auto& [name, bytes] : entries) {
            if (name.find('/') == std::string::npos) writeFile(unpacked / name, bytes);
        }
        // xmllint takes a single schema, while the manifest mixes several namespaces. This wrapper
        // imports every schema the manifest names, so one run checks them all.
        writeFile(unpacked / "named.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n" + imports +
                                              "</xs:schema>\n");
        // The schema paths are relative, hence the cd. With --nonet xmllint cannot fetch a schema
        // that the package lacks, so such a gap becomes an error. The status is 0 only when both
        // commands succeed.
        const std::string xmllint = "cd '" + unpacked.string() +
                                    "' && xmllint --noout --nonet --schema named.xsd imsmanifest.xml > xmllint.out 2>&1";
        EXPECT_EQ(std::system(xmllint.c_str()), 0) << readFile(unpacked / "xmllint.out");
        xmlFreeDoc(doc);
    }
}

// Each case has one thing wrong and the rest right, so a refusal can be put down to that one
// thing.
TEST(ScormPackage, RefusesWhatItCannotPackageAndLeavesNoZip) {
    const TemporaryFolder rootFolder("scorm-package-refused", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    fs::create_directories(root / "no-player");
    fs::create_directories(root / "a-folder.zip");
    const std::string course = demoCourseDir().string();
    // The cases share this path and none of them may succeed, so it has to stay free to the end: a
    // zip left behind by one case fails the check.
    const std::string zip = (root / "course.zip").string();
    struct Case {
        PackageOptions options;
        const char* why;
    } cases[] = {
        {{course, zip, "3", player.string()}, "an edition there is none of"},
        {{(root / "missing").string(), zip, "1.2", player.string()}, "no course folder"},
        {{course, zip, "1.2", (root / "no-player").string()}, "a folder that is no player"},
        {{course, (root / "a-folder.zip").string(), "2004", player.string()}, "a folder where the zip goes"},
        {{(fs::path(SALESCOURSE_SOURCE_DIR) / "courses" / "demo").string(), zip, "1.2", player.string()},
         "a folder of sources, not a built course"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packageCommand(c.options), 1) << c.why;
        EXPECT_FALSE(fs::exists(zip)) << c.why;
    }
}

// Sorted because directory_iterator promises no order. Folders and links are listed too, so
// anything left behind in the folder shows.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The zip written into the course folder is the output, never an input: packing
// again does not pack the zip before.
TEST(ScormPackage, AZipInsideTheCourseFolderIsNeverPacked) {
    const TemporaryFolder rootFolder("scorm-package-inside", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    fs::copy(demoCourseDir(), root / "course");
    const fs::path zip = root / "course" / "course.zip";
    ASSERT_EQ(packageCommand({(root / "course").string(), zip.string(), "1.2", player.string()}), 0);
    const auto first = zipEntries(zip);
    // By now the first zip lies among the course's files, so this run would pick it up if the
    // output were not left out.
    ASSERT_EQ(packageCommand({(root / "course").string(), zip.string(), "1.2", player.string()}), 0);
    const auto second = zipEntries(zip);
    // Compares names and unpacked bytes, not the zip files themselves, so times stored in the
    // archive play no part.
    EXPECT_EQ(second, first);
    EXPECT_FALSE(second.count("course/course.zip"));
    // The list of files must leave the zip out as well, or it would name a file that is not in the
    // package.
    EXPECT_EQ(second.at("course/files.json").find("course.zip"), std::string::npos);
}

// The zip is written beside its place and renamed into it: a package that fails
// leaves the zip before as it was, and a file that is no zip is never written over.
TEST(ScormPackage, WritesOverAZipAloneAndOnlyWhenTheNewOneIsWhole) {
    const TemporaryFolder rootFolder("scorm-package-replaced", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    const fs::path zip = root / "course.zip";
    ASSERT_EQ(packageCommand({demoCourseDir().string(), zip.string(), "1.2", player.string()}), 0);
    // Permissions chosen by hand, so the check at the end can show that a replaced zip keeps those
    // of the file before it.
    fs::permissions(zip, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string before = readFile(zip);

    fs::copy(demoCourseDir(), root / "broken");
    // One file name with a space is enough to make the package fail. The edition differs from the
    // first zip's, and the bytes must still be the old ones.
    writeFile(root / "broken" / "bad name.DAT", "a name the page cannot load");
    EXPECT_EQ(packageCommand({(root / "broken").string(), zip.string(), "2004", player.string()}), 1);
    EXPECT_EQ(readFile(zip), before);

    writeFile(root / "notes.txt", "an author's notes");
    EXPECT_EQ(packageCommand({demoCourseDir().string(), (root / "notes.txt").string(), "1.2", player.string()}), 1);
    EXPECT_EQ(readFile(root / "notes.txt"), "an author's notes");
    writeFile(root / "empty.zip", "");  // nothing to lose (mktemp's, say)
    EXPECT_EQ(packageCommand({demoCourseDir().string(), (root / "empty.zip").string(), "1.2", player.string()}), 0);
    EXPECT_TRUE(zipEntries(root / "empty.zip").count("imsmanifest.xml"));
    // The target is relative to the link's own folder, so the link leads to the zip packed above.
    fs::create_symlink("course.zip", root / "link.zip");
    ASSERT_EQ(packageCommand({demoCourseDir().string(), (root / "link.zip").string(), "2004", player.string()}), 0);
    // The link is still a link, and the zip it points to, 1.2 until now, holds the 2004 edition:
    // the output went through the link and did not replace it.
    EXPECT_TRUE(fs::is_symlink(root / "link.zip"));
    EXPECT_NE(zipEntries(zip).at("imsmanifest.xml").find("2004 4th Edition"), std::string::npos);
    EXPECT_EQ(fs::status(zip).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The exact list shows that no temporary file stays beside the zip, neither after the packages
    // that worked nor after those that failed.
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"broken", "course.zip", "empty.zip", "link.zip", "notes.txt", "player"}));
}

// The manifest is well-formed XML, with an XML name for its identifier, and the
// title on the page one line of UTF-8, whatever the course folder is called.
TEST(ScormPackage, TheManifestIsWellFormedWhateverTheFolderIsCalled) {
    const TemporaryFolder rootFolder("scorm-package-names", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    // Control characters and bytes that are not UTF-8 become one question mark each: in the second
    // case E9, FF, FE and C3 give four, and the bracket after C3 stays. The two titles differ only
    // for U+FFFE, which JSON can hold and XML 1.0 cannot.
    const struct {
        // Some literals below are split on purpose. "\x01b" would be read as one hexadecimal
        // escape, and two question marks followed by a bracket form a trigraph in older C++.
        std::string folder, pageTitle, manifestTitle;
    } cases[] = {
        {"a\x01" "b\x1b[31mc", "a?b?[31mc", "a?b?[31mc"},
        {"caf\xe9 \xff\xfe\xc3(", "caf? ??" "?(", "caf? ??" "?("},
        {"x\xef\xbf\xbey&<\"", "x\xef\xbf\xbey&<\"", "x?y&<\""},  // U+FFFE: UTF-8, though no XML character
        {"9 lives", "9 lives", "9 lives"},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the control bytes, so a failure message stays readable.
        SCOPED_TRACE(testing::PrintToString(c.folder));
        const fs::path course = root / c.folder;
        fs::copy(demoCourseDir(), course);
        std::string toml = readFile(course / "course.toml");
        // No title of its own: the folder's name is the title.
        for (std::size_t at; (at = toml.find("\ntitle")) != std::string::npos;) {
            // Cuts from the line end before the key up to the one after its value, so the lines
            // around it stay whole. If the title is the last line and has no line end, the count
            // runs to the end of the text.
            toml.erase(at, toml.find('\n', at + 1) - at);
        }
        writeFile(course / "course.toml", toml);
        // Every round writes to the same path, so from the second on the zip replaces the one
        // before.
        const fs::path zip = root / "course.zip";
        ASSERT_EQ(packageCommand({course.string(), zip.string(), "1.2", player.string()}), 0);
        const auto entries = zipEntries(zip);
        const std::string& xml = entries.at("imsmanifest.xml");
        // The two extra flags keep libxml2 from printing its complaints; a manifest that is not
        // well-formed still gives a null document.
        xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "imsmanifest.xml", "UTF-8",
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        ASSERT_NE(doc, nullptr) << xml;
        xmlNode* manifest = xmlDocGetRootElement(doc);
        const std::string id = attribute(manifest, "identifier");
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(id[0])) || id[0] == '_') << id;
        // Narrower than XML itself, which allows many other letters: only ASCII letters, digits,
        // underscore, hyphen and dot pass.
        EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.';
        })) << id;
        // The JSON parser throws on bytes that are not UTF-8, so parsing the list already checks
        // the encoding.
        const auto pageTitle = nlohmann::json::parse(entries.at("course/files.json"))["title"].get<std::string>();
        const std::string manifestTitle = text(only(only(only(manifest, "organizations"), "organization"), "title"));
        EXPECT_EQ(pageTitle, c.pageTitle);
        EXPECT_EQ(manifestTitle, c.manifestTitle);
        xmlFreeDoc(doc);
        fs::remove_all(course);
    }
}

}  // namespace
}  // namespace sc::test
