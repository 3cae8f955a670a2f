// Reading scene and template files: one wrong value anywhere in a file is one ERROR
// line naming the file, the object and the setting, the setting keeps its default,
// and nothing in a file ends the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/locale.h"
#include "engine/object.h"
#include "engine/op_call.h"
#include "engine/render.h"
#include "engine/table.h"
#include "engine/world.h"
#include "support/error_lines.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

enum class Way { up = 0, down = 1, left = 2 };
// The names a file may use for each value. Their order here is also the order in which the error
// line lists them.
ESC_ENUM_NAMES(Way, {"up", Way::up}, {"down", Way::down}, {"left", Way::left})

// One setting of every field type the files use.
class DataSample : public engine::Component {
    ESC_COMPONENT_TYPE(DataSample)
public:
    // Binds each setting name in a file to a member. The names are repeated in the error lines, so
    // renaming one here means changing the sample file and the expected lines too.
    static void Describe(engine::TypeBuilder<DataSample>& t) {
        t.Field("m_Count", &DataSample::m_Count);
        t.Field("m_Speed", &DataSample::m_Speed);
        t.Field("m_On", &DataSample::m_On);
        t.Field("m_Label", &DataSample::m_Label);
        t.Field("m_Color", &DataSample::m_Color);
        t.Field("m_Color32", &DataSample::m_Color32);
        t.Field("m_Offset", &DataSample::m_Offset);
        t.Field("m_Answer", &DataSample::m_Answer);
        t.Field("m_Way", &DataSample::m_Way);
        t.Field("m_Other", &DataSample::m_Other);
        t.Field("m_Parts", &DataSample::m_Parts);
        t.Field("m_Look", &DataSample::m_Look);
        t.Field("m_Call", &DataSample::m_Call);
    }
    // Each default differs from the value in the sample file, for example 3 here against 12 there.
    // That is how the tests can tell a setting that kept its default from one that was read.
    int m_Count = 3;
    float m_Speed = 0.5f;
    bool m_On = true;
    std::string m_Label = "default";
    engine::Color m_Color{0.1f, 0.2f, 0.3f, 1.0f};
    engine::Color32 m_Color32{1, 2, 3, 4};
    glm::vec3 m_Offset{7, 8, 9};
    std::vector<int> m_Answer{9};
    Way m_Way = Way::down;
    engine::Ref<engine::Object> m_Other;
    std::vector<engine::Ref<engine::Object>> m_Parts;
    engine::Material m_Look;
    engine::OpCall m_Call;
};
// Makes the type known by name, so that a file's "type": "DataSample" can create it.
ESC_REGISTER_COMPONENT(DataSample)

