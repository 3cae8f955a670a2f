// Data-folder files, data tables and localisation.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/files.h"
#include "engine/locale.h"
#include "engine/log.h"
#include "engine/table.h"
#include "support/error_lines.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kFixtures = std::string(ESCAPE_FIXTURES_DIR) + "/services";

// Removes the folder in the destructor, so cleanup also happens when an ASSERT leaves the test
// early. The tests declare it before the objects that use the folder, so it is destroyed after
// them.
struct TempFolder {
    TempFolder() {
        // mkdtemp writes the generated name over the X characters, hence the mutable local copy.
        std::string pattern = (fs::temp_directory_path() / "services-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string path;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// ---- DataFiles --------------------------------------------------------------

TEST(DataFilesTest, RefusesEveryNameThatIsNotPlain) {
    testsupport::ExpectErrorLine("not a plain file name");
    TempFolder root;
    // The data folder sits one level below the temporary root, so a write to "../escaped" that got
    // through would land in the root, where the check after the loop looks for it.
    const std::string folder = root.path + "/data";
    // The s suffix keeps the zero byte inside "a\0b". As a plain literal the name would end at
    // "a", which is a valid name. The name of 129 characters is one longer than the longest one
    // accepted below.
    const std::string refused[] = {
        "",         ".",           "..",         "../escaped", "a/b",           "a\\b",
        "/abs",     "a\0b"s,       ".hidden",    "tab\tname",  "line\nbreak",   std::string(129, 'n'),
    };
    for (const auto& name : refused) {
        SCOPED_TRACE("name '" + name + "'");
        // A new log for each name keeps the error count separate for each case.
        Log log;
        DataFiles files(folder, log);
        EXPECT_FALSE(files.WriteAtomic(name, Bytes("x")));
        EXPECT_FALSE(files.Exists(name));
        EXPECT_FALSE(files.Read(name).has_value());
        EXPECT_FALSE(files.Delete(name));
        // Write, exists, read and delete each refuse the name themselves and log one error, which
        // makes four. A caller need not check the name first.
        EXPECT_EQ(log.CountContaining("ERROR"), 4u);
    }
    EXPECT_FALSE(fs::exists(root.path + "/escaped"));
    EXPECT_TRUE(DataFiles::IsPlainName("ss1.png"));
    EXPECT_TRUE(DataFiles::IsPlainName(std::string(128, 'n')));
    EXPECT_TRUE(DataFiles::IsPlainName("name with spaces.png"));
}

TEST(DataFilesTest, WritesAtomicallyReplacesAndDeletes) {
    TempFolder root;
    // None of these nested folders exist yet. Asking for a file in them must simply report that it
    // is absent, and the first write has to create them.
    const std::string folder = root.path + "/not/yet/there";
    Log log;
    DataFiles files(folder, log);
    EXPECT_FALSE(files.Exists("ss1.png"));
    EXPECT_FALSE(files.Read("ss1.png").has_value());

    ASSERT_TRUE(files.WriteAtomic("ss1.png", Bytes("first")));
    // The second write is longer than the first and must replace the whole content, not append to
    // it or keep the old length.
    ASSERT_TRUE(files.WriteAtomic("ss1.png", Bytes("second, longer")));
    EXPECT_EQ(files.Read("ss1.png"), Bytes("second, longer"));
    ASSERT_TRUE(files.WriteAtomic("empty", {}));
    // A file without content gives an optional that holds an empty vector. That is different from
    // the nullopt returned for a missing file, so callers can tell the two apart.
    EXPECT_EQ(files.Read("empty"), std::vector<std::uint8_t>{});
    // No temporary files left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    EXPECT_TRUE(files.Delete("ss1.png"));
    EXPECT_FALSE(files.Exists("ss1.png"));
    // Deleting a file that is already gone counts as success, so callers can repeat a delete
    // without checking first.
    EXPECT_TRUE(files.Delete("ss1.png"));
    // Neither the lookups of a missing file nor the repeated delete may be logged as an error.
    EXPECT_FALSE(log.Contains("ERROR"));
}

TEST(DataFilesTest, UnwritableFolderIsAnErrorNotACrash) {
    testsupport::ExpectErrorLine("data folder: cannot create");
    testsupport::ExpectErrorLine("is not a regular file");
    TempFolder root;
    // A regular file stands where the data folder would need a parent directory, so creating the
    // folder fails whatever permissions the test runs with.
    std::ofstream(root.path + "/file") << "x";
    Log log;
    DataFiles files(root.path + "/file/sub", log);
    EXPECT_FALSE(files.WriteAtomic("ss1.png", Bytes("x")));
    EXPECT_TRUE(log.Contains("ERROR"));
    // A directory where a file is expected cannot be read as one.
    fs::create_directory(root.path + "/dir");
    // This instance works on the root itself, where "dir" is a plain name. The read therefore gets
    // past the name check and fails because the entry is a directory.
    DataFiles rootFiles(root.path, log);
    EXPECT_FALSE(rootFiles.Read("dir").has_value());
}

// ---- tables -------------------------------------------------------------------

TEST(TableTest, ReadsCellsByColumnWithConversions) {
    Log log;
    TableCache cache(kFixtures, log);
    // Held by reference, because the end of the test compares its address with that of a second
    // Load.
    const DataTable& table = cache.Load("Data/RoomCameraPos");
    ASSERT_TRUE(table.Loaded());
    ASSERT_EQ(table.Sheets().size(), 2u);
    const Sheet& main = table.FirstSheet();
    EXPECT_EQ(main.Name(), "Main");
    ASSERT_EQ(main.size(), 3u);
    // The list is gathered from more than the first row: "extra" is a column of the sheet although
    // the first row has no such cell.
    EXPECT_EQ(main.Columns(), (std::vector<std::string>{"screen", "posX", "posY", "posZ", "fov", "note", "extra"}));

    const Row& room1 = main[0];
    EXPECT_EQ(room1.GetString("screen"), "Room1");
    EXPECT_EQ(room1.GetFloat("posX"), 1.5f);
    EXPECT_EQ(room1.GetInt("posX"), 1);  // truncated
    EXPECT_EQ(room1.GetInt("posY"), 2);
    EXPECT_EQ(room1.GetString("posY"), "2");
    EXPECT_EQ(room1.GetFloat("posZ"), -3.25f);  // a number written as a string
    // The cell is present but has no usable value. It reads as 0 and as an empty text without an
    // error, unlike a cell that the row lacks or one that holds a word.
    EXPECT_TRUE(room1.Has("note"));
    EXPECT_EQ(room1.GetInt("note"), 0);
    EXPECT_EQ(room1.GetString("note"), "");
    EXPECT_EQ(main[1].GetInt("posX"), -4);
    EXPECT_EQ(main[2].GetInt("extra"), 1);
    EXPECT_FALSE(log.Contains("ERROR"));

    const Sheet* zoom = table.FindSheet("Zoom");
    // An unknown sheet is reported as a null pointer, so the result has to be checked before use.
    // Load and FirstSheet return references even when there is nothing to show.
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ((*zoom)[0].GetInt("level"), 3);
    EXPECT_EQ(table.FindSheet("Nope"), nullptr);
    // Loading the same path again returns the same object, so the table is not parsed into a
    // second copy.
    EXPECT_EQ(&cache.Load("Data/RoomCameraPos"), &table);
}

TEST(TableTest, BadReadsGiveZeroAndOneErrorPerColumn) {
    testsupport::ExpectErrorLine("table Data/RoomCameraPos, sheet 'Main': no column 'missing'");
    // The message says "no column" although the sheet lists "extra", because the check is made
    // against the row being read.
    testsupport::ExpectErrorLine("table Data/RoomCameraPos, sheet 'Main': no column 'extra'");
    testsupport::ExpectErrorLine("table Data/RoomCameraPos, sheet 'Main': column 'fov' holds 'wide', not a number");
    Log log;
    TableCache cache(kFixtures, log);
    const Sheet& main = cache.Load("Data/RoomCameraPos").FirstSheet();
    // Three rows read twice in five passes make 30 reads of "missing", and still one error line is
    // expected. The reads of "extra" and "fov" repeat in each pass as well.
    for (int pass = 0; pass < 5; ++pass) {
        for (const Row& row : main) {
            EXPECT_EQ(row.GetInt("missing"), 0);
            EXPECT_EQ(row.GetString("missing"), "");
            EXPECT_FALSE(row.Has("missing"));
        }
        // Present in the sheet, absent from this row.
        EXPECT_FALSE(main[0].Has("extra"));
        EXPECT_EQ(main[0].GetFloat("extra"), 0.0f);
        // A word where a number belongs.
        EXPECT_EQ(main[1].GetInt("fov"), 0);
    }
    // One line each for "missing", "extra" and "fov". A table read every frame thus cannot flood
    // the log.
    EXPECT_EQ(log.CountContaining("ERROR"), 3u);
    EXPECT_EQ(log.CountContaining("'missing'"), 1u);
    EXPECT_EQ(log.CountContaining("'wide'"), 1u);
}

TEST(TableTest, MissingBrokenAndRefusedTablesAreEmptyAndLoggedOnce) {
    testsupport::ExpectErrorLine("table Data/Nope: cannot read");
    testsupport::ExpectErrorLine("table Data/Broken: not valid JSON");
    testsupport::ExpectErrorLine("refused, not a path inside the resources folder");
    // The two paths with ".." both lead to a table that exists inside the fixtures. They are
    // refused for how they are written, not for where they end up.
    const std::pair<std::string, std::string> cases[] = {
        {"Data/Nope", "cannot read"},
        {"Data/Broken", "not valid JSON"},
        {"../services/Data/RoomCameraPos", "refused"},
        {"Data/../Data/RoomCameraPos", "refused"},
        {"/etc/passwd", "refused"},
        {"", "refused"},
    };
    for (const auto& [path, problem] : cases) {
        SCOPED_TRACE(path);
        Log log;
        TableCache cache(kFixtures, log);
        const DataTable& first = cache.Load(path);
        // The failed result is cached like a good one: the second Load returns the same empty
        // table and adds no error line.
        const DataTable& again = cache.Load(path);
        EXPECT_EQ(&first, &again);
        EXPECT_FALSE(first.Loaded());
        EXPECT_TRUE(first.Sheets().empty());
        // FirstSheet can be called on a table without sheets and gives an empty sheet, so callers
        // may loop over it without checking Loaded.
        EXPECT_TRUE(first.FirstSheet().empty());
        EXPECT_EQ(log.CountContaining("ERROR"), 1u);
        EXPECT_TRUE(log.Contains(problem));
    }
}

TEST(TableTest, MalformedPartsAreSkipped) {
    testsupport::ExpectErrorLine("table T: no \"sheets\" list");
    testsupport::ExpectErrorLine("table T: skipped 2 entries that are not objects");
    testsupport::ExpectErrorLine("table T: skipped 1 entries that are not objects");
    testsupport::ExpectErrorLine("table T, sheet '': column 'a' holds '[1,2]', not a number");
    struct Case {
        const char* json;
        std::size_t sheets;
        std::size_t rowsInFirst;
        std::size_t errors;
    };
    // Skipped entries are reported once per list with a count: [1, {"a": 1}, "x"] keeps one row
    // and logs "skipped 2". A sheet without a "list" is merely empty and logs nothing. An array
    // inside a cell is no error at load time.
    const Case cases[] = {
        {R"({"sheets": 5})", 0, 0, 1},
        {R"([1, 2])", 0, 0, 1},
        {R"({"sheets": [{"name": "S"}]})", 1, 0, 0},
        {R"({"sheets": [{"name": "S", "list": [1, {"a": 1}, "x"]}]})", 1, 1, 1},
        {R"({"sheets": [7, {"name": "S", "list": [{"a": [1, 2]}]}]})", 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Log log;
        auto table = DataTable::FromJson(c.json, "T", log);
        EXPECT_EQ(table->Sheets().size(), c.sheets);
        EXPECT_EQ(table->FirstSheet().size(), c.rowsInFirst);
        EXPECT_EQ(log.CountContaining("ERROR"), c.errors);
    }
    // Here the same array cell is read. As a text it comes back as compact JSON, and as a number
    // it gives 0 and the single error. The sheet has no name, so the message shows empty quotes.
    Log log;
    auto table = DataTable::FromJson(R"({"sheets": [{"list": [{"a": [1, 2]}]}]})", "T", log);
    EXPECT_EQ(table->FirstSheet()[0].GetString("a"), "[1,2]");
    EXPECT_EQ(table->FirstSheet()[0].GetInt("a"), 0);
    EXPECT_EQ(log.CountContaining("ERROR"), 1u);
}

// ---- localisation ---------------------------------------------------------------

// The fixture's two wrong entries (see below) are its only error lines.
void ExpectTheFixturesWrongEntries() {
    testsupport::ExpectErrorLine("term \"NotAnObject\" expects {language: text}, not \"oops\"");
    testsupport::ExpectErrorLine("term \"Mixed\" language \"de\" expects a text, not 5");
}

TEST(LocalizationTest, FallsBackToEnglishThenToTheTermName) {
    ExpectTheFixturesWrongEntries();
    Log log;
    Localization terms(log);
    ASSERT_TRUE(terms.Load(kFixtures + "/Locale/terms.json"));
    // Loading already logs errors for the fixture's wrong entries. The count is taken here so that
    // the end of the test can show that the lookups added none.
    const std::size_t loaded = log.CountContaining("ERROR");
    struct Case {
        const char* language;
        const char* term;
        std::string expected;
    };
    // Text tries the current language, then English, then returns the term itself. "NoEnglish"
    // shows both ends: Japanese has its own text, while English has nothing to fall back on and
    // gives the name. "NotAnObject" was rejected while loading and behaves like an absent term.
    // The escapes are the UTF-8 bytes of the expected texts.
    const Case cases[] = {
        {"ja", "Start", "\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\x88"},
        {"zh-CN", "Start", "\xE5\xBC\x80\xE5\xA7\x8B"},
        {"en", "Start", "Start"},
        {"ja", "OnlyEnglish", "Hint"},
        {"fr", "EmptyFrench", "Back"},  // an empty text counts as missing
        {"ru", "Start", "Start"},
        {"xx", "Start", "Start"},  // unknown language
        {"en", "NoEnglish", "NoEnglish"},
        {"ja", "NoEnglish", "\xE6\x88\xBB\xE3\x82\x8B"},
        {"en", "Absent", "Absent"},
        {"en", "NotAnObject", "NotAnObject"},
    };
    for (const auto& c : cases) {
        terms.SetCurrentLanguage(c.language);
        EXPECT_EQ(terms.Text(c.term), c.expected) << c.language << " " << c.term;
    }
    // The language left over from the last case in the table.
    EXPECT_EQ(terms.CurrentLanguage(), "en");
    // TryText looks at one language without falling back. It returns the stored empty text as it
    // is, and nullopt when the language has no entry. Treating an empty text as missing is done by
    // Text.
    EXPECT_EQ(terms.TryText("EmptyFrench", "fr"), "");
    EXPECT_EQ(terms.TryText("OnlyEnglish", "ja"), std::nullopt);
    EXPECT_TRUE(terms.HasTerm("NoEnglish"));
    EXPECT_EQ(log.CountContaining("ERROR"), loaded);
}

TEST(LocalizationTest, WarnsOncePerMissingTermAndAboutBadEntries) {
    Log log;
    Localization terms(log);
    ExpectTheFixturesWrongEntries();
    ASSERT_TRUE(terms.Load(kFixtures + "/Locale/terms.json"));
    // The unknown code is logged below error level, since the error count checked next is fully
    // taken by the two wrong entries.
    EXPECT_TRUE(log.Contains("unknown language code 'xx'"));
    EXPECT_EQ(log.CountContaining("ERROR"), 2u);  // "NotAnObject" and "de": 5
    // One wrong language does not cost the term its other texts: "de" is dropped and the English
    // text still serves.
    EXPECT_EQ(terms.Text("Mixed"), "Ok");
    // Taken after loading and after the lookup of "Mixed", so the difference covers nothing but
    // the loop.
    const std::size_t before = log.Count();
    // Ten lookups of two absent terms must add two lines in total, one for each term.
    for (int i = 0; i < 5; ++i) {
        terms.Text("Absent");
        terms.Text("AlsoAbsent");
    }
    EXPECT_EQ(log.Count() - before, 2u);
    EXPECT_EQ(log.CountContaining("'Absent'"), 1u);
}

TEST(LocalizationTest, FailedLoadKeepsTheTermsItHad) {
    testsupport::ExpectErrorLine("terms: cannot read");
    testsupport::ExpectErrorLine("terms: broken is not valid JSON");
    testsupport::ExpectErrorLine("terms: wrong shape has no \"terms\" object");
    Log log;
    Localization terms(log);
    // Gives the object one good term, which the three failing loads below must leave alone.
    ASSERT_TRUE(terms.LoadFromJson(R"({"terms": {"A": {"en": "a"}}})", "inline"));
    EXPECT_FALSE(terms.Load(kFixtures + "/Locale/missing.json"));
    EXPECT_FALSE(terms.LoadFromJson("{not json", "broken"));
    // This is valid JSON with a list where an object belongs. The shape has to be checked before
    // the old terms are dropped, or this load would leave the table empty.
    EXPECT_FALSE(terms.LoadFromJson(R"({"terms": []})", "wrong shape"));
    EXPECT_EQ(log.CountContaining("ERROR"), 3u);
    EXPECT_EQ(terms.Text("A"), "a");
    EXPECT_EQ(terms.TermCount(), 1u);
}

TEST(LocalizationTest, ListenersHearChangesAndMayUnsubscribeWhileBeingTold) {
    Log log;
    Localization terms(log);
    std::vector<std::string> heard;
    // Declared ahead of the first listener because that lambda captures it by reference. It
    // receives its real id before the first notification is sent.
    Localization::ListenerId second = 0;
    // The lambda refers to the variable it initialises. That works because it runs on a later
    // language change, when the id has been stored.
    Localization::ListenerId first = terms.AddListener([&] {
        heard.push_back("first:" + terms.CurrentLanguage());
        // Removes itself and the next listener in the middle of the notification.
        terms.RemoveListener(first);
        // The lambda still uses its captures after removing itself, so the callable has to stay
        // alive until it returns, even though it is no longer registered.
        terms.RemoveListener(second);
    });
    second = terms.AddListener([&] { heard.push_back("second"); });
    Localization::ListenerId third = terms.AddListener([&] { heard.push_back("third:" + terms.CurrentLanguage()); });

    // The language is "en" from the start, so this sets the value it already has.
    terms.SetCurrentLanguage("en");  // unchanged: nobody told
    EXPECT_TRUE(heard.empty());
    terms.SetCurrentLanguage("ja");
    // The second listener was removed before its turn and must stay silent. The third must still
    // be told, so removals during the round may not make the loop skip an entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:ja", "third:ja"}));
    terms.RemoveListener(third);
    terms.SetCurrentLanguage("fr");
    // With the third listener gone nobody is left, so the change to "fr" adds nothing to the two
    // entries.
    EXPECT_EQ(heard.size(), 2u);
}

// ---- system language ------------------------------------------------------------

TEST(SystemLanguageTest, DetectsFromFlagThenEnvironment) {
    struct Case {
        std::optional<std::string> flag;
        std::map<std::string, std::string> env;
        Language language;
        std::string code;
    };
    // The flag wins over the environment, and there LC_ALL comes before LC_MESSAGES and LANG. For
    // Chinese a script tag outweighs the region: zh_HK is Traditional but zh-Hans-HK is
    // Simplified. Letter case does not matter, as KO_kr shows. The code is returned as it was
    // written, with any encoding or modifier.
    const Case cases[] = {
        {{}, {{"LANG", "zh"}}, Language::Chinese, "zh"},
        {{}, {{"LANG", "zh_CN.UTF-8"}}, Language::ChineseSimplified, "zh_CN.UTF-8"},
        {{}, {{"LANG", "zh_SG"}}, Language::ChineseSimplified, "zh_SG"},
        {{}, {{"LANG", "zh_TW.UTF-8"}}, Language::ChineseTraditional, "zh_TW.UTF-8"},
        {{}, {{"LANG", "zh_HK"}}, Language::ChineseTraditional, "zh_HK"},
        {{}, {{"LANG", "zh_Hans"}}, Language::ChineseSimplified, "zh_Hans"},
        {{}, {{"LANG", "zh-Hant-TW"}}, Language::ChineseTraditional, "zh-Hant-TW"},
        {{}, {{"LANG", "zh-Hans-HK"}}, Language::ChineseSimplified, "zh-Hans-HK"},  // the script decides
        {{}, {{"LANG", "nl_NL.UTF-8"}}, Language::Dutch, "nl_NL.UTF-8"},
        {{}, {{"LANG", "C"}}, Language::English, "C"},
        {{}, {{"LANG", "C.UTF-8"}}, Language::English, "C.UTF-8"},
        {{}, {{"LANG", "POSIX"}}, Language::English, "POSIX"},
        {{}, {{"LANG", "ja_JP.UTF-8"}}, Language::Japanese, "ja_JP.UTF-8"},
        {{}, {{"LANG", "pt_BR.UTF-8@euro"}}, Language::Portuguese, "pt_BR.UTF-8@euro"},
        {{}, {{"LANG", "KO_kr"}}, Language::Korean, "KO_kr"},
        {{}, {{"LANG", "sv_SE"}}, Language::Other, "sv_SE"},
        {{}, {{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "es_ES"}}, Language::German, "de_DE"},
        {{}, {{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "es_ES"}}, Language::French, "fr_FR"},
        {{}, {{"LANG", "ru_RU"}}, Language::Russian, "ru_RU"},
        {"ar", {{"LC_ALL", "it_IT"}}, Language::Arabic, "ar"},
        {"", {{"LANG", "it_IT"}}, Language::Italian, "it_IT"},
        {{}, {}, Language::English, ""},
    };
    for (const auto& c : cases) {
        // Stands in for the process environment, so the outcome does not depend on the machine
        // running the test. A variable that is not set gives nullopt, which differs from one set
        // to an empty text.
        auto env = [&](const std::string& name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        const SystemLanguage detected = DetectSystemLanguage(c.flag, env);
        EXPECT_EQ(detected.language, c.language) << c.code << " gave " << LanguageName(detected.language);
        EXPECT_EQ(detected.code, c.code);
    }
}

TEST(SystemLanguageTest, TermsCodesExistOnlyForLanguagesWithTexts) {
    EXPECT_EQ(LanguageTermsCode(Language::ChineseSimplified), "zh-CN");
    EXPECT_EQ(LanguageTermsCode(Language::ChineseTraditional), "zh-TW");
    // Plain Chinese, without a script or region to choose between zh-CN and zh-TW, has no terms
    // code.
    for (Language language : {Language::Chinese, Language::Dutch, Language::Other}) {
        EXPECT_EQ(LanguageTermsCode(language), "") << LanguageName(language);
    }
    // Walks the enum by number, which relies on its values running without gaps from 0 to Other. A
    // language added after Other would not be visited.
    for (int i = 0; i <= static_cast<int>(Language::Other); ++i) {
        const auto code = LanguageTermsCode(static_cast<Language>(i));
        if (!code.empty()) {
            // Ties two lists together: a code handed out for a system language must be one that
            // Localization recognises.
            EXPECT_TRUE(Localization::IsKnownCode(code)) << code;
        }
    }
}

}  // namespace
}  // namespace engine
