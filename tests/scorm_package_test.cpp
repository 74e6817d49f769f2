// `salescourse package`: the zip holds the player, the course and imsmanifest.xml,
// and the manifest keeps the packaging rules of its SCORM edition.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <map>
#include <set>

#include "settings_text.hpp"
#include "app/scorm_package.hpp"
#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"

namespace sc::test {
namespace {

namespace fs = std::filesystem;

fs::path fakePlayer(const fs::path& root) {
    const fs::path player = root / "player";
    fs::create_directories(player);
    for (const char* name : {"index.html", "player.js", "salescourse.js", "salescourse.wasm", "lms.js"}) {
        writeFile(player / name, std::string("player file ") + name);
    }
    return player;
}

// The demo course with an id that is no XML name as it is, and a title to escape.
fs::path namedDemo(const fs::path& root) {
    const fs::path course = root / "course";
    fs::create_directories(course);
    for (const auto& entry : fs::directory_iterator(demoCourseDir())) fs::copy_file(entry.path(), course / entry.path().filename());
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
    if (archive == nullptr) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        std::string bytes(stat.size, '\0');
        zip_file_t* entry = zip_fopen_index(archive, i, 0);
        zip_fread(entry, bytes.data(), stat.size);
        zip_fclose(entry);
        entries[stat.name] = bytes;
    }
    zip_close(archive);
    return entries;
}

std::string attribute(xmlNode* node, const char* name, const char* ns = nullptr) {
    xmlChar* value = ns ? xmlGetNsProp(node, BAD_CAST name, BAD_CAST ns) : xmlGetNoNsProp(node, BAD_CAST name);
    if (value == nullptr) return "(none)";
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return text;
}

std::vector<xmlNode*> children(xmlNode* node, const char* name) {
    std::vector<xmlNode*> found;
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST name)) found.push_back(c);
    }
    return found;
}

xmlNode* only(xmlNode* node, const char* name) {
    const auto found = children(node, name);
    EXPECT_EQ(found.size(), 1u) << "one <" << name << "> in <" << (node ? reinterpret_cast<const char*>(node->name) : "") << ">";
    return found.empty() ? nullptr : found[0];
}

std::string text(xmlNode* node) {
    if (node == nullptr) return "(none)";
    xmlChar* content = xmlNodeGetContent(node);
    std::string t = reinterpret_cast<const char*>(content);
    xmlFree(content);
    return t;
}

// Every identifier attribute in the document.
void collectIdentifiers(xmlNode* node, std::vector<std::string>& ids) {
    for (xmlNode* c = node; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (xmlHasProp(c, BAD_CAST "identifier")) ids.push_back(attribute(c, "identifier"));
        collectIdentifiers(c->children, ids);
    }
}

struct Edition {
    const char* flag;
    const char* contentNamespace;
    const char* adlcpNamespace;
    const char* scormTypeAttribute;
    const char* schemaVersion;
    const char* runtime;  // what files.json tells the page to look for
};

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
        ASSERT_EQ(packageCommand({course.string(), zip.string(), e.flag, fakePlayer(root).string()}), 0);
        const auto entries = zipEntries(zip);
        ASSERT_TRUE(entries.count("imsmanifest.xml"));
        EXPECT_EQ(entries.at("salescourse.wasm"), "player file salescourse.wasm");
        EXPECT_EQ(entries.at("course/LESSON.SCR"), readFile(demoCourseDir() / "LESSON.SCR"));
        EXPECT_NE(entries.at("course/files.json").find("\"lms\": \"" + std::string(e.runtime) + "\""), std::string::npos);

        const std::string& xml = entries.at("imsmanifest.xml");
        xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "imsmanifest.xml", "UTF-8", XML_PARSE_NONET);
        ASSERT_NE(doc, nullptr) << xml;
        xmlNode* manifest = xmlDocGetRootElement(doc);
        ASSERT_STREQ(reinterpret_cast<const char*>(manifest->name), "manifest");
        ASSERT_NE(manifest->ns, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(manifest->ns->href), e.contentNamespace);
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
        EXPECT_EQ(text(only(organization, "title")), "Selling <OBF> & more \u00e9");
        xmlNode* item = only(organization, "item");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(text(only(item, "title")), "Selling <OBF> & more \u00e9");
        xmlNode* resource = only(only(manifest, "resources"), "resource");
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(attribute(item, "identifierref"), attribute(resource, "identifier"));
        EXPECT_EQ(attribute(resource, "type"), "webcontent");
        EXPECT_EQ(attribute(resource, e.scormTypeAttribute, e.adlcpNamespace), "sco");
        EXPECT_EQ(attribute(resource, "href"), "index.html");

        std::vector<std::string> ids;
        collectIdentifiers(manifest, ids);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "identifiers are unique";
        for (const std::string& id : ids) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(id[0])) || id[0] == '_') << id;

        // Every file of the package but the manifest is a file of the resource, and no other.
        std::set<std::string> listed, packed;
        for (xmlNode* file : children(resource, "file")) listed.insert(attribute(file, "href"));
        for (const auto& [name, bytes] : entries) {
            if (name != "imsmanifest.xml") packed.insert(name);
        }
        EXPECT_EQ(listed, packed);
        EXPECT_TRUE(packed.count(attribute(resource, "href"))) << "the launch file is in the package";
        xmlFreeDoc(doc);
    }
}

TEST(ScormPackage, RefusesWhatItCannotPackageAndLeavesNoZip) {
    const TemporaryFolder rootFolder("scorm-package-refused", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    fs::create_directories(root / "no-player");
    fs::create_directories(root / "a-folder.zip");
    const std::string course = demoCourseDir().string();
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

}  // namespace
}  // namespace sc::test