std::string ReadText(const fs::path& path) {
    // A file that cannot be opened gives an empty string and no error here; parsing that string as
    // JSON then throws while the fixture is being built.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The members are public because Readers(), a free function, uses the folder, the counter and the
// world from outside the class.
class DataReadingTest : public ::testing::Test {
public:
    void TearDown() override {
        // With an error code the removal reports trouble without throwing, so a folder that cannot
        // be deleted does not fail a test.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Writes the file under a fresh name (the world keeps what it parsed) and builds it.
    engine::Object* Build(const std::string& text) {
        const std::string name = "T/Case" + std::to_string(++files);
        fs::create_directories(root / "T");
        // The stream is a temporary and closes at the end of this statement, so the whole text is
        // on disk before the world reads the file.
        std::ofstream(root / (name + ".json")) << text;
        return world.Instantiate(name);
    }
    engine::Object* Build(const json& j) { return Build(j.dump()); }

    // Members are initialised in the order they are declared: the sample is parsed from this text,
    // and the world further down takes the path in root. Moving them around would use a member
    // before it has a value.
    const std::string original = ReadText(fs::path(ESCAPE_FIXTURES_DIR) / "data" / "Sample.json");
    const json sample = json::parse(original);
    // The process number keeps test programs that run at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("escape-data-test-" + std::to_string(::getpid()));
    engine::World world{engine::WorldConfig{root.string(), 1}};
    // Shared by templates and scenes and only counted up, so no name comes twice within a test:
    // the first file is T/Case1, the next one gets 2.
    int files = 0;
};

TEST_F(DataReadingTest, TheSampleReadsAsWrittenWithEnumsByNameOrNumber) {
    engine::Object* o = Build(sample);
    ASSERT_NE(o, nullptr);
    const DataSample* d = o->GetComponent<DataSample>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_Count, 12);
    EXPECT_FLOAT_EQ(d->m_Speed, 2.5f);
    EXPECT_FALSE(d->m_On);
    EXPECT_EQ(d->m_Label, "written");
    EXPECT_EQ(d->m_Color, (engine::Color{0.5f, 0.25f, 1.0f, 0.75f}));
    EXPECT_EQ(d->m_Color32, (engine::Color32{10, 20, 30, 40}));
    EXPECT_EQ(d->m_Offset, glm::vec3(4, 5, 6));
    EXPECT_EQ(d->m_Answer, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(d->m_Way, Way::left);
    EXPECT_EQ(d->m_Other.get(), o->Find("Child"));
    ASSERT_EQ(d->m_Parts.size(), 2u);
    // A reference may also name the object that holds it, not just one of its children.
    EXPECT_EQ(d->m_Parts[1].get(), o);
    EXPECT_FLOAT_EQ(d->m_Look.GetFloat("_Shine"), 0.5f);
    EXPECT_EQ(d->m_Call.op, "Ping");
    EXPECT_EQ(d->m_Call.arg.Describe(), "int 3");
    EXPECT_EQ(engine::EnumName(Way::up), std::string("up"));

    json byNumber = sample;
    // The number 0 stands for up, which is neither the default (down) nor the sample's value
    // (left), so the result can only come from reading the number.
    byNumber["components"][0]["settings"]["m_Way"] = 0;
    EXPECT_EQ(Build(byNumber)->GetComponent<DataSample>()->m_Way, Way::up);
}

// Every setting's value replaced by something wrong: one line naming file, object
// and setting, and that setting alone keeps its default.
TEST_F(DataReadingTest, AWrongSettingIsOneLineAndKeepsItsDefault) {
    struct Case {
        const char* setting;
        // JSON text, parsed before it is put into the sample. A string therefore needs its own
        // quotes: R"("seven")" is the word, while 5 is a number.
        const char* value;
        const char* problem;
    };
    // The out-of-range values are valid JSON that the member cannot hold: 30000000000 is above the
    // largest 32-bit integer, 2147483647, and 1e39 is above the largest float, about 3.4e38. The
    // list and record cases have good parts beside the bad one, and the whole setting must still
    // be dropped.
    const Case cases[] = {
        {"m_Count", R"("seven")", "expects an integer"},
        {"m_Count", "null", "expects an integer"},
        {"m_Count", "2.5", "expects an integer, not 2.5"},
        {"m_Count", "30000000000", "out of range"},
        {"m_Speed", R"("fast")", "expects a number"},
        {"m_Speed", "1e39", "out of range"},
        {"m_On", R"("yes")", "expects true or false"},
        {"m_Label", "5", "expects a string"},
        {"m_Color", R"([1, "x", 0])", "element 1 (\"x\")"},
        {"m_Color", "[1, null, 0]", "element 1 (null)"},
        {"m_Color", "[2, 0, 0]", "in 0..1"},
        {"m_Color", "[1, 0]", "expects [r, g, b(, a)]"},
        {"m_Color", "null", "expects [r, g, b(, a)]"},
        {"m_Color", R"({"r": 1})", "expects [r, g, b(, a)]"},
        {"m_Color32", "[255, 300, 0]", "element 1 (300)"},
        {"m_Color32", R"([1, "x", 2])", "element 1"},
        {"m_Offset", "[1, null, 3]", "element 1 (null)"},
        {"m_Offset", "[1, 2, 3, 4]", "an array of 3 numbers"},
        {"m_Answer", R"([1, "two", 3])", "element 1: expects an integer"},
        {"m_Answer", "5", "expects an array"},
        {"m_Way", R"("sideways")", R"("sideways" is not one of "up" "down" "left")"},
        {"m_Way", "7", "7 is not one of"},
        {"m_Way", "null", "null is not one of"},
        {"m_Other", R"({"ref": 5})", "expects {\"ref\": path}"},
        {"m_Other", R"({"ref": "Nowhere"})", "reference \"Nowhere\" names no object"},
        // The first element's reference was queued before the second failed.
        {"m_Parts", R"([{"ref": "Child"}, 3])", "element 1"},
        // Numbers inside records go through the same codecs.
        {"m_Look", R"({"floats": {"_Shine": 1e39}})", "float \"_Shine\" 1e+39 is out of range"},
        {"m_Look", R"({"color": [1, 0, "red"]})", "element 2"},
        {"m_Call", R"({"op": "Ping", "arg": 1e39})", "\"arg\" 1e+39 is out of range"},
        {"m_Call", R"({"op": "Ping", "arg": 30000000000})", "\"arg\" 30000000000 is out of range"},
        {"m_Call", R"({"arg": 1})", "expects {\"op\": name"},
    };
    const DataSample defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " = " + c.value);
        // A fresh copy for each case, so one wrong value never carries over into the next.
        json j = sample;
        j["components"][0]["settings"][c.setting] = json::parse(c.value);
        const std::string line = std::string("setting \"") + c.setting + "\" of DataSample on \"Sample\"";
        testsupport::ExpectErrorLine(line);
        // The log is shared by all the cases. Remembering its length lets LinesSince return just
        // the lines of this build.
        const std::size_t before = world.log().Count();
        engine::Object* o = Build(j);
        ASSERT_NE(o, nullptr);
        const auto lines = world.log().LinesSince(before);
        ASSERT_EQ(lines.size(), 1u);
        // The text before the setting must end in ".json: ", which shows that the line starts with
        // the file it is about.
        EXPECT_NE(lines[0].text.find(".json: " + line), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.problem), std::string::npos) << lines[0].text;

        const DataSample& d = *o->GetComponent<DataSample>();
        const std::string s = c.setting;
        // Only the branch for the setting under test can be true. A setting without a branch here
        // gives false, so a case for a new field needs a comparison in this chain as well.
        const bool keptDefault =
            (s == "m_Count" && d.m_Count == defaults.m_Count) || (s == "m_Speed" && d.m_Speed == defaults.m_Speed) ||
            (s == "m_On" && d.m_On == defaults.m_On) || (s == "m_Label" && d.m_Label == defaults.m_Label) ||
            (s == "m_Color" && d.m_Color == defaults.m_Color) ||
            (s == "m_Color32" && d.m_Color32 == defaults.m_Color32) ||
            (s == "m_Offset" && d.m_Offset == defaults.m_Offset) ||
            (s == "m_Answer" && d.m_Answer == defaults.m_Answer) || (s == "m_Way" && d.m_Way == defaults.m_Way) ||
            (s == "m_Other" && !d.m_Other) || (s == "m_Parts" && d.m_Parts.empty()) ||
            (s == "m_Look" && d.m_Look.floats.empty() && d.m_Look.color == defaults.m_Look.color) ||
            (s == "m_Call" && d.m_Call.op.empty());
        EXPECT_TRUE(keptDefault);
        // The other settings still read.
        EXPECT_EQ(d.m_Count, s == "m_Count" ? defaults.m_Count : 12);
        EXPECT_EQ(d.m_Label, s == "m_Label" ? defaults.m_Label : "written");
    }
}

// The object's own keys and the file's structure: each mistake is one line naming the
// file and the object, and the rest of the entry still builds.
TEST_F(DataReadingTest, AWrongObjectKeyIsOneLine) {
    struct Case {
        const char* pointer;  // where in the sample
        const char* value;
        const char* line;
    };
    // With a wrong "name" the object keeps the name "Object", so that is what its line says; the
    // other lines can use "Sample". A wrong child is reported without stopping its parent from
    // being built.
    const Case cases[] = {
        {"/name", "5", "\"name\" of \"Object\" expects a string"},
        {"/tag", "[1]", "\"tag\" of \"Sample\" expects a string"},
        {"/active", R"("yes")", "\"active\" of \"Sample\" expects true or false"},
        {"/position", R"([0, "x", 0])", "\"position\" of \"Sample\" element 1 (\"x\")"},
        {"/scale", "null", "\"scale\" of \"Sample\" expects an array of 3 numbers"},
        {"/components/0/enabled", R"("no")", "\"enabled\" of DataSample on \"Sample\" expects true or false"},
        {"/components/0/add", "1.5", "\"add\" of DataSample on \"Sample\" expects true or false"},
        {"/components/0/settings", "[]", "\"settings\" of DataSample must be an object"},
        {"/children/1", "5", "an object entry must be a JSON object"},
        {"/children/1/template", "5", "\"template\" expects a path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value);
        json j = sample;
        // Assigning through a JSON pointer adds the last key if the sample does not have it, so a
        // case can also target a key the sample leaves out.
        j[json::json_pointer(c.pointer)] = json::parse(c.value);
        testsupport::ExpectErrorLine(c.line);
        const std::size_t before = world.log().Count();
        engine::Object* o = Build(j);
        ASSERT_NE(o, nullptr);
        const auto lines = world.log().LinesSince(before);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(c.line), std::string::npos) << lines[0].text;
        // The component must be there even when its own "enabled", "add" or "settings" is the
        // wrong part.
        EXPECT_NE(o->GetComponent<DataSample>(), nullptr);
    }
}

// Every reader of data files: templates, scenes, tables and terms.
struct Reader {
    const char* what;
    std::string text;      // a whole file it reads without complaint
    const char* deepForm;  // a file of its kind with "@" where a value goes
    // Each reader reports failure in its own way, as a null object, a false result or a table that
    // is not loaded. The function turns these into one answer, so the tests can treat all readers
    // alike.
    std::function<bool(const std::string&)> read;  // whether it took the text
};

// The functions hold a reference to the fixture, so the list must not outlive the running test.
std::vector<Reader> Readers(DataReadingTest& t) {
    const fs::path fixtures = ESCAPE_FIXTURES_DIR;
    return {
        {"template", ReadText(fixtures / "data" / "Sample.json"), R"({"name": "Deep", "components": [{"type": "DataSample", "settings": {"m_Way": @}}]})",
         [&t](const std::string& text) { return t.Build(text) != nullptr; }},
        {"scene", R"({"objects": [)" + ReadText(fixtures / "data" / "Sample.json") + "]}",
         R"({"objects": [{"name": "Deep", "components": [{"type": "DataSample", "settings": {"m_Way": @}}]}]})",
         [&t](const std::string& text) {
             // Scenes go through files as templates do, and need a new number each time for the
             // same reason. Tables and terms are read straight from the text, with "Cut" as the
             // name shown in their error lines.
             const std::string name = "Scene" + std::to_string(++t.files);
             fs::create_directories(t.root / "Scenes");
             std::ofstream(t.root / "Scenes" / (name + ".json")) << text;
             return t.world.BuildScene(name);
         }},
        {"table", ReadText(fixtures / "services" / "Data" / "RoomCameraPos.json"),
         R"({"sheets": [{"name": "S", "list": [{"a": @}]}]})",
         [&t](const std::string& text) { return engine::DataTable::FromJson(text, "Cut", t.world.log())->Loaded(); }},
        {"terms", ReadText(fixtures / "services" / "Locale" / "terms.json"), R"({"terms": {"T": @}})",
         [&t](const std::string& text) { return engine::Localization(t.world.log()).LoadFromJson(text, "Cut"); }},
    };
}

// A file cut short anywhere, whoever reads it, is one line and an empty result, never
// an abort.
TEST_F(DataReadingTest, AFileCutShortAnywhereIsOneLine) {
    // Three lines for four readers: templates and scenes report a bad file in the same words.
    testsupport::ExpectErrorLine("malformed: not valid JSON");
    testsupport::ExpectErrorLine("table Cut: not valid JSON");
    testsupport::ExpectErrorLine("terms: Cut is not valid JSON");
    for (const Reader& r : Readers(*this)) {
        // The loop below runs up to the last closing brace. Without one, rfind would give npos,
        // and the loop would go on past the end of the text and read it whole.
        ASSERT_NE(r.text.rfind('}'), std::string::npos) << r.what;
        // The last brace is never part of the cut text, so no cut can be a complete file. Length 0
        // is included and stands for an empty file; after that every third length is tried.
        for (std::size_t cut = 0; cut < r.text.rfind('}'); cut += 3) {
            SCOPED_TRACE(std::string(r.what) + " cut at " + std::to_string(cut));
            const std::size_t before = world.log().Count();
            EXPECT_FALSE(r.read(r.text.substr(0, cut)));
            // Exactly one more line for each cut: a reader may neither stay silent nor report the
            // same broken file twice.
            EXPECT_EQ(world.log().Count(), before + 1);
        }
    }
}

// Reading and reporting a value walk it recursively: a value nested beyond any data
// file's needs is refused as the file is parsed, before it can exhaust the stack.
TEST_F(DataReadingTest, AFileNestedTooDeeplyIsOneLine) {
    testsupport::ExpectErrorLine("malformed: nested deeper than 256 levels");
    testsupport::ExpectErrorLine("table Cut: nested deeper than 256 levels");
    testsupport::ExpectErrorLine("terms: Cut is nested deeper than 256 levels");
    // The brackets balance, so this is valid JSON and depth is the only reason to refuse it. At
    // 200000 levels it is far beyond the limit of 256.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    for (const Reader& r : Readers(*this)) {
        SCOPED_TRACE(r.what);
        std::string text = r.deepForm;
        // Swaps the single "@" for the nested value, which puts the depth inside an otherwise
        // ordinary file of the reader's kind.
        text.replace(text.find('@'), 1, deep);
        const std::size_t before = world.log().Count();
        EXPECT_FALSE(r.read(text));
        EXPECT_EQ(world.log().Count(), before + 1);
    }
}

// A table's number that no float holds is refused like a word, not turned into infinity.
TEST_F(DataReadingTest, ATableNumberOutOfRangeIsOneLineAndZero) {
    testsupport::ExpectErrorLine("table T, sheet 'S': column 'x' holds '1e+39', out of range");
    // The second column holds a good number in the same row, to show that the bad one affects
    // neither its neighbour nor the loading of the table.
    auto table = engine::DataTable::FromJson(R"({"sheets": [{"name": "S", "list": [{"x": 1e39, "y": -2.5}]}]})", "T",
                                             world.log());
    EXPECT_EQ(table->FirstSheet()[0].GetFloat("x"), 0.0f);
    // -2.5 has an exact float form, so comparing for equality is sound here.
    EXPECT_EQ(table->FirstSheet()[0].GetFloat("y"), -2.5f);
}

}  // namespace
